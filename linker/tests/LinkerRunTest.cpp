// Front-end messages of the real program: each case builds its inputs, runs
// tolvane on a command file and compares what it prints.
#include <gtest/gtest.h>

#include "linker/tests/LinkFixture.h"

namespace {

using namespace linktest;

// A link that passes the front end with no CODEPAGE declared: the table of two
// bytes, doubled on the 14-bit core, finds no room.
const std::string kFrontEndDone =
    "section '.cinit' can not fit the section. Section '.cinit' length=0x00000004";

// Has one 2-byte code section and no symbols, so module() adds its "local" symbol.
std::string code(uint32_t proc, uint32_t flags = 0) { return module(proc, flags, {{".code", kCode, 2}}, {}); }

// Each case ends at the first error. The unsupported code 0x7777 shows which file was opened:
// main.o in the case folder wins over lib/main.o. A library present only in the case folder is not
// found, and a backslash path is reported as written. A generic module and a specific one pass the
// front end. Two devices of one family disagree, and mixing extended and non-extended modules
// fails in either order.
TEST(LinkerRun, InputsAndProcessor) {
  checkFailures({
      {"ObjectInCurrentDirectoryWins",
       {{"main.o", code(0x7777)}, {"lib/main.o", code(kKM310)}},
       "LIBPATH lib\nFILES main.o\n",
       "Unsupported processor type in file './main.o'"},
      {"ObjectFoundOnLibPath", {{"lib/main.o", code(0x7777)}}, "LIBPATH lib/\nFILES main.o\n",
       "Unsupported processor type in file 'lib/main.o'"},
      {"LibraryOnlyInCurrentDirectory", {{"a.o", code(kKM310)}, {"only.lib", code(kKM310)}},
       "FILES a.o only.lib\n", "could not find file 'only.lib'."},
      {"LibrariesWithoutObjects", {}, "FILES x.lib\n", "no input object files specified."},
      {"BackslashOpensAsSlash", {{"sub/x.o", code(0x7777)}}, "FILES sub\\x.o\n",
       "Unsupported processor type in file 'sub\\x.o'"},
      {"ObjectNowhere", {}, "FILES sub/x.o\n", "could not find file 'sub/x.o'."},
      {"GenericThenSpecific", {{"a.o", code(kKM310, kGeneric)}, {"b.o", code(kKM313)}}, "FILES a.o b.o\n",
       kFrontEndDone},
      {"UpperBitsOfTheCodeAreIgnored", {{"a.o", code(0x12340000 | kKM310)}, {"b.o", code(kKM310)}},
       "FILES a.o b.o\n", kFrontEndDone},
      {"TwoDevicesOfOneFamily", {{"a.o", code(kKM310)}, {"b.o", code(kKM313)}}, "FILES a.o b.o\n",
       "processor types do not agree across all input files."},
      {"GenericOfAnotherFamily", {{"a.o", code(kKB120, kGeneric)}, {"b.o", code(kKM313)}},
       "FILES a.o b.o\n", "processor types do not agree across all input files."},
      {"UnsupportedAfterTheSpecific", {{"a.o", code(kKM310)}, {"b.o", code(0x7777, kGeneric)}},
       "FILES a.o b.o\n", "Unsupported processor type in file './b.o'"},
      {"OneExtendedModule", {{"a.o", code(kKM310)}, {"b.o", code(kKM310, kExtended)}}, "FILES a.o b.o\n",
       "mixing extended and non-extended mode modules not allowed."},
      {"ExtendedFirst", {{"a.o", code(kKM310, kExtended)}, {"b.o", code(kKM310)}}, "FILES a.o b.o\n",
       "mixing extended and non-extended mode modules not allowed."},
  });
}

// Two sections at address 0x2007 in different modules are reported with the later module first,
// then the earlier one. Two modules each holding a .config section pass the configuration check
// and fail only at the absolute-section check.
TEST(LinkerRun, ConfigurationSettings) {
  auto config = [](std::vector<Sec> secs, std::vector<Sym> syms = {}) {
    return module(kKM310, 0, secs, syms);
  };
  const std::string both =
      "') cannot be used with either Korvid Veltic's #pragma config directive or Brevik's CONFIG "
      "directive (found in '";
  checkFailures({
      {"SameAddressTwice",
       {{"a.o", config({{".config_2007", kRomData | kAbs, 2, 0x2007}})},
        {"b.o", config({{".config_x", kRomData | kAbs, 2, 0x2007}})}},
       "FILES a.o b.o\n",
       "Configuration settings have been specified for address 0x00002007 in more than one object "
       "module.  Found in './b.o', previously found in './a.o'"},
      {"WordAndAddressInOneModule",
       {{"a.o", config({{".config", kRomData | kAbs, 2, 0x2007}, {".config_", kRomData | kAbs, 2, 0x2008}})}},
       "FILES a.o\n", "Brevik's __CONFIG directive (found in './a.o" + both + "./a.o')"},
      {"TwoDeclarations", {{"a.o", config({}, {{"_configuration", -1}})}, {"b.o", config({}, {{"_configuration", 0}})}},
       "FILES a.o b.o\n",
       "The _CONFIG_DECL macro can only be specified in one module.  Found in './b.o', previously "
       "found in './a.o'"},
      {"DeclarationAndWord",
       {{"a.o", config({{".config", kRomData | kAbs, 2, 0x2007}}, {{"_configuration", -1}})}},
       "FILES a.o\n",
       "The _CONFIG_DECL macro (found in './a.o') cannot be used with Brevik's __CONFIG directive "
       "(found in './a.o')"},
      {"DeclarationAndAddress",
       {{"a.o", config({}, {{"_configuration", -1}})}, {"b.o", config({{".config_1", kRomData | kAbs, 2, 1}})}},
       "FILES a.o b.o\n", "The _CONFIG_DECL macro (found in './a.o" + both + "./b.o')"},
      {"FirstCombinationWins",
       {{"a.o", config({{".config", kRomData | kAbs, 2, 0}})},
        {"b.o", config({{".config_1", kRomData | kAbs, 2, 1}}, {{"_configuration", -1}})}},
       "FILES a.o b.o\n", "Brevik's __CONFIG directive (found in './a.o" + both + "./b.o')"},
      {"TwoWordSectionsPassThisCheck",
       {{"a.o", config({{".config", kRomData | kAbs, 2, 0}, {".configx", kRomData, 2}})},
        {"b.o", config({{".config", kRomData | kAbs, 2, 0}})}},
       "FILES a.o b.o\n",
       "section '.config' type is non-overlay and absolute but occurs in more than one input file."},
  });
}

TEST(LinkerRun, SectionAttributes) {
  auto one = [](Sec s) { return module(kKM310, 0, {s}, {}); };
  checkFailures({
      {"UnknownKind", {{"a.o", one({"odd", 0, 0})}}, "FILES a.o\n",
       "unknown section type for 'odd' in file './a.o'."},
      {"NoName", {{"a.o", module(kKM310, 0, {{"s", kBss, 2}, {"\\u0000ab", kBss, 1}}, {})}}, "FILES a.o\n",
       "section number 2 in file './a.o' has no name."},
      {"Overlay", {{"a.o", one({"s", kBss, 2})}, {"b.o", one({"s", kBss | kOverlay, 2})}}, "FILES a.o b.o\n",
       "section overlay types for 's' do not match across input files."},
      {"Absolute", {{"a.o", one({"s", kBss, 2})}, {"b.o", one({"s", kBss | kAbs, 2})}}, "FILES a.o b.o\n",
       "section absolute types for 's' do not match across input files."},
      {"AbsoluteStarts",
       {{"a.o", one({"s", kBss | kAbs, 2, 0x20})}, {"b.o", one({"s", kBss | kAbs, 2, 0x30})}},
       "FILES a.o b.o\n",
       "starting addresses for absolute overlay section 's' do not match across all input files."},
      {"Kind", {{"a.o", one({"s", kCode, 2})}, {"b.o", one({"s", kData, 2})}}, "FILES a.o b.o\n",
       "section types for 's' do not match across input files."},
      {"NoKindLater", {{"a.o", one({"s", kCode, 2})}, {"b.o", one({"s", 0, 2})}}, "FILES a.o b.o\n",
       "section types for 's' do not match across input files."},
      {"Shared", {{"a.o", one({"s", kBss, 2})}, {"b.o", one({"s", kBss | kShared, 2})}}, "FILES a.o b.o\n",
       "section share types for 's' do not match across input files."},
      {"Access", {{"a.o", one({"s", kBss | kAccess, 2})}, {"b.o", one({"s", kBss, 2})}}, "FILES a.o b.o\n",
       "section access types for 's' do not match across input files."},
      {"AbsoluteInTwoModules",
       {{"a.o", one({"s", kBss | kAbs, 2, 0x20})}, {"b.o", one({"s", kBss | kAbs, 2, 0x20})}},
       "FILES a.o b.o\n",
       "section 's' type is non-overlay and absolute but occurs in more than one input file."},
  });
}

TEST(LinkerRun, SectionDirectives) {
  const std::string regions = "CODEPAGE NAME=page START=0 END=0x1FF\nDATABANK NAME=gpr START=0x20 END=0x7F\n";
  auto obj = module(kKM310, 0,
                    {{".code", kCode, 2}, {".idata", kData, 2}, {".udata", kBss, 2}, {".rom", kRomData, 2},
                     {".act", kActRec, 2}},
                    {});
  auto scn = [&](std::string line) { return "FILES a.o\n" + regions + line + "\n"; };
  const std::string tail = " memory attribute specified in the linker command file.";
  checkFailures({
      {"CodeInRam", {{"a.o", obj}}, scn("SECTION NAME=.code RAM=gpr"),
       "section '.code' contains code and can not have a 'RAM'" + tail},
      {"IdataInRom", {{"a.o", obj}}, scn("SECTION NAME=.idata ROM=page"),
       "section '.idata' contains initialized data and can not have a 'ROM'" + tail},
      {"UdataInRom", {{"a.o", obj}}, scn("SECTION NAME=.udata ROM=page"),
       "section '.udata' contains uninitialized data and can not have a 'ROM'" + tail},
      {"RomDataInRam", {{"a.o", obj}}, scn("SECTION NAME=.rom RAM=gpr"),
       "section '.rom' contains initialized rom data and can not have a 'RAM'" + tail},
      {"Suitable", {{"a.o", obj}},
       scn("SECTION NAME=.code ROM=page\nSECTION NAME=.udata RAM=gpr\nSECTION NAME=.act ROM=page RAM=gpr\n"
           "SECTION NAME=.nowhere ROM=page"),
       "unknown section type for section '.act'."},
  });
}

TEST(LinkerRun, ExternalSymbols) {
  auto defs = [](std::vector<Sym> syms) { return module(kKM310, 0, {{".code", kCode, 2}}, syms); };
  checkFailures({
      {"ModuleDefinesCinit", {{"a.o", defs({{"_cinit", 1}})}}, "FILES a.o\n",
       "symbol '_cinit' has multiple definitions."},
      {"StackWithDirective", {{"a.o", defs({{"_stack", 1}})}},
       "FILES a.o\nDATABANK NAME=gpr START=0x20 END=0x7F\nSTACK SIZE=0x10 RAM=gpr\n",
       "symbol '_stack' has multiple definitions."},
      {"StackWithoutDirective", {{"a.o", defs({{"_stack", 1}, {"_stksize", 1}})}}, "FILES a.o\n", kFrontEndDone},
      {"DefinedTwice", {{"a.o", defs({{"twice", 1}})}, {"b.o", defs({{"twice", 1}})}}, "FILES a.o b.o\n",
       "symbol 'twice' has multiple definitions."},
      // The repeat met first in module order is told, not the first in name order.
      {"FirstRepeatInModuleOrder",
       {{"a.o", defs({{"zeta", 1}, {"alpha", 1}})}, {"b.o", defs({{"zeta", 1}})}, {"c.o", defs({{"alpha", 1}})}},
       "FILES a.o b.o c.o\n", "symbol 'zeta' has multiple definitions."},
      {"ReferencesToLinkerSymbolsAndSections", {{"a.o", defs({{"_cinit", 0}, {".foo", 0}})}}, "FILES a.o\n",
       kFrontEndDone},
      {"StackReferenceWithoutDirective", {{"a.o", defs({{"_stack", 0}})}}, "FILES a.o\n",
       "could not find definition of symbol '_stack' in file './a.o'."},
      {"FirstReferencingModuleIsNamed",
       {{"a.o", defs({{"absolute", -1}})}, {"b.o", defs({{"absolute", 0}})}, {"c.o", defs({{"absolute", 0}})}},
       "FILES a.o b.o c.o\n", "could not find definition of symbol 'absolute' in file './b.o'."},
  });
}

// An imported member is checked as an object file is, before any later phase
// relies on its indexes; the checker's message ends the link.
TEST(LinkerRun, FaultyLibraryMembers) {
  // The relocation's symbol index 99 and the stray symbol's scnum 5 both point past what the
  // member holds; the third case shows that a faulty n.o which is never imported is not reported,
  // and the link ends at the missing symbol instead.
  const std::string main = module(kKM310, 0, {{".code", kCode, 2}}, {{"wanted", 0}});
  auto library = [](std::vector<Sec> secs, std::vector<Sym> syms) {
    return "{\"members\": [{\"name\": \"m.o\", \"object\": " + module(kKM310, 0, secs, syms) + "}]}";
  };
  const std::string lkr = "LIBPATH .\nFILES main.o m.lib\nCODEPAGE NAME=page START=0 END=0xFF\n";
  checkFailures({
      {"RelocationOfNoSymbol",
       {{"main.o", main},
        {"m.lib", library({{"other", kCode, 2, 0, "", R"(, "relocs": [[0, 99, 0, 0]])"}}, {{"wanted", 1}})}},
       lkr, "Coff file 'm.o', section 'other' reloc[0] has an invalid r_symndx."},
      {"SymbolOfNoSection",
       {{"main.o", main}, {"m.lib", library({{"other", kCode, 2}}, {{"wanted", 1}, {"stray", 5}})}},
       lkr, "Coff file 'm.o' symbol[1] has an invalid n_scnum."},
      // Members are checked as they are read, but only one imported is told of.
      {"FaultyMemberNotImported",
       {{"main.o", module(kKM310, 0, {{".code", kCode, 2}}, {{"wanted", 0}, {"missing", 0}})},
        {"m.lib", "{\"members\": [{\"name\": \"n.o\", \"object\": " +
                      module(kKM310, 0, {{"other", kCode, 2}}, {{"unwanted", 1}, {"stray", 5}}) +
                      "}, {\"name\": \"m.o\", \"object\": " +
                      module(kKM310, 0, {{"other", kCode, 2}}, {{"wanted", 1}}) + "}]}"}},
       lkr, "could not find definition of symbol 'missing' in file './main.o'."},
  });
}

}  // namespace
