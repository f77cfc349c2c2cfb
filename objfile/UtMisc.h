// Text helpers shared by the console tools.
#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <string_view>

// Hexadecimal when the text has three or more characters and its second is "x"
// or "X", else decimal; saturates at 0xFFFFFFFF like a 32-bit strtoul.
uint32_t str2ul(const std::string& text);

// The letter of an option ("-o", "/O"): the character after its "-" or "/",
// folded to lower case as every tool compares it; '\0' when there is none.
char optionLetter(std::string_view arg);

std::string quote(const std::string& text);
std::string unquote(const std::string& text);  // removes every double quote

// Cuts at every separator; a trailing empty field is dropped.
std::list<std::string> split(const std::string& text, char separator);

// The readers below take their text from the front of `in` and leave the rest
// there. White space is the C locale's: blank, tab, CR, LF, VT and FF.

// Next white-space separated word; false when only white space is left.
bool extractWord(std::string_view& in, std::string& word);

// Next white-space separated token; double quotes group and are not stored.
// False for an empty token ("") and for one whose quote is never closed.
bool extractToken(std::string_view& in, std::string& token);

uint32_t swapBytes(uint32_t value);

// "0x" and 2, 4, 6 or 8 lower-case digits for 1 to 4 bytes; "<NaN>" otherwise.
std::string hexPrint(uint32_t value, int bytes);
