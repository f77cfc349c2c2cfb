/*
 * Turns raw blocks and directory blocks into bytes and back. A raw block is copied and compared as
 * 512 plain bytes. A directory is packed as its 128 Index slots, little-endian 16-bit, in bytes 0
 * to 255, then the other fields at fixed offsets from one field table, then 41 Spare bytes;
 * copying and comparing a directory both go through that packed form.
 */
#include "codfile/CodBlock.h"

#include <algorithm>
#include <cstring>

#include "objfile/Data.h"
#include "platform/ByteOrder.h"

void Block::init(const Block& other) {
  // The self check keeps memcpy from being given the same source and destination, which memcpy
  // does not allow.
  if (this != &other) std::memcpy(bytes, other.bytes, COD_BLOCK_SIZE);
}

void Block::clear() { std::memset(bytes, 0, COD_BLOCK_SIZE); }

bool Block::operator==(const Block& other) const {
  return std::memcmp(bytes, other.bytes, COD_BLOCK_SIZE) == 0;
}

void Block::print(std::ostream& os) const {
  os << "Block: --sizeof(Block)=" << COD_BLOCK_SIZE << "\n";
  Data(COD_BLOCK_SIZE, reinterpret_cast<const char*>(bytes)).print(os);
  os << "\n";
}

namespace {

// Every field after Index, with its name and offset, in layout order. One table
// serves packing, unpacking and the dump, so they cannot disagree.
template <class Dir, class Visit>
void visitFields(Dir& d, Visit&& v) {
  // The offsets follow from the sizes: Index ends at byte 255, so SourceLen sits at 256 and
  // Source's 63 bytes run to 319, which puts DateLen at 320. Text fields also pass their length
  // byte, which only Printer uses.
  v("SourceLen", 256, d.SourceLen);
  v("Source", 257, d.Source, d.SourceLen);
  v("DateLen", 320, d.DateLen);
  v("Date", 321, d.Date, d.DateLen);
  v("Time", 328, d.Time);
  v("VersionLen", 330, d.VersionLen);
  v("Version", 331, d.Version, d.VersionLen);
  v("CompilerLen", 350, d.CompilerLen);
  v("Compiler", 351, d.Compiler, d.CompilerLen);
  v("NoticeLen", 362, d.NoticeLen);
  v("Notice", 363, d.Notice, d.NoticeLen);
  v("SymTab", 426, d.SymTab);
  v("SymEnd", 428, d.SymEnd);
  v("NamTab", 430, d.NamTab);
  v("NamEnd", 432, d.NamEnd);
  v("LineTab", 434, d.LineTab);
  v("LineEnd", 436, d.LineEnd);
  v("AddrSize", 438, d.AddrSize);
  v("HighAddr", 439, d.HighAddr);
  v("NextDir", 441, d.NextDir);
  v("MemMapOfs", 443, d.MemMapOfs);
  v("MemMapEnd", 445, d.MemMapEnd);
  v("LocalVars", 447, d.LocalVars);
  v("LocalEnd", 449, d.LocalEnd);
  v("CodType", 451, d.CodType);
  v("ProcessorLen", 453, d.ProcessorLen);
  v("Processor", 454, d.Processor, d.ProcessorLen);
  v("LSymTab", 462, d.LSymTab);
  v("LSymEnd", 464, d.LSymEnd);
  v("MessTab", 466, d.MessTab);
  v("MessEnd", 468, d.MessEnd);
  v("IsExtended", 470, d.IsExtended);
}

constexpr size_t SPARE_OFFSET = 471;
// Spare starts right after IsExtended at 470, and its 41 bytes must end exactly at the block's
// end.
static_assert(SPARE_OFFSET + sizeof(Directory::Spare) == COD_BLOCK_SIZE);

struct Packer {
  uint8_t* out;
  void operator()(const char*, size_t at, int8_t v) const { out[at] = static_cast<uint8_t>(v); }
  void operator()(const char*, size_t at, int16_t v) const {
    platform::putLE16(out + at, static_cast<uint16_t>(v));
  }
  // A text field is copied whole, including the bytes past its length, so a directory read from a
  // file packs back to the same bytes.
  template <size_t N>
  void operator()(const char*, size_t at, const char (&f)[N], int8_t) const {
    std::memcpy(out + at, f, N);
  }
};

struct Unpacker {
  const uint8_t* in;
  void operator()(const char*, size_t at, int8_t& v) const { v = static_cast<int8_t>(in[at]); }
  void operator()(const char*, size_t at, int16_t& v) const {
    v = static_cast<int16_t>(platform::getLE16(in + at));
  }
  template <size_t N>
  void operator()(const char*, size_t at, char (&f)[N], int8_t) const {
    std::memcpy(f, in + at, N);
  }
};

struct Printer {
  std::ostream& os;
  void operator()(const char* name, size_t, int8_t v) const {
    os << "   " << name << "=" << static_cast<int>(v) << "\n";
  }
  void operator()(const char* name, size_t, int16_t v) const {
    os << "   " << name << "=" << v << "\n";
  }
  // Only the printer cuts a text field to its length, through getText; Packer and Unpacker move
  // the whole field.
  template <size_t N>
  void operator()(const char* name, size_t, const char (&f)[N], int8_t len) const {
    os << "   " << name << "=" << Directory::getText(len, f) << "\n";
  }
};

}  // namespace

void Directory::init(const Directory& other) {
  if (this == &other) return;
  // Copying through the packed bytes makes the copy match the original byte for byte, Spare
  // included.
  uint8_t bytes[COD_BLOCK_SIZE];
  other.pack(bytes);
  unpack(bytes);
}

void Directory::pack(uint8_t* block) const {
  for (int i = 0; i < COD_INDEX_SLOTS; ++i)
    platform::putLE16(block + 2 * i, static_cast<uint16_t>(Index[i]));
  visitFields(*this, Packer{block});
  std::memcpy(block + SPARE_OFFSET, Spare, sizeof Spare);
}

void Directory::unpack(const uint8_t* block) {
  for (int i = 0; i < COD_INDEX_SLOTS; ++i)
    Index[i] = static_cast<int16_t>(platform::getLE16(block + 2 * i));
  visitFields(*this, Unpacker{block});
  std::memcpy(Spare, block + SPARE_OFFSET, sizeof Spare);
}

Block Directory::toBlock() const {
  Block b;
  pack(b.bytes);
  return b;
}

Directory Directory::fromBlock(const Block& block) {
  Directory d;
  d.unpack(block.bytes);
  return d;
}

// Equality compares the packed blocks, so Spare and the bytes past a text field's length count as
// well.
bool Directory::operator==(const Directory& other) const { return toBlock() == other.toBlock(); }

void Directory::print(std::ostream& os) const {
  os << "Directory: \n";
  for (int i = 0; i < COD_INDEX_SLOTS; ++i)
    if (Index[i] != 0) os << "   Index[" << i << "]=" << Index[i] << "\n";
  visitFields(*this, Printer{os});
  os << "   Spare=";
  for (uint8_t b : Spare) os << static_cast<int>(b) << " ";
  os << "\n";
}

void Directory::storeText(int8_t& len, char* field, size_t size, std::string_view text) {
  // Example: "abc" stored in Date[7] gives a length of 3 and zero bytes 3 to 6, and a 70-character
  // text stored in Source[63] is cut to 63.
  size_t n = std::min(text.size(), size);
  std::memset(field, 0, size);
  std::memcpy(field, text.data(), n);
  len = static_cast<int8_t>(n);
}

std::string Directory::loadText(int8_t len, const char* field, size_t size) {
  // A negative length counts as zero and a length past the field is capped, so a length byte of 10
  // on Date[7] yields at most 7 characters, and fewer if a zero byte comes first.
  size_t n = std::min(static_cast<size_t>(std::max<int>(len, 0)), size);
  std::string text(field, n);
  if (auto nul = text.find('\0'); nul != std::string::npos) text.resize(nul);
  return text;
}
