// The encoders of every core through the real program: annotated sources with
// the expected words and diagnostics on each line, generated sources of every
// mnemonic whose listed words the instruction-set model disassembles back, and
// sources of forward references whose statements keep their length in both
// passes; then the relocations of object files.
#include <cstdio>
#include <functional>

#include "DivuzuroVizeZoveda/mginst.h"
#include "assembler/CoreOps.h"
#include "assembler/ObjFile.h"
#include "assembler/ProcTable.h"
#include "assembler/tests/tables/InProcess.h"
#include "assembler/tests/tables/GeneratedSource.h"
#include "assembler/tests/tables/ListingReader.h"
#include "platform/Text.h"

namespace brevik {
namespace {

struct Assembled {
  int status = -1;
  std::string listing;
  std::string errorFile;
};

// Assembles `source` as t.asm in a fresh folder; `inspect` reads further outputs
// there before the folder goes.
Assembled Assemble(const std::string& source, const std::vector<std::string>& options = {},
                   const std::function<void(const testkit::TempDir&)>& inspect = {}) {
  testkit::TempDir dir;
  testkit::writeFile(dir.file("t.asm"), source);
  std::vector<std::string> args = options;
  args.push_back("t.asm");
  testkit::RunResult run = testkit::run(testkit::toolPath("brevikwin"), args, dir.path());
  Assembled result;
  result.status = run.status;
  result.listing = testkit::readFile(dir.file("t.LST"));
  result.errorFile = testkit::readFile(dir.file("t.ERR"));
  if (inspect) inspect(dir);
  return result;
}

// Annotated fixtures: "; => words ! diagnostic ! diagnostic" on a line.
struct Fixture {
  const char* file;  // below assembler/tests
  std::vector<std::string> options;
  const char* codProcessor = nullptr;  // the processor named in the COD file, when checked
};

class AnnotatedSource : public ::testing::TestWithParam<Fixture> {};

TEST_P(AnnotatedSource, WordsAndDiagnosticsPerLine) {
  const Fixture& fixture = GetParam();
  std::string source = testkit::readFile(testkit::sourcePath(std::string("assembler/tests/") + fixture.file));
  ASSERT_FALSE(source.empty()) << fixture.file;
  std::string codDirectory;  // the COD file's directory 0, as the independent reader prints it
  Assembled out = Assemble(source, fixture.options, [&](const testkit::TempDir& dir) {
    if (!fixture.codProcessor || !testkit::exists(dir.file("t.COD"))) return;
    testkit::RunResult dump = testkit::run(
        KV_PYTHON3, {testkit::sourcePath("tests/tools/codtool.py"), "dump", "t.COD"}, dir.path());
    for (const std::string& line : SplitLines(dump.out))
      if (line.rfind("directory 0 ", 0) == 0) codDirectory = line;
  });
  std::map<int, std::vector<std::string>> words = ListedWords(out.listing);
  std::vector<std::string> lines = SplitLines(source);
  std::map<int, std::vector<std::string>> expectedDiagnostics;
  for (size_t i = 0; i < lines.size(); ++i) {
    int number = int(i + 1);
    size_t semicolon = lines[i].find(';');
    if (semicolon == std::string::npos || semicolon == 0) continue;
    std::string note = lines[i].substr(semicolon + 1);
    std::vector<std::string> parts = AnnotationParts(note);
    if (parts[0].rfind("=>", 0) == 0) {
      EXPECT_EQ(words[number], Tokens(parts[0].substr(2))) << fixture.file << ":" << number;
    }
    for (size_t p = 1; p < parts.size(); ++p) expectedDiagnostics[number].push_back(parts[p]);
  }
  EXPECT_EQ(DiagnosticsByLine(out.errorFile), expectedDiagnostics) << fixture.file << "\n" << out.errorFile;
  // Refused selections leave the name of the last selected processor in the COD file.
  if (fixture.codProcessor) {
    EXPECT_NE(codDirectory.find(std::string(" Processor=\"") + fixture.codProcessor + "\" "),
              std::string::npos)
        << codDirectory;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, AnnotatedSource,
    ::testing::Values(Fixture{"tables/encode12.asm", {}}, Fixture{"tables/encode14.asm", {}},
                      Fixture{"tables/processor.asm", {}, "KM334"},
                      Fixture{"tables/processor-cmdline.asm", {"/pKB132"}},
                      Fixture{"core16/encode16.asm", {}}, Fixture{"core16/core3.asm", {}},
                      Fixture{"core16/enhanced.asm", {}}, Fixture{"core16/extended.asm", {"/y+"}},
                      Fixture{"core16/errata.asm", {}}),
    [](const ::testing::TestParamInfo<Fixture>& info) {
      std::string name = info.param.file;
      name = name.substr(name.find('/') + 1);
      name = name.substr(0, name.find('.'));
      for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      return name;
    });

// Generated sources: every mnemonic and pseudo-instruction of a core with the
// boundary values of its operands. A placeholder "{x}" in a template takes each
// value listed for x. An expected entry is an instruction as the model
// disassembles it ("{@+N}" and "{@-N}" stand for the statement's address plus or
// minus N), or "=" and the raw word where the model has no instruction.
struct Template {
  const char* source;
  std::vector<const char*> expected;
  const char* forward = nullptr;  // the statement with forward operands, where `source` has fixed ones
};

struct CoreCase {
  const char* name;
  const char* processor;
  std::vector<std::string> options;
  InstSet family;
  int extended;     // the model's extended-set flag
  uint32_t origin;  // where the generated code starts; 0 without an ORG
  std::map<char, std::vector<uint32_t>> values;
  // How the forward operand V_x is defined where not "equ" its largest value;
  // V_x alone is a label after the code.
  std::map<char, std::string> forward;
  std::vector<Template> templates;
};

std::vector<Template> Join(std::vector<std::vector<Template>> parts) {
  std::vector<Template> all;
  for (auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Templates whose statement and disassembly read the same.
std::vector<Template> Same(std::vector<const char*> statements) {
  std::vector<Template> all;
  for (const char* s : statements) all.push_back({s, {s}});
  return all;
}

// 12-bit and 14-bit cores. Placeholders: {f} register, {d} destination, {b} bit,
// {k} literal, {t} jump target, {c} call target, {p} TRIS port.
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

// Forward operands of the 12-bit and 14-bit cores: the jump target is a label.
const std::map<char, std::string> kForward12And14 = {{'f', " equ 0x10"}, {'b', " equ 3"}, {'k', " equ 0x42"},
                                                      {'c', " equ 0x20"}, {'p', " equ 6"},  {'t', ""}};

const CoreCase kBase12 = {
    "Base12", "BASE12", {}, Base12, 0, 0,
    {{'f', {0, 0x1F}}, {'d', {0, 1}}, {'b', {0, 7}}, {'k', {0, 0xFF}}, {'t', {0, 0x1FF}},
     {'c', {0, 0xFF}}, {'p', {5, 6, 7, 8, 9}}},
    kForward12And14,
    Join({kCommonInstructions, kCommonBitPseudos,
          {{"HALT", {"=0001"}},
           {"RETURN", {"RETLW 0x0"}},
           {"LGOTO 0", {"BCF 0x3,0x5", "BCF 0x3,0x6", "GOTO 0x0"}, "LGOTO V_t"},
           {"LGOTO 0x7FF", {"BSF 0x3,0x5", "BSF 0x3,0x6", "GOTO 0x1ff"}, "LGOTO V_t"},
           {"LCALL 0", {"BCF 0x3,0x5", "BCF 0x3,0x6", "CALL 0x0"}, "LCALL V_c"},
           {"LCALL 0x6FF", {"BSF 0x3,0x5", "BSF 0x3,0x6", "CALL 0xff"}, "LCALL V_c"}}}),
};

const CoreCase kMid14 = {
    "Mid14", "MID14", {}, Mid14, 0, 0,
    {{'f', {0, 0x7F}}, {'d', {0, 1}}, {'b', {0, 7}}, {'k', {0, 0xFF}}, {'t', {0, 0x7FF}},
     {'c', {0, 0x7FF}}, {'p', {5, 6, 7}}},
    kForward12And14,
    Join({kCommonInstructions, kCommonBitPseudos,
          {{"ADDLW {k}", {"ADDLW {k}"}},
           {"SUBLW {k}", {"SUBLW {k}"}},
           {"RETFIE", {"RETFIE"}},
           {"RETURN", {"RETURN"}},
           {"HALT", {"=0061"}},
           {"SETLAT 0", {"=000C"}, "SETLAT V_b"},
           {"SETLAT 3", {"=000F"}, "SETLAT V_b"},
           {"LGOTO 0", {"BCF 0xa,0x3", "BCF 0xa,0x4", "GOTO 0x0"}, "LGOTO V_t"},
           {"LGOTO 0x1FFF", {"BSF 0xa,0x3", "BSF 0xa,0x4", "GOTO 0x7ff"}, "LGOTO V_t"},
           {"LCALL 0", {"BCF 0xa,0x3", "BCF 0xa,0x4", "CALL 0x0"}, "LCALL V_c"},
           {"LCALL 0x1FFF", {"BSF 0xa,0x3", "BSF 0xa,0x4", "CALL 0x7ff"}, "LCALL V_c"}}}),
};

// The older 16-bit cores.
const std::vector<Template> kOlder16 = Join({
    Same({"CLRWDT", "NOP", "RETFIE", "RETURN", "SLEEP",
          "ADDLW {k}", "ANDLW {k}", "IORLW {k}", "MOVLW {k}", "RETLW {k}", "SUBLW {k}", "XORLW {k}",
          "LCALL {k}", "CPFSEQ {f}", "CPFSGT {f}", "CPFSLT {f}", "TSTFSZ {f}", "MOVWF {f}",
          "ADDWF {f},{d}", "ADDWFC {f},{d}", "ANDWF {f},{d}", "CLRF {f},{d}", "COMF {f},{d}",
          "DAW {f},{d}", "DCFSNZ {f},{d}", "DECF {f},{d}", "DECFSZ {f},{d}", "INCF {f},{d}",
          "INCFSZ {f},{d}", "INFSNZ {f},{d}", "IORWF {f},{d}", "NEGW {f},{d}", "RLCF {f},{d}",
          "RLNCF {f},{d}", "RRCF {f},{d}", "RRNCF {f},{d}", "SETF {f},{d}", "SUBWF {f},{d}",
          "SUBWFB {f},{d}", "SWAPF {f},{d}", "XORWF {f},{d}",
          "BCF {f},{b}", "BSF {f},{b}", "BTFSC {f},{b}", "BTFSS {f},{b}", "BTG {f},{b}",
          "MOVFP {f},{p}", "MOVPF {p},{f}", "TABLRD {s},{t},{f}", "TABLWT {s},{t},{f}",
          "TLRD {s},{f}", "TLWT {s},{f}", "CALL {c}", "GOTO {c}", "MOVLB {m}"}),
    {{"HALT", {"=0001"}}},
});

std::map<char, std::vector<uint32_t>> Older16Values(std::vector<uint32_t> targets) {
  return {{'f', {0, 0xFF}}, {'d', {0, 1}}, {'b', {0, 7}}, {'k', {0, 0xFF}}, {'p', {0, 0x1F}},
          {'s', {0, 1}},    {'t', {0, 1}}, {'m', {0, 0xF}}, {'c', targets}};
}

const CoreCase kCore3 = {"Core3", "KH700A", {}, High16, 0, 0x1000, Older16Values({0, 0x7FF}), {}, kOlder16};

const CoreCase kCore4 = {"Core4", "KH715B", {}, High16, 0, 0x1000, Older16Values({0, 0x1FFF}), {},
                         Join({kOlder16, Same({"MULLW {k}", "MULWF {f}", "MOVLR {m}"})})};

// Register forms of the enhanced core; with the extended set the registers lie
// above the indexed range, and the indexed forms come separately.
const std::vector<Template> kEnhancedRegisters = Same({
    "ADDWF {f},{d},{a}", "ADDWFC {f},{d},{a}", "ANDWF {f},{d},{a}", "COMF {f},{d},{a}",
    "DCFSNZ {f},{d},{a}", "DECF {f},{d},{a}", "DECFSZ {f},{d},{a}", "INCF {f},{d},{a}",
    "INCFSZ {f},{d},{a}", "INFSNZ {f},{d},{a}", "IORWF {f},{d},{a}", "MOVF {f},{d},{a}",
    "RLCF {f},{d},{a}", "RLNCF {f},{d},{a}", "RRCF {f},{d},{a}", "RRNCF {f},{d},{a}",
    "SUBFWB {f},{d},{a}", "SUBWF {f},{d},{a}", "SUBWFB {f},{d},{a}", "SWAPF {f},{d},{a}",
    "XORWF {f},{d},{a}", "CLRF {f},{a}", "CPFSEQ {f},{a}", "CPFSGT {f},{a}", "CPFSLT {f},{a}",
    "MOVWF {f},{a}", "MULWF {f},{a}", "NEGF {f},{a}", "SETF {f},{a}", "TSTFSZ {f},{a}",
    "BCF {f},{b},{a}", "BSF {f},{b},{a}", "BTFSC {f},{b},{a}", "BTFSS {f},{b},{a}",
    "BTG {f},{b},{a}"});

const std::vector<Template> kEnhanced = Join({
    kEnhancedRegisters,
    Same({"CLRWDT", "DAW", "HALT", "NOP", "POP", "PUSH", "RESET", "SLEEP", "TRAP", "TRET",
          "RETFIE {s}", "RETURN {s}", "ADDLW {k}", "ANDLW {k}", "IORLW {k}", "MOVLW {k}",
          "MULLW {k}", "RETLW {k}", "SUBLW {k}", "XORLW {k}", "GOTO {g}", "CALL {g},{s}",
          "LFSR {n},{l}", "MOVFF {x},{y}", "MOVLB {m}"}),
    {{"TBLRD *", {"TBLRD"}}, {"TBLRD *+", {"TBLRDPOSTINC"}}, {"TBLRD *-", {"TBLRDPOSTDEC"}},
     {"TBLRD +*", {"TBLRDPREINC"}}, {"TBLWT *", {"TBLWT"}}, {"TBLWT *+", {"TBLWTPOSTINC"}},
     {"TBLWT *-", {"TBLWTPOSTDEC"}}, {"TBLWT +*", {"TBLWTPREINC"}},
     {"BC $+0x100", {"BC {@+256}"}}, {"BN $-0xFE", {"BN {@-254}"}}, {"BNC $", {"BNC {@+0}"}},
     {"BNN $+2", {"BNN {@+2}"}}, {"BNOV $+0x100", {"BNOV {@+256}"}}, {"BNZ $-0xFE", {"BNZ {@-254}"}},
     {"BOV $+0x10", {"BOV {@+16}"}}, {"BZ $-0x10", {"BZ {@-16}"}},
     {"BRA $+0x800", {"BRA {@+2048}"}}, {"BRA $-0x7FE", {"BRA {@-2046}"}},
     {"RCALL $+0x800", {"RCALL {@+2048}"}}, {"RCALL $-0x7FE", {"RCALL {@-2046}"}}},
});

const std::vector<Template> kExtendedOnly = Join({
    Same({"CALLW", "PUSHL {k}", "ADDFSR {n},{q}", "SUBFSR {n},{q}", "ADDULNK {q}", "SUBULNK {q}",
          "MOVSF [{z}],{y}", "MOVSS [{z}],[{z}]", "ADDWF [{o}],{d}", "CLRF [{o}]", "BSF [{o}],{b}"}),
    {{"EMULEN", {"=0015"}}, {"EMULDIS", {"=0016"}}, {"MOVFX 0", {"=F000"}}, {"MOVFX 0xFFF", {"=FFFF"}}},
});

std::map<char, std::vector<uint32_t>> EnhancedValues(std::vector<uint32_t> registers) {
  return {{'f', registers}, {'a', {0, 1}},      {'d', {0, 1}},     {'b', {0, 7}},
          {'k', {0, 0xFF}}, {'s', {0, 1}},      {'g', {0, 0x5FFE}}, {'n', {0, 2}},
          {'l', {0, 0xFFF}}, {'x', {0, 0xFFF}}, {'y', {0, 0xFFC}},  {'m', {0, 0xF}},
          {'q', {0, 0x3F}}, {'z', {0, 0x7F}},   {'o', {0, 0x5F}}};
}

// A forward GOTO or CALL target is even and inside the program memory.
const std::map<char, std::string> kForwardEnhanced = {{'g', " equ 0x100"}};

const CoreCase kEnhancedPlain = {"Enhanced", "KE2276L", {"/y-"}, Enh16, 0, 0x1000, EnhancedValues({0, 0xFF}),
                                 kForwardEnhanced, kEnhanced};
const CoreCase kEnhancedExtended = {"Extended", "KE2276L", {"/y+"}, Enh16, 1, 0x1000,
                                    EnhancedValues({0x60, 0xFF}), kForwardEnhanced,
                                    Join({kEnhanced, kExtendedOnly})};

// "{@+N}" or "{@-N}": the address plus or minus N.
std::string SubstituteAddress(std::string text, uint32_t address) {
  size_t at = text.find("{@");
  if (at == std::string::npos) return text;
  size_t end = text.find('}', at);
  int32_t delta = std::stoi(text.substr(at + 2, end - at - 2));
  return text.replace(at, end - at + 1, Hex(uint32_t(int32_t(address) + delta), false));
}

// The location of each statement line of the listing, in the listed units.
std::map<int, uint32_t> ListedLocations(const std::string& listing) {
  std::map<int, uint32_t> locations;
  for (const std::string& line : SplitLines(listing)) {
    if (line.size() < 28 || line[27] != ' ' || !std::isxdigit(static_cast<unsigned char>(line[0])))
      continue;
    bool statement = true;
    for (size_t i = 22; statement && i < 27; ++i)
      statement = std::isdigit(static_cast<unsigned char>(line[i])) != 0;
    size_t end = line.find(' ');
    if (statement && end != std::string::npos && end > 0)
      locations[std::stoi(line.substr(22, 5))] = uint32_t(std::stoul(line.substr(0, end), nullptr, 16));
  }
  return locations;
}

// A failing case names its core.
void PrintTo(const CoreCase& core, std::ostream* out) { *out << core.name; }

class GeneratedSource : public ::testing::TestWithParam<CoreCase> {};

TEST_P(GeneratedSource, ListedWordsDisassembleToTheStatement) {
  const CoreCase& core = GetParam();
  std::string source = "\tprocessor " + std::string(core.processor) + "\n";
  int line = 1;
  if (core.origin) {
    source += "\torg " + Hex(core.origin, true) + "\n";
    ++line;
  }
  std::map<int, std::vector<std::string>> expected;
  for (const Template& t : core.templates) {
    ForEachCombination(core.values, t.source, [&](const std::map<char, uint32_t>& values) {
      source += "\t" + Substitute(t.source, values, true) + "\n";
      ++line;
      for (const char* e : t.expected) expected[line].push_back(Substitute(e, values, false));
    });
  }
  source += "\tend\n";
  EXPECT_GT(expected.size(), 100u);
  Assembled out = Assemble(source, core.options);
  EXPECT_EQ(out.errorFile.find("Error["), std::string::npos) << out.errorFile;
  std::map<int, std::vector<std::string>> words = ListedWords(out.listing);
  std::map<int, uint32_t> locations = ListedLocations(out.listing);
  std::vector<std::string> lines = SplitLines(source);
  for (const auto& [number, instructions] : expected) {
    const std::vector<std::string>& listed = words[number];
    const std::string& statement = lines[size_t(number - 1)];
    uint32_t address = locations[number];
    size_t w = 0;
    for (const std::string& instruction : instructions) {
      ASSERT_LT(w, listed.size()) << statement;
      if (instruction[0] == '=') {
        EXPECT_EQ(listed[w++], instruction.substr(1)) << statement;
        continue;
      }
      uint32_t word = uint32_t(std::stoul(listed[w], nullptr, 16));
      uint32_t next = w + 1 < listed.size() ? uint32_t(std::stoul(listed[w + 1], nullptr, 16)) : 0;
      ASSERT_EQ(isOpcodeValid(word, core.family, core.extended), 1) << statement << ": " << listed[w];
      uint8_t count = 0;
      std::string text = Normalized(disasm(address, word, next, &count, core.family, core.extended));
      EXPECT_EQ(text, SubstituteAddress(instruction, address)) << statement;
      w += count == 2 ? 2 : 1;
    }
    EXPECT_EQ(w, listed.size()) << statement;
  }
}

// Every statement with forward-referenced operands has the same length in both
// passes: no label after it moves (Error 116).
TEST_P(GeneratedSource, ForwardReferencesKeepTheLength) {
  const CoreCase& core = GetParam();
  std::string source = "\tprocessor " + std::string(core.processor) + "\n";
  int label = 0;
  for (const Template& t : core.templates) {
    std::string statement = t.forward ? t.forward : t.source;
    for (const auto& [name, values] : core.values) {
      std::string key = std::string("{") + name + "}";
      for (size_t at; (at = statement.find(key)) != std::string::npos;)
        statement.replace(at, key.size(), std::string("V_") + name);
    }
    source += "\t" + statement + "\nL" + std::to_string(label++) + "\n";
  }
  // Values every form accepts, defined after their use.
  for (const auto& [name, values] : core.values) {
    auto definition = core.forward.find(name);
    source += std::string("V_") + name +
              (definition != core.forward.end() ? definition->second : " equ " + Hex(values.back(), true)) + "\n";
  }
  source += "\tend\n";
  Assembled out = Assemble(source, core.options);
  EXPECT_EQ(out.errorFile.find("Error["), std::string::npos) << out.errorFile;
}

INSTANTIATE_TEST_SUITE_P(Cores, GeneratedSource,
                         ::testing::Values(kBase12, kMid14, kCore3, kCore4, kEnhancedPlain, kEnhancedExtended),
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
  testkit::RunResult dump;
  Assembled out = Assemble(c.source, {"/o"}, [&](const testkit::TempDir& dir) {
    dump = testkit::run(KV_PYTHON3, {testkit::sourcePath("tests/tools/cofftool.py"), "dump", "t.O"}, dir.path());
  });
  ASSERT_EQ(out.status, 0) << out.errorFile;
  ASSERT_EQ(dump.status, 0) << dump.err;
  std::string section;  // the dump without its layout blanks
  for (char ch : dump.out.substr(dump.out.find("\"sections\"")))
    if (ch != '\n' && ch != ' ') section += ch;
  std::string bytes = JsonField(section, "data");
  std::string words;
  for (size_t i = 0; i + 4 <= bytes.size(); i += 4) {
    std::string word = platform::upperCase(bytes.substr(i + 2, 2) + bytes.substr(i, 2));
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
  for (const auto& [line, lineWords] : ListedWords(out.listing))
    for (const std::string& word : lineWords) listed += (listed.empty() ? "" : " ") + word;
  EXPECT_EQ(listed, c.listed);
}

INSTANTIATE_TEST_SUITE_P(Relocations, ObjectMode, ::testing::ValuesIn(kObjectCases),
                         [](const ::testing::TestParamInfo<ObjectCase>& info) { return info.param.name; });

// Object mode of the enhanced core: each operand leaves its relocation, and the
// two-word instructions a second one on their second word.
TEST(Object16, RelocationsOfTheEnhancedForms) {
  std::string relocations;  // one line per relocation: "vaddr symbol-name offset type"
  Assembled out = Assemble(
      "\tprocessor KE2276L\n"
      "\textern ext\n"
      "prog\tcode\n"
      "\tgoto\text\n"
      "\tcall\text+2,1\n"
      "\tlfsr\t1,ext\n"
      "\tscnstart_lfsr 2,prog\n"
      "\tscnend_lfsr 0,prog\n"
      "\tmovff\text,ext+1\n"
      "\tbra\text\n"
      "\tbz\text\n"
      "\taddwf\text,W\n"
      "\tmovlb\text\n"
      "\tend\n",
      {"/o"}, [&](const testkit::TempDir& dir) {
        if (!testkit::exists(dir.file("t.O"))) return;
        const char* script =
            "import json,subprocess,sys\n"
            "d=json.loads(subprocess.run([sys.executable,sys.argv[1],'dump','t.O'],"
            "capture_output=True,text=True).stdout)\n"
            "names={s['index']:s['name'] for s in d['symbols']}\n"
            "for s in d['sections']:\n"
            "  for r in s['relocs']: print(r[0],names.get(r[1],r[1]),r[2],r[3])\n";
        relocations =
            testkit::run(KV_PYTHON3, {"-c", script, testkit::sourcePath("tests/tools/cofftool.py")}, dir.path())
                .out;
      });
  EXPECT_EQ(out.errorFile, "");
  EXPECT_EQ(relocations,
            "0 ext 0 2\n2 ext 0 14\n"           // GOTO, CALL2
            "4 ext 2 1\n6 ext 2 14\n"           // CALL, CALL2
            "8 ext 0 17\n10 ext 0 18\n"         // LFSR1, LFSR2
            "12 .prog 0 17\n14 .prog 0 18\n"    // section start
            "16 .prog 0 31\n18 .prog 0 32\n"    // section end
            "20 ext 0 15\n22 ext 1 16\n"        // FF1, FF2
            "24 ext 0 19\n26 ext 0 20\n"        // BRA, CONDBRA
            "28 ext 0 10\n28 ext 0 22\n"        // F, ACCESS
            "30 ext 0 13\n");                   // MOVLB
}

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
