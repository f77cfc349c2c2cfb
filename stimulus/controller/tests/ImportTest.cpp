// The import of older stimulus files, each format against a golden SCL file
// written by hand, the limits with their messages, and the SCL merge.
#include <filesystem>

#include "platform/com/TaskMemory.h"
#include "stimulus/controller/BatchImport.h"
#include "stimulus/controller/StimulusImport.h"
#include "stimulus/controller/tests/RavelinTestKit.h"
#include "stimulus/shared/ModuleVersion.h"

namespace ravelin::testing {
namespace {

namespace fs = std::filesystem;

// Fixture for the importer: it copies every data file except the hand-written .scl goldens into
// the temporary folder, so each import writes its output fresh instead of meeting an existing
// file, which fails unless overwrite is asked.
class ImportTest : public RavelinTest {
 protected:
  void SetUp() override {
    RavelinTest::SetUp();
    for (const auto& e : fs::directory_iterator(testkit::sourcePath("stimulus/controller/tests/data/import")))
      if (e.path().extension() != ".scl") fs::copy_file(e.path(), file(e.path().filename().string()));
  }
  // The version line names the module's version when the module is loaded (an
  // earlier test may have loaded it), else "not available".
  static std::string Version() {
    LPOLESTR wide = nullptr;
    GetModuleFileVersion("Ravelin.dll", &wide);
    return com::toUtf8(com::takeTaskString(wide));
  }
  // Reads a golden from the source tree, puts the temporary folder in for @DIR@ and the version
  // line in for @VERSION@, and turns line ends into CRLF so the text compares byte for byte with
  // what the import wrote. The default argument calls Version() anew at each call.
  std::string Golden(const std::string& name, const std::string& version = Version()) {
    const std::string text = testkit::readFile(testkit::sourcePath("stimulus/controller/tests/data/import/" + name));
    return testkit::crlf(testkit::replaceAll(testkit::replaceAll(text, "@DIR@", fTemp.path()), "@VERSION@", version));
  }
  // Every import here is for device "KM1044". Each message the importer reports is appended to
  // fMessages in order, so a test that imports more than once clears it between cases.
  BatchImportResult Import(const std::string& name, bool overwrite = false) {
    return ImportStimulusFile(file(name), "KM1044", overwrite, [this](const std::string& m) { fMessages.push_back(m); });
  }
  std::vector<std::string> fMessages;
};

// The output name does not always follow the input: d.fsti gives first.scl. The one .psti case
// reports one skipped row and still succeeds.
TEST_F(ImportTest, EachOlderFormatGivesItsGoldenFile) {
  struct Case {
    const char* input;
    const char* output;
    int skippedRows;
  } cases[] = {{"a.sti", "a.scl", 0}, {"b.ssti", "b.scl", 0}, {"c.psti", "c.scl", 1}, {"d.fsti", "first.scl", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    const BatchImportResult r = Import(c.input);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(file(c.output), r.sclPath);
    EXPECT_EQ(c.skippedRows, r.skippedRows);
    EXPECT_EQ(Golden(c.output), testkit::readFile(file(c.output)));
  }
  EXPECT_TRUE(fMessages.empty());
}

// Without overwrite, an existing output file makes the import fail and keeps its text; with
// overwrite the same input replaces it with the golden.
TEST_F(ImportTest, AnExistingFileIsKeptUnlessOverwriteIsAsked) {
  testkit::writeFile(file("a.scl"), "mine\r\n");
  EXPECT_FALSE(Import("a.sti").ok);
  EXPECT_EQ("mine\r\n", testkit::readFile(file("a.scl")));
  EXPECT_TRUE(Import("a.sti", true).ok);
  EXPECT_EQ(Golden("a.scl"), testkit::readFile(file("a.scl")));
}

TEST_F(ImportTest, LimitsAndBrokenFilesGiveTheirMessages) {
  std::string header = "CYCLE";
  std::string values = "1";
  // 321 pin columns after CYCLE, one more than the limit of 320 that exact.sti holds without a
  // message.
  for (int i = 0; i < 321; ++i) {
    header += " P" + std::to_string(i);
    values += " 1";
  }
  testkit::writeFile(file("wide.sti"), header + "\n" + values + "\n");
  std::string exact = "CYCLE", exactValues = "1";
  for (int i = 0; i < 320; ++i) {
    exact += " P" + std::to_string(i);
    exactValues += " 0";
  }
  testkit::writeFile(file("exact.sti"), exact + "\n" + exactValues + "\n");
  // The second data line gives RB0 a value but none to RB1, so the line is short by one column.
  testkit::writeFile(file("short.sti"), "CYCLE RB0 RB1\n1 0 1\n2 1 ; only one\n");
  testkit::writeFile(file("time.sti"), "TIME RB0\n1 0\n");
  // gap.ssti has a blank line between entries, and pair.ssti announces 3 pin/value pairs but
  // carries one; both give the format message.
  testkit::writeFile(file("gap.ssti"), "1;Cycles;2;x;RB0;1\n\n1;Cycles;3;x;RB1;0\n");
  testkit::writeFile(file("pair.ssti"), "3;Cycles;2;x;RB0;1\n");
  std::string many;
  // Cycles 2 to 10003, one line each, so 10002 entries against the limit of 10000.
  for (int c = 1; c <= 10002; ++c) many += "1;Cycles;" + std::to_string(c + 1) + ";x;RB0;1\n";
  testkit::writeFile(file("many.ssti"), many);
  testkit::writeFile(file("long.ssti"), "1;Cycles;2;x;" + std::string(5000, 'R') + ";1\n");
  struct Case {
    const char* input;
    bool ok;
    std::vector<std::string> messages;
  } cases[] = {
      {"wide.sti", true, {"Read truncated to Maximum allowable columns (320)"}},
      {"exact.sti", true, {}},
      {"short.sti", false,
       {"Corrupted stimulus file: missing column(s) for a line.", "Failed to Import old stimulus file @"}},
      {"time.sti", false, {"Failed to Import old stimulus file @"}},
      {"gap.ssti", false, {"Bad Pin/Register based File Format", "Failed to Import old stimulus file @"}},
      {"pair.ssti", false, {"Bad Pin/Register based File Format", "Failed to Import old stimulus file @"}},
      {"many.ssti", true, {"To many Pin Stimulus entries, data truncated, after 10000 records."}},
      {"long.ssti", true, {}},
      {"missing.sti", false, {"Error opening file @ for import.", "Failed to Import old stimulus file @"}},
      {"missing.ssti", false, {"Error openeing file @ for import.", "Failed to Import old stimulus file @"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    fMessages.clear();
    EXPECT_EQ(c.ok, Import(c.input, true).ok);
    std::vector<std::string> expected;
    // Each "@" in an expected message becomes the case's full input path, including for the files
    // that were never written.
    for (const std::string& m : c.messages) expected.push_back(testkit::replaceAll(m, "@", file(c.input)));
    EXPECT_EQ(expected, fMessages);
  }
  // The corrupted file keeps what came before its broken line, closed.
  const std::string partial = testkit::readFile(file("short.scl"));
  // Cycle 1 gives "wait for 0 ic": a .sti wait is the cycle less one, as cycle 5 gives 4 in the
  // test below.
  EXPECT_NE(std::string::npos, partial.find("\t\twait for 0 ic;\r\n\t\tRB0 <= '0';\r\n\t\tRB1 <= '1';"));
  // 16 is the length of "end testbench;\r\n", so the file ends with the closing line even though
  // the import failed.
  EXPECT_EQ("end testbench;\r\n", partial.substr(partial.size() - 16));
  // Cycles 1 to 10002, each its own process: the 10001st and 10002nd are dropped.
  const std::string manyScl = testkit::readFile(file("many.scl"));
  // The 10000 kept entries are cycles 2 to 10001, whose waits are 1 to 10000; cycle 10002 would be
  // "wait for 10001 ic".
  EXPECT_NE(std::string::npos, manyScl.find("wait for 10000 ic;"));
  EXPECT_EQ(std::string::npos, manyScl.find("wait for 10001 ic;"));
}

// The cycles kept are the first ones named in the file, written in ascending
// order; each sets its pins from the last entry to the first.
TEST_F(ImportTest, SstiCyclesKeptInFileOrderWrittenInAscendingOrder) {
  std::string text;
  // Cycles 10003 down to 2, one RB0 entry each, then a second entry for cycle 10003 with two pairs
  // and one for cycle 2.
  for (int c = 10003; c >= 2; --c) text += "1;Cycles;" + std::to_string(c) + ";x;RB0;1\n";
  text += "2;Cycles;10003;x;RB1;0;RB2;1\n1;Cycles;2;x;RB3;1\n";
  testkit::writeFile(file("down.ssti"), text);
  EXPECT_TRUE(Import("down.ssti", true).ok);
  const std::string scl = testkit::readFile(file("down.scl"));
  const size_t first = scl.find("\t\twait for ");
  ASSERT_NE(std::string::npos, first);
  // The first 10000 cycles named are 10003 down to 4, so the lowest kept wait is 3; cycles 3 and
  // 2, with RB3, are dropped.
  EXPECT_EQ(first, scl.find("\t\twait for 3 ic;\r\n"));
  EXPECT_EQ(std::string::npos, scl.find("wait for 1 ic;"));
  EXPECT_EQ(std::string::npos, scl.find("RB3"));
  // Cycle 10003 gathers RB0 from its first entry and RB1, RB2 from its second, and writes them
  // from the last entry to the first: RB2, RB1, RB0.
  EXPECT_NE(std::string::npos,
            scl.find("\t\twait for 10002 ic;\r\n\t\tRB2 <= '1';\r\n\t\tRB1 <= '0';\r\n\t\tRB0 <= '1';\r\n\t\twait;"));
}

// A .sti line's cycle is read as the C library reads a decimal number: a
// sign, the digits up to another character, held to 32 bits; its values and
// comment follow blanks of any kind.
TEST_F(ImportTest, StiCyclesAndWordsAreReadAsTheCLibraryReadsThem) {
  struct Case {
    const char* line;
    const char* expected;  // the process's wait and assignment lines
  } cases[] = {
      {"5 1", "\t\twait for 4 ic;\r\n\t\tRB0 <= '1';"},
      {"+5 1", "\t\twait for 4 ic;\r\n\t\tRB0 <= '1';"},
      {"-3 0", "\t\twait for 0 ic;\r\n\t\tRB0 <= '0';"},
      {"007\t1", "\t\twait for 6 ic;\r\n\t\tRB0 <= '1';"},
      {"12abc \v 1", "\t\twait for 11 ic;\r\n\t\tRB0 <= '1';"},
      {"x 1", "\t\twait for 0 ic;\r\n\t\tRB0 <= '1';"},
      {"99999999999999999999 1", "\t\twait for 2147483646 ic;\r\n\t\tRB0 <= '1';"},
      {"-99999999999 1", "\t\twait for 0 ic;\r\n\t\tRB0 <= '1';"},
      {"\f 2147483648 1 ;c; d", "\t\twait for 2147483646 ic;//;c; d\r\n\t\tRB0 <= '1';"},
      {"3 1 extra", "\t\twait for 2 ic;\r\n\t\tRB0 <= '1';"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // The header line separates its pin with a tab and carries its own ";" comment, and lines end
    // in CRLF, as older files may have them.
    testkit::writeFile(file("n.sti"), std::string("CYCLE\tRB0 ;pins\r\n") + c.line + "\r\n");
    ASSERT_TRUE(Import("n.sti", true).ok);
    // Matching from the process's begin to its closing wait proves the cycle gives exactly one
    // wait line followed by one assignment.
    EXPECT_NE(std::string::npos, testkit::readFile(file("n.scl")).find(std::string("\tbegin\r\n") + c.expected + "\r\n\t\twait;"));
  }
  EXPECT_TRUE(fMessages.empty());
}

TEST_F(ImportTest, OnlyTheExtensionMakesAnOlderFile) {
  // Only the last extension of the path counts, in either case: a folder named like an older file,
  // or a further ".bak", gives None.
  EXPECT_EQ(OldStimulusKind::Sti, OldStimulusKindOf("/x/OLD.STI"));
  EXPECT_EQ(OldStimulusKind::Fsti, OldStimulusKindOf("c:\\old\\list.fsti"));
  EXPECT_EQ(OldStimulusKind::None, OldStimulusKindOf("/x/a.stim/b.scl"));
  EXPECT_EQ(OldStimulusKind::None, OldStimulusKindOf("/x.sti/readme"));
  EXPECT_EQ(OldStimulusKind::None, OldStimulusKindOf("/x/a.sti.bak"));
  EXPECT_TRUE(IsSclFile("/x/a.SCL"));
  EXPECT_FALSE(IsSclFile("/x/a.scl.txt"));
}

TEST_F(ImportTest, AttachConvertsAnOlderFileByItsExtension) {
  // Attaching OLD.STI converts it next to itself as OLD.scl, the stem kept and the extension lower
  // case, and hands that path to the stimulus, not the older file.
  fs::copy_file(file("a.sti"), file("OLD.STI"));
  script().answerFile(file("OLD.STI"));
  form().click(IdAttachButton);
  EXPECT_EQ(file("OLD.scl"), dlg().attachedSclPath());
  ASSERT_EQ(1u, fStim->attached.size());
  EXPECT_EQ(file("OLD.scl"), fStim->attached[0]);
  // An SCL file in a folder whose name holds ".sti" attaches as SCL.
  fs::create_directories(file("x.sti"));
  testkit::writeFile(file("x.sti/plain.scl"), "testbench for \"km1044\" is\r\nbegin\r\nend testbench;\r\n");
  form().click(IdDetachButton);
  script().answerFile(file("x.sti/plain.scl"));
  form().click(IdAttachButton);
  EXPECT_EQ(file("x.sti/plain.scl"), dlg().attachedSclPath());
  // The working directory becomes the folder of the attached file, here the one whose name holds
  // ".sti".
  EXPECT_EQ(file("x.sti"), dlg().workingDirectory());
  EXPECT_TRUE(boxes().empty());
}

TEST_F(ImportTest, PstiEntriesBecomeGridRows) {
  EnterPinRow(1, "RB0", "Toggle");
  script().answerFile(file("c.psti"));
  form().click(IdAttachButton);
  // Row 1 typed before the attach stays, so the .psti entry lands in row 2; its comment keeps the
  // leading blank from the file.
  EXPECT_EQ("RB2", grid().text(2, ColName));
  EXPECT_EQ("Set High", grid().text(2, ColAction));  // "High" is looked for before "Pulse"
  EXPECT_EQ(" note", grid().text(2, ColComment));
  EXPECT_EQ(100, dlg().stimuli().RowCode(2));
  EXPECT_EQ(file("c.scl"), dlg().attachedSclPath());
  EXPECT_TRUE(dlg().modified());
}

// Each entry goes to the first row without a name, found anew after every entry:
// past named rows below a gap, and again onto a row whose entry had no name.
TEST_F(ImportTest, PstiEntriesFillTheFirstRowsWithoutAName) {
  EnterPinRow(1, "RB0", "Toggle");
  // setText puts a name in row 3 without the row rules, leaving row 2 empty above a named row.
  grid().setText(3, ColName, "RB1");  // below a gap, which the user cannot type
  testkit::writeFile(file("gaps.psti"),
                     "Asynch checked RB2 High 1 1 x unchecked one\n"
                     "Asynch checked *_* Low 1 1 x unchecked nameless\n"
                     "Asynch checked RB3 Toggle 1 1 x unchecked two\n"
                     "Asynch checked RB4 Low 1 1 x unchecked three\n");
  script().answerFile(file("gaps.psti"));
  form().click(IdAttachButton);
  const struct {
    int row;
    const char* name;
    const char* comment;
  } rows[] = {{1, "RB0", ""}, {2, "RB2", " one"}, {3, "RB1", ""}, {4, "RB3", " two"}, {5, "RB4", " three"},
              {6, "", ""}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.row);
    EXPECT_EQ(r.name, grid().text(r.row, ColName));
    EXPECT_EQ(r.comment, grid().text(r.row, ColComment));
  }
}

TEST_F(ImportTest, MergeWithAndWithoutTheDeviceWarning) {
  // The base keeps all it has before "end testbench;"; each merge appends a "//Merged data from"
  // line with the path, then the merged file's text after its "begin" line, through its own
  // closing line.
  const std::string base =
      "testbench for \"km1044\" is\r\nbegin\r\n\tprocess is\r\n\tbegin\r\n\twait;\r\n\tend process;\r\nend testbench;\r\n";
  testkit::writeFile(file("base.scl"), base);
  // The leading "// x" line and the header of same.scl are dropped; only its process and closing
  // line are appended.
  testkit::writeFile(file("same.scl"), "// x\r\ntestbench for \"km1044\" is\r\nbegin\r\n\tprocess is\r\n\tend process;\r\nend testbench;\r\n");
  testkit::writeFile(file("other.scl"), "testbench for \"ke4620a\" is\r\nbegin\r\n\tp;\r\nend testbench;\r\n");
  testkit::writeFile(file("empty.scl"), "testbench for \"km1044\" is\r\nbegin\r\nend testbench;\r\n");
  dlg().AttachSclFile(file("base.scl"));
  script().answerFile(file("same.scl"));
  form().click(IdImportButton);
  EXPECT_TRUE(boxes().empty());
  std::string expected = base.substr(0, base.find("end testbench;")) + "\r\n//Merged data from " + file("same.scl") +
                         "\r\n\tprocess is\r\n\tend process;\r\nend testbench;\r\n";
  EXPECT_EQ(expected, testkit::readFile(file("base.scl")));
  EXPECT_EQ(file("base.scl"), dlg().attachedSclPath());
  script().answerFile(file("other.scl"));
  form().click(IdImportButton);
  // A device other than the attached one's shows the mismatch box but merges all the same.
  EXPECT_EQ(std::vector<std::string>{"configuration testbench's do not match."}, boxes());
  expected = expected.substr(0, expected.find("end testbench;")) + "\r\n//Merged data from " + file("other.scl") +
             "\r\n\tp;\r\nend testbench;\r\n";
  EXPECT_EQ(expected, testkit::readFile(file("base.scl")));
  script().answerFile(file("empty.scl"));
  form().click(IdImportButton);
  // A file with nothing between begin and end fails, and the base keeps what the two earlier
  // merges wrote.
  EXPECT_EQ("Failed to Import stimulus file " + file("empty.scl"), boxes().back());
  EXPECT_EQ(expected, testkit::readFile(file("base.scl")));
  EXPECT_EQ(file("base.scl"), fStim->attached.back());
}

}  // namespace
}  // namespace ravelin::testing
