// Text helpers shared by the console tools.
#pragma once

#include <cstdint>
#include <istream>
#include <list>
#include <string>

// Hexadecimal when the text has three or more characters and its second is "x"
// or "X", else decimal; saturates at 0xFFFFFFFF like a 32-bit strtoul.
uint32_t str2ul(const std::string& text);

std::string quote(const std::string& text);
std::string unquote(const std::string& text);  // removes every double quote

// Cuts at every separator; a trailing empty field is dropped.
std::list<std::string> split(const std::string& text, char separator);

// Next white-space separated token; double quotes group and are not stored.
bool extractToken(std::istream& in, std::string& token);

uint32_t swapBytes(uint32_t value);

// "0x" and 2, 4, 6 or 8 lower-case digits for 1 to 4 bytes; "<NaN>" otherwise.
std::string hexPrint(uint32_t value, int bytes);
