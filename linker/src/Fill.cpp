// Fill sections: every free range of a CODEPAGE with a FILL value becomes a code
// section of the executable that repeats the fill pattern.
#include <cctype>
#include <vector>

#include "linker/src/Linker.h"
#include "linker/src/LinkerDetail.h"
#include "objfile/UtDebug.h"
#include "objfile/UtError.h"
#include "objfile/UtMisc.h"
#include "platform/Assert.h"
#include "platform/ByteOrder.h"
#include "platform/TraceOutput.h"

namespace {

bool isHexFill(const std::string& fill) {
  return fill.size() >= 3 && (fill[1] == 'x' || fill[1] == 'X');
}

// The 16-bit values a fill text stands for: one per group of four hexadecimal
// digits, or the low 16 bits of a decimal number.
std::vector<uint16_t> fillPattern(const std::string& fill) {
  if (!isHexFill(fill)) return {static_cast<uint16_t>(str2ul(fill))};
  KV_ASSERT(((fill.length () - 2) % 4) == 0);
  std::vector<uint16_t> values;
  for (size_t at = 2; at < fill.size(); at += 4) {
    uint16_t value = 0;
    for (size_t i = at; i < at + 4 && std::isxdigit(static_cast<unsigned char>(fill[i])); ++i) {
      int c = std::tolower(static_cast<unsigned char>(fill[i]));
      value = static_cast<uint16_t>(value * 16 + (std::isdigit(c) ? c - '0' : c - 'a' + 10));
    }
    values.push_back(value);
  }
  return values;
}

// What the fill callback works on: the link, and the first failure.
struct FillContext {
  Linker* linker;
  std::string error;
};

}  // namespace

bool Linker::buildOutputHoles(std::string& error) {
  FillContext context{this, {}};
  for (const Memory& page : cCodePage) page.fillHoles(&Linker::fillCB, &context);
  error = std::move(context.error);
  return error.empty();
}

void Linker::fillCB(void* context, const std::string& name, uint32_t first, uint32_t last,
                    const std::string& fill) {
  auto& filling = *static_cast<FillContext*>(context);
  if (filling.error.empty()) filling.linker->buildOutputHole(name, first, last, fill, filling.error);
}

bool Linker::buildOutputHole(const std::string& name, uint32_t first, uint32_t last,
                             const std::string& fill, std::string& error) {
  const uint64_t bytes = (uint64_t{last} - first + 1) * bytesPerLocation(rom);
  if (bytes > UINT32_MAX) {
    error = "unused locations of memory '" + name + "' from " + hexPrint(first, 4) +
            " are more than a FILL section can hold.";
    return false;
  }
  const std::string section = ".fill_" + std::to_string(++cFillCount);
  cOutput.cScnNum[static_cast<int32_t>(cOutput.cScnNum.size()) + 1] = section;
  Data data(static_cast<uint32_t>(bytes));
  const std::vector<uint16_t> pattern = fillPattern(fill);
  // Words go low byte first; a pass cut short, or a byte left over, is reported.
  size_t next = 0;
  uint32_t at = 0;
  for (; data.size() - at >= 2; at += 2) {
    platform::putLE16(data.bytes() + at, pattern[next]);
    next = (next + 1) % pattern.size();
  }
  bool byteLeft = at < data.size();
  if (byteLeft) data.bytes()[at] = static_cast<uint8_t>(pattern[next] & 0xFF);
  if (byteLeft || next != 0)
    Error::report(Error::WARNING, "Linker::buildOutputHole()",
                  "Fill pattern for memory '" + name + "' doesn't divide evenly into\n"
                  "          unused program locations.  Last value was truncated.");
  // Names of more than 8 characters (from the hundredth) live in the string table.
  if (section.size() > 8) linker_detail::addString(cOutput.cStrTbl, section);
  scnhdr h{};
  Coff::setName(h, cOutput.cStrTbl, section);
  h.s_paddr = first;
  h.s_vaddr = 0;
  Coff::setScnFlags(h, Coff::code, false, false, false);
  cOutput.cScnHdr[section] = h;
  cOutput.cRawData[section] = std::move(data);
  if (Debug("Linker::buildOutputHole"))
    platform::traceOutput() << "Linker::buildOutputHole() - start=" << hexPrint(first, 4)
                            << " end=" << hexPrint(last, 4) << " fill=" << fill << "\n";
  return true;
}
