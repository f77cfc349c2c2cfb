// Every list cell of every workbook page holds only an entry of its list:
// typed first letters complete to an entry, other text is refused with the
// workbook's error box and the cell keeps what it held. Cells whose lists
// only offer names (addresses and variables stand beside them) take any text.
#include <gtest/gtest.h>

#include "platform/ui/Grid.h"
#include "stimulus/workbook/tests/PageTestKit.h"

namespace quillet::test {
namespace {

using platform::ui::BoxIcon;
using platform::ui::Grid;
using platform::ui::headless::GridDriver;

// What a row needs before the cell can be edited.
enum class Needs { Nothing, SfrCondition, Pin, RegisterRow, PcCondition };

struct ListCell {
  const char* where;
  PageIndex page;
  int grid;
  int row, col;
  Needs needs;
  const char* typed;      // first letters of an entry
  const char* completed;  // the entry they choose
  const char* refused;    // a text that begins no entry
};

constexpr int kInjection = RegisterInjectionPage::kGridId;
constexpr int kTrace = RegisterTracePage::kGridId;

const ListCell kListCells[] = {
    {"time units", PagePinRegisterActions, IdUnitGrid, 0, 1, Needs::Nothing, "m", "ms", "10"},
    {"trigger condition", PageAdvancedPinRegister, IdTriggerGrid, 1, TrigCondition, Needs::Nothing,
     "cond", "COND1", "COND9"},
    {"trigger type", PageAdvancedPinRegister, IdTriggerGrid, 1, TrigType, Needs::Nothing, "c", "Cont",
     "2x"},
    {"re-arm unit", PageAdvancedPinRegister, IdTriggerGrid, 1, TrigUnit, Needs::Nothing, "u", "us",
     "10"},
    {"condition kind", PageAdvancedPinRegister, IdConditionsGrid, 1, CondKind, Needs::Nothing, "b",
     "Bit", "Reg"},
    {"condition signal", PageAdvancedPinRegister, IdConditionsGrid, 1, CondSignal,
     Needs::SfrCondition, "po", "PORTB", "XYZ"},
    {"comparison", PageAdvancedPinRegister, IdConditionsGrid, 1, CondCompare, Needs::SfrCondition,
     "!", "!=", "~"},
    {"wait unit", PageAdvancedPinRegister, IdConditionsGrid, 1, CondUnit, Needs::Nothing, "n", "ns",
     "5"},
    {"clock pin", PageClockStimulus, IdClockGrid, 1, ClockPin, Needs::Nothing, "rb1", "RB1", "100"},
    {"clock initial", PageClockStimulus, IdClockGrid, 1, ClockInitial, Needs::Pin, "h", "High",
     "Medium"},
    {"injection trigger", PageRegisterInjection, kInjection, 1, RegisterAccessPage::ColTrigger,
     Needs::RegisterRow, "d", "Demand", "Message"},
    {"injection wrap", PageRegisterInjection, kInjection, 1, RegisterInjectionPage::ColWrap,
     Needs::RegisterRow, "n", "No", "maybe"},
    {"injection format", PageRegisterInjection, kInjection, 1, RegisterInjectionPage::ColFormat,
     Needs::RegisterRow, "r", "Raw", "Bin"},
    {"trace trigger", PageRegisterTrace, kTrace, 1, RegisterAccessPage::ColTrigger,
     Needs::RegisterRow, "d", "Demand", "Message"},
    {"trace format", PageRegisterTrace, kTrace, 1, RegisterTracePage::ColFormat, Needs::RegisterRow,
     "ascii d", "Dec", "Bin"},
};

// Cells whose lists only offer names: any text is taken (and then made
// what the page makes of it), without a box.
const ListCell kOpenCells[] = {
    {"injection reg / var", PageRegisterInjection, kInjection, 1, RegisterAccessPage::ColRegVar,
     Needs::RegisterRow, "", "", "6"},
    {"trace reg / var", PageRegisterTrace, kTrace, 1, RegisterAccessPage::ColRegVar,
     Needs::RegisterRow, "", "", "6"},
    {"PC condition value", PageAdvancedPinRegister, IdConditionsGrid, 1, CondValue,
     Needs::PcCondition, "", "", "30"},
};

class ListCells : public EveryPageTest {
 protected:
  Grid& grid(const ListCell& c) { return page(c.page).window()->grid(c.grid); }
  void prepare(const ListCell& c) {
    Grid& g = grid(c);
    switch (c.needs) {
      case Needs::Nothing: break;
      case Needs::SfrCondition: ASSERT_TRUE(choose(g, c.row, CondKind, "SFR")); break;
      case Needs::PcCondition:
        ASSERT_TRUE(choose(g, c.row, CondKind, "SFR"));
        ASSERT_TRUE(choose(g, c.row, CondSignal, "PC"));
        break;
      case Needs::Pin: ASSERT_TRUE(edit(g, c.row, ClockPin, "RB0")); break;
      case Needs::RegisterRow: enter(g, c.row, c.col); break;
    }
  }
  size_t boxCount() { return script().boxes().size(); }
};

TEST_F(ListCells, TypedTextCompletesToAnEntryOrIsRefused) {
  for (const ListCell& c : kListCells) {
    SCOPED_TRACE(c.where);
    ASSERT_NO_FATAL_FAILURE(prepare(c));
    Grid& g = grid(c);
    ASSERT_TRUE(edit(g, c.row, c.col, c.typed));
    EXPECT_EQ(c.completed, g.text(c.row, c.col));
    const size_t before = boxCount();
    EXPECT_FALSE(edit(g, c.row, c.col, c.refused));
    EXPECT_EQ(c.completed, g.text(c.row, c.col));
    ASSERT_EQ(before + 1, boxCount());
    const auto& box = script().boxes().back().decl;
    EXPECT_EQ(kMessageCaption, box.caption);
    EXPECT_EQ(BoxIcon::Error, box.icon);
    EXPECT_EQ(std::string("\"") + c.refused + "\" is not in the list of this cell.", box.text);
  }
}

TEST_F(ListCells, CellsOfferingNamesTakeOtherText) {
  for (const ListCell& c : kOpenCells) {
    SCOPED_TRACE(c.where);
    ASSERT_NO_FATAL_FAILURE(prepare(c));
    Grid& g = grid(c);
    const std::string old = g.text(c.row, c.col);
    const size_t before = boxCount();
    EXPECT_TRUE(edit(g, c.row, c.col, c.refused));
    EXPECT_NE(old, g.text(c.row, c.col));
    EXPECT_EQ(before, boxCount());
  }
}

}  // namespace
}  // namespace quillet::test
