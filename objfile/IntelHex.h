// The Intel HEX record, written by the assembler's hex file and by pellam alike.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

enum class IntelHexType : uint8_t { data = 0x00, end = 0x01, linearAddress = 0x04 };

// Appends one record without its line end: ':', the count field, the 16-bit load
// address, the type, the data and the checksum, each byte as two upper-case hex
// digits. The count field is the data's length in bytes.
void appendIntelHexRecord(std::string& line, IntelHexType type, uint16_t address,
                          const uint8_t* bytes, size_t size);

// The same with a count field of its own, for a format that counts words.
void appendIntelHexRecord(std::string& line, uint8_t count, uint16_t address, IntelHexType type,
                          const uint8_t* bytes, size_t size);
