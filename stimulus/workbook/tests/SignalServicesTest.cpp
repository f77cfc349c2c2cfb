// The signal services with the simulator's and the environment's answers:
// name lists, program symbols, labels with their messages, lookups and clamps.
#include <gtest/gtest.h>

#include "stimulus/workbook/tests/QuilletTestKit.h"

namespace quillet::test {
namespace {

using platform::ui::BoxIcon;

// Checks the dialog's signal services against a fake simulator and host prepared in SetUp: name
// lists per kind, pins, field types, register names, reserved words, program symbols and a project
// folder. Most tests call start() so that the dialog reads these, then query the services through
// s(). A few call EnumerateStimNames directly or Initialize without a host. Text inputs are
// checked as pairs of given and expected text, together with the message boxes each input raises,
// read from the script's records.
class Signals : public WorkbookTest {
 protected:
  void SetUp() override {
    WorkbookTest::SetUp();
    stim().setNames(0, {{"RA0", 1}, {"RA1", 1}});
    stim().setNames(5, {{"ADRESL", 8}, {"PORTB", 8}});  // slot 2
    stim().setNames(6, {{"INDF", 8}});                  // slot 5
    stim().setNames(7, {{"RA0", 1}, {"RB3", 1}});       // the pin test
    stim().failKind(2);                                  // slot 1
    // These reserved words are what label validation rejects, for example "wait".
    stim().setReserved({"wait", "process"});
    stim().setFieldType("PORTB", 0, 8);
    stim().setFieldType("PORTB.RB", 101, 4);
    stim().setFieldType("INTCON.GIE", 100, 1);
    stim().setRegisterName(0x06, "PORTB");
    stim().setRegisterName(0x0A, "PCLATH");
    // As the symbol tests show, main, loop and isr come back as labels, count, flags and tmp as
    // variables, and file as neither.
    host().symbols = {{"main", 0x40, 0}, {"loop", 0x16, 0}, {"isr", 0, 6}, {"count", 0, 1},
                      {"flags", 0, 14}, {"tmp", 0, 3}, {"file", 0, 9}};
    host().projectDirectory = "/projects/p1";
  }
  SignalServices& s() { return dlg().signals(); }
};

// Lists shorter, as long as and longer than what one request fetches: every
// name in order, with its width, and every signal released (TearDown counts).
TEST_F(Signals, NameListsOfAnyLengthArriveWholeAndInOrder) {
  // The counts straddle 64 and 128 and include zero and a long list, so the joining of fetched
  // batches is checked at each boundary.
  for (size_t count : {0, 1, 63, 64, 65, 128, 129, 389}) {
    std::vector<FakeName> given;
    // The widths cycle through i % 9, so a width paired with the wrong name would show.
    for (size_t i = 0; i < count; ++i) given.push_back({"S" + std::to_string(i), uint32_t(i % 9)});
    stim().setNames(9, given);
    std::vector<uint32_t> widths;
    const std::vector<std::string> names = EnumerateStimNames(&stim(), 9, &widths);
    ASSERT_EQ(count, names.size()) << count;
    ASSERT_EQ(count, widths.size()) << count;
    for (size_t i = 0; i < count; ++i) {
      EXPECT_EQ(given[i].name, names[i]) << count;
      EXPECT_EQ(given[i].width, widths[i]) << count;
    }
  }
}

TEST_F(Signals, NameListsFromTheSimulator) {
  start();
  // A slot keeps its first name and every name joined by "|".
  EXPECT_EQ("RA0", s().slot(0).first);
  EXPECT_EQ("RA0|RA1", s().slot(0).list);
  EXPECT_EQ("", s().slot(1).list) << "a refused kind leaves its slot empty";
  EXPECT_EQ("ADRESL|PORTB", s().slot(2).list);
  EXPECT_EQ("", s().slot(3).list);
  // IsStimName matches whole names in the slot, with case counting: "PORT" and "portb" both miss.
  EXPECT_TRUE(s().IsStimName("PORTB", 2));
  EXPECT_TRUE(s().IsStimName("ADRESL", 2));
  EXPECT_FALSE(s().IsStimName("PORT", 2));
  EXPECT_FALSE(s().IsStimName("portb", 2));
}

TEST_F(Signals, ProgramSymbolsAndTheRegVarLists) {
  start();
  EXPECT_EQ("|main|loop|isr|", s().programLabels());
  EXPECT_EQ("|count|flags|tmp|", s().programVariables());
  EXPECT_TRUE(s().IsProgramLabel("main"));
  EXPECT_FALSE(s().IsProgramLabel("count"));
  EXPECT_TRUE(s().IsProgramVariable("tmp"));
  EXPECT_FALSE(s().IsProgramVariable("file"));
  // The register/variable lists hold slot 2's names, a dashed separator, then the program
  // variables, each wrapped in "|"; first is the first register name.
  EXPECT_EQ("|ADRESL|PORTB|---------|count|flags|tmp|", s().slot(kRegVarInjectionSlot).list);
  EXPECT_EQ("|INDF|---------|count|flags|tmp|", s().slot(kRegVarTraceSlot).list);
  EXPECT_EQ("ADRESL", s().slot(kRegVarInjectionSlot).first);
  EXPECT_EQ("INDF", s().slot(kRegVarTraceSlot).first);
}

TEST_F(Signals, WithoutVariablesNoSeparator) {
  host().symbols = {{"main", 0x40, 0}};
  start();
  // With no variables, both the separator and the trailing "|" are dropped.
  EXPECT_EQ("|ADRESL|PORTB", s().slot(kRegVarInjectionSlot).list);
  EXPECT_EQ("|INDF", s().slot(kRegVarTraceSlot).list);
}

TEST_F(Signals, SymbolsAreReadAgainWhenTheProgramChanges) {
  start();
  host().symbols = {{"start", 0x40, 0}};
  host().raise(HostEventSymbolsChanged);
  EXPECT_EQ("|start|", s().programLabels());
  host().symbols = {{"other", 0x40, 0}};
  // An event type other than the two symbol events leaves the lists as they were.
  host().raise(static_cast<HostEventType>(5));
  EXPECT_EQ("|start|", s().programLabels()) << "other events change nothing";
  host().raise(HostEventSymbolsReloaded);
  EXPECT_EQ("|other|", s().programLabels());
}

TEST_F(Signals, LabelsWithTheirMessages) {
  start();
  struct Case {
    const char* given;
    bool ok;
    const char* result;
    std::vector<std::string> messages;
  };
  const char* chars = "A label can use only letters, digits, and underline characters.";
  // A bad character alone cuts the label there and passes with a warning. When a rule still fails,
  // the label stays as given and an error follows the warning: "wait-x" cut to "wait" is a
  // reserved word.
  const Case cases[] = {
      {"ab-c", true, "ab", {chars}},
      {"-ab", false, "-ab", {chars, "A label must start with an alphabetic character."}},
      {"a__b", false, "a__b", {"A label may not include two successive underline characters."}},
      {"ab_", false, "ab_", {"A label may not end with an underline character."}},
      {"wait", false, "wait", {"A label may not be a SCL reserved word."}},
      {"wait-x", false, "wait-x", {chars, "A label may not be a SCL reserved word."}},
      {"clk_1", true, "clk_1", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given);
    script().clearRecords();
    std::string label = c.given;
    EXPECT_EQ(c.ok, s().ValidateLabel(label));
    EXPECT_EQ(c.result, label);
    EXPECT_EQ(c.messages, boxTexts());
    for (size_t i = 0; i < script().boxes().size(); ++i) {
      // The character message is the only warning; every other message carries the error icon.
      const bool warning = c.messages[i] == chars;
      EXPECT_EQ(warning ? BoxIcon::Warning : BoxIcon::Error, script().boxes()[i].decl.icon);
      EXPECT_EQ("SCL Generator", script().boxes()[i].decl.caption);
    }
  }
  // Nothing holds "clk_1", so no page reports it as taken.
  EXPECT_FALSE(s().IsLabelUsedElsewhere("clk_1", PageClockStimulus));
}

TEST_F(Signals, RegisterValuesAskTheSimulatorForTheField) {
  start();
  struct Case {
    const char* name;
    const char* given;
    bool exact;
    const char* result;
  };
  const Case cases[] = {
      {"RB3", " 1 ", true, "1"},           // a pin of the pin test: one bit
      {"RB3", "2", false, "0"},
      {"PORTB.RB", "101", false, "0101"},  // a field of 4 bits
      {"INTCON.GIE", "1", true, "1"},
      {"PORTB", "a5", false, "A5"},        // property 93 is 1: bytes as two digits
      {"NOSUCH", " 17 ", false, "17"},     // unknown: left (trimmed)
      {"PORTB", "  ", false, ""},
      {"PORTB", "x", false, "X"},
  };
  for (const Case& c : cases) {
    std::string value = c.given;
    // The flag and the rewritten text are checked together. A one-bit pin given "2" becomes "0",
    // and a 4-bit field given "101" is padded to "0101".
    EXPECT_EQ(c.exact, s().NormalizeSfrValue(c.name, value)) << c.name << " " << c.given;
    EXPECT_EQ(c.result, value) << c.name << " " << c.given;
  }
  uint32_t type = 0, width = 0;
  // RA0 is a name of kind 7, so it answers type 7 and width 1; a dotted name that no field matches
  // answers false.
  EXPECT_TRUE(s().GetSfrFieldType("RA0", type, width));
  EXPECT_EQ(7u, type);
  EXPECT_EQ(1u, width);
  EXPECT_FALSE(s().GetSfrFieldType("RA0.X", type, width));
}

// While the signal set counts as fixed, each name gets the answer it gets
// without: a pin wins over a register of its name, a name with a "." is never
// a pin, and a pin among thousands is found.
TEST_F(Signals, FieldTypesAreTheSameWhileTheSignalsStayFixed) {
  std::vector<FakeName> pins = {{"RA0", 1}, {"RB3", 1}, {"PORTB", 1}, {"RX.1", 1}};
  // 3000 more pins, RX0 to RX2999, so RX3000 is unknown and RX2999 must be found at the end of the
  // list.
  for (int i = 0; i < 3000; ++i) pins.push_back({"RX" + std::to_string(i), 1});
  stim().setNames(7, pins);
  // RX.1 is in the pin list yet answers its field type 100, since a dotted name is never a pin.
  stim().setFieldType("RX.1", 100, 1);
  start();
  const char* names[] = {"RA0", "RB3", "PORTB", "PORTB.RB", "INTCON.GIE", "RX.1", "RX0", "RX2999", "RX3000",
                         "rx1", "NOSUCH", ""};
  struct Answer {
    bool known;
    uint32_t type, width;
    bool operator==(const Answer&) const = default;
  };
  auto ask = [&](const char* name) {
    Answer a{false, 0, 0};
    a.known = s().GetSfrFieldType(name, a.type, a.width);
    return a;
  };
  std::vector<Answer> free;
  for (const char* name : names) free.push_back(ask(name));
  EXPECT_EQ(free[2], (Answer{true, 7, 1}));  // the pin PORTB, not the register
  EXPECT_EQ(free[5], (Answer{true, 100, 1}));
  EXPECT_EQ(free[7], (Answer{true, 7, 1}));
  EXPECT_FALSE(free[8].known);
  // Inside the fixed scope each name is asked twice, so a stored first answer must equal the free
  // one too.
  SignalServices::SameSignals fixed(s());
  for (size_t i = 0; i < std::size(names); ++i) {
    EXPECT_EQ(ask(names[i]), free[i]) << names[i];
    EXPECT_EQ(ask(names[i]), free[i]) << names[i] << ", asked again";
  }
}

TEST_F(Signals, TimeTexts) {
  start();
  struct Case {
    const char* given;
    bool ok;
    const char* result;
  };
  // Plain seconds become minutes and seconds (90 gives 1:30), and zero leading parts are dropped
  // (0:0:59 gives 59). 1:60 fails and is left unchanged.
  const Case cases[] = {{"5", true, "5"}, {"90", true, "1:30"}, {"1:30", true, "1:30"},
                        {"1:00:00", true, "1:00:00"}, {"0:0:59", true, "59"},
                        {"1:60", false, "1:60"}, {"", false, ""}, {"abc", false, "abc"}};
  for (const Case& c : cases) {
    std::string text = c.given;
    EXPECT_EQ(c.ok, s().NormalizeTimeText(text)) << c.given;
    EXPECT_EQ(c.result, text) << c.given;
  }
}

TEST_F(Signals, AddressClampsOfTheDevice) {
  start();  // data 20..7F, registers 00..1F
  struct Case {
    const char* given;
    const char* data;
  };
  // Hex below 20 rises to 20 and above 7F falls to 7F. The program label "main" stays, and "zz",
  // neither a number nor a label, becomes the lowest address.
  const Case data[] = {{"10", "20"}, {"50", "50"}, {"FFF", "7F"}, {"main", "main"}, {"zz", "20"}};
  for (const Case& c : data) {
    std::string text = c.given;
    s().ClampDataAddress(text);
    EXPECT_EQ(c.data, text) << c.given;
  }
  struct SfrCase {
    const char* given;
    const char* result;
  };
  const SfrCase sfr[] = {
      {"PORTB", "PORTB"},   // in the list of slot 10
      {"6", "PORTB"},       // a register of the name slot
      {"0A", "ADRESL"},     // a register not in the name slot: its first name
      {"3", "03"},          // no register there: the clamped address
      {"FF", "1F"},
      {"zz", "ADRESL"},     // no number at all
  };
  for (const SfrCase& c : sfr) {
    std::string text = c.given;
    // A register found by address is replaced by its name, and a number with no register stays as
    // a two-digit clamped address.
    s().ClampSfrAddress(text, kRegVarInjectionSlot, 2);
    EXPECT_EQ(c.result, text) << c.given;
  }
  std::string name;
  // Address 6 names PORTB through the simulator's register names; 7 has no register.
  EXPECT_TRUE(s().SfrNameFromAddress("6", name));
  EXPECT_EQ("PORTB", name);
  EXPECT_FALSE(s().SfrNameFromAddress("7", name));
}

TEST_F(Signals, DeviceBoundsAndProjectFolder) {
  host().device->properties = {{4, 0x20}, {5, 0xFFF}, {91, 0xF80}, {92, 0xFFF}, {93, 2}};
  start();
  // A highest address of 0xFFF needs three hex digits, so both digit counts become 3.
  EXPECT_EQ(3, s().bounds().dataDigits);
  EXPECT_EQ(3, s().bounds().registerDigits);
  EXPECT_EQ("2", s().bounds().registerValueText);
  std::string folder;
  EXPECT_TRUE(s().GetProjectDirectory(folder));
  EXPECT_EQ("/projects/p1", folder);
  // Once the host has no project folder, the lookup fails.
  host().projectDirectory.reset();
  EXPECT_FALSE(s().GetProjectDirectory(folder));
}

TEST_F(Signals, WithoutAHostSymbolListsStay) {
  ASSERT_EQ(S_OK, dlg().Initialize(nullptr, fStim.get()));
  // Without a host the label list holds just "|", and building the symbol lists fails.
  EXPECT_EQ("|", s().programLabels());
  EXPECT_FALSE(s().BuildSymbolLists());
  std::string folder;
  EXPECT_FALSE(s().GetProjectDirectory(folder));
}

}  // namespace
}  // namespace quillet::test
