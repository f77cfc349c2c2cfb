// The object writer driven in-process the way an object-mode assembly drives it:
// the section directives, labels, EXTERN and GLOBAL, the operand evaluator and the
// code store make the same calls in pass 1 and pass 2. The file is read back with
// objfile's reader (Coff::verify) and with the independent tests/tools/cofftool.py,
// whose dump is compared with a reviewed expectation.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "assembler/Brevik.h"
#include "assembler/Diagnostics.h"
#include "assembler/Expr.h"
#include "assembler/NewTypes.h"
#include "assembler/ObjFile.h"
#include "assembler/ObjFileInternal.h"
#include "assembler/ProcTable.h"
#include "assembler/SourceFiles.h"
#include "assembler/SymTab.h"
#include "objfile/CoffFile.h"
#include "objfile/UtError.h"
#include "tests/support/TestKit.h"

namespace brevik {
namespace {

class ObjectWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SOURCE_DATE_EPOCH", "1700000000", 1);
    setenv("TZ", "UTC", 1);
    tzset();
    ResetAssembler();
    Options.ObjectMode = true;
    OpenErrorFile(fDir.file("m.err"));
    SourceFileEntry* main = AddSourceFile(0, "M.ASM");
    Pass.SourceFiles[0] = main;
    fInclude = AddSourceFile(1, "DEFS.INC");
    std::string why;
    ASSERT_TRUE(OpenObjectFile(fDir.file("m.o"), why)) << why;
    WriteFileSymbol("m.asm");
  }
  void TearDown() override { CloseErrorFile(); }

  // Runs `module` as pass 1 and then as pass 2.
  void Assemble(const std::function<void()>& module) {
    for (bool first : {true, false}) {
      brevik::Run.InPassOne = first;
      int32_t errors = Pass.ErrorCount;
      ResetObjectPass();
      Pass.LocationCounter = 0;
      Pass.ErrorCount = first ? 0 : errors;
      Pass.SourceFiles[0]->LineCounter = 0;
      if (!first) brevik::Run.Symbols.PruneForPass();
      module();
    }
  }

  // A section directive: the location moves to the section's start.
  void Section(const std::string& name, uint32_t flags, int32_t address = -1) {
    CloseSection();
    bool wordAddressed = brevik::Run.Processor.AddressingMode == 1;
    Pass.LocationCounter = address < 0 ? 0 : uint32_t(address) * (wordAddressed ? 2 : 1);
    if (address >= 0) flags |= 0x1000;
    OpenSection(name, address < 0 ? 0 : uint32_t(address), flags, false);
  }

  // The next source line of the current file.
  void Line() {
    SourceFileEntry* file = Pass.SourceFiles[size_t(Pass.IncludeDepth)];
    ++file->LineCounter;
    Pass.ListLineNumber = file->LineCounter;
    Pass.ListSymbolIndex = file->FileSymbolIndex;
  }

  // One instruction word through the code store's order: line record, bytes.
  void Word(uint16_t word) {
    if (!brevik::Run.InPassOne) {
      WriteLineRecord();
      bool highFirst = brevik::Run.Processor.AddressingMode == 0;
      StoreObjectByte(uint8_t(highFirst ? word >> 8 : word));
      StoreObjectByte(uint8_t(highFirst ? word : word >> 8));
    }
    Pass.LocationCounter += 2;
  }

  // An instruction whose operand may be relocatable: the evaluator records it.
  void Operand(int relocType, const std::string& operand, uint16_t opcode) {
    Pass.PendingRelocType = relocType;
    int32_t value = Evaluate(operand, true);
    Word(uint16_t(opcode | (Pass.RelocationRecorded ? 0 : value)));
  }

  void Include(const std::function<void()>& body) {
    ++Pass.IncludeDepth;
    Pass.SourceFiles[size_t(Pass.IncludeDepth)] = fInclude;
    fInclude->LineCounter = 0;
    if (brevik::Run.InPassOne) WriteFileSymbol("defs.inc");
    body();
    if (brevik::Run.InPassOne) WriteEofSymbol();
    Pass.SourceFiles[size_t(Pass.IncludeDepth)] = nullptr;
    --Pass.IncludeDepth;
  }

  // Writes the file and compares the independent reader's dump with `expected`.
  void ExpectDump(const std::string& expected) {
    ASSERT_TRUE(WriteObjectFile());
    std::unique_ptr<Coff> coff = Coff::make(fDir.file("m.o"));
    ASSERT_TRUE(coff);
    EXPECT_TRUE(coff->verify());
    testkit::RunResult dump = testkit::run(
        KV_PYTHON3, {testkit::sourcePath("tests/tools/cofftool.py"), "dump", "m.o"}, fDir.path());
    ASSERT_EQ(dump.status, 0) << dump.err;
    testkit::writeFile(fDir.file("m.json"), dump.out + "\n");
    EXPECT_TRUE(testkit::sameAsExpected(fDir.file("m.json"), "assembler/tests/object/" + expected));
  }

  testkit::TempDir fDir;
  SourceFileEntry* fInclude = nullptr;
};

// A 14-bit module: an inline and a string-table section name, a relocatable and an
// absolute code section, a BSS section, an INCLUDE file, NOLIST and LIST, an
// external CALL target and GLOBAL of a label defined before it.
TEST_F(ObjectWriterTest, MidRangeModuleLayout) {
  ASSERT_EQ(SelectProcessor("KM3696A"), 1);
  Assemble([this] {
    Line();
    brevik::Run.Symbols.Define("ext", SymExtern, 0);    // EXTERN ext
    Line();
    Section("program", 0x20);                           // program CODE
    Line();
    brevik::Run.Symbols.DefineLabelHere("start");       // start CALL ext
    Operand(RELOCT_CALL, "ext", 0x2000);
    Line();
    Operand(RELOCT_GOTO, "start", 0x2800);              //       GOTO start
    Line();
    Word(0x0000);                                       //       NOP
    Line();
    brevik::Run.Symbols.Define("start", SymGlobal, 0);  //       GLOBAL start
    Line();
    if (brevik::Run.InPassOne) WriteNolistSymbol();     //       NOLIST
    Line();
    Include([this] {                                   //       INCLUDE "defs.inc"
      Line();
      Section("variables", 0x80);                       // variables UDATA
      Line();
      brevik::Run.Symbols.DefineLabelHere("count");     // count RES 2
      Pass.LocationCounter += 4;
    });
    Line();
    if (brevik::Run.InPassOne) WriteListSymbol();       //       LIST
    Line();
    Section("vectors", 0x20, 4);                        // vectors CODE 4
    Line();
    Operand(RELOCT_GOTO, "start", 0x2800);
  });
  EXPECT_EQ(Pass.ErrorCount, 0);
  ExpectDump("mid14.json");
}

// The enhanced core: two-word CALL and LFSR carry a second relocation entry two
// bytes on; a generic processor in extended mode gets the generic extended code.
TEST_F(ObjectWriterTest, EnhancedModuleSecondWordRelocations) {
  Options.ExtendedMode = 1;
  ASSERT_EQ(SelectProcessor("ENH16"), 1);
  Assemble([this] {
    Line();
    brevik::Run.Symbols.Define("far", SymExtern, 0);
    Line();
    Section(".code", 0x20);
    Line();
    Operand(RELOCT_CALL, "far", 0xEC00);
    Word(0xF000);
    Line();
    Operand(RELOCT_LFSR1, "far+3", 0xEE00);
    Word(0xF000);
    Line();
    Operand(RELOCT_F, "far", 0x6E00);
  });
  EXPECT_EQ(Pass.ErrorCount, 0);
  ExpectDump("enh16.json");
}

// DB in a code section: the relocation names the byte, whose position is swapped
// within its word on the word-addressed cores.
TEST_F(ObjectWriterTest, DataByteRelocationsNameTheirByte) {
  ASSERT_EQ(SelectProcessor("KM3696A"), 1);
  Assemble([this] {
    brevik::Run.Symbols.Define("ext", SymExtern, 0);
    Section("table", 0x20);
    Word(0);
    Pass.DataInCode = true;
    DataByteLocation = Pass.LocationCounter + 1;  // second byte of the word
    Pass.PendingRelocType = RELOCT_LOW;
    Evaluate("ext", true);
    Word(0);
    Pass.DataInCode = false;
  });
  ASSERT_TRUE(WriteObjectFile());
  std::unique_ptr<Coff> coff = Coff::make(fDir.file("m.o"));
  ASSERT_TRUE(coff);
  ASSERT_EQ(coff->cRelocs["table"].size(), 1u);
  EXPECT_EQ(coff->cRelocs["table"].front().r_vaddr, 2u);  // byte 3 with its low bit inverted
}

// An addend beyond the signed 16-bit field is refused (Error 151), not cut.
TEST_F(ObjectWriterTest, AddendOutsideSixteenBitsIsError151) {
  ASSERT_EQ(SelectProcessor("KM3696A"), 1);
  Assemble([this] {
    brevik::Run.Symbols.Define("ext", SymExtern, 0);
    Section("program", 0x20);
    Operand(RELOCT_ALL, "ext+0x7FFF", 0);
    Operand(RELOCT_ALL, "ext-0x8000", 0);
    int32_t before = Pass.ErrorCount;
    Operand(RELOCT_ALL, "ext+0x8000", 0);
    if (!brevik::Run.InPassOne) {
      EXPECT_EQ(Pass.ErrorCount, before + 1);
    }
  });
  CloseErrorFile();
  EXPECT_NE(testkit::readFile(fDir.file("m.err")).find("Error[151]"), std::string::npos);
  OpenErrorFile(fDir.file("m.err"));
  CloseSection();
  std::unique_ptr<Coff> coff;
  Pass.ErrorCount = 0;
  ASSERT_TRUE(WriteObjectFile());
  coff = Coff::make(fDir.file("m.o"));
  ASSERT_TRUE(coff);
  ASSERT_EQ(coff->cRelocs["program"].size(), 2u) << testkit::readFile(fDir.file("m.err"));
  EXPECT_EQ(coff->cRelocs["program"].front().r_offset, 32767);
  EXPECT_EQ(coff->cRelocs["program"].back().r_offset, -32768);
}

// Pass 2 meeting a section that pass 1 never opened: an error, no section is
// current afterwards, and no module is written.
TEST_F(ObjectWriterTest, ExtraSectionInPassTwoIsAnError) {
  ASSERT_EQ(SelectProcessor("KM3696A"), 1);
  Assemble([this] {
    Section("one", 0x20);
    Word(1);
    if (!brevik::Run.InPassOne) {
      Section("two", 0x20);
      EXPECT_FALSE(CurrentSection.Open);
      Word(2);
    }
  });
  EXPECT_EQ(Pass.ErrorCount, 1);
  CloseErrorFile();
  EXPECT_NE(testkit::readFile(fDir.file("m.err")).find("(section two)"), std::string::npos);
  OpenErrorFile(fDir.file("m.err"));
  EXPECT_TRUE(WriteObjectFile());
  DeleteObjectFile();
  EXPECT_FALSE(testkit::exists(fDir.file("m.o")));
}

// Sections opened again: an overlay of the same flags and address joins the first
// and keeps the larger size; anything else is an error.
TEST_F(ObjectWriterTest, SectionsOpenedAgain) {
  ASSERT_EQ(SelectProcessor("KM3696A"), 1);
  std::vector<int32_t> errors;
  Assemble([&] {
    int32_t start = Pass.ErrorCount;
    Section("shared", 0x4080, 0x20);
    Pass.LocationCounter += 6;        // 3 registers
    Section("shared", 0x4080, 0x20);
    Pass.LocationCounter += 2;        // 1 register
    Section("other", 0x4080, 0x40);
    Section("other", 0x4080, 0x41);   // Error 155
    Section("code", 0x20);
    Section("code", 0x20);            // Error 154
    Section("shared", 0x0080, 0x20);  // Error 154: not an overlay
    if (!brevik::Run.InPassOne) errors.push_back(Pass.ErrorCount - start);
  });
  EXPECT_EQ(errors, std::vector<int32_t>{3});
  CloseErrorFile();
  std::string err = testkit::readFile(fDir.file("m.err"));
  EXPECT_NE(err.find("Error[155]"), std::string::npos);
  EXPECT_NE(err.find("Error[154]   M.ASM 0 : Each object file section must be contiguous "
                     "(section code)"),
            std::string::npos)
      << err;
  OpenErrorFile(fDir.file("m.err"));
  CloseSection();
  Pass.ErrorCount = 0;
  ASSERT_TRUE(WriteObjectFile());
  std::unique_ptr<Coff> coff = Coff::make(fDir.file("m.o"));
  ASSERT_TRUE(coff);
  EXPECT_EQ(coff->cScnNum.size(), 3u);
  EXPECT_EQ(coff->cScnHdr["shared"].s_size, 3u);
}

// Labels need a section; externals do not.
TEST_F(ObjectWriterTest, SymbolOutsideAnySectionIsError150) {
  brevik::Run.InPassOne = false;
  EXPECT_EQ(AddObjectSymbol("lost", SymAddress, 0), 0);
  EXPECT_EQ(Pass.ErrorCount, 1);
  EXPECT_EQ(AddObjectSymbol("ext", SymExtern, 0), 2);  // after .file and its aux entry
  EXPECT_EQ(Pass.ErrorCount, 1);
}

// Pass 1 counts the bytes and line records pass 2 stores (code words, data in a
// code section, FILL, initialised data), so that pass 2 takes their room at once.
TEST(ObjectWriterCounts, PassOneCountsWhatPassTwoStores) {
  setenv("SOURCE_DATE_EPOCH", "1700000000", 1);
  const std::vector<std::pair<std::string, std::string>> modules = {
      {"km3696a", "        extern  ext\n"
                  "prog    code\n"
                  "start   call    ext\n"
                  "        goto    start\n"
                  "        dt      1, 2, 3\n"
                  "        fill    (nop), 3\n"
                  "        data    0x1234, 5\n"
                  "tables  idata\n"
                  "one     db      1, 2, 3\n"
                  "        dw      0x1234\n"
                  "        db      \"abc\", 0\n"},
      {"enh16", "        extern  far\n"
                "entry   code\n"
                "        call    far\n"
                "        lfsr    0, far\n"
                "        db      1, 2, 3\n"
                "        dw      0x1234\n"
                "        fill    0x1234, 4\n"
                "tables  idata\n"
                "one     db      1, 2, 3\n"}};
  const std::filesystem::path home = std::filesystem::current_path();
  brevik::Run.CommandLineMode = true;
  for (const auto& [processor, body] : modules) {
    testkit::TempDir dir;
    testkit::writeFile(dir.file("m.asm"), "        processor " + processor + "\n" + body + "        end\n");
    std::filesystem::current_path(dir.path());
    AssembleGuarded("brevikwin m.asm /o /q", "");
    std::filesystem::current_path(home);
    ASSERT_EQ(brevik::Run.ExitStatus, 0) << processor;
    EXPECT_GT(Writer.Content.size(), 0u) << processor;
    EXPECT_EQ(Writer.PassOneCounts.Bytes, Writer.Content.size()) << processor;
    EXPECT_EQ(Writer.PassOneCounts.LineRecords, Writer.LineNumbers.size()) << processor;
  }
}

}  // namespace
}  // namespace brevik
