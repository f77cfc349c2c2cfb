// The listing's text: pages under a banner, the columns of each line, and the
// block the text is laid in before it is handed to the list file.
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "DivuzuroVizeZoveda/mginst.h"
#include "codconv/src/Coff2Cod.h"
#include "objfile/Version.h"
#include "platform/Clock.h"

namespace {

constexpr size_t LIST_CHUNK = 64 * 1024;  // listing text handed to the file at a time

std::string pad(const std::string& text, size_t width) {
  return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

// Lower-case hex digits, zero-filled to `width` (at most 8), in `text`: every
// listed word takes two, so they come from a table, two digits at a time,
// rather than a formatted print.
std::string_view hexText(uint32_t value, int width, char (&text)[8]) {
  static constexpr auto kPairs = [] {
    std::array<char, 512> pairs{};
    const char* digits = "0123456789abcdef";
    for (int b = 0; b < 256; ++b) {
      pairs[size_t(2 * b)] = digits[b >> 4];
      pairs[size_t(2 * b + 1)] = digits[b & 0xF];
    }
    return pairs;
  }();
  const int digits = value == 0 ? 1 : (std::bit_width(value) + 3) / 4;
  const int n = std::min(std::max(digits, width), 8);
  // Only the pairs that hold the n digits.
  for (int k = 6; k >= 8 - n - 1; k -= 2, value >>= 8)
    std::memcpy(text + k, kPairs.data() + 2 * (value & 0xFF), 2);
  return std::string_view(text + 8 - n, size_t(n));
}

}  // namespace

// ---- the text block and its pages ----

void Coff2Cod::startListText() {
  cListFile.setUnbuffered();  // the text goes in pieces of LIST_CHUNK bytes
  // Room for a chunk and the line that passes it, made once: text that moves
  // as it grows touches fresh pages each time, and those cost more than the copy.
  if (cListRoom < 2 * LIST_CHUNK) {
    cListText.reset(new char[2 * LIST_CHUNK]);
    cListRoom = 2 * LIST_CHUNK;
  }
  cListUsed = 0;
}

void Coff2Cod::putListText(std::string_view text) {
  if (cCountOnly) return;
  char* line = listSpace(text.size() + 2);
  if (!text.empty()) std::memcpy(line, text.data(), text.size());
  line[text.size()] = '\r';
  line[text.size() + 1] = '\n';
  if (cListUsed >= LIST_CHUNK) passListChunks();
}

// Write failures stay with the file and are reported when it is committed.
void Coff2Cod::flushListText() {
  cListFile.write(cListText.get(), cListUsed);
  cListUsed = 0;
}

// Whole chunks only, the rest kept for the next: writes of a chunk at a
// chunk's offset in the file let the system cache it in large pages, where a
// write that ends inside a page took small ones, and half as much again of
// the system's time per byte.
void Coff2Cod::passListChunks() {
  const size_t whole = cListUsed / LIST_CHUNK * LIST_CHUNK;
  cListFile.write(cListText.get(), whole);
  cListUsed -= whole;
  std::memmove(cListText.get(), cListText.get() + whole, cListUsed);
}

void Coff2Cod::makeListRoom(size_t n) {
  flushListText();
  if (n > cListRoom) {  // a line longer than the block: one of its own
    cListText.reset(new char[n]);
    cListRoom = n;
  }
}

void Coff2Cod::lstBanner(bool first) {
  static const std::string heading =
      pad("Address", 9) + pad("Value", 9) + pad("Disassembly", 25) + pad("Source", 81) + "File";
  static const std::string rule = std::string(7, '-') + "  " + std::string(7, '-') + "  " +
                                  std::string(23, '-') + "  " + std::string(79, '-') + "  " +
                                  std::string(5, '-');
  const LineInfo bannerRecord(0, ListOnly, 1, 0);
  if (first) cTimeStamp = platform::ctimeText(platform::now());
  else putListText("\f");
  addLineInfo(0, bannerRecord);
  for (const std::string& line :
       {std::string(Version::coff2cod()), std::string(Version::notice()),
        "Listing File Generated: " + cTimeStamp, std::string(), std::string(), heading, rule}) {
    putListText(line);
    addLineInfo(0, bannerRecord);
  }
}

// ---- body lines ----

void Coff2Cod::writeListLine(std::string_view address, std::string_view value,
                             std::string_view disassembly, std::string_view source,
                             std::string_view file) {
  if (cCountOnly) return doBanner();
  // Sized once, filled with blanks and the columns copied in place.
  auto width = [](std::string_view text, size_t least) { return std::max(text.size(), least); };
  const size_t valueAt = width(address, 6) + 3;
  const size_t disassemblyAt = valueAt + width(value, 6) + 3;
  const size_t sourceAt = disassemblyAt + width(disassembly, 24) + 1;
  const size_t fileAt = sourceAt + width(source, 80) + 1;
  char* line = listSpace(fileAt + file.size() + 2);
  std::memset(line, ' ', fileAt);
  auto put = [line](size_t column, std::string_view text) {
    // An empty view may hold no pointer at all.
    if (!text.empty()) std::memcpy(line + column, text.data(), text.size());
  };
  put(0, address);
  put(valueAt, value);
  put(disassemblyAt, disassembly);
  put(sourceAt, source);
  endListLine(line + fileAt, file);
}

void Coff2Cod::writeSourceLine(std::string_view source, std::string_view file) {
  if (cCountOnly) return doBanner();
  // Where writeListLine puts a source line after three empty columns.
  constexpr size_t sourceAt = 6 + 3 + 6 + 3 + 24 + 1;
  const size_t fileAt = sourceAt + std::max<size_t>(source.size(), 80) + 1;
  char* line = listSpace(fileAt + file.size() + 2);
  std::memset(line, ' ', fileAt);
  if (!source.empty()) std::memcpy(line + sourceAt, source.data(), source.size());
  endListLine(line + fileAt, file);
}

void Coff2Cod::endListLine(char* at, std::string_view file) {
  if (!file.empty()) std::memcpy(at, file.data(), file.size());
  at[file.size()] = '\r';
  at[file.size() + 1] = '\n';
  if (cListUsed >= LIST_CHUNK) passListChunks();
  doBanner();
}

std::string_view Coff2Cod::disassembly(ListedFile& file, const Device& device, uint32_t address,
                                       uint16_t word, uint16_t next) {
  static constexpr std::string_view kIllegal = "??? Illegal Opcode";
  const auto family = static_cast<InstSet>(device.family);
  const uint64_t key = word | uint64_t(uint32_t(device.family)) << 16 | uint64_t(device.extended) << 48;
  if (!cDisassembled) cDisassembled.reset(new Disassembled[kDisassembledSlots]);
  Disassembled& slot = cDisassembled[(word * 0x9E3779B1u >> 22) % kDisassembledSlots];
  if (slot.key == key && (!slot.readsNext || slot.next == next)) {
    if (!slot.valid) return kIllegal;
    file.wordCount = slot.wordCount;
    return std::string_view(slot.text, slot.length);
  }
  // Known to be an instruction whose text reads no address, with another next word.
  const bool known = slot.key == key && slot.valid;
  if (!known && !isOpcodeValid(word, family, device.extended)) {
    slot.key = key;
    slot.readsNext = slot.valid = false;
    return kIllegal;
  }
  const std::string_view text = disasm(address, word, next, &file.wordCount, family, device.extended);
  if (text.size() <= sizeof slot.text && (known || !disasmReadsAddress(word, family))) {
    if (!known) slot.readsNext = hasWord2(getInstType(word, family), family);
    slot.key = key;
    slot.next = next;
    slot.valid = true;
    slot.wordCount = file.wordCount;
    slot.length = static_cast<uint8_t>(text.size());
    std::memcpy(slot.text, text.data(), text.size());
  }
  return text;
}

void Coff2Cod::listWord(ListedFile& file, const Device& device, const LstLine& entry, std::string_view source,
                        std::string_view fileName) {
  // The word and the one after it, only where the section's contents hold them.
  char valueText[8], addressText[8];
  std::string_view value, disassembly;
  if (entry.cHasWord) {
    value = hexText(entry.cWord, 4, valueText);
    if (file.wordCount > 0) --file.wordCount;
    if (file.wordCount == 0)
      disassembly = this->disassembly(file, device, entry.cPaddr, entry.cWord, entry.cNextWord);
  }
  writeListLine(hexText(entry.cPaddr, 6, addressText), value, disassembly, source, fileName);
}
