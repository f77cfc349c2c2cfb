/*
 * Implements the four fixed-size COD record types: short symbols, source names, line records and
 * memory maps. For each type, pack writes the fields into one slot of a block, low byte first, and
 * unpack reads them back. maker walks a block's slots through forEachSlot, unpacks each used slot
 * and hands the record to the caller's hook with its context pointer. Names sit in a fixed
 * character field beside a length byte: usedLength clamps that byte to the field on every read,
 * and copyName zero-fills the unused tail.
 */
#include "codfile/CodRecords.h"

#include <algorithm>
#include <cstring>
#include <iomanip>

#include "objfile/UtMisc.h"
#include "platform/Assert.h"
#include "platform/ByteOrder.h"

// Each entry of the .def adds its name here in the .def's order, while symbolTypeName looks names
// up by code, so an entry's position serves as its code.
const char* const SymbolNames[COD_SYMBOL_TYPE_COUNT] = {
#define COD_SYMBOL_TYPE(code, name) #name,
#include "codfile/CodSymbolTypes.def"
#undef COD_SYMBOL_TYPE
};

const char* symbolTypeName(int code) {
  // A code of -1, or of 152 or more, gives null, which printType shows as "<bad type>".
  return (code >= 0 && code < COD_SYMBOL_TYPE_COUNT) ? SymbolNames[code] : nullptr;
}

bool codNameLess(std::string_view a, std::string_view b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    // The bytes are compared unsigned, so 0xE9 sorts after 'a' (0x61) and not before it as a
    // negative char would; with equal prefixes "AB" sorts before "ABC".
    auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x != y) return x < y;
  }
  return a.size() < b.size();
}

namespace {

// Characters of a name field in use: the length byte clamped to the field.
size_t usedLength(int8_t len, size_t field) {
  // A length byte read as -1 gives 0, and 20 in a 12-character field gives 12, so no read passes
  // the field.
  return std::min(static_cast<size_t>(std::max<int>(len, 0)), field);
}

// Copies `len` characters (clamped to the field) and zeroes the rest.
void copyName(char* to, const char* from, int8_t len, size_t field) {
  size_t n = usedLength(len, field);
  // Zeroing first leaves no stale bytes past the name, so a packed slot holds only the name and
  // zeros.
  std::memset(to, 0, field);
  std::memcpy(to, from, n);
}

// Walks the fixed slots of a block in order; a false from `use` ends the walk.
template <class Record, class Use>
void forEachSlot(const Block& block, Use&& use) {
  // Only whole records are visited: a remainder shorter than a record, such as the two bytes left
  // after 85 line records, is never read.
  for (size_t at = 0; at + Record::SIZE <= COD_BLOCK_SIZE; at += Record::SIZE)
    if (!use(block.bytes + at)) return;
}

// Records led by a name length: a slot whose length byte is 0 is empty, and one
// whose length byte exceeds the name field makes the block malformed.
template <class Record>
bool makeNamedRecords(const Block& block, void (*hook)(void*, Record&), void* context) {
  bool sound = true;
  forEachSlot<Record>(block, [&](const uint8_t* slot) {
    // An empty slot is skipped and the walk goes on, so empty slots may lie between used ones.
    if (slot[0] == 0) return true;
    // The raw byte is unsigned here, so 13 and 200 in a symbol slot alike end the walk and make
    // the result false; records already handed to the hook stay delivered.
    if (slot[0] > Record::MAX_LENGTH) return sound = false;
    Record record = Record::unpack(slot);
    hook(context, record);
    return true;
  });
  return sound;
}

void printType(std::ostream& os, int code) {
  if (const char* name = symbolTypeName(code)) os << ", <" << name << ">";
  else os << ", <bad type>";
}

}  // namespace

// ---- Symbol ----

Symbol::Symbol(std::string_view name, int type, int16_t value) {
  size_t len = name.size();
  // The default member initializers have already zeroed Name, so the characters past len stay
  // zero.
  KV_ASSERT(len <= MAX_LENGTH);
  NameLen = static_cast<int8_t>(len);
  std::memcpy(Name, name.data(), len);
  SymbolType = static_cast<uint8_t>(type);
  SymbolValue = value;
}

void Symbol::init(const Symbol& other) {
  // Without this check, copying into itself would zero Name in copyName before it is read.
  if (this == &other) return;
  NameLen = other.NameLen;
  copyName(Name, other.Name, other.NameLen, MAX_LENGTH);
  SymbolType = other.SymbolType;
  SymbolValue = other.SymbolValue;
}

std::string Symbol::name() const { return std::string(Name, usedLength(NameLen, MAX_LENGTH)); }

bool Symbol::operator<(const Symbol& other) const { return codNameLess(name(), other.name()); }
bool Symbol::operator==(const Symbol& other) const { return name() == other.name(); }

void Symbol::print(std::ostream& os) const {
  std::string shown = name();
  // The printed name stops at its first zero byte, while name() keeps any zeros within NameLen.
  shown.resize(std::strlen(shown.c_str()));
  os << "Symbol: " << "   NameLen=" << std::setw(3) << static_cast<int>(NameLen)
     << ",  Name=" << std::setw(13) << shown << ",  SymbolType=" << std::setw(3)
     << static_cast<int>(SymbolType) << ",  SymbolValue=" << std::setw(4) << SymbolValue;
  printType(os, SymbolType);
  os << "\n\n";
}

// Byte 0 holds the length, bytes 1 to 12 the name, byte 13 the type, and bytes 14 and 15 the
// value; a value of -2 is written as FE FF.
void Symbol::pack(uint8_t* slot) const {
  slot[0] = static_cast<uint8_t>(NameLen);
  copyName(reinterpret_cast<char*>(slot + 1), Name, NameLen, MAX_LENGTH);
  slot[13] = SymbolType;
  platform::putLE16(slot + 14, static_cast<uint16_t>(SymbolValue));
}

Symbol Symbol::unpack(const uint8_t* slot) {
  Symbol s;
  // A length byte of 128 or more reads as negative here, which usedLength treats as no name.
  s.NameLen = static_cast<int8_t>(slot[0]);
  copyName(s.Name, reinterpret_cast<const char*>(slot + 1), s.NameLen, MAX_LENGTH);
  s.SymbolType = slot[13];
  s.SymbolValue = static_cast<int16_t>(platform::getLE16(slot + 14));
  return s;
}

bool Symbol::maker(const Block& block, void (*hook)(void*, Symbol&), void* context) {
  return makeNamedRecords(block, hook, context);
}

// ---- SourceName ----

SourceName::SourceName(std::string_view name) {
  size_t len = name.size();
  // Constructed names stop one short of the field, while unpack and maker accept the full 63
  // characters.
  KV_ASSERT(len < MAX_LENGTH);
  FileNameLen = static_cast<int8_t>(len);
  std::memcpy(FileName, name.data(), len);
}

void SourceName::init(const SourceName& other) {
  if (this == &other) return;
  FileNameLen = other.FileNameLen;
  copyName(FileName, other.FileName, other.FileNameLen, MAX_LENGTH);
}

std::string SourceName::name() const {
  return std::string(FileName, usedLength(FileNameLen, MAX_LENGTH));
}

bool SourceName::operator<(const SourceName& other) const {
  return codNameLess(name(), other.name());
}
bool SourceName::operator==(const SourceName& other) const { return name() == other.name(); }

void SourceName::print(std::ostream& os) const {
  std::string shown = name();
  shown.resize(std::strlen(shown.c_str()));
  os << "SourceName: " << "   FileNameLen=" << std::setw(3) << static_cast<int>(FileNameLen)
     << ",  FileName=" << shown << "\n";
}

void SourceName::pack(uint8_t* slot) const {
  slot[0] = static_cast<uint8_t>(FileNameLen);
  copyName(reinterpret_cast<char*>(slot + 1), FileName, FileNameLen, MAX_LENGTH);
}

SourceName SourceName::unpack(const uint8_t* slot) {
  SourceName s;
  s.FileNameLen = static_cast<int8_t>(slot[0]);
  copyName(s.FileName, reinterpret_cast<const char*>(slot + 1), s.FileNameLen, MAX_LENGTH);
  return s;
}

bool SourceName::maker(const Block& block, void (*hook)(void*, SourceName&), void* context) {
  return makeNamedRecords(block, hook, context);
}

// ---- LineInfo ----

bool LineInfo::operator<(const LineInfo& other) const {
  // Flags and CodeAddress take no part in ordering or equality, so two records of one line at
  // different addresses compare equal.
  if (FileNum != other.FileNum) return FileNum < other.FileNum;
  return Line < other.Line;
}
bool LineInfo::operator==(const LineInfo& other) const {
  return FileNum == other.FileNum && Line == other.Line;
}

void LineInfo::print(std::ostream& os) const {
  os << "LineInfo: " << "   FileNum=" << std::setw(3) << static_cast<int>(FileNum)
     << ",  Flags=" << std::setw(4) << hexPrint(Flags, 1) << ",  Line=" << std::setw(5) << Line
     << ",  CodeAddress=" << std::setw(5) << hexPrint(static_cast<uint16_t>(CodeAddress), 2)
     << "\n";
}

// The file number comes first, then the flags, then line and code address as 16-bit values;
// address 0x1234 is stored as 34 12.
void LineInfo::pack(uint8_t* slot) const {
  slot[0] = static_cast<uint8_t>(FileNum);
  slot[1] = Flags;
  platform::putLE16(slot + 2, static_cast<uint16_t>(Line));
  platform::putLE16(slot + 4, static_cast<uint16_t>(CodeAddress));
}

LineInfo LineInfo::unpack(const uint8_t* slot) {
  return LineInfo(static_cast<int8_t>(slot[0]), slot[1],
                  static_cast<int16_t>(platform::getLE16(slot + 2)),
                  static_cast<int16_t>(platform::getLE16(slot + 4)));
}

bool LineInfo::maker(const Block& block, void (*hook)(void*, LineInfo&), void* context) {
  forEachSlot<LineInfo>(block, [&](const uint8_t* slot) {
    LineInfo l = unpack(slot);
    // A slot whose file, line and address are all zero counts as empty whatever its flags; the
    // walk never stops early, so this maker always returns true.
    if (l.FileNum != 0 || l.Line != 0 || l.CodeAddress != 0) hook(context, l);
    return true;
  });
  return true;
}

// ---- MemoryMap ----

void MemoryMap::init(const MemoryMap& other) {
  Start = other.Start;
  Last = other.Last;
}

// Only Start is compared, so two maps with one Start and different Lasts are equal.
bool MemoryMap::operator<(const MemoryMap& other) const { return Start < other.Start; }
bool MemoryMap::operator==(const MemoryMap& other) const { return Start == other.Start; }

void MemoryMap::print(std::ostream& os) const {
  os << "MemoryMap: " << "   Start=" << std::setw(5) << hexPrint(static_cast<uint16_t>(Start), 2)
     << ",  Last=" << std::setw(5) << hexPrint(static_cast<uint16_t>(Last), 2) << "\n";
}

void MemoryMap::pack(uint8_t* slot) const {
  // Addresses go through uint16_t, so 0xC000, which is negative as an int16_t, is written as 00
  // C0.
  platform::putLE16(slot, static_cast<uint16_t>(Start));
  platform::putLE16(slot + 2, static_cast<uint16_t>(Last));
}

MemoryMap MemoryMap::unpack(const uint8_t* slot) {
  return MemoryMap(static_cast<int16_t>(platform::getLE16(slot)),
                   static_cast<int16_t>(platform::getLE16(slot + 2)));
}

bool MemoryMap::maker(const Block& block, void (*hook)(void*, MemoryMap&), void* context) {
  forEachSlot<MemoryMap>(block, [&](const uint8_t* slot) {
    // A slot of Start 0x0100 and Last 0 ends the walk, while one of Start 0 and Last 0 is skipped
    // and the walk goes on; either way maker returns true.
    MemoryMap m = unpack(slot);
    if (m.Last == 0) return m.Start == 0;  // an empty slot, or the end of the map
    hook(context, m);
    return true;
  });
  return true;
}
