// The patch rules of every family, one relocation per row: the device's family
// and geometry, the entry, the words before and the words after or the message.
// Expected words are the instruction encodings written out by hand.
#include <gtest/gtest.h>

#include <list>
#include <map>
#include <string>
#include <vector>

#include "DivuzuroVizeZoveda/mgproc.h"
#include "DivuzuroVizeZoveda/mgprocList.h"
#include "linker/src/Linker.h"
#include "linker/src/Patch.h"

using namespace patching;

namespace {

// The first device of the family with that many banks and pages (0: any).
ProcId deviceOf(InstSet family, int banks, int pages) {
  // Rows are scanned in list order and the first match wins, so adding a device earlier in the
  // list can change which processor a row is tested on. A zero bank or page count turns that
  // filter off, and rows whose processor id is 0 are always skipped.
  for (const DeviceListRow& row : kDeviceList) {
    if (row.procId == 0 || getInstSet(row.procId) != family) continue;
    if (banks && getNumberOfBanks(row.procId) != banks) continue;
    if (pages && getNumberOfPages(row.procId) != pages) continue;
    return row.procId;
  }
  // With no match the failure is recorded but not fatal, and processor 0 is returned so the rest
  // of the table still runs.
  ADD_FAILURE() << "no device of family " << family << " with " << banks << " banks, " << pages
                << " pages";
  return 0;
}

// One relocation entry and its outcome. The family, bank count and page count pick the device
// through deviceOf. The offset is added to the symbol's value before the rule sees it: "B12 call
// 250+10" is refused because 260 lies in the upper half. In the branch rows, load plus vaddr is
// the address of the instruction being patched. For "E16 bra d=-0x7FE" that is 0xF00 + 0x100 =
// 0x1000, and the target 0x802 lies 0x7FE bytes before it.
struct Row {
  const char* what;
  InstSet family;
  int banks, pages;
  uint16_t type;
  const char* symbol;
  uint32_t value;
  int16_t offset;
  uint32_t load, vaddr;
  // Held little-endian from vaddr, and the section ends right after the last of these words. A
  // rule that needs more words than are given is therefore refused.
  std::vector<uint16_t> initial;   // the words from r_vaddr on
  std::vector<uint16_t> expected;  // empty when the entry is refused
  // An empty message means the row must succeed. Any other text must equal the error exactly.
  std::string message = "";
};

// Each text is compared exactly, embedded newlines included. The call and branch misalignment
// messages differ only in "can not" versus "cannot", so they cannot share one constant.
const char* const kHalfPage = "performs a call to \n symbol 'sub' which is not in the lower half of a page.";
const char* const kUnsupportedText = "unsupported relocation type.";
const char* const kOddCall =
    "Symbol 'far' is not word-aligned.\nIt can not be used as the target of a call or goto instruction.";
const char* const kOddBranch =
    "Symbol 'loop' is not word-aligned.\nIt cannot be used as the target of a call or goto instruction.";
// Used for both unconditional and conditional branches. The rows show the reach: BRA accepts a
// distance of +0x800 bytes but not +0x802, and BZ accepts +0x100 but not +0x102.
const char* const kFarBranch = "Symbol 'loop' out of range of relative branch instruction.";

// clang-format off
const Row kRows[] = {
  // 12-bit calls: only the lower half of each 512-location page is reachable.
  {"B12 call 255",        Base12, 0, 4, RELOCT_CALL, "sub", 255, 0, 0, 0, {0x900}, {0x9FF}},
  {"B12 call 256",        Base12, 0, 4, RELOCT_CALL, "sub", 256, 0, 0, 0, {0x900}, {}, kHalfPage},
  {"B12 call 511",        Base12, 0, 4, RELOCT_CALL, "sub", 511, 0, 0, 0, {0x900}, {}, kHalfPage},
  {"B12 call 512",        Base12, 0, 4, RELOCT_CALL, "sub", 512, 0, 0, 0, {0x9FF}, {0x900}},
  {"B12 call 767",        Base12, 0, 4, RELOCT_CALL, "sub", 767, 0, 0, 0, {0x900}, {0x9FF}},
  {"B12 call 768",        Base12, 0, 4, RELOCT_CALL, "sub", 768, 0, 0, 0, {0x900}, {}, kHalfPage},
  {"B12 call 250+10",     Base12, 0, 4, RELOCT_CALL, "sub", 250, 10, 0, 0, {0x900}, {}, kHalfPage},
  {"B12 goto 0x3FF",      Base12, 0, 4, RELOCT_GOTO, "l", 0x3FF, 0, 0, 2, {0xA00}, {0xBFF}},
  {"B12 F 0x3F",          Base12, 0, 1, RELOCT_F, "r", 0x3F, 0, 0, 0, {0x020}, {0x03F}},
  {"B12 TRIS 6",          Base12, 0, 1, RELOCT_TRIS, "t", 6, 0, 0, 0, {0x000}, {0x006}},
  {"B12 TRIS4 4",         Base12, 0, 1, RELOCT_TRIS_4BIT, "t", 4, 0, 0, 0, {0x000}, {},
   "TRIS argument is out of range (0x00000004 not between 0x05 and 0x09)"},
  {"B12 TRIS4 5",         Base12, 0, 1, RELOCT_TRIS_4BIT, "t", 5, 0, 0, 0, {0x000}, {0x005}},
  {"B12 TRIS4 9",         Base12, 0, 1, RELOCT_TRIS_4BIT, "t", 9, 0, 0, 0, {0x000}, {0x009}},
  {"B12 TRIS4 10",        Base12, 0, 1, RELOCT_TRIS_4BIT, "t", 10, 0, 0, 0, {0x000}, {},
   "TRIS argument is out of range (0x0000000a not between 0x05 and 0x09)"},
  {"B12 TRIS4 0-1",       Base12, 0, 1, RELOCT_TRIS_4BIT, "t", 0, -1, 0, 0, {0x000}, {},
   "TRIS argument is out of range (0xffffffff not between 0x05 and 0x09)"},
  // BSF 4,5 and BCF 4,6 even with a single bank.
  {"B12 banksel 0x30",    Base12, 1, 0, RELOCT_BANKSEL, "v", 0x30, 0, 0, 4, {0, 0}, {0x5A4, 0x4C4}},
  {"B12 ibanksel 0x40",   Base12, 1, 0, RELOCT_IBANKSEL, "v", 0x40, 0, 0, 0, {0, 0}, {0x4A4, 0x5C4}},
  {"B12 pagesel 1 page",  Base12, 0, 1, RELOCT_PAGESEL, "p", 0x2FF, 0, 0, 0, {0, 0}, {0, 0}},
  {"B12 pagesel 2 pages", Base12, 0, 2, RELOCT_PAGESEL, "p", 0x2FF, 0, 0, 0, {0, 0xC00}, {0x5A3, 0xC00}},
  {"B12 pagesel 4 pages", Base12, 0, 4, RELOCT_PAGESEL_BITS, "p", 0x2FF, 0, 0, 0, {0, 0}, {0x5A3, 0x4C3}},
  {"B12 P",               Base12, 0, 1, RELOCT_P, "p", 1, 0, 0, 0, {0}, {}, kUnsupportedText},

  // 14-bit core.
  {"M14 call 0xABC",      Mid14, 0, 0, RELOCT_CALL, "s", 0x0ABC, 0, 0, 0, {0x27FF}, {0x22BC}},
  {"M14 goto",            Mid14, 0, 0, RELOCT_GOTO, "s", 0x07FF, 0, 0, 0, {0x2800}, {0x2FFF}},
  {"M14 high",            Mid14, 0, 0, RELOCT_HIGH, "s", 0x1234, 0, 0, 0, {0x3000}, {0x3012}},
  {"M14 low 0-1",         Mid14, 0, 0, RELOCT_LOW, "s", 0, -1, 0, 0, {0x3000}, {0x30FF}},
  {"M14 all 0-1",         Mid14, 0, 0, RELOCT_ALL, "s", 0, -1, 0, 0, {0x0000}, {0xFFFF}},
  {"M14 F",               Mid14, 0, 0, RELOCT_F, "r", 0x1FF, 0, 0, 0, {0x0080}, {0x00FF}},
  {"M14 banksel 1 bank",  Mid14, 1, 0, RELOCT_BANKSEL, "v", 0x1A5, 0, 0, 0, {0, 0}, {0, 0}},
  {"M14 banksel 2 banks", Mid14, 2, 0, RELOCT_BANKSEL, "v", 0x1A5, 0, 0, 0, {0, 0x0EEE}, {0x1683, 0x0EEE}},
  {"M14 banksel 4 banks", Mid14, 4, 0, RELOCT_BANKSEL, "v", 0x1A5, 0, 0, 0, {0, 0}, {0x1683, 0x1703}},
  {"M14 banksel bank 0",  Mid14, 4, 0, RELOCT_BANKSEL, "v", 0x025, 0, 0, 0, {0, 0}, {0x1283, 0x1303}},
  {"M14 ibanksel 2 banks", Mid14, 2, 0, RELOCT_IBANKSEL, "v", 0x120, 0, 0, 0, {0}, {0}},
  {"M14 ibanksel 4 banks", Mid14, 4, 0, RELOCT_IBANKSEL, "v", 0x120, 0, 0, 0, {0}, {0x1783}},
  {"M14 pagesel",         Mid14, 0, 1, RELOCT_PAGESEL, "p", 0x1234, 0, 0, 0, {0, 0}, {0x3012, 0x008A}},
  {"M14 pagesel wreg",    Mid14, 0, 4, RELOCT_PAGESEL_WREG, "p", 0x1234, 0, 0, 0, {0, 0}, {0x3012, 0x008A}},
  {"M14 pagesel bits 1",  Mid14, 0, 1, RELOCT_PAGESEL_BITS, "p", 0x1800, 0, 0, 0, {0, 0}, {0, 0}},
  {"M14 pagesel bits 2",  Mid14, 0, 2, RELOCT_PAGESEL_BITS, "p", 0x1800, 0, 0, 0, {0, 0}, {0x158A, 0}},
  {"M14 pagesel bits 4",  Mid14, 0, 4, RELOCT_PAGESEL_BITS, "p", 0x0800, 0, 0, 0, {0, 0}, {0x158A, 0x120A}},
  {"M14 TRIS",            Mid14, 0, 0, RELOCT_TRIS, "t", 6, 0, 0, 0, {0}, {}, kUnsupportedText},
  {"M14 past the end",    Mid14, 4, 0, RELOCT_BANKSEL, "v", 0x1A5, 0, 0, 0, {0x1111}, {},
   "relocation at offset 0x00000000 patches bytes outside the section's data."},

  // Older 16-bit core: 0x00-0x1F of each bank are special-function registers.
  {"H16 banksel GPR",     High16, 0, 0, RELOCT_BANKSEL, "v", 0x220, 0, 0, 0, {0}, {0xBA20}},
  {"H16 banksel SFR",     High16, 0, 0, RELOCT_BANKSEL, "v", 0x115, 0, 0, 0, {0}, {0xB801}},
  {"H16 ibanksel GPR",    High16, 0, 0, RELOCT_IBANKSEL, "v", 0x120, 0, 0, 0, {0}, {0xBA10}},
  {"H16 movlr",           High16, 0, 0, RELOCT_MOVLR, "v", 0x345, 0, 0, 0, {0xBA00}, {0xBA30}},
  {"H16 movlb",           High16, 0, 0, RELOCT_MOVLB, "v", 0x345, 0, 0, 0, {0xB800}, {0xB803}},
  {"H16 P 0x15",          High16, 0, 0, RELOCT_P, "r", 0x15, 0, 0, 0, {0x6000}, {0x7500}},
  {"H16 call",            High16, 0, 0, RELOCT_CALL, "s", 0x1ABCD, 0, 0, 0, {0xE000}, {0xEBCD}},
  {"H16 pagesel",         High16, 0, 0, RELOCT_PAGESEL, "p", 0x1234, 0, 0, 0, {0, 0}, {0xB012, 0x0103}},
  {"H16 TRIS",            High16, 0, 0, RELOCT_TRIS, "t", 6, 0, 0, 0, {0}, {}, kUnsupportedText},

  // Enhanced 16-bit core: byte addresses.
  {"E16 call odd",        Enh16, 0, 0, RELOCT_CALL, "far", 0x1235, 0, 0, 0, {0xEC00}, {}, kOddCall},
  {"E16 call",            Enh16, 0, 0, RELOCT_CALL, "far", 0x1234, 0, 0, 0, {0xEC00}, {0xEC1A}},
  {"E16 call2",           Enh16, 0, 0, RELOCT_CALL2, "far", 0x1234, 0, 0, 2, {0xF000}, {0xF009}},
  {"E16 goto odd",        Enh16, 0, 0, RELOCT_GOTO, "far", 0x0001, 0, 0, 0, {0xEF00}, {}, kOddCall},
  {"E16 bra d=0",         Enh16, 0, 0, RELOCT_BRA, "loop", 0x100, 0, 0x100, 0, {0xD000}, {0xD7FF}},
  {"E16 bra d=2",         Enh16, 0, 0, RELOCT_BRA, "loop", 0x102, 0, 0x100, 0, {0xD7FF}, {0xD000}},
  {"E16 bra d=0x800",     Enh16, 0, 0, RELOCT_BRA, "loop", 0x900, 0, 0x100, 0, {0xD000}, {0xD3FF}},
  {"E16 bra d=0x802",     Enh16, 0, 0, RELOCT_BRA, "loop", 0x902, 0, 0x100, 0, {0xD000}, {}, kFarBranch},
  {"E16 bra d=-0x7FE",    Enh16, 0, 0, RELOCT_BRA, "loop", 0x802, 0, 0xF00, 0x100, {0xD000}, {0xD400}},
  {"E16 bra d=-0x800",    Enh16, 0, 0, RELOCT_BRA, "loop", 0x800, 0, 0xF00, 0x100, {0xD000}, {}, kFarBranch},
  {"E16 bra odd",         Enh16, 0, 0, RELOCT_BRA, "loop", 0x1003, 0, 0xF00, 0x100, {0xD000}, {}, kOddBranch},
  {"E16 bra odd, far",    Enh16, 0, 0, RELOCT_BRA, "loop", 0x1803, 0, 0xF00, 0x100, {0xD000}, {}, kFarBranch},
  {"E16 bz +0x100",       Enh16, 0, 0, RELOCT_CONDBRA, "loop", 0x1100, 0, 0xF00, 0x100, {0xE000}, {0xE07F}},
  {"E16 bz +0x102",       Enh16, 0, 0, RELOCT_CONDBRA, "loop", 0x1102, 0, 0xF00, 0x100, {0xE000}, {}, kFarBranch},
  {"E16 bz -0xFE",        Enh16, 0, 0, RELOCT_CONDBRA, "loop", 0x0F02, 0, 0xF00, 0x100, {0xE000}, {0xE080}},
  {"E16 bz -0x100",       Enh16, 0, 0, RELOCT_CONDBRA, "loop", 0x0F00, 0, 0xF00, 0x100, {0xE000}, {}, kFarBranch},
  {"E16 bz odd",          Enh16, 0, 0, RELOCT_CONDBRA, "loop", 0x0F03, 0, 0xF00, 0x100, {0xE000}, {}, kOddBranch},
  {"E16 FF2 TOSU",        Enh16, 0, 0, RELOCT_FF2, "r", 0xFFF, 0, 0, 0, {0xF000}, {},
   "TOSU cannot be used as the destination of a MOVFF or MOVSF instruction."},
  {"E16 FF2 PCL",         Enh16, 0, 0, RELOCT_FF2, "r", 0xFF9, 0, 0, 0, {0xF000}, {},
   "PCL cannot be used as the destination of a MOVFF or MOVSF instruction."},
  {"E16 FF2 0xFFC",       Enh16, 0, 0, RELOCT_FF2, "r", 0xFFC, 0, 0, 0, {0xF000}, {0xFFFC}},
  {"E16 FF1 0xFFF",       Enh16, 0, 0, RELOCT_FF1, "r", 0xFFF, 0, 0, 0, {0xC000}, {0xCFFF}},
  {"E16 lfsr1",           Enh16, 0, 0, RELOCT_LFSR1, "r", 0xABC, 0, 0, 0, {0xEE00}, {0xEE0A}},
  // UPPER: bits 16-23 of the value, 8 bits wide into the low byte; the byte beside it stays.
  {"E16 upper 0-1",       Enh16, 0, 0, RELOCT_UPPER, "s", 0, -1, 0, 0, {0x0E00}, {0x0EFF}},
  {"E16 upper 0x123456",  Enh16, 0, 0, RELOCT_UPPER, "s", 0x123456, 0, 0, 0, {0x0F00}, {0x0F12}},
  {"E16 upper 0xFFFF+1",  Enh16, 0, 0, RELOCT_UPPER, "s", 0xFFFF, 1, 0, 0, {0x0E00}, {0x0E01}},
  {"E16 upper 0x00FFFF",  Enh16, 0, 0, RELOCT_UPPER, "s", 0x00FFFF, 0, 0, 0, {0x0EFF}, {0x0E00}},
  {"E16 upper odd byte",  Enh16, 0, 0, RELOCT_UPPER, "s", 0xABCDEF, 0, 0, 1, {0xFF12}, {0xFFAB}},
  {"E16 movlb",           Enh16, 0, 0, RELOCT_MOVLB, "v", 0x345, 0, 0, 0, {0x0100}, {0x0103}},
  {"E16 access inside",   Enh16, 0, 0, RELOCT_ACCESS, "v", 0x040, 0, 0, 0, {0x6F40}, {0x6E40}},
  {"E16 access high",     Enh16, 0, 0, RELOCT_ACCESS, "v", 0xF60, 0, 0, 0, {0x6F60}, {0x6E60}},
  {"E16 access outside",  Enh16, 0, 0, RELOCT_ACCESS, "v", 0x100, 0, 0, 0, {0x6E00}, {0x6F00}},
  {"E16 size low",        Enh16, 0, 0, RELOCT_SCNSZ_LOW, ".data", 0x200, 0, 0, 0, {0x0E00}, {0x0E40}},
  {"E16 size low+2",      Enh16, 0, 0, RELOCT_SCNSZ_LOW, ".data", 0x200, 2, 0, 0, {0x0E00}, {0x0E42}},
  {"E16 end low",         Enh16, 0, 0, RELOCT_SCNEND_LOW, ".data", 0x200, 0, 0, 0, {0x0E00}, {0x0E3F}},
  {"E16 end high",        Enh16, 0, 0, RELOCT_SCNEND_HIGH, ".data", 0x200, 0, 0, 0, {0x0E00}, {0x0E02}},
  {"E16 end upper",       Enh16, 0, 0, RELOCT_SCNEND_UPPER, ".data", 0x2FFC1, 0, 0, 0, {0x0E00}, {0x0E03}},
  {"E16 size upper",      Enh16, 0, 0, RELOCT_SCNSZ_UPPER, ".code", 0x200, 0x7FFF, 0, 0, {0x0EFF}, {0x0E00}},
  {"E16 end lfsr1",       Enh16, 0, 0, RELOCT_SCNEND_LFSR1, ".data", 0x200, 0, 0, 0, {0xEE00}, {0xEE02}},
  {"E16 size of unknown", Enh16, 0, 0, RELOCT_SCNSZ_HIGH, ".none", 0x200, 0, 0, 0, {0x0EFF}, {0x0E00}},
  {"E16 size of symbol",  Enh16, 0, 0, RELOCT_SCNSZ_LOW, "data", 0x200, 0, 0, 0, {0x0E00}, {},
   "symbol 'data' is not a section: a section size or end relocation must name one."},
  {"E16 pagesel",         Enh16, 0, 0, RELOCT_PAGESEL, "p", 0x200, 0, 0, 0, {0}, {}, kUnsupportedText},
  {"E16 type 34",         Enh16, 0, 0, 34, "p", 0x200, 0, 0, 0, {0}, {}, kUnsupportedText},
};
// clang-format on

Data wordsAt(uint32_t vaddr, const std::vector<uint16_t>& words) {
  // The data is sized to end exactly after the last word. For vaddr 4 and {0x1683}, the size is 6
  // and bytes 4 and 5 hold 0x83 and 0x16. Bytes below vaddr are left as the Data constructor
  // leaves them.
  Data d(vaddr + 2 * static_cast<uint32_t>(words.size()));
  for (size_t i = 0; i < words.size(); ++i) {
    d.bytes()[vaddr + 2 * i] = static_cast<uint8_t>(words[i]);
    d.bytes()[vaddr + 2 * i + 1] = static_cast<uint8_t>(words[i] >> 8);
  }
  return d;
}

std::vector<uint16_t> wordsOf(const Data& d, uint32_t vaddr) {
  std::vector<uint16_t> words;
  // Reads every whole word from vaddr to the end of the data, so the comparison covers every byte
  // a rule could touch after vaddr. A trailing odd byte is not read.
  for (uint32_t at = vaddr; at + 1 < d.size(); at += 2)
    words.push_back(static_cast<uint16_t>(d.bytes()[at] | d.bytes()[at + 1] << 8));
  return words;
}

// Both phases on one entry: the 12-bit call check first, then the family's rule.
bool runRow(const Row& row, Data& data, std::string& err) {
  // Static so the list is built once and the pointer handed to PatchTarget stays valid for every
  // row. The ACCESS rows show how it is used: 0x040 and 0xF60 fall inside these ranges and clear
  // the bit (0x6F40 becomes 0x6E40), while 0x100 falls outside and sets it.
  static const std::list<Memory> accessBanks = {
      Memory("gpra", 0x000, 0x05F, ram, false, false, ""),
      Memory("sfra", 0xF60, 0xFFF, ram, false, false, "")};
  // Sizes 0x40 and 0x100. The rows name these sections as ".data" and ".code", while the bare
  // symbol "data" is refused as not a section. With value 0x200, the end of .data is 0x200 + 0x40
  // - 1 = 0x23F, giving 0x3F for the low byte and 0x02 for the high byte. Section ".none" is
  // absent and gives 0.
  static const ScnTable sizes = [] {
    ScnTable table;
    for (const auto& [name, size] : {std::pair{"data", 0x40u}, {"code", 0x100u}}) {
      table[name].sized = true;
      table[name].size = size;
    }
    return table;
  }();
  PatchTarget target{row.family, deviceOf(row.family, row.banks, row.pages), &accessBanks, &sizes};
  // The relocation record takes the row's vaddr, offset and type. The symbol's value, its name and
  // the section's load address travel beside it.
  PatchEntry entry{{row.vaddr, 7, row.offset, row.type}, row.value, row.symbol, row.load};
  // The 12-bit call check runs first, with the device's page size. With 512 locations per page,
  // 256 and 511 are refused, while 512 (offset 0 of page 1) and 767 are accepted.
  if (row.family == Base12 &&
      !verifyBase12Call(getLocationsPerPage(target.processor), entry, err))
    return false;
  // ruleOf picks the family's patch rule, and patchEntry applies it to the same data and error
  // string.
  return patchEntry(ruleOf(row.family), target, data, entry, err);
}

TEST(PatchRules, TableOfEveryFamily) {
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.what);
    Data data = wordsAt(row.vaddr, row.initial);
    std::string err;
    bool ok = runRow(row, data, err);
    // A refused row must leave every word from vaddr on unchanged. Multi-word rules must therefore
    // fail before writing anything, as in "M14 past the end": a 4-bank BANKSEL needs two words but
    // only 0x1111 is present.
    if (row.message.empty()) {
      EXPECT_TRUE(ok) << err;
      EXPECT_EQ(wordsOf(data, row.vaddr), row.expected);
    } else {
      EXPECT_FALSE(ok);
      EXPECT_EQ(err, row.message);
      EXPECT_EQ(wordsOf(data, row.vaddr), row.initial) << "a refused entry writes nothing";
    }
  }
}

// Null access banks: the same address 0x040 that "E16 access inside" clears sets the bit here,
// turning 0x6E40 into 0x6F40.
TEST(PatchRules, AccessBitIsSetWithoutAccessBanks) {
  PatchTarget target{Enh16, deviceOf(Enh16, 0, 0), nullptr, nullptr};
  PatchEntry entry{{0, 0, 0, RELOCT_ACCESS}, 0x040, "v", 0};
  Data data = wordsAt(0, {0x6E40});
  std::string err;
  ASSERT_TRUE(patchEntry(doPatchEnh16, target, data, entry, err)) << err;
  EXPECT_EQ(wordsOf(data, 0), std::vector<uint16_t>{0x6F40});
}

TEST(PatchRules, FieldInTheLastByteOfAnOddSection) {
  // A data byte at the end of an odd-sized section: only that byte is written.
  PatchTarget target{Enh16, deviceOf(Enh16, 0, 0), nullptr, nullptr};
  // Three bytes, so a two-byte field at offset 2 runs past the end while a one-byte field fits.
  Data data(3);
  std::string err;
  // LOW writes only byte 2, getting 0x34 from 0x1234.
  ASSERT_TRUE(patchEntry(doPatchEnh16, target, data, {{2, 0, 0, RELOCT_LOW}, 0x1234, "s", 0}, err));
  EXPECT_EQ(data.bytes()[2], 0x34);
  // ALL needs bytes 2 and 3, so it is refused, and the following check shows byte 2 keeps the 0x34
  // written before.
  EXPECT_FALSE(patchEntry(doPatchEnh16, target, data, {{2, 0, 0, RELOCT_ALL}, 0x1234, "s", 0}, err));
  EXPECT_EQ(err, "relocation at offset 0x00000002 patches bytes outside the section's data.");
  EXPECT_EQ(data.bytes()[2], 0x34);
}

TEST(PatchPrimitive, CopiesBitFieldsAcrossBytes) {
  Data data = wordsAt(0, {0xABCD, 0x0000});
  // Arguments are offset, value, source bit, destination bit and width. Bits 8 to 15 of 0x1234
  // (0x12) replace the low byte 0xCD.
  Linker::patch(data, 0, 0x1234, 8, 0, 8);
  EXPECT_EQ(wordsOf(data, 0), (std::vector<uint16_t>{0xAB12, 0x0000}));
  // 0x1234 has 0x14 in bits 0 to 4. Byte 1, 0xAB, keeps its top three bits 101, giving 0xB4.
  Linker::patch(data, 0, 0x1234, 0, 8, 5);  // bits 0-4 of the value into bits 0-4 of byte 1
  EXPECT_EQ(wordsOf(data, 0), (std::vector<uint16_t>{0xB412, 0x0000}));
  // Destination bit 4 from byte 1 spans two bytes: the high nibble of byte 1 becomes F (0xF4) and
  // the low nibble of byte 2 becomes F (0x0F).
  Linker::patch(data, 1, 0xFFFF, 0, 4, 8);  // a field from byte 1 into byte 2
  EXPECT_EQ(wordsOf(data, 0), (std::vector<uint16_t>{0xF412, 0x000F}));
  // A zero width writes nothing.
  Linker::patch(data, 0, 0xFFFF, 0, 0, 0);
  EXPECT_EQ(wordsOf(data, 0), (std::vector<uint16_t>{0xF412, 0x000F}));
  // Bit positions count from bit 0 of byte 0, so bit 31 is the top bit of byte 3. Clearing bit 0
  // leaves 0x12 as it was.
  Linker::bitToggle(data, 31, true);
  Linker::bitToggle(data, 0, false);
  EXPECT_EQ(wordsOf(data, 0), (std::vector<uint16_t>{0xF412, 0x800F}));
}

// The field written a byte at a time equals the field written bit by bit, for
// every place, width and source bit the primitive accepts.
TEST(PatchPrimitive, SameAsBitByBit) {
  // A fixed linear congruential seed makes every run use the same bytes and values, so a failure
  // repeats.
  uint32_t seed = 12345;
  auto next = [&] { return seed = seed * 1103515245u + 12345u; };
  // The ranges cover every call the assertions allow: width up to 16 and src + width below 32.
  // Width 0 checks that nothing is written.
  for (uint32_t rawOffset = 0; rawOffset < 3; ++rawOffset)
    for (uint16_t dst = 0; dst < 16; ++dst)
      for (uint16_t width = 0; width <= 16; ++width)
        for (uint16_t src = 0; src + width < 32; ++src) {
          // Enough bytes for the field, whatever else the data holds.
          Data expected(rawOffset + (dst + width + 7) / 8 + 1);
          // Each byte takes the top byte of the next generator step. There is one spare byte past
          // the field, so a write beyond the field's last byte would show as a mismatch.
          for (uint32_t i = 0; i < expected.size(); ++i) expected.bytes()[i] = static_cast<uint8_t>(next() >> 24);
          Data data = expected;
          const uint32_t value = next();
          // The reference sets each destination bit, at 8 * rawOffset + dst + i, from source bit
          // src + i.
          for (uint16_t i = 0; i < width; ++i)
            Linker::bitToggle(expected, 8 * rawOffset + dst + i, (value >> (src + i)) & 1u);
          Linker::patch(data, rawOffset, value, src, dst, width);
          ASSERT_EQ(std::vector<uint8_t>(data.bytes(), data.bytes() + data.size()),
                    std::vector<uint8_t>(expected.bytes(), expected.bytes() + expected.size()))
              << "offset " << rawOffset << " dst " << dst << " width " << width << " src " << src;
        }
}

// Each call breaks one assertion, matched by its text as a regular expression. Width 17 is over
// 16, 20 + 12 is not below 32, and bit 16 lies past 2 bytes of 8 bits.
TEST(PatchPrimitiveDeathTest, InvariantsAreAssertions) {
  Data data(2);
  EXPECT_DEATH(Linker::patch(data, 0, 0, 0, 0, 17), "width <= 16");
  EXPECT_DEATH(Linker::patch(data, 0, 0, 20, 0, 12), "\\(srcBegin \\+ width\\) < 32");
  EXPECT_DEATH(Linker::bitToggle(data, 16, true), "bitPos < 8 \\* d.size");
}

}  // namespace
