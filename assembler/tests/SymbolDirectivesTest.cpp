// Symbol-defining directives through the real program: WHILE bodies whose lines
// look like the loop words, symbol lists with and without quotes, and the symbol
// table of the listing in name order, with and without case sensitivity.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/TestKit.h"

namespace {

struct Assembled {
  std::string Errors;
  std::vector<std::string> Symbols;  // the listing's symbol table rows, without "__" names
};

Assembled AssembleText(const std::string& source, const std::vector<std::string>& options = {}) {
  testkit::TempDir dir;
  testkit::writeFile(dir.file("sym.asm"), source);
  std::vector<std::string> args = options;
  args.push_back("./sym.asm");
  args.push_back("/q");
  testkit::run(testkit::toolPath("brevikwin"), args, dir.path());
  Assembled result;
  std::string err = dir.file("sym.ERR");
  if (std::filesystem::exists(err)) result.Errors = testkit::readFile(err);
  std::string listing = testkit::readFile(dir.file("sym.LST"));
  size_t at = listing.find("SYMBOL TABLE");
  EXPECT_NE(at, std::string::npos);
  if (at == std::string::npos) return result;
  at = listing.find("VALUE", at);
  size_t end = listing.find("MEMORY USAGE MAP", at);
  std::string table = listing.substr(at, end - at);
  for (size_t p = table.find('\n'); p != std::string::npos;) {
    size_t next = table.find('\n', p + 1);
    std::string row = table.substr(p + 1, next == std::string::npos ? std::string::npos : next - p - 1);
    while (!row.empty() && (row.back() == '\r' || row.back() == ' ')) row.pop_back();
    if (!row.empty() && row.rfind("__", 0) != 0 && row.find('\f') == std::string::npos)
      result.Symbols.push_back(row);
    p = next;
  }
  return result;
}

std::string Row(const std::string& name, const std::string& value) {
  return name + std::string(34 - name.size(), ' ') + value;
}

// Body lines that start like the loop words but are not them, the words in any
// case, with a dot, before a comment without a blank; nested loops.
TEST(SymbolDirectives, WhileBodiesAndTheirLoopWords) {
  const std::string source =
      "\tprocessor mid14\n"
      "\tradix dec\n"
      "n\tset 0\n"
      "\twhile n < 3\n"
      "m\tset 0\n"
      "  WHILE m < 2 ; inner\n"
      "m\tset m + 1\n"
      "endwx\tset 1\n"
      " Endw ; closes the inner loop\n"
      "n\tset n + 1\n"
      "wend\tset 7\n"
      "while_count\tset n\n"
      "\t.While 0\n"
      "never\tset 1\n"
      "\tendw;x\n"
      "\t.ENDW\n"
      "\tend\n";
  Assembled out = AssembleText(source);
  EXPECT_EQ(out.Errors, "");
  EXPECT_EQ(out.Symbols, (std::vector<std::string>{
                             Row("endwx", "00000001"), Row("m", "00000002"),
                             Row("n", "00000003"), Row("wend", "00000007"),
                             Row("while_count", "00000003")}));
}

// Items split at commas, except inside quotes; blanks and tabs around names and
// values; a list that ends with a comma.
TEST(SymbolDirectives, SymbolListsWithAndWithoutQuotes) {
  const std::string source =
      "\tprocessor mid14\n"
      "\tradix dec\n"
      "\tconstant c1 = 'a', c2 = \"b\" , c3 = ',' , c4 = 3\n"
      "\tvariable v1 = 1,v2=2,\tv3 = c4 + 1\n"
      "\tvariable w1 = 5 ,\n"
      "\tend\n";
  Assembled out = AssembleText(source);
  EXPECT_EQ(out.Errors, "Error[128]   ./SYM.ASM 5 : Missing argument(s)\r\n");
  EXPECT_EQ(out.Symbols,
            (std::vector<std::string>{Row("c1", "00000061"), Row("c2", "00000062"),
                                      Row("c3", "0000002C"), Row("c4", "00000003"),
                                      Row("v1", "00000001"), Row("v2", "00000002"),
                                      Row("v3", "00000004"), Row("w1", "00000005")}));
}

// Byte order of the names (upper case, "_", lower case); with /c- the names are
// upper-cased first, so two spellings become one symbol.
TEST(SymbolDirectives, SymbolTableOrderAndCase) {
  const std::string source =
      "\tprocessor mid14\n"
      "beta\tequ 2\n"
      "Alpha\tequ 1\n"
      "_mid\tequ 3\n"
      "alpha\tequ 1\n"
      "ALPHA\tequ 1\n"
      "\tend\n";
  EXPECT_EQ(AssembleText(source).Symbols,
            (std::vector<std::string>{Row("ALPHA", "00000001"), Row("Alpha", "00000001"),
                                      Row("_mid", "00000003"), Row("alpha", "00000001"),
                                      Row("beta", "00000002")}));
  EXPECT_EQ(AssembleText(source, {"/c-"}).Symbols,
            (std::vector<std::string>{Row("ALPHA", "00000001"), Row("BETA", "00000002"),
                                      Row("_MID", "00000003")}));
}

}  // namespace
