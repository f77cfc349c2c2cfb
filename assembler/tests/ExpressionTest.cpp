// Operand expressions, each assembled as "Xnn equ <expr>" in hexadecimal and in
// decimal radix; the value is read back from the listing's symbol table and the
// diagnostic from the error file line of that statement.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

#include "tests/support/TestKit.h"

namespace {

struct ExprRow {
  const char* Expr;
  const char* HexRadix;      // value in the symbol table, hexadecimal radix
  const char* DecimalRadix;  // the same in decimal radix
  const char* Diagnostic;    // "Kind[n] : text" of the statement, "" for none
};

// aa = 20, bb = 2, cc = 3, dd = 4 in both radices (written so that the radix does not matter).
const ExprRow kRows[] = {
    {"1-2-3", "FFFFFFFC", "FFFFFFFC", ""},
    {"2*3+4*5", "0000001A", "0000001A", ""},
    {"1 + 2 * 3 - 4", "00000003", "00000003", ""},
    {"1 - 2 - 3", "FFFFFFFC", "FFFFFFFC", ""},
    {"aa==bb+cc*dd", "00000001", "00000001", ""},  // aa == ((bb + cc) * dd)
    {"0 || 1 && 2 == 1", "00000001", "00000001", ""},  // 0 || ((1 && 2) == 1)
    {"101B", "0000101B", "00000005", ""},
    {"12D", "0000012D", "0000000C", ""},
    {"10", "00000010", "0000000A", ""},
    {"5x10", "00000010", "00000010", ""},
    {"0Ah", "0000000A", "0000000A", ""},
    {"17o", "0000000F", "0000000F", ""},
    {"17q", "0000000F", "0000000F", ""},
    {"B'102'", "00000002", "00000002", "Error[107] : Illegal digit (2 in binary)"},
    {"D'10'", "0000000A", "0000000A", ""},
    {"H'FF'", "000000FF", "000000FF", ""},
    {"O'17'", "0000000F", "0000000F", ""},
    {".15", "0000000F", "0000000F", ""},
    {"\\17", "0000000F", "0000000F", ""},
    {"'AB'", "00000041", "00000041", "Error[124] : Illegal argument (expected single character)"},
    {"'\\x41'", "00000041", "00000041", ""},
    {"'\\101'", "00000041", "00000041", ""},
    {"'\\n'", "0000000A", "0000000A", ""},
    {"'A'+1", "00000042", "00000042", ""},
    {"A'a'", "00000061", "00000061", ""},
    {"\"a\"", "00000061", "00000061", ""},
    {"'A", "00000041", "00000041", "Warning[209] : Missing quote"},
    {"HIGH 0x12345", "00000023", "00000023",
     "Message[311] : Operand of HIGH operator was larger than H'FFFF'."},
    {"HIGH -1", "000000FF", "000000FF",
     "Message[311] : Operand of HIGH operator was larger than H'FFFF'."},
    {"high 0x1234", "00000012", "00000012", ""},
    {"LOW 0x1234", "00000034", "00000034", ""},
    {"UPPER 0x123456", "00000012", "00000012", ""},
    {"-5/2", "FFFFFFFE", "FFFFFFFE", ""},
    {"-5%2", "FFFFFFFF", "FFFFFFFF", ""},
    {"0x80000000/-1", "80000000", "80000000", ""},
    {"0x80000000%-1", "00000000", "00000000", ""},
    {"1/0", "00000000", "00000000", "Error[114] : Divide by zero"},
    {"1<<-1", "00000000", "00000000", ""},
    {"1<<.33", "00000002", "00000002", ""},
    {"-1>>.28", "0000000F", "0000000F", ""},
    {"8>>-1", "00000010", "00000010", ""},
    {"!0", "00000001", "00000001", ""},
    {"~0", "FFFFFFFF", "FFFFFFFF", ""},
    {"3 && 0", "00000000", "00000000", ""},
    {"(1+2)*3", "00000009", "00000009", ""},
    {"2*(3+4)", "0000000E", "0000000E", ""},
    {"aa + -bb", "00000012", "00000012", ""},
    {"aa + - bb", "00000000", "00000000", "Error[128] : Missing argument(s)"},
    {"(1", "00000000", "00000000", "Error[109] : Unmatched ("},
    {"1)", "00000000", "00000000", "Error[110] : Unmatched )"},
    {"1 2", "00000000", "00000000", "Error[112] : Missing operator"},
    {"1 ` 2", "00000000", "00000000", "Error[108] : Illegal character (`)"},
    {"@x + 1", "00000001", "00000001", "Error[113] : Symbol not previously defined (@x)"},
    {"1 $$ 2", "00000000", "00000000", "Error[112] : Missing operator"},
    {"undefined+1", "00000001", "00000001", "Error[113] : Symbol not previously defined (undefined)"},
    // An operator that binds tighter than the root takes the root's right side and the
    // next term only: aa | ((bb + cc) * dd).
    {"aa|bb+cc*dd", "00000014", "00000014", ""},
    {"aa*bb<<1", "00000050", "00000050", ""},
    {"aa-bb-cc*dd", "00000006", "00000006", ""},
    {"(aa+bb)*(cc+dd)", "0000009A", "0000009A", ""},
    {"(aa!=bb)+(bb<=cc)+(cc>=dd)", "00000002", "00000002", ""},
    {"0x1F*2", "0000003E", "0000003E", ""},
    // The right side of a decided && or || is not computed: no division error.
    {"0 && 1/0", "00000000", "00000000", ""},
    {"1 || 5%0", "00000001", "00000001", ""},
    {"aa/(bb-2)", "00000000", "00000000", "Error[114] : Divide by zero"},
    {"aa + undefined", "00000014", "00000014", "Error[113] : Symbol not previously defined (undefined)"},
    // A lone unknown name: 0, and the name cut to 32 characters in the message.
    {"undefined", "00000000", "00000000", "Error[113] : Symbol not previously defined (undefined)"},
    {"  a_name_of_more_than_32_characters_is_cut ", "00000000", "00000000",
     "Error[113] : Symbol not previously defined (a_name_of_more_than_32_character)"},
};

std::string Source() {
  std::ostringstream s;
  s << "        processor mid14\n"
       "aa      equ     .20\n"
       "bb      equ     .2\n"
       "cc      equ     .3\n"
       "dd      equ     .4\n";
  int n = 0;
  for (const ExprRow& row : kRows) {
    char name[16];
    std::snprintf(name, sizeof name, "X%02d", n++);
    s << name << "     equ     " << row.Expr << "\n";
  }
  s << "        end\n";
  return s.str();
}

constexpr int kFirstRowLine = 6;

// name -> value text from the listing's symbol table
std::map<std::string, std::string> SymbolTable(const std::string& list) {
  std::map<std::string, std::string> values;
  size_t at = list.find("SYMBOL TABLE");
  std::istringstream in(list.substr(at == std::string::npos ? list.size() : at));
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() == 42 && line[0] == 'X') values[line.substr(0, 3)] = line.substr(34);
  }
  return values;
}

// line number -> "Kind[n] : text" from the error file
std::map<int, std::string> Diagnostics(const std::string& errors) {
  std::map<int, std::string> byLine;
  std::istringstream in(errors);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t bracket = line.find(']');
    size_t colon = line.find(" : ");
    if (bracket == std::string::npos || colon == std::string::npos) continue;
    size_t numberStart = line.rfind(' ', colon - 1);
    int number = std::stoi(line.substr(numberStart + 1, colon - numberStart - 1));
    std::string text = line.substr(0, bracket + 1) + line.substr(colon);
    if (!byLine.count(number)) byLine[number] = text;
  }
  return byLine;
}

void CheckRadix(const std::vector<std::string>& extraArgs, bool decimal) {
  testkit::TempDir dir;
  testkit::writeFile(dir.file("expr.asm"), Source());
  std::vector<std::string> args = {"expr.asm"};
  args.insert(args.end(), extraArgs.begin(), extraArgs.end());
  testkit::RunResult r = testkit::run(testkit::toolPath("brevikwin"), args, dir.path());
  EXPECT_EQ(r.out, "");
  auto values = SymbolTable(testkit::readFile(dir.file("expr.LST")));
  auto diagnostics = Diagnostics(testkit::readFile(dir.file("expr.ERR")));
  int n = 0;
  for (const ExprRow& row : kRows) {
    char name[16];
    std::snprintf(name, sizeof name, "X%02d", n);
    int line = kFirstRowLine + n++;
    EXPECT_EQ(values[name], decimal ? row.DecimalRadix : row.HexRadix) << row.Expr;
    EXPECT_EQ(diagnostics[line], row.Diagnostic) << row.Expr;
  }
}

TEST(Expressions, HexadecimalRadix) { CheckRadix({}, false); }
TEST(Expressions, DecimalRadix) { CheckRadix({"/rdec"}, true); }

}  // namespace
