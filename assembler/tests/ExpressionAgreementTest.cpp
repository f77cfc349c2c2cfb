// A text and the same text written as "+(text)" (a unary operator over a group) must
// agree: where the text's parentheses pair up, both give the same value and both
// report (errors and warnings) or both stay silent. A text whose parentheses do not
// pair up must report (wrapped, a stray ")" would close the wrapping "(" instead).
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "assembler/Brevik.h"
#include "assembler/Expr.h"
#include "assembler/NewTypes.h"
#include "assembler/SymTab.h"

namespace {

using namespace brevik;

class ExpressionAgreementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAssembler();
    brevik::Run.InPassOne = false;
    brevik::Run.Symbols.Define("aa", SymConstant, 20);
    brevik::Run.Symbols.Define("bb", SymConstant, 3);
    brevik::Run.Symbols.Define("cc", SymVarLabel, 7);
    brevik::Run.Symbols.Define("dd", SymLocal, 4);
    brevik::Run.Symbols.Define("LONG_SYMBOL_NAME_WITH_MORE_THAN_32_CHARACTERS", SymConstant, 9);
    brevik::Run.Symbols.Define("label", SymAddress, 0x1234);
    brevik::Run.Symbols.Define("mac", SymMacroS, 0);  // a name that is not a value: Warning 225
  }
  void TearDown() override { ResetAssembler(); }
};

// Random texts over the shapes the two readers share and those only one handles.
class TextMaker {
 public:
  explicit TextMaker(uint32_t seed) : fRandom(seed) {}

  std::string Expression(int depth = 0) {
    std::string text = Operand(depth);
    for (int n = Pick(6); n > 0; --n) text += Blank() + Pick(kOperators) + Blank() + Operand(depth);
    return text;
  }

 private:
  std::string Operand(int depth) {
    if (depth < 20 && Pick(7) == 0) return "(" + Blank() + Expression(depth + 1) + Blank() + ")";
    // Mostly the shapes the quick reading takes: a text with any other gives up.
    switch (Pick(16)) {
      case 0: return Pick(kOddOperands);
      case 1: case 2: case 3: case 4: case 5: case 6: return Pick(kNames);
      case 7: case 8: case 9: case 10: case 11: return Pick(kNumbers);
      default: {
        std::string hex = "0x";
        for (int n = 1 + Pick(10); n > 0; --n) hex += "0123456789abcdefABCDEF"[Pick(22)];
        return hex;
      }
    }
  }

  std::string Blank() { return Pick(kBlanks); }

  int Pick(int n) { return int(fRandom() % uint32_t(n)); }
  template <size_t N>
  std::string Pick(const char* const (&choices)[N]) {
    return choices[Pick(int(N))];
  }

  static constexpr const char* kOperators[] = {"*", "/", "%", "+", "-", "<<", ">>", "<", ">",
                                               "<=", ">=", "==", "!=", "&", "^", "|", "&&", "||",
                                               "=",  "!"};
  static constexpr const char* kNames[] = {
      "aa", "bb", "cc", "dd", "aa", "bb", "cc", "dd", "AA", "unknown", "label", "mac",
      "LONG_SYMBOL_NAME_WITH_MORE_THAN_32_CHARACTERS_AND_MORE", "LONG_SYMBOL_NAME_WITH_MORE_THAN_3"};
  static constexpr const char* kNumbers[] = {"0",   "1",     "2",          "7",          "10",
                                             "31",  "32",    "33",         "255",        "65535",
                                             "0",   "4294967295", "4294967296", "99999999999"};
  static constexpr const char* kOddOperands[] = {
      "low aa", "-aa", "~1",  "!0",   "'a'",   "12h",  "0FFh", "b'101'", "$",   ".10", "1x5",
      "12AB",   "0x",  "(",   "))",   "()",    "aa\"b\"", "1 2", "aa bb", "high", "0q",  "101b",
      "9d",     "7o",  "#x",  "_0x",  "(1",   "(aa+bb", "1)",  "(((((((((((((((((((1)))))))))))))))))))",
      "aa.b",   "a?b", "aa@", "(aa+'a')", "0x_1", "12_3", "0xG",  "0x1g", "(aa)(bb)", "aa#",
      "0X1f",   "0x1F.", "077?", "1_",  "0x1@"};
  static constexpr const char* kBlanks[] = {"", "", " ", "\t"};

  std::mt19937 fRandom;
};

// Errors and warnings reported so far.
int Reports() { return int(Pass.ErrorCount) + int(Pass.WarningsReported); }

bool ParenthesesPairUp(const std::string& text) {
  int open = 0;
  for (char c : text) {
    if (c == '(') ++open;
    if (c == ')' && --open < 0) return false;
  }
  return open == 0;
}

TEST_F(ExpressionAgreementTest, QuickAndFullReadingsAgree) {
  for (int radix : {0, 1, 2}) {
    Pass.Radix = uint8_t(radix);
    TextMaker maker(uint32_t(1234 + radix));
    for (int i = 0; i < 20000; ++i) {
      const std::string text = maker.Expression();
      const int before = Reports();
      const int32_t value = Evaluate(text, false);
      const bool reported = Reports() != before;
      const int between = Reports();
      const int32_t full = Evaluate("+(" + text + ")", false);
      if (!ParenthesesPairUp(text)) {
        ASSERT_TRUE(reported) << "radix " << radix << ": " << text;
        continue;
      }
      ASSERT_EQ(value, full) << "radix " << radix << ": " << text;
      ASSERT_EQ(reported, Reports() != between) << "radix " << radix << ": " << text;
    }
  }
}

// A ")" in quotes inside a group is a character, wherever the group stands.
TEST_F(ExpressionAgreementTest, QuotedParenthesisInAGroup) {
  for (const char* text : {"(')') + 1", "aa < bb + (')')", "(('(') + 1) * 2"}) {
    const int before = Reports();
    const int32_t value = Evaluate(text, false);
    EXPECT_EQ(Reports(), before) << text;
    EXPECT_EQ(value, Evaluate(std::string("+(") + text + ")", false)) << text;
  }
  EXPECT_EQ(Evaluate("(')') + 1", false), 0x2A);
  EXPECT_EQ(Evaluate("(('(') + 1) * 2", false), 0x52);
}

}  // namespace
