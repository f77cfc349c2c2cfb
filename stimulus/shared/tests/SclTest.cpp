// The SCL statement forms: each case is the call and the exact text it writes.
#include <gtest/gtest.h>

#include <functional>

#include "stimulus/shared/Scl.h"

namespace {

using namespace scl;

// Runs one writer callback against a fresh TextWriter and returns everything it wrote, so each
// case compares the exact text, CR LF included.
std::string written(const std::function<void(platform::TextWriter&)>& write) {
  platform::TextWriter out;
  write(out);
  return out.take();
}

// Each case pairs one Scl call with its exact output: four blanks for each level, the statement,
// and a CR LF end.
TEST(SclForms, SingleStatements) {
  struct Case {
    std::function<void(platform::TextWriter&)> write;
    const char* text;
  };
  // The SclUnit cases show how units map: "h:m:s" becomes sec and "cyc" becomes ic, while "ms" is
  // kept. SclVariable adds ":=" and the value when one is given, and its last argument replaces
  // the default ": " separator.
  const Case cases[] = {
      {[](auto& o) { SclComment(o, 1, "clock"); }, "    // clock\r\n"},
      {[](auto& o) { SclWaitFor(o, 2, "10", "ic"); }, "        wait for 10 ic;\r\n"},
      {[](auto& o) { SclWaitFor(o, 0, "90", SclUnit("h:m:s")); }, "wait for 90 sec;\r\n"},
      {[](auto& o) { SclWaitFor(o, 0, "5", SclUnit("cyc")); }, "wait for 5 ic;\r\n"},
      {[](auto& o) { SclWaitFor(o, 0, "5", SclUnit("ms")); }, "wait for 5 ms;\r\n"},
      {[](auto& o) { SclWaitForTime(o, 3, "clk_1_end - now()"); },
       "            wait for clk_1_end - now();\r\n"},
      {[](auto& o) { SclWaitForever(o, 2); }, "        wait;\r\n"},
      {[](auto& o) { SclWaitUntil(o, 1, "PC == 16#1A#"); }, "    wait until PC == 16#1A#;\r\n"},
      {[](auto& o) { SclWaitUntilFor(o, 2, "RB1 == '1'", "20", "ic"); },
       "        wait until RB1 == '1' for 20 ic;\r\n"},
      {[](auto& o) { SclReport(o, 2, "Stimulus actions after 10 cyc"); },
       "        report \"Stimulus actions after 10 cyc\";\r\n"},
      {[](auto& o) { SclAssign(o, 2, "RB0", SclBitLiteral('1')); }, "        RB0 <= '1';\r\n"},
      {[](auto& o) { SclAssign(o, 0, "PORTB.RB", SclFieldLiteral("0101")); },
       "PORTB.RB <= B\"0101\";\r\n"},
      {[](auto& o) { SclAssign(o, 0, "REGA", SclRegisterLiteral("A5")); }, "REGA <= 16#A5#;\r\n"},
      {[](auto& o) { SclVariable(o, 2, "clk_1_end", "cycle"); },
       "        variable clk_1_end: cycle;\r\n"},
      {[](auto& o) { SclVariable(o, 1, "rand_seed1_R", "integer", "7", " : "); },
       "    variable rand_seed1_R : integer := 7;\r\n"},
      {[](auto& o) { SclSetVariable(o, 2, "clk_1_end", "500 ic + now()"); },
       "        clk_1_end:= 500 ic + now();\r\n"},
      {[](auto& o) { SclLoopBegin(o, 1); }, "    loop\r\n"},
      {[](auto& o) { SclLoopBegin(o, 1, "not endfile(f)"); }, "    while not endfile(f) loop\r\n"},
      {[](auto& o) { SclLoopEnd(o, 1); }, "    end loop;\r\n"},
      {[](auto& o) { SclExitWhen(o, 3, "now() >= clk_1_end"); },
       "            exit when now() >= clk_1_end;\r\n"},
      {[](auto& o) { SclIf(o, 2, "a < b"); }, "        if a < b then\r\n"},
      {[](auto& o) { SclElsif(o, 2, "a > b"); }, "        elsif a > b then\r\n"},
      {[](auto& o) { SclElse(o, 2); }, "        else\r\n"},
      {[](auto& o) { SclEndIf(o, 2); }, "        end if;\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.text, written(c.write));
}

TEST(SclForms, QuotedTextDoublesEveryQuote) {
  // Every double quote is doubled, a lone trailing one included; text without quotes comes back
  // unchanged.
  EXPECT_EQ("say \"\"hi\"\" \"\"", DoubleQuotes("say \"hi\" \""));
  EXPECT_EQ("plain", DoubleQuotes("plain"));
}

TEST(SclForms, SignalLiteralsByClass) {
  // A bit becomes a quoted character, a bit field a B"..." string, and a register a 16#..# hex
  // literal.
  EXPECT_EQ("'1'", SclSignalLiteral(SignalClass::Bit, "1"));
  EXPECT_EQ("B\"0110\"", SclSignalLiteral(SignalClass::BitField, "0110"));
  EXPECT_EQ("16#FF#", SclSignalLiteral(SignalClass::Register, "FF"));
}

TEST(SclForms, IndentationIsFourBlanksPerLevelUpToNine) {
  // Levels are clamped to 0..9: 12 gives the 36 blanks of level 9, and a negative level gives
  // none.
  EXPECT_EQ("", Indent(0));
  EXPECT_EQ(std::string(36, ' '), Indent(9));
  EXPECT_EQ(std::string(36, ' '), Indent(12));
  EXPECT_EQ("", Indent(-1));
}

TEST(SclForms, ProcessWithLabelAndBody) {
  const std::string text = written([](platform::TextWriter& o) {
    // The body callback receives the nested level, here 2, one deeper than the process; the label
    // appears before "process" and after "end process".
    SclProcess(o, 1, [&](int body) {
      SclWaitFor(o, body, "10", "ic");
      SclWaitForever(o, body);
    }, "clk_1");
  });
  EXPECT_EQ(
      "    clk_1: process is\r\n"
      "    begin\r\n"
      "        wait for 10 ic;\r\n"
      "        wait;\r\n"
      "    end process clk_1;\r\n"
      "\r\n",
      text);
  // Without a label, both lines leave it out; each process shown ends with an extra blank line,
  // which the loop does not.
  EXPECT_EQ("process is\r\nbegin\r\nend process;\r\n\r\n",
            written([](platform::TextWriter& o) { SclProcess(o, 0, [](int) {}); }));
  // SclLoop writes the body one level deeper, between "loop" and "end loop;".
  EXPECT_EQ("loop\r\n    wait;\r\nend loop;\r\n", written([](platform::TextWriter& o) {
              SclLoop(o, 0, [&](int body) { SclWaitForever(o, body); });
            }));
}

}  // namespace
