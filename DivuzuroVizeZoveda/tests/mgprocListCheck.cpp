/*
 * Checks a device master list, held as MasterRow rows, against the fixed facts the assembler table
 * and the device database must agree on, and returns every broken rule as a text instead of
 * stopping at the first. Rows come either from parseMasterList, which reads MGPROC_DEVICE(...)
 * lines, or from compiledMasterList, which copies the compiled kDeviceList; checkMasterList hands
 * either to a Checker. The Checker first tests each column's range and returns at once if any
 * fails, then sorts rows into database, generic, EEPROM and assembler-only groups that the later
 * checks read. The tables kRuns, kSpace and kExpected hold the expected shape of the list.
 */
#include "DivuzuroVizeZoveda/tests/mgprocListCheck.h"

#include <cstdlib>
#include <map>
#include <set>
#include <sstream>

#include "DivuzuroVizeZoveda/mgprocList.h"

namespace {

// The order is the index into kFamilyNames and kSpace, so kNoFamily, being 0, selects "none" and
// the all-zero space row.
enum Family { kNoFamily, kBase12, kMid14, kHigh16, kEnh16 };
const char* const kFamilyNames[] = {"none", "Base12", "Mid14", "High16", "Enh16"};

// Cores 3 and 4 both give High16; every other core, including the EEPROM cores 5 and 6, gives
// kNoFamily.
Family familyOfCore(int64_t core) {
  switch (core) {
    case 1: return kBase12;
    case 2: return kMid14;
    case 3:
    case 4: return kHigh16;
    case 7: return kEnh16;
    default: return kNoFamily;
  }
}

// Address-space columns that are the same on every row of a family.
struct FamilySpace {
  // Locations per program page and per data bank, and the highest program and data addresses; for
  // example, Mid14 has 2048 per page up to 0x1FFF, so at most 4 pages.
  int64_t perPage, perBank, maxRom, maxRam;
};
const FamilySpace kSpace[] = {
    {0, 0, 0, 0}, {512, 32, 0x7FF, 0x7F}, {2048, 128, 0x1FFF, 0x1FF},
    {8192, 256, 0xFFFF, 0xFFF}, {2097152, 256, 0x1FFFFF, 0xFFF}};

// Device numbers per family: the runs of the database.
struct Run {
  int64_t first, last;
  Family family;
};
// The runs are contiguous from 1 to 324, so each device number has exactly one family it must
// belong to.
const Run kRuns[] = {
    {1, 1, kMid14},      {2, 13, kBase12},    {14, 15, kMid14},   {16, 17, kBase12},
    {18, 19, kMid14},    {20, 23, kBase12},   {24, 30, kMid14},   {31, 37, kBase12},
    {38, 40, kMid14},    {41, 47, kBase12},   {48, 101, kMid14},  {102, 111, kBase12},
    {112, 119, kMid14},  {120, 124, kBase12}, {125, 174, kMid14}, {175, 175, kBase12},
    {176, 177, kMid14},  {178, 188, kHigh16}, {189, 319, kEnh16}, {320, 321, kBase12},
    {322, 324, kMid14}};

using Counts = std::map<int64_t, int64_t>;

// value -> rows holding it, for one column of one family.
struct PerFamily {
  // Each map counts database rows per column value; for example, Base12 pages {1: 23, 2: 16, 4:
  // 11} make 50 rows, the Base12 total checked elsewhere.
  Counts pages, program, banks, data, sfr;
};

// Each column's counts within one family add up to that family's rows: 50 Base12, 132 Mid14, 11
// High16 and 131 Enh16; every Enh16 row has special-register limit -1.
const std::map<Family, PerFamily> kExpected = {
    {kBase12,
     {{{1, 23}, {2, 16}, {4, 11}},
      {{256, 3}, {384, 1}, {512, 19}, {1024, 16}, {2048, 11}},
      {{1, 26}, {2, 8}, {3, 1}, {4, 14}, {8, 1}},
      {{32, 26}, {64, 8}, {80, 1}, {128, 14}, {256, 1}},
      {{6, 15}, {7, 27}, {8, 1}, {9, 2}, {12, 1}, {15, 4}}}},
    {kMid14,
     {{{1, 75}, {2, 39}, {3, 2}, {4, 16}},
      {{512, 8}, {1024, 25}, {2048, 42}, {4096, 39}, {6144, 2}, {8192, 16}},
      {{1, 1}, {2, 67}, {4, 64}},
      {{128, 1}, {256, 67}, {512, 64}},
      {{11, 6}, {31, 123}, {63, 3}}}},
    {kHigh16,
     {{{1, 7}, {2, 4}},
      {{2048, 3}, {4096, 2}, {8192, 2}, {16384, 4}},
      {{4, 6}, {8, 5}},
      {{1024, 6}, {2048, 5}},
      {{31, 11}}}},
    {kEnh16,
     {{{0, 2}, {1, 129}},
      {{0, 2}, {4096, 7}, {8192, 13}, {12288, 2}, {16384, 24}, {24576, 4}, {32768, 25},
       {49152, 11}, {65528, 3}, {65536, 15}, {98296, 3}, {98304, 3}, {131064, 3},
       {131072, 5}, {2097152, 11}},
      {{1, 7}, {2, 13}, {3, 26}, {4, 4}, {6, 20}, {8, 6}, {13, 10}, {15, 8}, {16, 37}},
      {{256, 7}, {512, 13}, {640, 2}, {768, 24}, {1024, 4}, {1408, 2}, {1536, 18},
       {2048, 6}, {3328, 10}, {3840, 8}, {3936, 29}, {3968, 8}},
      {{-1, 131}}}}};

// Parallel to kGenericCores: the generic row of each name must carry the core at the same index,
// core 4 for High16.
const char* const kGenericNames[] = {"Base12", "Mid14", "High16", "Enh16"};
const int64_t kGenericCores[] = {1, 2, 4, 7};

// Prints the digits in upper case, so 0x1fff gives "0x1FFF".
std::string hex(int64_t v) {
  std::ostringstream os;
  os << "0x" << std::uppercase << std::hex << v;
  return os.str();
}

// Only ASCII a to z change, which is enough for names that hold letters and digits.
std::string upper(const std::string& s) {
  std::string out = s;
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

bool isDigitOrCapital(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'); }
bool isLower(char c) { return c >= 'a' && c <= 'z'; }

// Rounds up for a non-negative a and a positive b, so ceilDiv(6144, 2048) = 3 and ceilDiv(3936,
// 256) = 16.
int64_t ceilDiv(int64_t a, int64_t b) { return (a + b - 1) / b; }
// Smallest power of two not below n, so 3 gives 4, and 0 and 1 both give 1.
int64_t powerOfTwoAtLeast(int64_t n) {
  int64_t p = 1;
  while (p < n) p *= 2;
  return p;
}

// Holds a reference to the rows and pointers into them, so the rows must outlive the checker;
// problems gather in fProblems in the order the checks run.
class Checker {
 public:
  explicit Checker(const std::vector<MasterRow>& rows) : fRows(rows) {}

  std::vector<std::string> run() {
    checkRanges();
    if (!fProblems.empty()) return fProblems;  // later checks assume fitting values
    // splitRows must run before every later check, since those read the groups it fills.
    splitRows();
    checkDeviceNumbersAndFamilies();
    checkNames();
    checkCodes();
    checkGeometry();
    checkRegisterLimits();
    checkAssemblerTable();
    return fProblems;
  }

 private:
  const std::vector<MasterRow>& fRows;
  std::vector<const MasterRow*> fDatabase;   // rows with a device number
  std::vector<const MasterRow*> fAsmOnly;    // devices only the assembler knows
  // Rows with no device number whose name matches one of kGenericNames exactly, case included.
  std::vector<const MasterRow*> fGeneric;
  // Rows with no device number and core 5 or 6.
  std::vector<const MasterRow*> fEeprom;
  std::vector<std::string> fProblems;

  // A failing check records a text and never stops the run.
  void fail(const std::string& text) { fProblems.push_back(text); }
  void expect(bool ok, const std::string& text) {
    if (!ok) fail(text);
  }
  // On a mismatch, reports both maps as value (count) lists, such as "Base12 pages: 1 (23) 2 (15);
  // expected 1 (23) 2 (16) 4 (11)".
  void expectCounts(const std::string& what, const Counts& got, const Counts& want) {
    if (got == want) return;
    std::ostringstream os;
    os << what << ":";
    for (const auto& [v, n] : got) os << " " << v << " (" << n << ")";
    os << "; expected";
    for (const auto& [v, n] : want) os << " " << v << " (" << n << ")";
    fail(os.str());
  }
  static std::string rowText(const MasterRow& r) { return "row \"" + r.name + "\""; }

  // Every value fits the column of the compiled table.
  void checkRanges() {
    for (const MasterRow& r : fRows) {
      // Each out-of-range column adds its own problem, so one row can yield several.
      auto in = [&](int64_t v, int64_t lo, int64_t hi, const char* column) {
        expect(v >= lo && v <= hi, rowText(r) + ": " + column + " " + std::to_string(v) +
                                       " is outside " + std::to_string(lo) + " to " +
                                       std::to_string(hi));
      };
      in(r.procId, 0, 0x7FFFFFFF, "device number");
      in(r.code, 0, 0xFFFF, "processor code");
      in(r.core, 1, 7, "core type");
      in(r.programLocations, 0, 0xFFFFFFFF, "program locations");
      in(r.pages, 0, 0xFFFF, "pages");
      in(r.dataLocations, 0, 0xFFFFFFFF, "data locations");
      in(r.banks, 0, 0xFFFF, "banks");
      // -1 is allowed and means the row has no special-register limit; checkRegisterLimits decides
      // which rows must use it.
      in(r.sfrLimit, -1, 0x7FFF, "special-register limit");
      in(r.listed, 0, 1, "listed");
      in(r.highestProgramAddress, 0, 0xFFFFFFFF, "highest program address");
      in(r.bankRegisterLimit, 0, 0xFFFFFFFF, "bank register limit");
      in(r.bankCount, 0, 0xFF, "bank count");
      in(r.dataEepromLimit, 0, 0xFFFFFFFF, "data EEPROM limit");
      in(r.accessBankLimit, 0, 0xFF, "access bank limit");
      in(r.extendedCapable, 0, 1, "extended capable");
      in(r.configAddressOperand, 0, 1, "config address operand");
      in(r.configOnly, 0, 1, "CONFIG only");
    }
  }

  void splitRows() {
    for (const MasterRow& r : fRows) {
      bool generic = false;
      for (const char* g : kGenericNames) generic = generic || r.name == g;
      // A device number wins over the name: a row named like a generic one but numbered counts as
      // a database row.
      if (r.procId != 0)
        fDatabase.push_back(&r);
      else if (generic)
        fGeneric.push_back(&r);
      else if (r.core == 5 || r.core == 6)
        fEeprom.push_back(&r);
      else
        fAsmOnly.push_back(&r);
    }
  }

  void checkDeviceNumbersAndFamilies() {
    // Each check reports on its own, so a short list also gets one "no row holds" problem per
    // missing number below.
    expect(fDatabase.size() == 324,
           "database rows: " + std::to_string(fDatabase.size()) + ", expected 324");
    std::map<int64_t, const MasterRow*> byId;
    for (const MasterRow* r : fDatabase) {
      // On a duplicate, the first row stays in byId and is the one the family check reads.
      if (!byId.emplace(r->procId, r).second)
        fail("device number " + std::to_string(r->procId) + " is held by two rows");
    }
    for (const Run& run : kRuns) {
      for (int64_t id = run.first; id <= run.last; ++id) {
        auto it = byId.find(id);
        if (it == byId.end()) {
          fail("no row holds device number " + std::to_string(id));
          continue;
        }
        Family f = familyOfCore(it->second->core);
        expect(f == run.family, rowText(*it->second) + ": device number " +
                                    std::to_string(id) + " must be " +
                                    kFamilyNames[run.family] + ", is " + kFamilyNames[f]);
      }
    }
    // Together with the runs, this catches numbers outside 1 to 324, which the runs never look up;
    // an empty map has no ends to test.
    expect(byId.empty() || (byId.begin()->first == 1 && byId.rbegin()->first == 324),
           "device numbers must run from 1 to 324");
    Counts families;
    // The keys are Family values converted to numbers, which is why the message names 1 to 4; a
    // database row of no family would appear as key 0.
    for (const MasterRow* r : fDatabase) ++families[familyOfCore(r->core)];
    expectCounts("database rows per family (1 Base12, 2 Mid14, 3 High16, 4 Enh16)",
                 families, {{kBase12, 50}, {kMid14, 132}, {kHigh16, 11}, {kEnh16, 131}});
  }

  void checkNames() {
    Counts lengths;
    int lowerStart = 0;
    for (const MasterRow* r : fDatabase) {
      const std::string& n = r->name;
      ++lengths[static_cast<int64_t>(n.size())];
      size_t first = 0;
      // Two leading lower-case letters are let through and the rest is checked from index 2, so
      // "ab12C" passes while "a12C" fails.
      if (n.size() >= 2 && isLower(n[0]) && isLower(n[1])) {
        ++lowerStart;
        first = 2;
      }
      bool ok = true;
      for (size_t i = first; i < n.size(); ++i) ok = ok && isDigitOrCapital(n[i]);
      expect(ok, rowText(*r) + ": a part name holds digits and capitals only (two rows "
                               "begin with two lower-case letters)");
    }
    // The four lengths total 324, so every database name has 5 to 8 characters.
    expectCounts("database part-name lengths", lengths,
                 {{5, 37}, {6, 136}, {7, 120}, {8, 31}});
    expect(lowerStart == 2, "part names beginning with two lower-case letters: " +
                                std::to_string(lowerStart) + ", expected 2");

    // Unique ignoring case over the whole list, so both tables find one row per name.
    std::map<std::string, const MasterRow*> seen;
    // Runs over all rows, not only the database ones, since both tables look names up.
    for (const MasterRow& r : fRows) {
      expect(r.name.size() >= 1 && r.name.size() <= 8,
             rowText(r) + ": a name holds 1 to 8 characters");
      for (char c : r.name)
        expect(isDigitOrCapital(c) || isLower(c), rowText(r) + ": a name holds letters and digits");
      // Keyed by the upper-cased name; on a clash, it->second is the row seen first.
      auto [it, fresh] = seen.emplace(upper(r.name), &r);
      expect(fresh, rowText(r) + " and " + rowText(*it->second) + " differ only in case");
    }
  }

  void checkCodes() {
    std::map<int64_t, const MasterRow*> byCode;
    int64_t high = 0;
    for (const MasterRow* r : fDatabase) {
      // Also keeps the first row; a shared code is reported with both row names.
      auto [it, fresh] = byCode.emplace(r->code, r);
      expect(fresh, rowText(*r) + " and " + rowText(*it->second) + " share code " + hex(r->code));
      if (r->code >= 0x8000) ++high;
    }
    // The lowest and highest codes are tested only when some database row exists.
    if (!byCode.empty()) {
      expect(byCode.begin()->first == 0x0500,
             "lowest processor code " + hex(byCode.begin()->first) + ", expected 0x500");
      expect(byCode.rbegin()->first == 0xF946,
             "highest processor code " + hex(byCode.rbegin()->first) + ", expected 0xF946");
    }
    expect(high == 120, "codes of 0x8000 or above: " + std::to_string(high) + ", expected 120");
    // The EEPROM rows must carry 0x1FFF, so no database device may hold it.
    expect(!byCode.count(0x1FFF), "0x1FFF belongs to the EEPROM pseudo-devices");

    // Codes the assembler writes for the enhanced core by name.
    for (int64_t code : {0x4620, 0x8242, 0x8252, 0x8442, 0x8452}) {
      // Each of the five codes must be held by a database row, and that row must be of family
      // Enh16.
      auto it = byCode.find(code);
      if (it == byCode.end()) {
        fail("code " + hex(code) + " must be a database device");
        continue;
      }
      expect(familyOfCore(it->second->core) == kEnh16,
             "code " + hex(code) + " must be an Enh16 device");
    }
    // 0x4620 is the code the generic Enh16 row must be able to write, so its device must also
    // allow extended mode.
    auto ext = byCode.find(0x4620);
    expect(ext != byCode.end() && ext->second->extendedCapable == 1,
           "code 0x4620 (generic enhanced, extended mode) needs an extended-capable device");
  }

  void checkGeometry() {
    std::map<Family, PerFamily> got;
    Counts exactPages, exactBanks, romAtTop;
    int64_t extended = 0;
    for (const MasterRow* r : fDatabase) {
      Family f = familyOfCore(r->core);
      // operator[] creates a family's tallies on first use.
      PerFamily& g = got[f];
      ++g.pages[r->pages];
      ++g.program[r->programLocations];
      ++g.banks[r->banks];
      ++g.data[r->dataLocations];
      ++g.sfr[r->sfrLimit];
      const FamilySpace& s = kSpace[f];
      // A row fills its pages exactly when its locations equal pages times the page size, for
      // example 2 Mid14 pages with 4096 locations.
      if (r->programLocations == r->pages * s.perPage) ++exactPages[f];
      if (r->dataLocations == r->banks * s.perBank) ++exactBanks[f];
      // Counts rows whose last program address is the family's highest, for example Base12 with
      // 2048 locations reaching 0x7FF.
      if (s.maxRom == r->programLocations - 1) ++romAtTop[f];
      expect(s.maxRom >= r->programLocations - 1,
             rowText(*r) + ": program memory beyond the family's highest program address");
      if (r->extendedCapable) ++extended;
      expect(r->extendedCapable == 0 || f == kEnh16,
             rowText(*r) + ": extended mode is for Enh16 rows only");
      // Base12 rows with 8 banks are let past both data-space bounds, since (0x7F + 1) / 32 = 4
      // banks is all the family's data space holds.
      bool oddBase12 = f == kBase12 && r->banks == 8;
      expect(s.maxRam >= r->dataLocations - 1 || oddBase12,
             rowText(*r) + ": data memory beyond the family's highest data address");
      expect((s.maxRam + 1) / s.perBank >= r->banks || oddBase12,
             rowText(*r) + ": more banks than the family's data address space holds");
      // For example, Enh16 allows (0x1FFFFF + 1) / 2097152 = 1 page and Mid14 allows (0x1FFF + 1)
      // / 2048 = 4.
      expect((s.maxRom + 1) / s.perPage >= r->pages,
             rowText(*r) + ": more pages than the family's program address space holds");
      expect(r->pages != 0 || f == kEnh16, rowText(*r) + ": only Enh16 rows lack program memory");
      expect(r->banks != 0 && r->dataLocations != 0, rowText(*r) + ": no data memory");
    }
    // Page and bank sizes are checked for assembler-only and database rows; generic and EEPROM
    // rows are left out.
    for (const MasterRow* r : fAsmOnly) checkSizes(*r);
    for (const MasterRow* r : fDatabase) checkSizes(*r);
    // got[f] adds empty tallies for a family with no rows, so such a family reports empty counts
    // against the expected ones.
    for (const auto& [f, want] : kExpected) {
      const PerFamily& g = got[f];
      std::string family = kFamilyNames[f];
      expectCounts(family + " pages", g.pages, want.pages);
      expectCounts(family + " program locations", g.program, want.program);
      expectCounts(family + " banks", g.banks, want.banks);
      expectCounts(family + " data locations", g.data, want.data);
      expectCounts(family + " special-register limits", g.sfr, want.sfr);
    }
    expectCounts("rows whose pages are all used, per family", exactPages,
                 {{kBase12, 46}, {kMid14, 99}, {kHigh16, 6}, {kEnh16, 13}});
    expectCounts("rows whose banks are all used, per family", exactBanks,
                 {{kBase12, 49}, {kMid14, 132}, {kHigh16, 11}, {kEnh16, 90}});
    // High16 has no key here because no row of it reaches its top; counters only gain a key when
    // they count a row.
    expectCounts("rows whose program memory reaches the family's top, per family", romAtTop,
                 {{kBase12, 11}, {kMid14, 16}, {kEnh16, 11}});
    expect(extended == 85, "extended-mode rows: " + std::to_string(extended) + ", expected 85");
  }

  // Pages and banks are the sizes divided by the family's page and bank, rounded up.
  void checkSizes(const MasterRow& r) {
    // A row of no family selects the all-zero space and returns on the next line, before any
    // division by a zero size.
    const FamilySpace& s = kSpace[familyOfCore(r.core)];
    if (s.perPage == 0) return;
    expect(r.pages == ceilDiv(r.programLocations, s.perPage),
           rowText(r) + ": pages must be the program locations over " +
               std::to_string(s.perPage) + ", rounded up");
    expect(r.banks == ceilDiv(r.dataLocations, s.perBank),
           rowText(r) + ": banks must be the data locations over " +
               std::to_string(s.perBank) + ", rounded up");
    // The limit must lie inside one bank; -1 always passes, and 31 passes against Mid14's 128.
    expect(r.sfrLimit < s.perBank, rowText(r) + ": special-register limit fills the bank");
  }

  void checkRegisterLimits() {
    for (const MasterRow& r : fRows) {
      Family f = familyOfCore(r.core);
      // Applies to every row, generic and assembler-only ones included; a non-negative limit is
      // required only of numbered rows of the other families.
      if (f == kEnh16 || f == kNoFamily)
        expect(r.sfrLimit == -1, rowText(r) + ": Enh16 and EEPROM rows have no special-register limit");
      else if (r.procId != 0)
        expect(r.sfrLimit >= 0, rowText(r) + ": needs a special-register limit");
    }
  }

  void checkAssemblerTable() {
    // 340 rows are 324 database, 10 assembler-only, 4 generic and 2 EEPROM rows, the sizes each
    // group is checked against below.
    expect(fRows.size() == 340,
           "assembler rows: " + std::to_string(fRows.size()) + ", expected 340");
    Counts cores, unlisted;
    for (const MasterRow& r : fRows) {
      ++cores[r.core];
      if (!r.listed) ++unlisted[r.core];
    }
    // These per-core counts include the generic rows: Base12's 50 database rows plus its generic
    // row give 51, and Enh16's 131 plus 10 assembler-only plus 1 generic give 142.
    expectCounts("assembler rows per core type", cores,
                 {{1, 51}, {2, 133}, {3, 1}, {4, 11}, {5, 1}, {6, 1}, {7, 142}});
    // The 10 assembler-only rows must be unlisted Enh16 rows, so core 7's count of 10 leaves no
    // other Enh16 row unlisted.
    expectCounts("unlisted assembler rows per core type", unlisted, {{1, 2}, {2, 1}, {7, 10}});

    expect(fAsmOnly.size() == 10, "devices only the assembler knows: " +
                                      std::to_string(fAsmOnly.size()) + ", expected 10");
    std::map<int64_t, const MasterRow*> databaseCodes;
    // The first row holding a code is kept; checkCodes has already reported duplicates.
    for (const MasterRow* r : fDatabase) databaseCodes.emplace(r->code, r);
    for (const MasterRow* r : fAsmOnly) {
      expect(r->core == 7 && r->listed == 0,
             rowText(*r) + ": a device only the assembler knows is an unlisted Enh16 row");
      // The code may be no database device's code, and none of 0x1FFF, 0 or 0xFFFF.
      expect(!databaseCodes.count(r->code) && r->code != 0x1FFF && r->code != 0 &&
                 r->code != 0xFFFF,
             rowText(*r) + ": code " + hex(r->code) + " must be no database device's");
    }
    for (const MasterRow* r : fDatabase) {
      if (r->core == 3)
        expect(familyOfCore(r->core) == kHigh16, rowText(*r) + ": core 3 is a High16 device");
    }

    // Generic rows borrow the code of a device of their own family.
    expect(fGeneric.size() == 4, "generic rows: " + std::to_string(fGeneric.size()) + ", expected 4");
    for (size_t i = 0; i < 4; ++i) {
      // Found by exact name, the last match winning; a missing row skips its other checks.
      const MasterRow* g = nullptr;
      for (const MasterRow* r : fGeneric)
        if (r->name == kGenericNames[i]) g = r;
      if (g == nullptr) {
        fail(std::string("generic row ") + kGenericNames[i] + " is missing");
        continue;
      }
      expect(g->core == kGenericCores[i], rowText(*g) + ": wrong core type");
      expect(g->listed == 1, rowText(*g) + ": generic rows are listed");
      auto dev = databaseCodes.find(g->code);
      // The borrowed code must lead to a database row whose core is of the same family, not merely
      // to any device.
      expect(dev != databaseCodes.end() &&
                 familyOfCore(dev->second->core) == familyOfCore(g->core),
             rowText(*g) + ": must borrow the code of a device of its family");
      // For example, the Mid14 generic row must give 0x1FFF.
      expect(g->highestProgramAddress == kSpace[familyOfCore(g->core)].maxRom,
             rowText(*g) + ": highest program address must be the family's top");
    }
    const MasterRow* genericEnh = nullptr;
    for (const MasterRow* r : fGeneric)
      if (r->core == 7) genericEnh = r;
    // A missing generic Enh16 row is reported by the name loop above, so only a present one is
    // tested here.
    expect(genericEnh == nullptr || genericEnh->extendedCapable == 1,
           "the generic Enh16 row must be extended capable (it writes 0x4620)");

    expect(fEeprom.size() == 2, "EEPROM rows: " + std::to_string(fEeprom.size()) + ", expected 2");
    for (const MasterRow* r : fEeprom) {
      expect((r->name == "EEPROM8" && r->core == 5) || (r->name == "EEPROM16" && r->core == 6),
             rowText(*r) + ": the EEPROM rows are EEPROM8 (core 5) and EEPROM16 (core 6)");
      expect(r->code == 0x1FFF, rowText(*r) + ": EEPROM rows carry 0x1FFF");
    }

    // No two rows share a code but a generic row and its device, or the EEPROM pair.
    std::map<int64_t, std::vector<const MasterRow*>> byCode;
    // Codes are grouped over all rows; a group of two passes only as one generic row with the
    // device it borrows from, or as the two EEPROM rows.
    for (const MasterRow& r : fRows) byCode[r.code].push_back(&r);
    for (const auto& [code, rows] : byCode) {
      if (rows.size() == 1) continue;
      int generic = 0, eeprom = 0;
      for (const MasterRow* r : rows) {
        // Generic rows are counted by pointer identity against fGeneric, so a row that merely
        // shares a name is not counted.
        for (const MasterRow* g : fGeneric) generic += r == g;
        eeprom += r->core == 5 || r->core == 6;
      }
      bool borrowed = rows.size() == 2 && generic == 1;
      bool pair = rows.size() == 2 && eeprom == 2;
      expect(borrowed || pair, "code " + hex(code) + " is shared by " +
                                   std::to_string(rows.size()) + " rows");
    }

    for (const MasterRow& r : fRows) checkAssemblerColumns(r);
  }

  void checkAssemblerColumns(const MasterRow& r) {
    const int64_t core = r.core;
    const Family f = familyOfCore(core);
    const std::string who = rowText(r) + ": ";
    // Every row's data EEPROM limit must be one of these values.
    static const std::set<int64_t> kEeprom = {0, 0x3F, 0x7F, 0xFF, 0x3FF, 0xFFF};
    expect(kEeprom.count(r.dataEepromLimit), who + "data EEPROM limit " + hex(r.dataEepromLimit));

    std::set<int64_t> bankLimits, bankCounts;
    // Allowed bank register limits and bank counts per core; cores without a family, the EEPROM
    // ones, must hold 0 in both.
    switch (core) {
      case 1: bankLimits = {0x1F}; bankCounts = {1, 2, 4, 8}; break;
      case 2: bankLimits = {0x7F, 0x6F, 0x4F, 0x2F}; bankCounts = {2, 4}; break;
      case 3:
      case 4: bankLimits = {0xFF}; bankCounts = {4, 8, 9}; break;
      case 7: bankLimits = {0xFF}; bankCounts = {16}; break;
      default: bankLimits = {0}; bankCounts = {0}; break;
    }
    expect(bankLimits.count(r.bankRegisterLimit), who + "bank register limit " + hex(r.bankRegisterLimit));
    expect(bankCounts.count(r.bankCount), who + "bank count " + std::to_string(r.bankCount));
    if (core == 7)
      expect(r.accessBankLimit == 0x5F || r.accessBankLimit == 0x7F, who + "access bank limit");
    else
      expect(r.accessBankLimit == 0, who + "access bank limit belongs to Enh16 rows");
    expect(r.extendedCapable == 0 || core == 7, who + "extended capable belongs to Enh16 rows");
    // Mid14 rows may take either value; Enh16 rows must take 1 and all others 0.
    if (core == 7)
      expect(r.configAddressOperand == 1, who + "every Enh16 row takes a config address");
    else if (core != 2)
      expect(r.configAddressOperand == 0, who + "only Mid14 and Enh16 rows take a config address");
    expect(r.configOnly == 0 || core == 7, who + "CONFIG only belongs to Enh16 rows");

    // EEPROM rows stop here, with none of the device-geometry checks below.
    if (f == kNoFamily) {
      expect(r.highestProgramAddress == 0x7F, who + "EEPROM rows end at 0x7F");
      return;
    }
    // A row with no device number and no memory, such as a generic row with both counts 0, skips
    // the geometry checks.
    bool device = r.procId != 0 || r.programLocations != 0 || r.dataLocations != 0;
    if (!device) return;
    // The assembler's device columns follow the database's geometry.
    int64_t top = r.programLocations == 0 ? kSpace[f].maxRom : r.programLocations - 1;
    expect(r.highestProgramAddress == top,
           who + "highest program address must be the program locations minus 1");
    // The database bank count is rounded up to a power of two, so 3 banks give 4; Mid14 never goes
    // below 2 and Enh16 is always 16.
    int64_t banks = powerOfTwoAtLeast(r.banks);
    if (core == 2 && banks < 2) banks = 2;
    if (core == 7) banks = 16;
    expect(r.bankCount == banks, who + "bank count " + std::to_string(r.bankCount) +
                                     " must follow the database's " + std::to_string(r.banks));
    // 0x5F goes with extended mode and 0x7F without it.
    if (core == 7)
      expect(r.accessBankLimit == (r.extendedCapable ? 0x5F : 0x7F),
             who + "access bank limit 0x5F goes with extended mode, 0x7F without");
  }
};

// Splits the inside of MGPROC_DEVICE(...) at commas; the name holds none.
std::vector<std::string> fieldsOf(const std::string& inside) {
  // A comma inside a name would add a field and be caught by the 18-column check.
  std::vector<std::string> out;
  std::string field;
  std::istringstream is(inside);
  while (std::getline(is, field, ',')) {
    // Trims spaces and tabs at both ends and a trailing carriage return; a field of blanks only
    // becomes empty, which number() then refuses.
    size_t b = field.find_first_not_of(" \t");
    size_t e = field.find_last_not_of(" \t\r");
    out.push_back(b == std::string::npos ? "" : field.substr(b, e - b + 1));
  }
  return out;
}

// Base 0 lets strtoll read decimal, 0x-prefixed hex, 0-prefixed octal and a leading minus such as
// -1; any leftover character, as in "12abc", makes it fail.
bool number(const std::string& text, int64_t& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  value = std::strtoll(text.c_str(), &end, 0);
  return *end == '\0';
}

}  // namespace

// The initializer lists MasterRow's fields in declaration order, so the two must be kept in step.
std::vector<MasterRow> compiledMasterList() {
  std::vector<MasterRow> rows;
  for (const DeviceListRow& r : kDeviceList) {
    rows.push_back({r.name, r.procId, r.processorCode, r.coreType, r.programLocations,
                    r.pages, r.dataLocations, r.banks, r.sfrLimit, r.listed,
                    r.highestProgramAddress, r.bankRegisterLimit, r.bankCount,
                    r.dataEepromLimit, r.accessBankLimit, r.extendedCapable,
                    r.configAddressOperand, r.configOnly});
  }
  return rows;
}

bool parseMasterList(const std::string& text, std::vector<MasterRow>& rows, std::string& error) {
  static const std::string kOpen = "MGPROC_DEVICE(";
  std::istringstream is(text);
  std::string line;
  int lineNumber = 0;
  // rows is cleared first; on failure it keeps the rows read before the bad line.
  rows.clear();
  while (std::getline(is, line)) {
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Blank lines and lines starting with // at the first column are skipped but still counted, so
    // the line numbers in errors match the text.
    if (line.empty() || line.rfind("//", 0) == 0) continue;
    std::string where = "line " + std::to_string(lineNumber) + ": ";
    // Once the carriage return is dropped, the line must start with MGPROC_DEVICE( and end with
    // ')', so trailing blanks or a comment after the row fail.
    if (line.rfind(kOpen, 0) != 0 || line.back() != ')') {
      error = where + "not a device row";
      return false;
    }
    // Takes the text between the opening parenthesis and the final one.
    std::vector<std::string> f = fieldsOf(line.substr(kOpen.size(), line.size() - kOpen.size() - 1));
    if (f.size() != 18) {
      error = where + std::to_string(f.size()) + " columns, expected 18";
      return false;
    }
    const std::string& name = f[0];
    // The name keeps whatever lies between the quotes; no escapes are read.
    if (name.size() < 2 || name.front() != '"' || name.back() != '"') {
      error = where + "the name is not a quoted text";
      return false;
    }
    MasterRow r;
    r.name = name.substr(1, name.size() - 2);
    // Same order as fields 1 to 17, and as MasterRow in compiledMasterList.
    int64_t* columns[] = {&r.procId, &r.code, &r.core, &r.programLocations, &r.pages,
                          &r.dataLocations, &r.banks, &r.sfrLimit, &r.listed,
                          &r.highestProgramAddress, &r.bankRegisterLimit, &r.bankCount,
                          &r.dataEepromLimit, &r.accessBankLimit, &r.extendedCapable,
                          &r.configAddressOperand, &r.configOnly};
    for (size_t i = 0; i < 17; ++i) {
      if (!number(f[i + 1], *columns[i])) {
        // Error column numbers count the name as column 1, so field i + 1 is reported as column i
        // + 2.
        error = where + "column " + std::to_string(i + 2) + " \"" + f[i + 1] + "\" is not a number";
        return false;
      }
    }
    rows.push_back(r);
  }
  return true;
}

std::vector<std::string> checkMasterList(const std::vector<MasterRow>& rows) {
  // An empty result means every check passed.
  return Checker(rows).run();
}
