/*
 * Tests the signal tables a device description turns into. A table is filled by parse from text
 * (or by load from a file, or by forDevice from a row of kDeviceList), then asked for the names of
 * a kind, the type and width of a field, the register at an address and the register bounds, or
 * written back by format. Parse errors must name the 1-based line, counting blank and comment
 * lines. Every listed device must answer a set of properties through DeviceModel, and every
 * shipped .signals file must parse and name a known device.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "DivuzuroVizeZoveda/mgprocList.h"
#include "stimulus/host/DeviceModel.h"
#include "stimulus/host/SignalTable.h"

using stimhost::DeviceModel;
using stimhost::Signal;
using stimhost::SignalTable;

namespace {

// Turns a kind's list into names; when namesOfKind reports no list for the kind, the result starts
// with "<no list>", so a missing list can be told from an empty one.
std::vector<std::string> names(const SignalTable& t, int kind) {
  std::vector<const Signal*> list;
  std::vector<std::string> out;
  if (!t.namesOfKind(kind, list)) out.push_back("<no list>");
  for (auto* s : list) out.push_back(s->name);
  return out;
}

// Four registers in file order, three fields (RB under PORTB, Z and RP under STATUS) and two pins;
// only ADRES gives a width, and text after '#' is a comment.
const char* const kSmall =
    "# a small device\n"
    "register PORTB 0x06\n"
    "field RB 8\n"
    "register STATUS 0x03   # flags\n"
    "field Z 1\n"
    "field RP 2\n"
    "register RCREG 0x1A\n"
    "register ADRES 0x1E 16\n"
    "pin RB0\n"
    "pin RB1\n";

}  // namespace

TEST(SignalTable, KindsSelectTheirEntries) {
  SignalTable t;
  std::string error;
  ASSERT_TRUE(t.parse(kSmall, error)) << error;
  using V = std::vector<std::string>;
  const V regs{"PORTB", "STATUS", "RCREG", "ADRES"};
  // Each of these kinds lists all four registers in the order the file gives them.
  for (int kind : {0, 1, 2, 3, 5, 6, 15, 17}) EXPECT_EQ(names(t, kind), regs) << kind;
  EXPECT_EQ(names(t, 4), V{"RCREG"});
  for (int kind : {7, 8, 9}) EXPECT_EQ(names(t, kind), (V{"RB0", "RB1"})) << kind;
  EXPECT_EQ(names(t, 11), (V{"RB", "Z", "RP"}));
  // Z is the only one-bit field of kSmall, and kind 13 lists only Z.
  EXPECT_EQ(names(t, 13), V{"Z"});
  // These kinds, and the negative one, have no list at all, unlike an empty one.
  for (int kind : {10, 12, 14, 16, 18, -1}) EXPECT_EQ(names(t, kind), V{"<no list>"}) << kind;
}

TEST(SignalTable, FieldTypesAndAddresses) {
  SignalTable t;
  std::string error;
  ASSERT_TRUE(t.parse(kSmall, error)) << error;
  // Going by the cases, registers report type 1 with their width (8 when none is given), one-bit
  // fields 100 and wider fields 101. A field is found bare or as REGISTER.FIELD only under its own
  // register; pins are no fields, and names match case by case.
  struct Case {
    const char* name;
    bool found;
    uint32_t type, width;
  } cases[] = {
      {"PORTB", true, 1, 8},     {"ADRES", true, 1, 16},    {"Z", true, 100, 1},
      {"STATUS.Z", true, 100, 1}, {"PORTB.RB", true, 101, 8}, {"RP", true, 101, 2},
      {"PORTB.Z", false, 0, 0},  {"RB0", false, 0, 0},      {"portb", false, 0, 0},
  };
  for (const auto& c : cases) {
    uint32_t type = 0, width = 0;
    EXPECT_EQ(t.fieldType(c.name, type, width), c.found) << c.name;
    if (c.found) {
      EXPECT_EQ(std::make_pair(type, width), std::make_pair(c.type, c.width)) << c.name;
    }
  }
  // Lookup is by exact address: 0x1B lies between RCREG and ADRES and finds nothing.
  EXPECT_EQ(t.registerAt(0x1A).value_or("-"), "RCREG");
  EXPECT_FALSE(t.registerAt(0x1B).has_value());
  // The bounds come from the addresses, not the file order: STATUS at 0x03 is lowest, ADRES at
  // 0x1E highest.
  EXPECT_EQ(t.lowestRegister().value_or(99), 3u);
  EXPECT_EQ(t.highestRegister().value_or(0), 0x1Eu);
}

TEST(SignalTable, MalformedFilesNameTheLine) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"field Z 1\n", "line 1: a field must follow its register"},
      {"register A 12\n", "line 1: the address must be hexadecimal with 0x: \"12\""},
      {"register A 0x\n", "line 1: the address must be hexadecimal with 0x: \"0x\""},
      {"register A 0x1 0\n", "line 1: the width must be a number of bits from 1 to 32"},
      {"register A 0x1 33\n", "line 1: the width must be a number of bits from 1 to 32"},
      {"\nregister A 0x1\nfield B 9\n",
       "line 3: a field is at least 1 bit and at most as wide as its register"},
      {"pin\n", "line 1: expected: pin NAME"},
      {"pin A B\n", "line 1: expected: pin NAME"},
      {"pin A-B\n", "line 1: expected: pin NAME"},
      {"wire X\n", "line 1: unknown entry \"wire\""},
  };
  // A fresh table for each case, so one failure cannot leave entries behind for the next.
  for (const auto& c : cases) {
    SignalTable t;
    std::string error;
    EXPECT_FALSE(t.parse(c.text, error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
}

// Words are split at any blank and lines at LF; a missing last line end, a
// comment right after a word and empty lines change nothing.
TEST(SignalTable, BlanksAndLineEnds) {
  const char* const cases[] = {
      "register PORTB 0x06\nfield RB 8\npin RB0\n",
      "register PORTB 0x06\nfield RB 8\npin RB0",
      "\tregister\tPORTB\t0x06\t\n\vfield  RB\f8\r\npin RB0#last\n",
      "\n\n# heading\nregister PORTB 0x06 # port\n\nfield RB 8\n   \npin RB0\n\n",
  };
  for (const char* text : cases) {
    SignalTable t;
    std::string error;
    ASSERT_TRUE(t.parse(text, error)) << text << ": " << error;
    // Whatever the input's blanks, comments and line ends, format writes one normalized line per
    // entry, with the address in hex without leading zeros (0x06 becomes 0x6).
    EXPECT_EQ(t.format(""), "register PORTB 0x6\nfield RB 8\npin RB0\n") << text;
  }
  SignalTable t;
  std::string error;
  EXPECT_FALSE(t.parse("\n# one\n\t\npin A\r\nfield B 1\n", error));
  EXPECT_EQ(error, "line 5: a field must follow its register");
}

TEST(SignalTable, FormatReadsBack) {
  SignalTable t;
  std::string error;
  ASSERT_TRUE(t.parse(kSmall, error)) << error;
  SignalTable again;
  // Whatever format writes for a two-line header, the output must parse again into the same
  // entries.
  ASSERT_TRUE(again.parse(t.format("header\nlines"), error)) << error;
  EXPECT_EQ(again.format(""), t.format(""));
}

// Every device of the master device list answers its lists and properties, and
// every register it names lies inside its register bounds.
TEST(SignalTable, EveryDeviceHasAnAnswerSet) {
  for (const auto& row : kDeviceList) {
    auto model = DeviceModel::byName(row.name);
    ASSERT_TRUE(model.has_value()) << row.name;
    uint32_t low = 0, high = 0, dataHigh = 0, width = 0;
    // Every device must answer each of these property ids.
    for (uint32_t id : {4u, 5u, 6u, 67u, 91u, 92u, 93u}) {
      uint32_t v;
      EXPECT_TRUE(model->property(id, v)) << row.name << " " << id;
    }
    // As this test uses them, 91 and 92 bound the register addresses, 5 bounds them again when
    // procId is nonzero, and 93 must be 1.
    model->property(91, low);
    model->property(92, high);
    model->property(5, dataHigh);
    model->property(93, width);
    EXPECT_EQ(width, 1u);
    // Devices of core type 5 or 6 list no registers; every other device lists at least one.
    const bool eeprom = row.coreType == 5 || row.coreType == 6;
    std::vector<const Signal*> regs;
    ASSERT_TRUE(model->signals().namesOfKind(15, regs));
    EXPECT_EQ(regs.empty(), eeprom) << row.name;
    for (auto* r : regs) {
      EXPECT_GE(r->address, low) << row.name << " " << r->name;
      EXPECT_LE(r->address, high) << row.name << " " << r->name;
      if (row.procId != 0) {
        EXPECT_LE(r->address, dataHigh) << row.name << " " << r->name;
      }
    }
  }
  EXPECT_FALSE(DeviceModel::byName("NOSUCHDEVICE").has_value());
  // byName accepts this lower-case name, the same stem as the shipped file checked below.
  EXPECT_TRUE(DeviceModel::byName("km535t").has_value());
}

// The files shipped beside the host parse and describe the device they are named after.
TEST(SignalTable, ShippedFilesParse) {
  namespace fs = std::filesystem;
  int files = 0;
  // KV_SIGNALS_DIR comes from the build; other files in the directory are skipped, and at least
  // four .signals files must be there.
  for (const auto& entry : fs::directory_iterator(KV_SIGNALS_DIR)) {
    if (entry.path().extension() != ".signals") continue;
    ++files;
    SignalTable t;
    std::string error;
    EXPECT_TRUE(t.load(entry.path().string(), error)) << error;
    EXPECT_TRUE(DeviceModel::byName(entry.path().stem().string()).has_value())
        << entry.path() << " names no device";
    std::vector<const Signal*> list;
    for (int kind : {8, 13, 15}) {
      t.namesOfKind(kind, list);
      EXPECT_FALSE(list.empty()) << entry.path() << " kind " << kind;
    }
    // The bundled example's device has a serial receive register for packets.
    if (entry.path().stem() == "km535t") {
      // Kind 4 is the list that held only RCREG in kSmall; this device must have exactly one such
      // register.
      t.namesOfKind(4, list);
      EXPECT_EQ(list.size(), 1u);
    }
  }
  EXPECT_GE(files, 4);
}

TEST(SignalTable, ReservedWordsIgnoreCase) {
  // Case does not matter, but the whole word must match: "processes" is no reserved word although
  // "process" is.
  for (const char* w : {"process", "WAIT", "Loop", "ic", "testbench", "triggerin_gpr"})
    EXPECT_TRUE(stimhost::isSclReservedWord(w)) << w;
  for (const char* w : {"Label1", "clk", "processes", ""})
    EXPECT_FALSE(stimhost::isSclReservedWord(w)) << w;
}

// The pins and registers made from a device's row, one device of each family:
// every name in the order the lists show it (pins by port, then by bit).
TEST(SignalTable, DeviceRowsGivePinsAndRegistersInOrder) {
  using V = std::vector<std::string>;
  const V ports6{"RA0", "RA1", "RA2", "RA3", "RA4", "RA5"};
  const V rb{"RB0", "RB1", "RB2", "RB3", "RB4", "RB5", "RB6", "RB7"};
  const V rc{"RC0", "RC1", "RC2", "RC3", "RC4", "RC5", "RC6", "RC7"};
  // Concatenates the pin groups in the order given, so a case reads as port after port.
  auto join = [](std::initializer_list<V> parts) {
    V all;
    for (const V& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
  };
  struct Case {
    const char* device;
    V pins;
    V registers;
  } cases[] = {
      // a small base core: one general-purpose port, no bank beyond its register area
      {"KB120", {"GP0", "GP1", "GP2", "GP3", "GP4", "GP5"},
       {"INDF", "TMR0", "PCL", "STATUS", "FSR", "OSCCAL", "GPIO"}},
      {"KB246L", join({{"RA0", "RA1", "RA2", "RA3"}, rb, rc}),
       {"INDF", "TMR0", "PCL", "STATUS", "FSR", "PORTA", "PORTB", "PORTC"}},
      // two banks, registers up to offset 11 in each
      {"KM313", join({ports6, rb, rc}),
       {"INDF", "TMR0", "PCL", "STATUS", "FSR", "PORTA", "PORTB", "PORTC", "PCLATH", "INTCON",
        "OPTION_REG", "TRISA", "TRISB", "TRISC"}},
      {"KH700A", join({ports6, rb, rc}),
       {"INDF0", "FSR0", "PCL", "PCLATH", "ALUSTA", "T0STA", "CPUSTA", "INTSTA", "INDF1", "FSR1",
        "WREG", "TMR0L", "TMR0H", "TBLPTRL", "TBLPTRH", "BSR", "PORTA", "TRISB", "PORTB", "RCSTA",
        "RCREG", "TXSTA", "TXREG", "SPBRG", "TRISC", "PORTC"}},
      // the latches are no ports: only PORTx gives pins
      {"KE500A", join({{"RA0", "RA1", "RA2", "RA3", "RA4", "RA5", "RA6"}, rb, rc}),
       {"PORTA", "PORTB", "PORTC", "LATA", "LATB", "LATC", "TRISA", "TRISB", "TRISC", "PIE1", "PIR1",
        "RCSTA", "TXSTA", "TXREG", "RCREG", "SPBRG", "T1CON", "TMR1L", "TMR1H", "STATUS", "WREG",
        "FSR0L", "FSR0H", "INDF0", "INTCON", "PCL", "PCLATH"}},
      {"EEPROM8", {}, {}},
  };
  // The row is found by exact name; if two rows shared a name, the last would be used.
  for (const Case& c : cases) {
    const DeviceListRow* row = nullptr;
    for (const auto& r : kDeviceList)
      if (std::string(r.name) == c.device) row = &r;
    ASSERT_NE(row, nullptr) << c.device;
    const SignalTable t = SignalTable::forDevice(*row);
    EXPECT_EQ(names(t, 8), c.pins) << c.device;
    // EEPROM8 expects empty lists rather than "<no list>", so forDevice must still report lists
    // for kinds 8 and 15 when they are empty.
    EXPECT_EQ(names(t, 15), c.registers) << c.device;
  }
}
