// The encoders through the real program: annotated sources with the expected
// words and diagnostics on each line, generated sources of every mnemonic whose
// listed words the instruction-set model disassembles back, and sources of
// forward references whose statements keep their length in both passes.
#include <cstdio>
#include <functional>

#include "DivuzuroVizeZoveda/mginst.h"
#include "assembler/CoreOps.h"
#include "assembler/ObjFile.h"
#include "assembler/ProcTable.h"
#include "assembler/tests/tables/InProcess.h"
#include "assembler/tests/tables/GeneratedSource.h"
#include "assembler/tests/tables/ListingReader.h"

namespace brevik {
namespace {

struct Assembled {
  int status = -1;
  std::map<int, std::vector<std::string>> words;
  std::map<int, std::vector<std::string>> diagnostics;
  std::string errorFile;
  std::string codDirectory;  // the COD file's directory 0, as the independent reader prints it
};

Assembled Assemble(const std::string& source, const std::vector<std::string>& options = {}) {
  testkit::TempDir dir;
  testkit::writeFile(dir.file("t.asm"), source);
  std::vector<std::string> args = options;
  args.push_back("t.asm");
  testkit::RunResult run = testkit::run(testkit::toolPath("brevikwin"), args, dir.path());
  Assembled result;
  result.status = run.status;
  result.words = ListedWords(testkit::readFile(dir.file("t.LST")));
  result.errorFile = testkit::readFile(dir.file("t.ERR"));
  result.diagnostics = DiagnosticsByLine(result.errorFile);
  if (testkit::exists(dir.file("t.COD"))) {
    testkit::RunResult dump = testkit::run(
        KV_PYTHON3, {testkit::sourcePath("tests/tools/codtool.py"), "dump", "t.COD"}, dir.path());
    for (const std::string& line : SplitLines(dump.out))
      if (line.rfind("directory 0 ", 0) == 0) result.codDirectory = line;
  }
  return result;
}

// Annotated fixtures: "; => words ! diagnostic ! diagnostic" on a line.
struct Fixture {
  const char* file;
  std::vector<std::string> options;
  const char* codProcessor = nullptr;  // the processor named in the COD file, when checked
};

class AnnotatedSource : public ::testing::TestWithParam<Fixture> {};

TEST_P(AnnotatedSource, WordsAndDiagnosticsPerLine) {
  const Fixture& fixture = GetParam();
  std::string source = testkit::readFile(testkit::sourcePath(std::string("assembler/tests/tables/") + fixture.file));
  ASSERT_FALSE(source.empty()) << fixture.file;
  Assembled out = Assemble(source, fixture.options);
  std::vector<std::string> lines = SplitLines(source);
  std::map<int, std::vector<std::string>> expectedDiagnostics;
  for (size_t i = 0; i < lines.size(); ++i) {
    int number = int(i + 1);
    size_t semicolon = lines[i].find(';');
    if (semicolon == std::string::npos || semicolon == 0) continue;
    std::string note = lines[i].substr(semicolon + 1);
    std::vector<std::string> parts = AnnotationParts(note);
    if (parts[0].rfind("=>", 0) == 0) {
      EXPECT_EQ(out.words[number], Tokens(parts[0].substr(2))) << fixture.file << ":" << number;
    }
    for (size_t p = 1; p < parts.size(); ++p) expectedDiagnostics[number].push_back(parts[p]);
  }
  EXPECT_EQ(out.diagnostics, expectedDiagnostics) << fixture.file << "\n" << out.errorFile;
  // Refused selections leave the name of the last selected processor in the COD file.
  if (fixture.codProcessor) {
    EXPECT_NE(out.codDirectory.find(std::string(" Processor=\"") + fixture.codProcessor + "\" "),
              std::string::npos)
        << out.codDirectory;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, AnnotatedSource,
    ::testing::Values(Fixture{"encode12.asm", {}}, Fixture{"encode14.asm", {}},
                      Fixture{"processor.asm", {}, "KM334"}, Fixture{"processor-cmdline.asm", {"/pKB132"}}),
    [](const ::testing::TestParamInfo<Fixture>& info) {
      std::string name = info.param.file;
      name = name.substr(0, name.find('.'));
      for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      return name;
    });

// Generated sources: every mnemonic and pseudo-instruction of a core with the
// boundary values of its operands. Placeholders in a template: {f} register,
// {d} destination, {b} bit, {k} literal, {t} jump target, {c} call target,
// {p} TRIS port. An expected entry is an instruction as the model disassembles
// it, or "=" and the raw word where the model has no instruction.
struct Template {
  const char* source;
  std::vector<const char*> expected;
};

struct CoreCase {
  const char* name;
  const char* processor;
  InstSet family;
  std::map<char, std::vector<uint32_t>> values;
  std::vector<Template> templates;
};

const std::vector<Template> kCommonBitPseudos = {
    {"BC {t}", {"BTFSC 0x3,0x0", "GOTO {t}"}},   {"BDC {t}", {"BTFSC 0x3,0x1", "GOTO {t}"}},
    {"BNC {t}", {"BTFSS 0x3,0x0", "GOTO {t}"}},  {"BNDC {t}", {"BTFSS 0x3,0x1", "GOTO {t}"}},
    {"BNZ {t}", {"BTFSS 0x3,0x2", "GOTO {t}"}},  {"BZ {t}", {"BTFSC 0x3,0x2", "GOTO {t}"}},
    {"B {t}", {"GOTO {t}"}},
    {"CLRC", {"BCF 0x3,0x0"}},   {"CLRDC", {"BCF 0x3,0x1"}},   {"CLRZ", {"BCF 0x3,0x2"}},
    {"SETC", {"BSF 0x3,0x0"}},   {"SETDC", {"BSF 0x3,0x1"}},   {"SETZ", {"BSF 0x3,0x2"}},
    {"SKPC", {"BTFSS 0x3,0x0"}}, {"SKPDC", {"BTFSS 0x3,0x1"}}, {"SKPNC", {"BTFSC 0x3,0x0"}},
    {"SKPNDC", {"BTFSC 0x3,0x1"}}, {"SKPNZ", {"BTFSC 0x3,0x2"}}, {"SKPZ", {"BTFSS 0x3,0x2"}},
    {"ADDCF {f},{d}", {"BTFSC 0x3,0x0", "INCF {f},{d}"}},
    {"ADDDCF {f},{d}", {"BTFSC 0x3,0x1", "INCF {f},{d}"}},
    {"SUBCF {f},{d}", {"BTFSC 0x3,0x0", "DECF {f},{d}"}},
    {"SUBDCF {f},{d}", {"BTFSC 0x3,0x1", "DECF {f},{d}"}},
    {"MOVFW {f}", {"MOVF {f},0x0"}},
    {"TSTF {f}", {"MOVF {f},0x1"}},
    {"NEGF {f},{d}", {"COMF {f},0x1", "INCF {f},{d}"}},
};

const std::vector<Template> kCommonInstructions = {
    {"ADDWF {f},{d}", {"ADDWF {f},{d}"}}, {"ANDWF {f},{d}", {"ANDWF {f},{d}"}},
    {"COMF {f},{d}", {"COMF {f},{d}"}},   {"DECF {f},{d}", {"DECF {f},{d}"}},
    {"DECFSZ {f},{d}", {"DECFSZ {f},{d}"}}, {"INCF {f},{d}", {"INCF {f},{d}"}},
    {"INCFSZ {f},{d}", {"INCFSZ {f},{d}"}}, {"IORWF {f},{d}", {"IORWF {f},{d}"}},
    {"MOVF {f},{d}", {"MOVF {f},{d}"}},   {"RLF {f},{d}", {"RLF {f},{d}"}},
    {"RRF {f},{d}", {"RRF {f},{d}"}},     {"SUBWF {f},{d}", {"SUBWF {f},{d}"}},
    {"SWAPF {f},{d}", {"SWAPF {f},{d}"}}, {"XORWF {f},{d}", {"XORWF {f},{d}"}},
    {"BCF {f},{b}", {"BCF {f},{b}"}},     {"BSF {f},{b}", {"BSF {f},{b}"}},
    {"BTFSC {f},{b}", {"BTFSC {f},{b}"}}, {"BTFSS {f},{b}", {"BTFSS {f},{b}"}},
    {"CLRF {f}", {"CLRF {f}"}},           {"MOVWF {f}", {"MOVWF {f}"}},
    {"ANDLW {k}", {"ANDLW {k}"}},         {"IORLW {k}", {"IORLW {k}"}},
    {"MOVLW {k}", {"MOVLW {k}"}},         {"RETLW {k}", {"RETLW {k}"}},
    {"XORLW {k}", {"XORLW {k}"}},
    {"CLRW", {"CLRW"}}, {"CLRWDT", {"CLRWDT"}}, {"NOP", {"NOP"}}, {"OPTION", {"OPTION"}},
    {"SLEEP", {"SLEEP"}},
    {"TRIS {p}", {"TRIS {p}"}}, {"GOTO {t}", {"GOTO {t}"}}, {"CALL {c}", {"CALL {c}"}},
};

std::vector<Template> Join(std::vector<std::vector<Template>> parts) {
  std::vector<Template> all;
  for (auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

const CoreCase kBase12 = {
    "Base12", "BASE12", Base12,
    {{'f', {0, 0x1F}}, {'d', {0, 1}}, {'b', {0, 7}}, {'k', {0, 0xFF}}, {'t', {0, 0x1FF}},
     {'c', {0, 0xFF}}, {'p', {5, 6, 7, 8, 9}}},
    Join({kCommonInstructions, kCommonBitPseudos,
          {{"HALT", {"=0001"}},
           {"RETURN", {"RETLW 0x0"}},
           {"LGOTO 0", {"BCF 0x3,0x5", "BCF 0x3,0x6", "GOTO 0x0"}},
           {"LGOTO 0x7FF", {"BSF 0x3,0x5", "BSF 0x3,0x6", "GOTO 0x1ff"}},
           {"LCALL 0", {"BCF 0x3,0x5", "BCF 0x3,0x6", "CALL 0x0"}},
           {"LCALL 0x6FF", {"BSF 0x3,0x5", "BSF 0x3,0x6", "CALL 0xff"}}}}),
};

const CoreCase kMid14 = {
    "Mid14", "MID14", Mid14,
    {{'f', {0, 0x7F}}, {'d', {0, 1}}, {'b', {0, 7}}, {'k', {0, 0xFF}}, {'t', {0, 0x7FF}},
     {'c', {0, 0x7FF}}, {'p', {5, 6, 7}}},
    Join({kCommonInstructions, kCommonBitPseudos,
          {{"ADDLW {k}", {"ADDLW {k}"}},
           {"SUBLW {k}", {"SUBLW {k}"}},
           {"RETFIE", {"RETFIE"}},
           {"RETURN", {"RETURN"}},
           {"HALT", {"=0061"}},
           {"SETLAT 0", {"=000C"}},
           {"SETLAT 3", {"=000F"}},
           {"LGOTO 0", {"BCF 0xa,0x3", "BCF 0xa,0x4", "GOTO 0x0"}},
           {"LGOTO 0x1FFF", {"BSF 0xa,0x3", "BSF 0xa,0x4", "GOTO 0x7ff"}},
           {"LCALL 0", {"BCF 0xa,0x3", "BCF 0xa,0x4", "CALL 0x0"}},
           {"LCALL 0x1FFF", {"BSF 0xa,0x3", "BSF 0xa,0x4", "CALL 0x7ff"}}}}),
};

class GeneratedSource : public ::testing::TestWithParam<CoreCase> {};

TEST_P(GeneratedSource, ListedWordsDisassembleToTheStatement) {
  const CoreCase& core = GetParam();
  std::string source = "\tprocessor " + std::string(core.processor) + "\n";
  std::map<int, std::vector<std::string>> expected;
  int line = 1;
  for (const Template& t : core.templates) {
    ForEachCombination(core.values, t.source, [&](const std::map<char, uint32_t>& values) {
      source += "\t" + Substitute(t.source, values, true) + "\n";
      ++line;
      for (const char* e : t.expected) expected[line].push_back(Substitute(e, values, false));
    });
  }
  source += "\tend\n";
  EXPECT_GT(expected.size(), 100u);
  Assembled out = Assemble(source);
  EXPECT_EQ(out.errorFile.find("Error["), std::string::npos) << out.errorFile;
  std::vector<std::string> lines = SplitLines(source);
  for (const auto& [number, instructions] : expected) {
    const std::vector<std::string>& words = out.words[number];
    const std::string& statement = lines[size_t(number - 1)];
    ASSERT_EQ(words.size(), instructions.size()) << statement;
    for (size_t i = 0; i < words.size(); ++i) {
      uint32_t word = uint32_t(std::stoul(words[i], nullptr, 16));
      if (instructions[i][0] == '=') {
        EXPECT_EQ(words[i], instructions[i].substr(1)) << statement;
        continue;
      }
      ASSERT_EQ(isOpcodeValid(word, core.family, 0), 1) << statement << ": " << words[i];
      uint8_t count = 0;
      EXPECT_EQ(Normalized(disasm(0, word, 0, &count, core.family, 0)), instructions[i]) << statement;
    }
  }
}

// Every statement with forward-referenced operands has the same length in both
// passes: no label after it moves (Error 116).
TEST_P(GeneratedSource, ForwardReferencesKeepTheLength) {
  const CoreCase& core = GetParam();
  std::string source = "\tprocessor " + std::string(core.processor) + "\n";
  int label = 0;
  for (const Template& t : core.templates) {
    std::string statement = t.source;
    for (const char* name : {"f", "d", "b", "k", "t", "c", "p"}) {
      std::string key = std::string("{") + name + "}";
      for (size_t at; (at = statement.find(key)) != std::string::npos;)
        statement.replace(at, key.size(), std::string("V_") + name);
    }
    // The fixed operands of the long jumps and SETLAT become forward ones too.
    if (statement.rfind("LGOTO", 0) == 0) statement = "LGOTO V_t";
    if (statement.rfind("LCALL", 0) == 0) statement = "LCALL V_c";
    if (statement.rfind("SETLAT", 0) == 0) statement = "SETLAT V_b";
    source += "\t" + statement + "\nL" + std::to_string(label++) + "\n";
  }
  source += "V_f equ 0x10\nV_d equ 1\nV_b equ 3\nV_k equ 0x42\nV_c equ 0x20\nV_p equ 6\nV_t\n\tend\n";
  Assembled out = Assemble(source);
  EXPECT_EQ(out.errorFile.find("Error["), std::string::npos) << out.errorFile;
}

INSTANTIATE_TEST_SUITE_P(Cores, GeneratedSource, ::testing::Values(kBase12, kMid14),
                         [](const ::testing::TestParamInfo<CoreCase>& info) { return info.param.name; });

// Object mode through the real program: the words and relocations of the first
// section, read with the independent object-file reader.
struct ObjectCase {
  const char* name;
  const char* source;
  const char* words;    // the section's words, in order
  const char* relocs;   // "address:type" per relocation entry
  const char* listed;   // the words as the listing shows them, "?" for the linker's digits
};

const ObjectCase kObjectCases[] = {
    {"Mid14",
     "\tprocessor KM3696A\n\textern ext, reg\n\tcode\n"
     "\tnegf reg,W\n\tlgoto ext\n\tlcall 0x810\n\tcall ext\n\ttris reg\n\tmovlw reg\n"
     "\tmovwf reg\n\tbtfsc reg,3\n\tend\n",
     "0980 0A00 0000 0000 2800 158A 120A 2010 2000 0060 3000 0080 1980",
     "0:10 2:10 4:24 8:2 16:1 18:11 20:4 22:10 24:10",
     "09?? 0A?? ???? ???? 2??? 158A 120A 2010 2??? 006? 30?? 00?? 19??"},
    {"Base12TwoPages",
     "\tprocessor KB189\n\textern ext, reg\n\tcode\n"
     "\tlcall ext\n\ttris reg\n\tnegf reg\n\tgoto ext\n\tend\n",
     "0000 0900 0000 0260 02A0 0A00", "0:24 2:1 4:33 6:10 8:10 10:2",
     "???? 09?? 000? 02?? 02?? 0A??"},
    {"Base12OnePage",
     "\tprocessor KB132\n\textern ext\n\tcode\n\tlgoto ext\n\tend\n", "0A00", "0:2",
     "0A??"},
};

// In a dump without blanks: the text between the quotes after `"key":"`, or the
// list of lists after `"key":`.
std::string JsonField(const std::string& json, const std::string& key) {
  size_t at = json.find("\"" + key + "\":");
  if (at == std::string::npos) return "";
  at += key.size() + 3;
  if (json[at] == '"') return json.substr(at + 1, json.find('"', at + 1) - at - 1);
  return json.substr(at, json.find("]]", at) + 2 - at);
}

class ObjectMode : public ::testing::TestWithParam<ObjectCase> {};

TEST_P(ObjectMode, WordsAndRelocations) {
  const ObjectCase& c = GetParam();
  testkit::TempDir dir;
  testkit::writeFile(dir.file("t.asm"), c.source);
  testkit::RunResult run = testkit::run(testkit::toolPath("brevikwin"), {"/o", "t.asm"}, dir.path());
  ASSERT_EQ(run.status, 0) << testkit::readFile(dir.file("t.ERR"));
  testkit::RunResult dump = testkit::run(
      KV_PYTHON3, {testkit::sourcePath("tests/tools/cofftool.py"), "dump", "t.O"}, dir.path());
  ASSERT_EQ(dump.status, 0) << dump.err;
  std::string section;  // the dump without its layout blanks
  for (char ch : dump.out.substr(dump.out.find("\"sections\"")))
    if (ch != '\n' && ch != ' ') section += ch;
  std::string bytes = JsonField(section, "data");
  std::string words;
  for (size_t i = 0; i + 4 <= bytes.size(); i += 4) {
    std::string word = bytes.substr(i + 2, 2) + bytes.substr(i, 2);
    for (char& ch : word) ch = char(std::toupper(static_cast<unsigned char>(ch)));
    words += (words.empty() ? "" : " ") + word;
  }
  EXPECT_EQ(words, c.words);
  std::string relocs;
  std::istringstream list(JsonField(section, "relocs"));
  for (char ch; list >> ch;) {
    if (ch != '[' || list.peek() == '[') continue;
    long address, symbol, offset, type;
    char comma;
    list >> address >> comma >> symbol >> comma >> offset >> comma >> type;
    relocs += (relocs.empty() ? "" : " ") + std::to_string(address) + ":" + std::to_string(type);
  }
  EXPECT_EQ(relocs, c.relocs);
  std::string listed;
  for (const auto& [line, lineWords] : ListedWords(testkit::readFile(dir.file("t.LST"))))
    for (const std::string& word : lineWords) listed += (listed.empty() ? "" : " ") + word;
  EXPECT_EQ(listed, c.listed);
}

INSTANTIATE_TEST_SUITE_P(Relocations, ObjectMode, ::testing::ValuesIn(kObjectCases),
                         [](const ::testing::TestParamInfo<ObjectCase>& info) { return info.param.name; });

// Object mode without a relocation: the page words follow the device's page count.
class LongJumpObjectMode : public InProcessTest {
 protected:
  void Select(const char* processor) {
    brevik::Run.CoreType = kCoreNone;
    ASSERT_EQ(SelectProcessor(processor), 1);
    Options.ObjectMode = true;
    CurrentSection.Flags = kSectionCodeFlag;
    TakeDiagnostics();
  }
};

TEST_F(LongJumpObjectMode, OnePageDeviceNeedsNoPageWord) {
  Select("KB132");
  EncodeLongJump(0x0A00, "0x10");
  EXPECT_EQ(TakeWords(), "0A10");
  EXPECT_EQ(TakeDiagnostics(), std::vector<std::string>{
                                   "Message[312] Page or Bank selection not needed for this device.  No code generated."});
}

TEST_F(LongJumpObjectMode, TwoAndFourPageDevices) {
  Select("KB189");  // two pages: one page bit
  EncodeLongJump(0x0900, "0x210");
  EXPECT_EQ(TakeWords(), "05A3 0910");
  Select("KM3696A");  // four pages: two page bits
  EncodeLongJump(0x2800, "0x1A00");
  EXPECT_EQ(TakeWords(), "158A 160A 2A00");
  TakeDiagnostics();
}

}  // namespace
}  // namespace brevik
