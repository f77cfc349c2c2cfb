// The "Add/Remove Pin/Registers" dialog played through the form driver.
#include <gtest/gtest.h>

#include "stimulus/workbook/SignalPicker.h"
#include "stimulus/workbook/tests/QuilletTestKit.h"

namespace quillet::test {
namespace {

using platform::ui::BoxAnswer;
using platform::ui::headless::FormDriver;

// Fills three of the simulator's name lists before start(). Lists 15 and 11 hold what the SFR and
// Bitfield filter shows, and list 8 holds what Pin Only shows, as the filter test below bears out.
class Picker : public WorkbookTest {
 protected:
  void SetUp() override {
    WorkbookTest::SetUp();
    stim().setNames(15, {{"PORTB", 8}, {"ADCON0", 8}});
    stim().setNames(11, {{"ADCON0.CHS", 3}});
    stim().setNames(8, {{"RB0", 1}, {"RA4", 1}});
    stim().setFieldType("PORTB", 0, 8);
    stim().setFieldType("ADCON0", 0, 8);
    stim().setFieldType("ADCON0.CHS", 101, 3);
    start();
  }
  // Runs the picker with `user` playing it; returns its answer.
  BoxAnswer pick(std::vector<PickedSignal>& chosen, std::function<void(FormDriver&)> user) {
    // The user's moves are queued first because ShowSignalPicker is the call that opens the dialog
    // they play. The answer returned is the one the dialog closed with.
    script().onModal(std::move(user));
    return dlg().signals().ShowSignalPicker(chosen, fStim.get());
  }
  // The texts of list `id`, in display order.
  static std::vector<std::string> items(platform::ui::Form& f, int id) {
    std::vector<std::string> out;
    for (int i = 0; i < f.itemCount(id); ++i) out.push_back(f.itemText(id, i));
    return out;
  }
};

TEST_F(Picker, OpensWithAllSignalsAndTheChosenOnes) {
  // A chosen name is left out of the available list, which is sorted, and the first available item
  // starts selected.
  std::vector<PickedSignal> chosen = {{"RB0", 2, 1}};
  pick(chosen, [](FormDriver& user) {
    platform::ui::Form& f = user.form();
    EXPECT_EQ("Add/Remove Pin/Registers", f.title());
    // The filter opens on index 2, All Signals.
    EXPECT_EQ(2, f.selection(IdFilterCombo));
    EXPECT_EQ("All Signals", f.text(IdFilterCombo));
    EXPECT_EQ((std::vector<std::string>{"ADCON0", "ADCON0.CHS", "PORTB", "RA4"}),
              items(f, IdAvailableList));
    EXPECT_EQ((std::vector<std::string>{"RB0"}), items(f, IdSelectedList));
    EXPECT_TRUE(f.isItemSelected(IdAvailableList, 0));
    // Cancel leaves `chosen` as it was.
    user.click(IdPickerCancel);
  });
  EXPECT_EQ((std::vector<PickedSignal>{{"RB0", 2, 1}}), chosen);
}

TEST_F(Picker, AddMoveAndAccept) {
  std::vector<PickedSignal> chosen;
  const BoxAnswer answer = pick(chosen, [](FormDriver& user) {
    platform::ui::Form& f = user.form();
    // The available list reads ADCON0, ADCON0.CHS, PORTB, RA4, RB0. ADCON0 is selected at first,
    // so toggling index 2 adds PORTB to the selection, and Add moves both in list order.
    user.toggleItem(IdAvailableList, 2);  // PORTB too (ADCON0 is selected at first)
    user.click(IdAddButton);
    EXPECT_EQ((std::vector<std::string>{"ADCON0", "PORTB"}), items(f, IdSelectedList));
    // After the Add, ADCON0.CHS is first among the items left, and a double click adds it at the
    // end of the chosen list.
    user.doubleClick(IdAvailableList, 0);  // ADCON0.CHS
    EXPECT_EQ((std::vector<std::string>{"ADCON0", "PORTB", "ADCON0.CHS"}), items(f, IdSelectedList));
    // Two moves up take the third item to the top. The moved item stays selected, so Move down
    // then swaps it with the item below.
    user.select(IdSelectedList, 2);
    user.click(IdMoveUpButton);
    user.click(IdMoveUpButton);
    user.click(IdMoveUpButton);  // stays at the top
    EXPECT_EQ((std::vector<std::string>{"ADCON0.CHS", "ADCON0", "PORTB"}), items(f, IdSelectedList));
    EXPECT_TRUE(f.isItemSelected(IdSelectedList, 0));
    user.click(IdMoveDownButton);
    EXPECT_EQ((std::vector<std::string>{"ADCON0", "ADCON0.CHS", "PORTB"}), items(f, IdSelectedList));
    user.click(IdPickerOk);
  });
  EXPECT_EQ(BoxAnswer::Ok, answer);
  // OK writes the list back in its order, and each entry gets the values the simulator gives for
  // its name.
  EXPECT_EQ((std::vector<PickedSignal>{{"ADCON0", 0, 8}, {"ADCON0.CHS", 1, 3}, {"PORTB", 0, 8}}),
            chosen);
}

TEST_F(Picker, FiltersAndRemoveGoesBackWhereItBelongs) {
  std::vector<PickedSignal> chosen = {{"PORTB", 0, 8}, {"RB0", 2, 1}};
  pick(chosen, [](FormDriver& user) {
    platform::ui::Form& f = user.form();
    // RB0 is already chosen, so only RA4 is left to show here.
    user.select(IdFilterCombo, 1);  // Pin Only
    EXPECT_EQ((std::vector<std::string>{"RA4"}), items(f, IdAvailableList));
    user.select(IdSelectedList, 0);
    user.toggleItem(IdSelectedList, 1);
    user.click(IdRemoveButton);  // PORTB is no pin: it does not come back here
    EXPECT_TRUE(items(f, IdSelectedList).empty());
    // Removed items come back to the available list only where the filter lets them show. RB0 is
    // back under Pin Only, and PORTB shows again once filter 0 is chosen.
    EXPECT_EQ((std::vector<std::string>{"RA4", "RB0"}), items(f, IdAvailableList));
    user.select(IdFilterCombo, 0);  // SFR and Bitfield
    EXPECT_EQ((std::vector<std::string>{"ADCON0", "ADCON0.CHS", "PORTB"}), items(f, IdAvailableList));
    user.click(IdPickerHelp);
    user.click(IdPickerOk);
  });
  EXPECT_TRUE(chosen.empty());
  // Help records one topic with context 1303 and leaves the dialog open, so OK still closes it,
  // with nothing chosen.
  ASSERT_EQ(1u, script().helpTopics().size());
  EXPECT_EQ(1303, script().helpTopics()[0].context);
}

TEST_F(Picker, ChosenNamesRefreshTheirWidthFromTheSimulator) {
  // The stored 2 and 1 for PORTB are replaced by what the simulator gives for it, 0 and 8, even
  // though the user changed nothing.
  std::vector<PickedSignal> chosen = {{"PORTB", 2, 1}};
  pick(chosen, [](FormDriver& user) { user.click(IdPickerOk); });
  EXPECT_EQ((std::vector<PickedSignal>{{"PORTB", 0, 8}}), chosen);
}

// Names are cut to 51 characters both ways. The 80-character pin is listed as 51 Rs, and found
// there only under that length. The 60-character chosen name comes back as 51 Ss.
TEST_F(Picker, LongNamesAreCutToTheListBuffer) {
  const std::string longName(80, 'R');
  stim().setNames(8, {{longName, 1}});
  std::vector<PickedSignal> chosen = {{std::string(60, 'S'), 2, 1}};
  pick(chosen, [](FormDriver& user) {
    user.select(IdAvailableList, user.form().findItem(IdAvailableList, std::string(51, 'R'), true));
    user.click(IdAddButton);
    user.click(IdPickerOk);
  });
  ASSERT_EQ(2u, chosen.size());
  EXPECT_EQ(std::string(51, 'S'), chosen[0].name);
  EXPECT_EQ(std::string(51, 'R'), chosen[1].name);
}

}  // namespace
}  // namespace quillet::test
