// Every kind of operand leaves its traces: every symbol use in the cross-reference
// file, and a lone relocatable name in object mode recorded as a use and a relocation.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/TestKit.h"

namespace {

// The cross-reference row of `name`, trailing blanks removed; "" when none.
std::string XrefRow(const std::string& xref, const std::string& name) {
  size_t at = 0;
  while (at < xref.size()) {
    size_t end = xref.find('\n', at);
    if (end == std::string::npos) end = xref.size();
    std::string row = xref.substr(at, end - at);
    while (!row.empty() && (row.back() == '\r' || row.back() == ' ')) row.pop_back();
    if (row.rfind(name + " ", 0) == 0) return row;
    at = end + 1;
  }
  return "";
}

std::string EndOf(const std::string& row, size_t count) {
  return row.size() < count ? row : row.substr(row.size() - count);
}

TEST(QuickExpressions, UsesAreCrossReferencedInObjectMode) {
  const std::string source =
      "        processor KE2768LA\n"   // 1
      "        extern  far\n"          // 2
      "k       equ     5\n"            // 3
      "s0      code\n"                 // 4
      "top     nop\n"                  // 5
      "        goto    top\n"          // 6: a lone relocatable name
      "        call    far\n"          // 7: a lone external
      "        movlw   k + 1\n"        // 8: a constant expression
      "        movlw   low top\n"      // 9: a keyword operator
      "        movlw   (k*2)|k\n"      // 10: a group
      "        end\n";
  testkit::TempDir dir;
  testkit::writeFile(dir.file("q.asm"), source);
  testkit::RunResult r = testkit::run(testkit::toolPath("brevikwin"),
                                      {"q.asm", "/o=q.o", "/x+", "/q"}, dir.path());
  EXPECT_EQ(r.out, "");
  const std::string xref = testkit::readFile(dir.file("q.XRF"));
  EXPECT_EQ(EndOf(XrefRow(xref, "top"), 14), "5*    6.    9.");
  EXPECT_EQ(EndOf(XrefRow(xref, "far"), 8), "2*    7.");
  EXPECT_EQ(EndOf(XrefRow(xref, "k"), 14), "3*    8.   10.");
}

// A lone relocatable name where a relocation is not allowed: Error 151.
TEST(QuickExpressions, LoneRelocatableNameWhereAConstantIsNeeded) {
  const std::string source =
      "        processor KE2768LA\n"
      "s0      code\n"
      "top     nop\n"
      "x       equ     top\n"
      "        end\n";
  testkit::TempDir dir;
  testkit::writeFile(dir.file("c.asm"), source);
  testkit::run(testkit::toolPath("brevikwin"), {"c.asm", "/o=c.o", "/q"}, dir.path());
  const std::string errors = testkit::readFile(dir.file("c.ERR"));
  EXPECT_NE(errors.find("Error[151]"), std::string::npos) << errors;
  EXPECT_NE(errors.find(" 4 : "), std::string::npos) << errors;
}

}  // namespace
