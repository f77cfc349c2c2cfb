/*
 * Tests that the checked-in device list, the table compiled from it, the scripts that generate it,
 * the list checker and the assembler's processor table all agree. The list text is parsed with
 * parseMasterList, compared with compiledMasterList and passed through checkMasterList, which must
 * report nothing for the real list. It must also report a chosen fragment for each deliberately
 * broken copy. The assembler test walks kProcessorTable and kDeviceList side by side by index, so
 * both must hold the same 340 rows in the same order.
 */
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "DivuzuroVizeZoveda/mgproc.h"
#include "DivuzuroVizeZoveda/mgprocAsm.h"
#include "DivuzuroVizeZoveda/tests/mgprocListCheck.h"
#include "tests/support/TestKit.h"

namespace {

// Relative to the source root; each test resolves it through testkit::sourcePath.
const char kListPath[] = "DivuzuroVizeZoveda/devices.def";

// Each problem ends with a newline, so a failure message shows one problem per line.
std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  return out;
}

// EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions returning void;
// on a parse failure the error is recorded and whatever rows were read are still returned.
std::vector<MasterRow> parsed(const std::string& text) {
  std::vector<MasterRow> rows;
  std::string error;
  EXPECT_TRUE(parseMasterList(text, rows, error)) << error;
  return rows;
}

// The generator scripts are the source of the two checked-in files: each must
// reproduce its file byte for byte.
TEST(MasterList, GeneratorsReproduceTheCheckedInFiles) {
  // The trailing slash lets script and file names be appended directly.
  const std::string folder = testkit::sourcePath("DivuzuroVizeZoveda/");
  struct Generated {
    const char* Script;
    std::vector<std::string> Args;
    const char* File;
  };
  // The configs generator reads the device list, so it is handed the checked-in devices.def as its
  // argument.
  const Generated files[] = {
      {"tools/gen_devices.py", {}, "devices.def"},
      {"tools/gen_configs.py", {folder + "devices.def"}, "configs.def"},
  };
  for (const Generated& g : files) {
    SCOPED_TRACE(g.File);
    testkit::TempDir dir;
    std::vector<std::string> args = {folder + g.Script};
    args.insert(args.end(), g.Args.begin(), g.Args.end());
    // The script runs from an empty temporary directory, and its standard output is what gets
    // compared with the checked-in file.
    testkit::RunResult run = testkit::run(KV_PYTHON3, args, dir.path());
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(run.out == testkit::readFile(folder + g.File))
        << g.File << " differs from what " << g.Script << " writes: regenerate it";
  }
}

TEST(MasterList, CompiledTableIsTheFile) {
  // The defaulted operator== compares every column, the name included, so any edit to the file
  // that is not rebuilt into the table fails here.
  EXPECT_EQ(parsed(testkit::readFile(testkit::sourcePath(kListPath))), compiledMasterList());
}

TEST(MasterList, CheckerAcceptsTheList) {
  std::vector<std::string> problems = checkMasterList(compiledMasterList());
  EXPECT_TRUE(problems.empty()) << joined(problems);
}

// Rewrites one column of the row named `name` (column 0 is the quoted name); an empty
// value removes the row.
std::string withColumn(const std::string& text, const std::string& name, size_t column,
                       const std::string& value) {
  std::istringstream is(text);
  std::string line, out;
  const std::string key = "MGPROC_DEVICE(\"" + name + "\",";
  bool found = false;
  while (std::getline(is, line)) {
    // A prefix test; the key ends in the comma after the quoted name, so "KB120" does not also
    // match "KB1200".
    if (line.rfind(key, 0) == 0) {
      found = true;
      // The row counts as found even when it is dropped, so a removal does not trip the check
      // below.
      if (value.empty()) continue;
      // Cuts off the 14-character "MGPROC_DEVICE(" and the row's last character, the closing
      // parenthesis.
      std::string inside = line.substr(14, line.size() - 15);
      std::vector<std::string> fields;
      std::istringstream fs(inside);
      std::string f;
      while (std::getline(fs, f, ',')) fields.push_back(f);
      // The other fields keep the space that follows each comma, so the new value is given one to
      // match; at() throws for a column past the row's end.
      fields.at(column) = " " + value;
      line = "MGPROC_DEVICE(";
      // The fields are rejoined with bare commas because each one already carries its own leading
      // space.
      for (size_t i = 0; i < fields.size(); ++i) line += (i ? "," : "") + fields[i];
      line += ")";
    }
    out += line + "\n";
  }
  // A misspelled row name would leave the text unchanged, and this makes that visible.
  EXPECT_TRUE(found) << name;
  return out;
}

TEST(MasterList, CheckerRejectsModifiedCopies) {
  struct Mutation {
    const char* row;
    size_t column;
    const char* value;
    const char* problem;
  };
  // Columns follow MasterRow's order: 0 is the name, 1 procId, 2 code, 3 core, and so on up to 17,
  // configOnly. Each problem is a fragment that must appear somewhere in the checker's output.
  const Mutation mutations[] = {
      {"KB120", 0, "\"KB1200000\"", "a name holds 1 to 8 characters"},
      {"KB120", 0, "\"KB1200\"", "database part-name lengths: 5 (36) 6 (137)"},
      {"KM313", 0, "\"km313\"", "two lower-case letters: 3, expected 2"},
      {"KB123", 0, "\"KB240A\"", "differ only in case"},
      {"KB120", 0, "\"KB-20\"", "digits and capitals only"},
      {"KB120", 1, "325", "no row holds device number 2"},
      {"KB123", 1, "2", "device number 2 is held by two rows"},
      {"KB120", 2, "0x0400", "lowest processor code 0x400"},
      {"KB123", 2, "0x0500", "share code 0x500"},
      {"KB123", 2, "0x8500", "codes of 0x8000 or above: 121"},
      {"KB123", 2, "0x10510", "processor code 66832 is outside"},
      {"KB120", 3, "2", "device number 2 must be Base12, is Mid14"},
      {"KB120", 5, "2", "pages must be the program locations over 512"},
      {"KB120", 7, "2", "Base12 banks: 1 (25) 2 (9)"},
      {"KB120", 8, "7", "Base12 special-register limits: 6 (14) 7 (28)"},
      {"KB120", 8, "-1", "needs a special-register limit"},
      {"KB120", 4, "300", "Base12 program locations: 256 (2) 300 (1)"},
      {"KB120", 9, "0", "unlisted assembler rows per core type: 1 (3)"},
      {"KB120", 15, "1", "extended mode is for Enh16 rows only"},
      {"KE500A", 15, "1", "extended-mode rows: 86, expected 85"},
      {"KE2192A", 2, "0x8243", "code 0x8242 must be a database device"},
      {"KE500A", 0, "", "database rows: 323, expected 324"},
      {"KE2786LA", 1, "325", "devices only the assembler knows: 9, expected 10"},
      {"KE2786LA", 2, "0x4620", "must be no database device's"},
      {"Mid14", 2, "0x0500", "must borrow the code of a device of its family"},
      {"High16", 0, "\"Older16\"", "generic row High16 is missing"},
      {"EEPROM8", 2, "0x1FFE", "EEPROM rows carry 0x1FFF"},
      {"KM310", 12, "1", "bank count 1"},
      {"KM310", 11, "0x3F", "bank register limit 0x3F"},
      {"KH700A", 14, "0x5F", "access bank limit belongs to Enh16 rows"},
      {"KE500A", 16, "0", "every Enh16 row takes a config address"},
      {"KE500A", 13, "0x200", "data EEPROM limit 0x200"},
      {"KE500A", 10, "0x3FFF", "highest program address must be the program locations minus 1"},
  };
  const std::string original = testkit::readFile(testkit::sourcePath(kListPath));
  // Stops here, because every mutation below would otherwise report a missing row.
  ASSERT_FALSE(original.empty());
  testkit::TempDir dir;
  for (const Mutation& m : mutations) {
    SCOPED_TRACE(std::string(m.row) + " column " + std::to_string(m.column) + " = " + m.value);
    // The checker reads a modified copy of the file, as it reads the real one.
    testkit::writeFile(dir.file("devices.def"), withColumn(original, m.row, m.column, m.value));
    std::vector<std::string> problems =
        checkMasterList(parsed(testkit::readFile(dir.file("devices.def"))));
    std::string all = joined(problems);
    // A substring search, so one mutation may raise several problems as long as one of them
    // contains the fragment.
    EXPECT_NE(all.find(m.problem), std::string::npos) << all;
  }
}

TEST(MasterList, MalformedRowsAreNamedByLine) {
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"// c\nMGPROC_DEVICE(\"A\", 1)\n", "line 2: 2 columns, expected 18"},
      {"MGPROC_DEVICE(A,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17)\n", "line 1: the name is not a quoted text"},
      {"MGPROC_DEVICE(\"A\",1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,x7)\n", "line 1: column 18 \"x7\" is not a number"},
      {"\nDEVICE(\"A\")\n", "line 2: not a device row"},
  };
  for (const auto& c : cases) {
    std::vector<MasterRow> rows;
    std::string error;
    EXPECT_FALSE(parseMasterList(c.text, rows, error));
    EXPECT_EQ(error, c.error);
  }
}

// The assembler's view: every code it writes for a device or generic row is a
// database device of the same family and, for a device, of the same name.
TEST(AssemblerView, AgreesWithTheDatabase) {
  // Row i of kDeviceList is read alongside entry i, so both tables are assumed to be in the same
  // order.
  ASSERT_EQ(kProcessorTable.size(), 340u);
  int databaseRows = 0;
  std::map<int, int> cores, unlisted;
  for (size_t i = 0; i < kProcessorTable.size(); ++i) {
    const ProcessorEntry& e = kProcessorTable[i];
    const DeviceListRow& r = kDeviceList[i];
    std::string name = e.name;
    SCOPED_TRACE(name);
    ++cores[e.coreType];
    if (!e.listed) ++unlisted[e.coreType];
    EXPECT_EQ(std::make_tuple(e.listed, e.processorCode, e.coreType, e.highestProgramAddress,
                              e.bankRegisterLimit, e.bankCount, e.dataEepromLimit,
                              e.accessBankLimit, e.extendedCapable, e.configAddressOperand,
                              e.configOnly),
              std::make_tuple(r.listed, uint32_t{r.processorCode}, r.coreType,
                              r.highestProgramAddress, r.bankRegisterLimit, r.bankCount,
                              r.dataEepromLimit, r.accessBankLimit, r.extendedCapable,
                              r.configAddressOperand, r.configOnly));
    EXPECT_GE(name.size(), 5u);
    EXPECT_LE(name.size(), 8u);
    for (char c : name) EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'));
    // Core types 5 and 6 are the EEPROM rows. They carry 0x1FFF and skip the database checks.
    if (e.coreType == 5 || e.coreType == 6) {
      EXPECT_EQ(e.processorCode, 0x1FFFu);
      continue;
    }
    // A code the database does not accept is allowed only for an unlisted enhanced row.
    if (!isDvsProcTypeSupported(static_cast<uint16_t>(e.processorCode))) {
      EXPECT_EQ(e.coreType, 7);  // an enhanced device only the assembler knows
      EXPECT_EQ(e.listed, 0);
      continue;
    }
    ProcId id = convertDvsProcType(static_cast<uint16_t>(e.processorCode));
    // Indexed by core type. Types 3 and 4 both map to High16; types 5 and 6 never reach it because
    // of the continue above.
    const int32_t familyOfCore[] = {0, Base12, Mid14, High16, High16, 0, 0, Enh16};
    EXPECT_EQ(getInstSet(id), familyOfCore[e.coreType]);
    // A row with procId 0 gets only the family check. Any other row must also map back to the same
    // id through its name, and must agree on extended mode.
    if (r.procId != 0) {
      ++databaseRows;
      EXPECT_EQ(id, r.procId);
      ProcId byName = 0;
      EXPECT_EQ(convertDvsProcName(e.name, &byName), 1);
      EXPECT_EQ(byName, id);
      EXPECT_EQ(e.extendedCapable, supports_extended_mode(id));
    }
  }
  EXPECT_EQ(databaseRows, 324);
  // The counts add up to the table size: 51+133+1+11+1+1+142 = 340.
  EXPECT_EQ(cores, (std::map<int, int>{{1, 51}, {2, 133}, {3, 1}, {4, 11}, {5, 1}, {6, 1}, {7, 142}}));
  EXPECT_EQ(unlisted, (std::map<int, int>{{1, 2}, {2, 1}, {7, 10}}));

  // 0x4620 is checked apart from the loop, which compares each row's own code rather than this
  // one.
  ASSERT_EQ(isDvsProcTypeSupported(0x4620), 1);  // the generic enhanced row in extended mode
  EXPECT_EQ(getInstSet(convertDvsProcType(0x4620)), Enh16);
  EXPECT_EQ(supports_extended_mode(convertDvsProcType(0x4620)), 1);
  int generics = 0;
  for (const ProcessorEntry& e : kProcessorTable) {
    std::string n = e.name;
    // Each comparison adds 1 when true. The names must match exactly, in upper case.
    generics += n == "BASE12" || n == "MID14" || n == "HIGH16" || n == "ENH16";
  }
  EXPECT_EQ(generics, 4);
}

}  // namespace
