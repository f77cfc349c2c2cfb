// The encoders of the older 16-bit cores and of the enhanced core through the
// real program: annotated sources with the expected words and diagnostics on
// each line, generated sources of every mnemonic whose listed words the
// instruction-set model disassembles back to the statement, and the relocations
// of an object file.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "DivuzuroVizeZoveda/mginst.h"
#include "assembler/tests/tables/GeneratedSource.h"
#include "assembler/tests/tables/ListingReader.h"
#include "tests/support/TestKit.h"

namespace brevik {
namespace {

// The outputs of one brevikwin run; `status` keeps -1 until the run result is copied in.
struct Assembled {
  int status = -1;
  std::string listing;
  std::string errorFile;
  std::string dump;  // the object file's relocations, in object mode
};

// Writes `source` as t.asm in a temporary folder and runs brevikwin there with `options` followed
// by the file name. It reads the listing, the error file and, when an object file was written, its
// relocations, all before `dir` goes out of scope at the return.
Assembled Assemble(const std::string& source, const std::vector<std::string>& options = {}) {
  testkit::TempDir dir;
  testkit::writeFile(dir.file("t.asm"), source);
  std::vector<std::string> args = options;
  args.push_back("t.asm");
  testkit::RunResult run = testkit::run(testkit::toolPath("brevikwin"), args, dir.path());
  Assembled result;
  result.status = run.status;
  result.listing = testkit::readFile(dir.file("t.LST"));
  result.errorFile = testkit::readFile(dir.file("t.ERR"));
  // `dump` stays empty when no object file was written.
  if (testkit::exists(dir.file("t.O"))) {
    // One line per relocation: "vaddr symbol-name offset type".
    const char* script =
        "import json,subprocess,sys\n"
        "d=json.loads(subprocess.run([sys.executable,sys.argv[1],'dump','t.O'],"
        "capture_output=True,text=True).stdout)\n"
        "names={s['index']:s['name'] for s in d['symbols']}\n"
        "for s in d['sections']:\n"
        "  for r in s['relocs']: print(r[0],names.get(r[1],r[1]),r[2],r[3])\n";
    // The script gets cofftool.py as sys.argv[1] and opens 't.O' by relative name, which is why it
    // runs in dir.path(). A relocation whose symbol index has no entry in the symbol table prints
    // the bare index.
    result.dump = testkit::run(KV_PYTHON3, {"-c", script, testkit::sourcePath("tests/tools/cofftool.py")},
                               dir.path())
                      .out;
  }
  return result;
}

// Annotated fixtures: "; => words ! diagnostic ! diagnostic" on a line.
struct Fixture {
  const char* file;
  std::vector<std::string> options;
};

class Annotated16 : public ::testing::TestWithParam<Fixture> {};

// Each line holding "; =>" names the words the listing must show for it and, after each "!", a
// diagnostic. The diagnostics of the whole file are compared as one map, so a line without an
// annotation must draw none.
TEST_P(Annotated16, WordsAndDiagnosticsPerLine) {
  const Fixture& fixture = GetParam();
  std::string source =
      testkit::readFile(testkit::sourcePath(std::string("assembler/tests/core16/") + fixture.file));
  ASSERT_FALSE(source.empty()) << fixture.file;
  Assembled out = Assemble(source, fixture.options);
  // Keyed by source line number. Indexing a line the listing does not show yields an empty list,
  // so an annotation with no words expects that the line emits nothing.
  std::map<int, std::vector<std::string>> words = ListedWords(out.listing);
  std::vector<std::string> lines = SplitLines(source);
  std::map<int, std::vector<std::string>> expectedDiagnostics;
  for (size_t i = 0; i < lines.size(); ++i) {
    int number = int(i + 1);
    // A plain ';' comment without the arrow is skipped like code, and then any diagnostic it draws
    // fails the map comparison below.
    size_t note = lines[i].find("; =>");
    if (note == std::string::npos) continue;
    // Skipping the four characters of "; =>" leaves the words and the "!"-separated diagnostics;
    // parts[0] holds the words.
    std::string text = lines[i].substr(note + 4);
    std::vector<std::string> parts = AnnotationParts(text);
    EXPECT_EQ(words[number], Tokens(parts[0])) << fixture.file << ":" << number;
    for (size_t p = 1; p < parts.size(); ++p) expectedDiagnostics[number].push_back(parts[p]);
  }
  EXPECT_EQ(DiagnosticsByLine(out.errorFile), expectedDiagnostics) << fixture.file << "\n" << out.errorFile;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, Annotated16,
                         ::testing::Values(Fixture{"encode16.asm", {}}, Fixture{"core3.asm", {}},
                                           Fixture{"enhanced.asm", {}}, Fixture{"extended.asm", {"/y+"}},
                                           Fixture{"errata.asm", {}}),
                         [](const ::testing::TestParamInfo<Fixture>& info) {
                           // The test name is the file name up to its first dot, so "encode16.asm"
                           // becomes "encode16".
                           std::string name = info.param.file;
                           return name.substr(0, name.find('.'));
                         });

// Generated sources: every mnemonic of a core with the boundary values of its
// operands. A placeholder "{x}" in a template takes each value listed for x. An
// expected entry is an instruction as the model disassembles it ("{@+N}" and
// "{@-N}" stand for the statement's byte address plus or minus N), or "=" and
// the raw word where the model has no instruction.
struct Template {
  const char* source;
  std::vector<const char*> expected;
};

// `family` and `extended` go unchanged to the model's isOpcodeValid and disasm. `values` lists,
// per placeholder letter, the operand values that every template using that letter is expanded
// with.
struct CoreCase {
  const char* name;
  const char* processor;
  std::vector<std::string> options;
  InstSet family;
  int extended;
  std::map<char, std::vector<uint32_t>> values;
  std::vector<Template> templates;
};

// Concatenates the parts in order; that order fixes the line order of the generated source.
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

// HALT has no instruction in the model, so its expected entry is the raw listed word 0001.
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

const std::map<char, std::vector<uint32_t>> kOlder16Values = {
    {'f', {0, 0xFF}}, {'d', {0, 1}}, {'b', {0, 7}}, {'k', {0, 0xFF}}, {'p', {0, 0x1F}},
    {'s', {0, 1}},    {'t', {0, 1}}, {'m', {0, 0xF}}};

// Takes `values` by value, so the shared kOlder16Values stays untouched and each core gets its own
// call-target range under `name`.
std::map<char, std::vector<uint32_t>> WithTarget(std::map<char, std::vector<uint32_t>> values,
                                                 char name, std::vector<uint32_t> targets) {
  values[name] = std::move(targets);
  return values;
}

// Core3 and Core4 share every template and value except the call-target range (0x7FF against
// 0x1FFF) and Core4's three extra mnemonics.
const CoreCase kCore3 = {"Core3", "KH700A", {}, High16, 0,
                         WithTarget(kOlder16Values, 'c', {0, 0x7FF}), kOlder16};

const CoreCase kCore4 = {"Core4", "KH715B", {}, High16, 0,
                         WithTarget(kOlder16Values, 'c', {0, 0x1FFF}),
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

// Branches are written relative to "$" so the expected target can be rebuilt from the statement's
// listed address. For example, "BZ $-0x10" listed at 0x1010 must disassemble to BZ 0x1000.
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

// Forms the model cannot disassemble are checked as raw words: EMULEN must list 0015, and MOVFX
// 0xFFF must list FFFF.
const std::vector<Template> kExtendedOnly = Join({
    Same({"CALLW", "PUSHL {k}", "ADDFSR {n},{q}", "SUBFSR {n},{q}", "ADDULNK {q}", "SUBULNK {q}",
          "MOVSF [{z}],{y}", "MOVSS [{z}],[{z}]", "ADDWF [{o}],{d}", "CLRF [{o}]", "BSF [{o}],{b}"}),
    {{"EMULEN", {"=0015"}}, {"EMULDIS", {"=0016"}}, {"MOVFX 0", {"=F000"}}, {"MOVFX 0xFFF", {"=FFFF"}}},
});

// Each letter gets its low and its high value; only the register range `f` differs between the
// plain and the extended set.
std::map<char, std::vector<uint32_t>> EnhancedValues(std::vector<uint32_t> registers) {
  return {{'f', registers}, {'a', {0, 1}},      {'d', {0, 1}},     {'b', {0, 7}},
          {'k', {0, 0xFF}}, {'s', {0, 1}},      {'g', {0, 0x5FFE}}, {'n', {0, 2}},
          {'l', {0, 0xFFF}}, {'x', {0, 0xFFF}}, {'y', {0, 0xFFC}},  {'m', {0, 0xF}},
          {'q', {0, 0x3F}}, {'z', {0, 0x7F}},   {'o', {0, 0x5F}}};
}

const CoreCase kEnhancedPlain = {"Enhanced", "KE2276L", {"/y-"}, Enh16, 0, EnhancedValues({0, 0xFF}),
                                 kEnhanced};
// The same processor with /y+ and the model's extended flag 1. Registers start at 0x60, leaving
// the lower range to the indexed forms of kExtendedOnly.
const CoreCase kEnhancedExtended = {"Extended", "KE2276L", {"/y+"}, Enh16, 1,
                                    EnhancedValues({0x60, 0xFF}), Join({kEnhanced, kExtendedOnly})};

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
    // A statement line starts with a hex digit, is at least 28 characters long and has a blank in
    // column 27. Columns 22 to 26 must then be all digits, holding the source line number.
    if (line.size() < 28 || line[27] != ' ' || !std::isxdigit(static_cast<unsigned char>(line[0])))
      continue;
    bool statement = true;
    for (size_t i = 22; statement && i < 27; ++i)
      statement = std::isdigit(static_cast<unsigned char>(line[i])) != 0;
    size_t end = line.find(' ');
    // The location is the hex text before the first blank: "001000" with "00005" in columns 22 to
    // 26 gives locations[5] = 0x1000. A later line with the same number overwrites the earlier
    // one.
    if (statement && end != std::string::npos && end > 0)
      locations[std::stoi(line.substr(22, 5))] = uint32_t(std::stoul(line.substr(0, end), nullptr, 16));
  }
  return locations;
}

class Generated16 : public ::testing::TestWithParam<CoreCase> {};

// Each expanded statement goes on its own source line, and its expected entries are filed under
// that line number. This lets the listing's words and locations be matched line by line with what
// the model decodes.
TEST_P(Generated16, ListedWordsDisassembleToTheStatement) {
  const CoreCase& core = GetParam();
  std::string source = "\tprocessor " + std::string(core.processor) + "\n\torg 0x1000\n";
  std::map<int, std::vector<std::string>> expected;
  int line = 2;
  for (const Template& t : core.templates) {
    ForEachCombination(core.values, t.source, [&](const std::map<char, uint32_t>& values) {
      source += "\t" + Substitute(t.source, values, true) + "\n";
      ++line;
      for (const char* e : t.expected) expected[line].push_back(Substitute(e, values, false));
    });
  }
  source += "\tend\n";
  // Guards the expansion itself: with few or no expected lines, every check below would pass
  // trivially.
  EXPECT_GT(expected.size(), 100u);
  Assembled out = Assemble(source, core.options);
  // Only errors fail the run; warnings and messages in the error file are allowed.
  EXPECT_EQ(out.errorFile.find("Error["), std::string::npos) << out.errorFile;
  std::map<int, std::vector<std::string>> words = ListedWords(out.listing);
  std::map<int, uint32_t> locations = ListedLocations(out.listing);
  std::vector<std::string> lines = SplitLines(source);
  for (const auto& [number, instructions] : expected) {
    const std::vector<std::string>& listed = words[number];
    const std::string& statement = lines[size_t(number - 1)];
    // A line missing from the listing reads as address 0 here.
    uint32_t address = locations[number];
    size_t w = 0;
    for (const std::string& instruction : instructions) {
      // Fatal, so that listed[w] is never read past the end when a line lists fewer words than
      // expected.
      ASSERT_LT(w, listed.size()) << statement;
      if (instruction[0] == '=') {
        EXPECT_EQ(listed[w++], instruction.substr(1)) << statement;
        continue;
      }
      uint32_t word = uint32_t(std::stoul(listed[w], nullptr, 16));
      // The following listed word, or 0 on the last one, lets disasm decode a two-word
      // instruction.
      uint32_t next = w + 1 < listed.size() ? uint32_t(std::stoul(listed[w + 1], nullptr, 16)) : 0;
      ASSERT_EQ(isOpcodeValid(word, core.family, core.extended), 1) << statement << ": " << listed[w];
      uint8_t count = 0;
      std::string text = Normalized(disasm(address, word, next, &count, core.family, core.extended));
      EXPECT_EQ(text, SubstituteAddress(instruction, address)) << statement;
      // A two-word instruction consumed `next` as well, so both words advance, and the next
      // expected entry starts after them.
      w += count == 2 ? 2 : 1;
    }
    // Every listed word must be consumed, so an extra word the expectations do not name fails.
    EXPECT_EQ(w, listed.size()) << statement;
  }
}

// Every statement with forward-referenced operands has the same length in both
// passes: no label after it moves (Error 116).
TEST_P(Generated16, ForwardReferencesKeepTheLength) {
  const CoreCase& core = GetParam();
  std::string source = "\tprocessor " + std::string(core.processor) + "\n";
  int label = 0;
  for (const Template& t : core.templates) {
    std::string statement = t.source;
    for (const auto& [name, values] : core.values) {
      std::string key = std::string("{") + name + "}";
      for (size_t at; (at = statement.find(key)) != std::string::npos;)
        statement.replace(at, key.size(), std::string("V_") + name);
    }
    source += "\t" + statement + "\nL" + std::to_string(label++) + "\n";
  }
  // Values every form accepts, defined after their use.
  for (const auto& [name, values] : core.values)
    source += std::string("V_") + name + " equ " + Hex(values.back() == 0x5FFE ? 0x100 : values.back(), true) + "\n";
  source += "\tend\n";
  Assembled out = Assemble(source, core.options);
  EXPECT_EQ(out.errorFile.find("Error["), std::string::npos) << out.errorFile;
}

INSTANTIATE_TEST_SUITE_P(Cores, Generated16,
                         ::testing::Values(kCore3, kCore4, kEnhancedPlain, kEnhancedExtended),
                         [](const ::testing::TestParamInfo<CoreCase>& info) { return info.param.name; });

// Object mode: each operand leaves its relocation, and the two-word instructions
// a second one on their second word.
TEST(Object16, RelocationsOfTheEnhancedForms) {
  // Relocation addresses count bytes, two per word: goto ext occupies 0 and 2, so call starts at
  // 4. call ext+2,1 carries the offset 2 on both words, movff ext,ext+1 carries the offsets 0 and
  // 1, and addwf ext,W gives two relocations at the same address, 28.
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
      {"/o"});
  // The error file must be empty: unlike the generated tests, warnings fail here too.
  EXPECT_EQ(out.errorFile, "");
  EXPECT_EQ(out.dump,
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

}  // namespace
}  // namespace brevik
