/*
 * Lays the variable-length COD records into 512-byte blocks and reads them back one block at a
 * time. A writer asks VarBlockPacker::place for recordSize bytes and packs the record there. Each
 * maker walks one block, builds records and hands each one to the hook with the caller's context.
 * It returns false when a record would run past the block.
 */
#include "codfile/CodLongRecords.h"

#include <algorithm>
#include <cstring>
#include <iomanip>

#include "objfile/UtMisc.h"
#include "platform/Assert.h"
#include "platform/ByteOrder.h"

namespace {

const char LOCAL_TAG[] = "__LOCAL";
// Seven is the length of "__LOCAL" without its closing zero byte, which is never written.
constexpr size_t LOCAL_TAG_LENGTH = 7;

// `n` bytes from `at`, cut at the first zero byte.
std::string textAt(const uint8_t* at, size_t n) {
  const char* p = reinterpret_cast<const char*>(at);
  // Because of the zero cut, Name can end up shorter than the length byte that was read for it.
  return std::string(p, static_cast<size_t>(std::find(p, p + n, '\0') - p));
}

}  // namespace

// ---- VarBlockPacker ----

uint8_t* VarBlockPacker::place(size_t size) {
  KV_ASSERT(size < COD_BLOCK_SIZE);
  // A record that would reach byte 511 opens a new block, so the byte after each block's last
  // record stays zero. Example: with 500 bytes filled, a 12-byte record starts a new block, while
  // an 11-byte record ends at byte 510.
  if (!cWork || cFill + size >= COD_BLOCK_SIZE) {
    cWork = &cOut.next();
    cFill = 0;
  }
  uint8_t* at = cWork->bytes + cFill;
  cFill += size;
  return at;
}

// ---- LongSymbol ----

void LongSymbol::init(const LongSymbol& other) {
  if (this == &other) return;
  NameLen = other.NameLen;
  Name = other.Name;
  Type = other.Type;
  Value = other.Value;
}

bool LongSymbol::operator<(const LongSymbol& other) const { return codNameLess(Name, other.Name); }
bool LongSymbol::operator==(const LongSymbol& other) const { return Name == other.Name; }

void LongSymbol::print(std::ostream& os) const {
  os << "LongSymbol: " << "   NameLen=" << std::setw(3) << static_cast<int>(NameLen)
     << ",  Type=" << std::setw(3) << Type << ",  Value=" << std::setw(10)
     << hexPrint(static_cast<uint32_t>(Value), 4) << ",  Name= " << Name;
  if (const char* name = symbolTypeName(Type)) os << ", <" << name << ">";
  else os << ", <bad type>";
  os << "\n\n";
}

size_t LongSymbol::recordSize() const {
  return std::min<size_t>(Name.size(), MAX_LENGTH) + 7;
}

void LongSymbol::pack(uint8_t* at) const {
  size_t n = std::min<size_t>(Name.size(), MAX_LENGTH);
  // The length byte comes from the name's size, not from NameLen. For "main" the layout is 4 at
  // byte 0, the name in bytes 1 to 4, Type little-endian in 5 and 6, and Value big-endian in 7 to
  // 10, 11 bytes in all.
  at[0] = static_cast<uint8_t>(n);
  std::memcpy(at + 1, Name.data(), n);
  platform::putLE16(at + 1 + n, static_cast<uint16_t>(Type));
  platform::putBE32(at + 3 + n, static_cast<uint32_t>(Value));
}

bool LongSymbol::maker(const Block& block, void (*hook)(void*, LongSymbol&), void* context) {
  const uint8_t* b = block.bytes;
  size_t at = 0;
  while (at < COD_BLOCK_SIZE) {
    auto len = static_cast<int8_t>(b[at]);
    // The length byte is read signed, so both a zero byte and any byte of 128 or more end the
    // block's records.
    if (len < 1) break;
    if (at + static_cast<size_t>(len) + 7 > COD_BLOCK_SIZE) return false;
    LongSymbol s;
    s.NameLen = len;
    s.Name = textAt(b + at + 1, static_cast<size_t>(len));
    s.Type = static_cast<int16_t>(platform::getLE16(b + at + 1 + len));
    s.Value = static_cast<int32_t>(platform::getBE32(b + at + 3 + len));
    hook(context, s);
    at += static_cast<size_t>(len) + 7;
  }
  return true;
}

// ---- LocalGroup ----

void LocalGroup::init(const LocalGroup& other) {
  if (this == &other) return;
  StartAddr = other.StartAddr;
  EndAddr = other.EndAddr;
  Symbols = other.Symbols;
  Continues = other.Continues;
}

void LocalGroup::print(std::ostream& os) const {
  os << "LocalGroup----{\n"
     << "   StartAddr=" << std::setw(10) << hexPrint(static_cast<uint32_t>(StartAddr), 4)
     << ",  EndAddr=" << std::setw(10) << hexPrint(static_cast<uint32_t>(EndAddr), 4) << "\n";
  for (const Symbol& s : Symbols) s.print(os);
  os << "}----LocalGroup\n\n";
}

void LocalGroup::packHeader(uint8_t* at) const {
  // The header's 16 bytes are the length 7 and "__LOCAL" in bytes 0 to 7, then StartAddr and
  // EndAddr little-endian at 8 and 12.
  at[0] = LOCAL_TAG_LENGTH;
  std::memcpy(at + 1, LOCAL_TAG, LOCAL_TAG_LENGTH);
  platform::putLE32(at + 8, static_cast<uint32_t>(StartAddr));
  platform::putLE32(at + 12, static_cast<uint32_t>(EndAddr));
}

bool LocalGroup::isHeader(const uint8_t* entry) {
  // Only the seven tag bytes are compared, not the length byte.
  return std::memcmp(entry + 1, LOCAL_TAG, LOCAL_TAG_LENGTH) == 0;
}

bool LocalGroup::maker(const Block& block, void (*hook)(void*, LocalGroup&), void* context) {
  LocalGroup group;
  bool open = false;
  for (size_t at = 0; at + ENTRY_SIZE <= COD_BLOCK_SIZE; at += ENTRY_SIZE) {
    const uint8_t* entry = block.bytes + at;
    if (entry[1] == 0) break;
    if (isHeader(entry)) {
      // A new header hands on the group before it, so each group reaches the hook once its last
      // entry in this block has been seen.
      if (open) hook(context, group);
      group = LocalGroup(static_cast<int32_t>(platform::getLE32(entry + 8)),
                         static_cast<int32_t>(platform::getLE32(entry + 12)), {});
      open = true;
      continue;
    }
    if (entry[0] > Symbol::MAX_LENGTH) return false;
    // Symbol entries that come before the first header open a group with Continues set, and Cod's
    // hook appends that group to the previous one.
    if (!open) {
      group = LocalGroup();
      group.Continues = true;
      open = true;
    }
    group.Symbols.push_back(Symbol::unpack(entry));
  }
  // The group still open at the block's end is handed on too, even when it continues into the next
  // block.
  if (open) hook(context, group);
  return true;
}

// ---- DebugMsg ----

void DebugMsg::init(const DebugMsg& other) {
  if (this == &other) return;
  Address = other.Address;
  Type = other.Type;
  MsgLen = other.MsgLen;
  Msg = other.Msg;
}

void DebugMsg::print(std::ostream& os) const {
  os << "DebugMsg: " << "   Address=" << std::setw(10)
     << hexPrint(static_cast<uint32_t>(Address), 4) << ",  Type=" << std::setw(3) << Type
     << ",  MsgLen=" << std::setw(3) << static_cast<int>(MsgLen) << ",  Msg= " << Msg << "\n";
}

size_t DebugMsg::recordSize() const { return std::min<size_t>(Msg.size(), MAX_LENGTH) + 6; }

void DebugMsg::pack(uint8_t* at) const {
  size_t n = std::min<size_t>(Msg.size(), MAX_LENGTH);
  platform::putBE32(at, static_cast<uint32_t>(Address));
  at[4] = static_cast<uint8_t>(Type);
  at[5] = static_cast<uint8_t>(n);
  std::memcpy(at + 6, Msg.data(), n);
}

bool DebugMsg::maker(const Block& block, void (*hook)(void*, DebugMsg&), void* context) {
  const uint8_t* b = block.bytes;
  size_t at = 0;
  while (at + 6 <= COD_BLOCK_SIZE) {
    uint8_t len = b[at + 5];
    // The length byte at offset 5 is unsigned, and zero ends the block's messages. Example: "hi"
    // takes 8 bytes, with Address big-endian in bytes 0 to 3, Type at 4, the length 2 at 5 and the
    // text at 6 and 7.
    if (len == 0) break;
    if (at + 6 + len > COD_BLOCK_SIZE) return false;
    DebugMsg m(static_cast<int32_t>(platform::getBE32(b + at)),
               static_cast<char>(b[at + 4]), len, textAt(b + at + 6, len));
    hook(context, m);
    at += 6 + len;
  }
  return true;
}
