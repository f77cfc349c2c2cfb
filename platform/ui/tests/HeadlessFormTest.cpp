// Forms of the headless back end: controls, the user's events, focus and
// keys, the key filter chain, form timers on the manual clock, modal forms.
#include <functional>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/headless/HeadlessUi.h"

using namespace platform::ui;
using namespace platform::ui::headless;

namespace {

// These are the control ids of testSpec. The log prints them, so "Clicked 1" means the OK button
// and "Clicked 2" the Cancel button.
enum { Edit = 10, Ok = 1, Cancel = 2, Check = 11, RadioA = 12, RadioB = 13, List = 14, Combo = 15, Tabs = 16,
       Spin = 17, Status = 18, Multi = 19, Rich = 20, Label = 21 };

// One form holding each control kind the tests touch, built fresh for every test. Label is static
// text and takes no focus. List is sorted and empty, and Multi takes several selections. Combo
// starts on "ms", Spin holds 8 within 1 to 20, and Status is the hint panel.
FormSpec testSpec() {
  FormSpec s{.title = "Test", .width = 200, .height = 120};
  s.hintPanelId = Status;
  s.controls = {
      {.id = Label, .kind = ControlKind::StaticText, .text = "Name:", .rect = {7, 7, 30, 8}},
      {.id = Edit, .kind = ControlKind::Edit, .rect = {40, 7, 80, 12}, .name = "NameEdit", .hint = "Your name."},
      {.id = Check, .kind = ControlKind::CheckBox, .text = "Check", .rect = {7, 22, 60, 10}, .style = StyleChecked},
      {.id = RadioA, .kind = ControlKind::RadioButton, .text = "A", .rect = {7, 34, 30, 10},
       .style = StyleGroupStart | StyleChecked},
      {.id = RadioB, .kind = ControlKind::RadioButton, .text = "B", .rect = {40, 34, 30, 10}},
      {.id = List, .kind = ControlKind::ListBox, .rect = {7, 46, 60, 40}, .style = StyleSorted},
      {.id = Multi, .kind = ControlKind::ListBox, .rect = {70, 46, 60, 40}, .style = StyleMultiSelect,
       .items = {"a", "b", "c"}},
      {.id = Combo, .kind = ControlKind::ComboList, .text = "ms", .rect = {140, 7, 50, 60}, .items = {"cyc", "ms"}},
      {.id = Spin, .kind = ControlKind::SpinEdit, .rect = {140, 22, 40, 12}, .minValue = 1, .maxValue = 20, .value = 8},
      {.id = Tabs, .kind = ControlKind::TabControl, .rect = {140, 40, 55, 40}},
      {.id = Rich, .kind = ControlKind::RichText, .rect = {7, 90, 100, 20}, .style = StyleReadOnly},
      {.id = Ok, .kind = ControlKind::PushButton, .text = "&OK", .rect = {140, 90, 50, 14}, .style = StyleDefault},
      {.id = Cancel, .kind = ControlKind::PushButton, .text = "Cancel", .rect = {140, 105, 50, 14}, .style = StyleCancel},
      {.id = Status, .kind = ControlKind::StatusPanel, .rect = {0, 112, 130, 8}},
  };
  return s;
}

class FormTest : public ::testing::Test {
 protected:
  // Every event the form raises is logged as text, so a test compares the exact sequence the
  // driver produced. The event is then passed on to onEvent when a test has set one.
  void SetUp() override {
    form = ui.createForm(testSpec());
    form->setHandler([this](FormEvent& e) {
      // Indexed by the event kind's numeric value, so this list must follow the order of
      // FormEventKind.
      static const char* names[] = {"Clicked", "DoubleClicked", "GotFocus", "LostFocus", "TextChanged",
                                    "SelectionChanged", "SelectionEnded", "ValueChanged", "TabChanged", "Help",
                                    "KeyDown", "Timer", "Close", "Destroy"};
      std::string s = names[static_cast<int>(e.kind)];
      // Events of the form itself, such as Help, Close and Destroy, carry id -1 and log their kind
      // alone.
      if (e.id != -1) s += " " + std::to_string(e.id);
      // A Timer entry adds the timer id and the manual clock's time when it fired, e.g. "Timer
      // t1112@500".
      if (e.kind == FormEventKind::Timer) s += " t" + std::to_string(e.timerId) + "@" + std::to_string(ui.clock().now());
      // KeyDown adds the key code: 'A' logs as k65.
      if (e.kind == FormEventKind::KeyDown) s += " k" + std::to_string(e.key);
      log.push_back(s);
      // Runs after the log line is written, so an event that a test's handler vetoes or that ends
      // the form is still logged.
      if (onEvent) onEvent(e);
    });
  }
  HeadlessUi ui;
  std::unique_ptr<Form> form;
  std::vector<std::string> log;
  std::function<void(FormEvent&)> onEvent;
};

using Log = std::vector<std::string>;

// Everything checked here comes from the declaration alone. The OK rect {140, 90, 50, 14} maps to
// 140*6/4 = 210, 90*13/8 = 146.25 → 146, 50*6/4 = 75 and 14*13/8 = 22.75 → 23, so pixels round to
// the nearest.
TEST_F(FormTest, InitialStateComesFromTheSpec) {
  EXPECT_TRUE(form->isChecked(Check));
  EXPECT_TRUE(form->isChecked(RadioA));
  EXPECT_FALSE(form->isChecked(RadioB));
  EXPECT_EQ(form->selection(Combo), 1);
  EXPECT_EQ(form->value(Spin), 8);
  EXPECT_EQ(form->idOf("NameEdit"), Edit);
  EXPECT_EQ(form->idOf("none"), -1);
  EXPECT_EQ(form->focusedControl(), Edit);  // the first tab stop
  // 8-point dialog units: a quarter and an eighth of a 6 x 13 character box.
  EXPECT_EQ(form->controlRect(Ok), (Rect{210, 146, 75, 23}));
}

// Edit already holds the focus, so typing raises TextChanged alone. Each later control first takes
// the focus (LostFocus of the old one, GotFocus of the new) and then raises its own event.
// Clicking RadioB unchecks RadioA without logging any event for A.
TEST_F(FormTest, UserClicksTypesAndSelects) {
  FormDriver user(*form);
  user.type(Edit, "abc");
  user.click(Check);
  user.click(RadioB);
  user.select(Combo, 0);
  EXPECT_EQ(form->text(Edit), "abc");
  EXPECT_FALSE(form->isChecked(Check));
  EXPECT_TRUE(form->isChecked(RadioB));
  EXPECT_FALSE(form->isChecked(RadioA));
  EXPECT_EQ(form->text(Combo), "cyc");
  EXPECT_EQ(log, (Log{"TextChanged 10", "LostFocus 10", "GotFocus 11", "Clicked 11", "LostFocus 11", "GotFocus 13",
                      "Clicked 13", "LostFocus 13", "GotFocus 15", "SelectionChanged 15", "SelectionEnded 15"}));
}

// A menu item's Clicked carries its declared id. The empty entry in the declaration is a
// separator.
TEST(HeadlessMenu, ChoosingAnItemRaisesClickedWithItsId) {
  HeadlessUi ui;
  FormSpec decl{.title = "Menus", .width = 100, .height = 50};
  decl.menus = {{"&File", {{101, "&New", "Ctrl+N"}, {}, {102, "E&xit"}}}};
  auto form = ui.createForm(decl);
  std::vector<int> clicked;
  form->setHandler([&](FormEvent& e) {
    if (e.kind == FormEventKind::Clicked) clicked.push_back(e.id);
  });
  FormDriver user(*form);
  user.chooseMenu(102);
  user.chooseMenu(101);
  EXPECT_EQ(clicked, (std::vector<int>{102, 101}));
  EXPECT_THROW(user.chooseMenu(-1), UiError);  // the separator
  // No item has id 103, so choosing it is an error.
  EXPECT_THROW(user.chooseMenu(103), UiError);
}

// Setters called by the program change state silently. Only FormDriver, acting as the person,
// raises events, so the log stays empty.
TEST_F(FormTest, ProgramCallsRaiseNoEvents) {
  form->setText(Edit, "x");
  form->setChecked(Check, false);
  form->setSelection(Combo, 0);
  form->addItem(List, "b");
  form->setFocus(Ok);
  form->setValue(Spin, 3);
  EXPECT_TRUE(log.empty());
}

// List sorts ignoring case, giving Apple, fig, pear, and each item keeps its data. fig, added
// third, sits at index 1 with data 3.
TEST_F(FormTest, ListsKeepItemsSortedWithTheirData) {
  form->addItem(List, "pear", 1);
  form->addItem(List, "Apple", 2);
  form->addItem(List, "fig", 3);
  ASSERT_EQ(form->itemCount(List), 3);
  EXPECT_EQ(form->itemText(List, 0), "Apple");
  EXPECT_EQ(form->itemData(List, 1), 3);
  // findItem ignores case by default. Passing true asks for an exact match, which "PEAR" does not
  // find.
  EXPECT_EQ(form->findItem(List, "PEAR"), 2);
  EXPECT_EQ(form->findItem(List, "PEAR", true), -1);
  form->removeItem(List, 0);
  EXPECT_EQ(form->itemText(List, 0), "fig");
  // An index past the end throws instead of giving empty text.
  EXPECT_THROW(form->itemText(List, 5), UiError);

  FormDriver user(*form);
  user.toggleItem(Multi, 0);
  user.toggleItem(Multi, 2);
  // For a multi-selection list, selection() reports the lowest selected index, here 0.
  EXPECT_EQ(form->selectedItems(Multi), (std::vector<int>{0, 2}));
  EXPECT_EQ(form->selection(Multi), 0);
  form->setSelection(Multi, 1);  // adds
  EXPECT_EQ(form->selectedItems(Multi), (std::vector<int>{0, 1, 2}));
  form->setSelection(Multi, -1);  // clears all
  EXPECT_TRUE(form->selectedItems(Multi).empty());
  EXPECT_EQ(form->selection(Multi), -1);
  // doubleClick selects the item before raising DoubleClicked, so the selection becomes 1.
  user.doubleClick(List, 1);
  EXPECT_EQ(log.back(), "DoubleClicked 14");
  EXPECT_EQ(form->selection(List), 1);
}

// A sorted list declared with its items shows them sorted, equal texts in the
// order declared, whatever order they come in.
TEST(HeadlessSortedList, DeclaredItemsShowSorted) {
  // The order is by text, not by number, so "KM10" comes before "KM2". Equal texts keep their
  // declared order, and an empty declaration shows nothing.
  struct Case {
    std::vector<std::string> declared, shown;
  } cases[] = {
      {{"b", "a", "c"}, {"a", "b", "c"}},
      {{"a", "b", "c"}, {"a", "b", "c"}},
      {{"c", "b", "a"}, {"a", "b", "c"}},
      {{"KM2", "KM10", "KM1"}, {"KM1", "KM10", "KM2"}},
      {{"b", "a", "b", "a"}, {"a", "a", "b", "b"}},
      {{}, {}},
  };
  for (const auto& c : cases) {
    // A fresh ui and form for each case keep the cases independent.
    HeadlessUi ui;
    FormSpec sorted{.title = "Sorted", .width = 100, .height = 60};
    sorted.controls = {{.id = 1, .kind = ControlKind::ComboEdit, .rect = {7, 7, 60, 40}, .style = StyleSorted,
                        .items = c.declared}};
    auto form = ui.createForm(sorted);
    std::vector<std::string> shown;
    for (int i = 0; i < form->itemCount(1); ++i) shown.push_back(form->itemText(1, i));
    // The declared size shows which case failed.
    EXPECT_EQ(shown, c.shown) << c.declared.size();
  }
}

// Items added at once land where adding them one by one puts them: sorted
// among the present ones (an equal text, ignoring case, after them), the
// selection kept on its item; an unsorted list appends them. A second batch
// added before the list is read lands after the first among equals.
TEST_F(FormTest, ItemsAddedAtOnceLandAsOneByOne) {
  // Each case lists present items (given data 1, 2, …), an optional selection among them, and two
  // batches. The batches go in text by text on one form and through addItems on the other.
  struct Case {
    int id;
    std::vector<std::string> present, added, more;
    int selected;  // among the present items, -1 for none
  };
  // For example, present {"b", "D"} with b selected, then c, B and a added one at a time: b,D →
  // b,c,D → b,B,c,D → a,b,B,c,D, and b is now selected at index 1.
  const Case cases[] = {
      {List, {}, {"pear", "Apple", "fig", "apple", "PEAR"}, {}, -1},
      {List, {"b", "D"}, {"c", "B", "a", "d", "b", "E"}, {}, 1},
      {List, {"b", "D"}, {"c", "B", "a"}, {}, 0},
      {List, {"m"}, {}, {}, 0},
      {Combo, {}, {"us", "cyc", "ms"}, {}, 1},
      {List, {"b", "D"}, {"c", "B"}, {"a", "b", "C", "e"}, 1},
      {Combo, {"ms"}, {"us", "MS"}, {"cyc", "ms"}, 0},
      {List, {}, {"x"}, {"X", "w"}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.added) + ::testing::PrintToString(c.more));
    // Two forms from the same spec, which must end up equal item by item.
    auto one = ui.createForm(testSpec()), all = ui.createForm(testSpec());
    for (Form* f : {one.get(), all.get()}) {
      for (size_t i = 0; i < c.present.size(); ++i) f->addItem(c.id, c.present[i], static_cast<int64_t>(i) + 1);
      if (c.selected >= 0) f->setSelection(c.id, c.selected);
    }
    for (const std::string& text : c.added) one->addItem(c.id, text);
    for (const std::string& text : c.more) one->addItem(c.id, text);
    // Two separate addItems calls, so the second batch must land after the first among equal
    // texts, just as adding one by one does.
    all->addItems(c.id, c.added);
    all->addItems(c.id, c.more);
    ASSERT_EQ(all->itemCount(c.id), one->itemCount(c.id));
    for (int i = 0; i < one->itemCount(c.id); ++i) {
      EXPECT_EQ(all->itemText(c.id, i), one->itemText(c.id, i)) << i;
      // Comparing the data checks that each present item's datum moved with its text when the
      // batch shifted it.
      EXPECT_EQ(all->itemData(c.id, i), one->itemData(c.id, i)) << i;
    }
    // Compared as an index, so the selection must have followed its item to its new place.
    EXPECT_EQ(all->selection(c.id), one->selection(c.id));
  }
}

// Every reader of a sorted list sees the items added at once in their places,
// whichever reads first; clearing drops them.
TEST_F(FormTest, ItemsAddedAtOnceAreInPlaceForEveryReader) {
  // Sorted ignoring case, these become Cyc, ms, us. Every reader below relies on that order.
  const std::vector<std::string> added = {"us", "Cyc", "ms"};
  struct Reader {
    const char* what;
    std::function<void(Form&)> check;
  };
  // Each reader runs on a fresh form right after addItems, so it is the first call to touch the
  // list and must find the items already placed.
  const Reader readers[] = {
      {"findItem", [](Form& f) { EXPECT_EQ(f.findItem(Combo, "ms", true), 1); }},
      {"itemText", [](Form& f) { EXPECT_EQ(f.itemText(Combo, 2), "us"); }},
      {"setText", [](Form& f) {
         // Setting the combo's text to an item's text selects that item: "us" is at index 2.
         f.setText(Combo, "us");
         EXPECT_EQ(f.selection(Combo), 2);
       }},
      {"setSelection", [](Form& f) {
         f.setSelection(Combo, 0);
         EXPECT_EQ(f.text(Combo), "Cyc");
       }},
      {"insertItem", [](Form& f) {
         // Inserting at 3 goes after the three placed items, so ms stays at index 1.
         f.insertItem(Combo, 3, "zz");
         EXPECT_EQ(f.itemText(Combo, 1), "ms");
       }},
      {"removeItem", [](Form& f) {
         // Removing index 0 drops Cyc, which leaves ms first.
         f.removeItem(Combo, 0);
         EXPECT_EQ(f.itemText(Combo, 0), "ms");
       }},
      {"clearItems", [](Form& f) {
         f.clearItems(Combo);
         EXPECT_EQ(f.itemCount(Combo), 0);
       }},
  };
  FormSpec sorted{.title = "Sorted", .width = 100, .height = 60};
  sorted.controls = {{.id = Combo, .kind = ControlKind::ComboList, .rect = {7, 7, 60, 40}, .style = StyleSorted}};
  for (const Reader& r : readers) {
    SCOPED_TRACE(r.what);
    auto f = ui.createForm(sorted);
    f->addItems(Combo, added);
    r.check(*f);
  }
}

// Each call names an id the form lacks, a control of the wrong kind, or a control a person could
// not reach: a disabled button, a hidden check box, or static text that takes no focus.
TEST_F(FormTest, WrongIdsAndKindsAreErrors) {
  EXPECT_THROW(form->text(999), UiError);
  EXPECT_THROW(form->setChecked(Edit, true), UiError);
  EXPECT_THROW(form->grid(Edit), UiError);
  EXPECT_THROW(form->setValue(Edit, 1), UiError);
  FormDriver user(*form);
  form->setEnabled(Ok, false);
  EXPECT_THROW(user.click(Ok), UiError);
  form->setVisible(Check, false);
  EXPECT_THROW(user.click(Check), UiError);
  EXPECT_THROW(user.focus(Label), UiError);
}

// Tab moves from Edit to Check, the next stop in declaration order, and Shift+Tab moves back.
// Enter clicks the StyleDefault button (id 1) and Escape the StyleCancel button (id 2). F1 raises
// Help for the form, and 'A' is a KeyDown on Edit.
TEST_F(FormTest, KeysMoveFocusAndPressDefaultButtons) {
  FormDriver user(*form);
  user.pressKey(KeyTab);
  EXPECT_EQ(form->focusedControl(), Check);
  user.pressKey(KeyTab, ModShift);
  EXPECT_EQ(form->focusedControl(), Edit);
  // Drops the focus events from the Tab presses, so only the four key results are compared.
  log.clear();
  user.pressKey(KeyReturn);
  user.pressKey(KeyEscape);
  user.pressKey(KeyF1);
  user.pressKey('A');
  EXPECT_EQ(log, (Log{"Clicked 1", "Clicked 2", "Help", "KeyDown 10 k65"}));
}

// A group of radio buttons is one tab stop, as in the toolkit: its checked
// button, where the arrows go on from (its first enabled one when the checked
// one is disabled). Tab into the group lands there; Tab from it leaves the group.
TEST_F(FormTest, TabStopsOnceInARadioGroupOnItsCheckedButton) {
  // Each case names the checked radio, the disabled one (0 for none) and the single stop the group
  // must show. The same form carries over between cases, so RadioA's enabled state is set every
  // time.
  const struct {
    int checked, disabled;  // 0: none
    int stop;
  } cases[] = {{RadioA, 0, RadioA}, {RadioB, 0, RadioB}, {RadioA, RadioA, RadioB}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.checked) + " checked, " + std::to_string(c.disabled) + " disabled");
    form->setEnabled(RadioA, c.disabled != RadioA);
    form->setChecked(c.checked, true);
    std::vector<int> radios;
    // Only the radio ids are kept from the form's stops, and exactly one of them must be there.
    for (int id : form->tabStops())
      if (id == RadioA || id == RadioB) radios.push_back(id);
    EXPECT_EQ(std::vector<int>{c.stop}, radios);
    FormDriver user(*form);
    // Check is the stop before the group and List the stop after it.
    user.focus(Check);
    user.pressKey(KeyTab);
    EXPECT_EQ(c.stop, form->focusedControl());
    user.pressKey(KeyTab);
    EXPECT_EQ(List, form->focusedControl());
  }
}

// Counts the keys it is offered. When swallow is set it returns true, which stops the key there.
struct CountingFilter : KeyFilter {
  int seen = 0;
  bool swallow = false;
  bool filterKey(const KeyMessage&) override {
    ++seen;
    return swallow;
  }
};

// A second install of the same filter reports false and adds no entry. So one key press calls it
// once, and a single remove leaves the chain empty.
TEST_F(FormTest, KeyFilterInstalledTwiceIsRemovedByOneRemove) {
  KeyFilterChain& chain = ui.keyFilters();
  CountingFilter f;
  EXPECT_TRUE(chain.install(&f));
  EXPECT_FALSE(chain.install(&f));
  FormDriver user(*form);
  user.pressKey('A');
  EXPECT_EQ(f.seen, 1);  // one entry, one call
  EXPECT_TRUE(chain.remove(&f));
  EXPECT_FALSE(chain.isInstalled(&f));
  EXPECT_TRUE(chain.empty());
  EXPECT_FALSE(chain.remove(&f));
  // After removal the filter sees nothing more, so its count stays at 1.
  user.pressKey('A');
  EXPECT_EQ(f.seen, 1);
}

// The first filter swallows Enter, so the second is never asked. pressKey then reports false and
// the form raises no event, not even Clicked on OK.
TEST_F(FormTest, SwallowedKeysReachNoWindow) {
  CountingFilter first, second;
  first.swallow = true;
  ui.keyFilters().install(&first);
  ui.keyFilters().install(&second);
  FormDriver user(*form);
  EXPECT_FALSE(user.pressKey(KeyReturn));
  EXPECT_EQ(second.seen, 0);
  EXPECT_TRUE(log.empty());
  // The chain belongs to ui, which outlives these local filters, so they are taken out before the
  // test ends.
  ui.keyFilters().remove(&first);
  ui.keyFilters().remove(&second);
}

// 1111 falls due every 1000 ms and 1112 every 500 ms. advance(999) reaches only 1112's first time,
// 500.
TEST_F(FormTest, TimersFireOnTheManualClockInTimeOrder) {
  form->startTimer(1111, 1000);
  form->startTimer(1112, 500);
  ui.clock().advance(999);
  EXPECT_EQ(log, (Log{"Timer t1112@500"}));
  onEvent = [&](FormEvent& e) {
    if (e.kind == FormEventKind::Timer && e.timerId == 1111) form->killTimer(1111);
  };
  // This moves the clock on to 2000. At 1000 both timers are due and 1111 fires first. Its handler
  // kills it, so it misses 2000, while 1112 goes on at 1000, 1500 and 2000.
  ui.clock().advance(1001);
  EXPECT_EQ(log, (Log{"Timer t1112@500", "Timer t1111@1000", "Timer t1112@1000", "Timer t1112@1500",
                      "Timer t1112@2000"}));
  FormDriver user(*form);
  EXPECT_FALSE(user.timerRunning(1111));
  EXPECT_TRUE(user.timerRunning(1112));
  // Restarting at 2000 with a 300 ms period puts the next firing at 2300, not at 2500 on the old
  // schedule.
  form->startTimer(1112, 300);  // restarting replaces the period and the due time
  log.clear();
  ui.clock().advance(300);
  EXPECT_EQ(log, (Log{"Timer t1112@2300"}));
}

// A Close that the handler cancels leaves the form up, and closeByUser returns false. The next
// attempt logs Close again and then Destroy, which stops the form's timers. The clock never moves,
// so timer 5 never fires.
TEST_F(FormTest, CloseCanBeVetoedThenDestroys) {
  FormDriver user(*form);
  form->startTimer(5, 10);
  onEvent = [](FormEvent& e) {
    if (e.kind == FormEventKind::Close) e.cancel = true;
  };
  EXPECT_FALSE(user.closeByUser());
  onEvent = nullptr;
  EXPECT_TRUE(user.closeByUser());
  EXPECT_EQ(log, (Log{"Close", "Close", "Destroy"}));
  EXPECT_FALSE(user.timerRunning(5));
}

// runModal hands the form to the next queued scripted user and returns the code given to endModal.
// Here the handler ends the form with 1 when OK is clicked.
TEST_F(FormTest, ModalFormsRunTheScriptedUser) {
  onEvent = [&](FormEvent& e) {
    if (e.kind == FormEventKind::Clicked && e.id == Ok) form->endModal(1);
  };
  ui.script().onModal([](FormDriver& user) {
    user.type(Edit, "typed");
    user.click(Ok);
  });
  EXPECT_EQ(form->runModal(), 1);
  EXPECT_EQ(form->text(Edit), "typed");
  EXPECT_THROW(form->runModal(), UiError);  // nobody scripted
  ui.script().onModal([](FormDriver&) {});
  EXPECT_THROW(form->runModal(), UiError);  // the user never ended it
}

// Both pages exist before the form is shown. Adding the first tab selects it, so its page shows at
// once while the second stays hidden.
TEST_F(FormTest, TabPagesShowWhileTheirTabIsSelected) {
  FormSpec pageSpec{.title = "Page", .width = 50, .height = 30};
  auto p0 = ui.createChildForm(pageSpec, *form, Tabs);
  auto p1 = ui.createChildForm(pageSpec, *form, Tabs);
  form->show();
  EXPECT_EQ(form->addTab(Tabs, "First", p0.get()), 0);
  EXPECT_EQ(form->addTab(Tabs, "Second", p1.get()), 1);
  EXPECT_TRUE(p0->isShown());
  EXPECT_FALSE(p1->isShown());
  FormDriver user(*form);
  // Switching tabs hides the old page, shows the new one and logs TabChanged with the tab
  // control's id.
  user.selectTab(Tabs, 1);
  EXPECT_FALSE(p0->isShown());
  EXPECT_TRUE(p1->isShown());
  EXPECT_EQ(log.back(), "TabChanged 16");
  // On a tab control, itemText reads a tab's caption.
  EXPECT_EQ(form->itemText(Tabs, 1), "Second");
}

// A child form placed in a Panel stays hidden until its host is shown. The panel sits at 0,0 of
// the host, so both share a screen x.
TEST(HeadlessPanel, AChildFormFillsAPanelAndShowsWithItsParent) {
  HeadlessUi ui;
  FormSpec hostDecl{.title = "Tool window", .width = 200, .height = 100};
  hostDecl.controls = {{.id = 1, .kind = ControlKind::Panel, .rect = {0, 0, 200, 100}}};
  auto host = ui.createForm(hostDecl);
  FormSpec inner{.title = "Component", .width = 200, .height = 100};
  inner.controls = {{.id = 5, .kind = ControlKind::PushButton, .text = "Fire", .rect = {4, 4, 40, 14}}};
  auto component = ui.createChildForm(inner, *host, 1);
  EXPECT_FALSE(component->isShown());
  host->show();
  EXPECT_TRUE(component->isShown());
  EXPECT_EQ(component->screenRect().x, host->screenRect().x);
  EXPECT_THROW(ui.createChildForm(inner, *component, 5), UiError);  // a button holds no form
}

// A page's Tab and Shift+Tab go on in the window that holds it, as that
// window's own keys do: past the page's last stop to the control after its
// tab control, round the window's ends; past its first to the tabs. A page
// inside a page hands the keyboard on through both.
TEST(HeadlessPage, TabPastAPageEdgeGoesOnInTheWindowAroundIt) {
  // These local ids hide the file-wide ones, and Log here is a control id, not the Log type.
  enum { Tabs = 1, Device = 2, Log = 3, InnerTabs = 4, First = 5, Last = 6, Deep = 7 };
  const struct {
    const char* what;
    bool tabsLast;     // the window's tab control after its other controls
    bool nested;       // the keys typed on a page inside the page
    int from, modifiers;
    const char* toForm;
    int to;
  } kCases[] = {
      {"Tab on the last stop", false, false, Last, 0, "Tool window", Device},
      {"Shift+Tab on the first stop", false, false, First, ModShift, "Tool window", Tabs},
      {"Tab inside the page", false, false, First, 0, "Component", Last},
      {"Shift+Tab inside the page", false, false, Last, ModShift, "Component", First},
      {"Tab on the last stop, the tabs last in the window", true, false, Last, 0, "Tool window", Device},
      {"Tab on the last stop of a page in the page", false, true, Deep, 0, "Tool window", Device},
      {"Shift+Tab on the first stop of a page in the page", false, true, Deep, ModShift, "Component", InnerTabs},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    HeadlessUi ui;
    FormSpec windowDecl{.title = "Tool window", .width = 200, .height = 140};
    const ControlSpec tabs{.id = Tabs, .kind = ControlKind::TabControl, .rect = {0, 0, 200, 80}};
    windowDecl.controls = {{.id = Device, .kind = ControlKind::ComboEdit, .rect = {0, 84, 80, 40}},
                           {.id = Log, .kind = ControlKind::RichText, .rect = {0, 100, 200, 40},
                            .style = StyleReadOnly}};
    // The tab control goes first or last among the window's controls. Passing the page's end then
    // reaches either the stop after the tabs or, wrapping round, the window's first stop.
    windowDecl.controls.insert(c.tabsLast ? windowDecl.controls.end() : windowDecl.controls.begin(), tabs);
    auto window = ui.createForm(windowDecl);
    FormSpec pageDecl{.title = "Component", .width = 200, .height = 80};
    pageDecl.controls = {
        {.id = First, .kind = ControlKind::PushButton, .text = "First", .rect = {4, 4, 40, 14}},
        {.id = Last, .kind = ControlKind::PushButton, .text = "Last", .rect = {50, 4, 40, 14}},
        {.id = InnerTabs, .kind = ControlKind::TabControl, .rect = {0, 20, 200, 60}},
    };
    auto page = ui.createChildForm(pageDecl, *window, Tabs);
    window->addTab(Tabs, "Component", page.get());
    FormSpec innerDecl{.title = "Inner", .width = 200, .height = 40};
    innerDecl.controls = {{.id = Deep, .kind = ControlKind::Edit, .rect = {4, 4, 40, 12}}};
    auto inner = ui.createChildForm(innerDecl, *page, InnerTabs);
    page->addTab(InnerTabs, "Inner", inner.get());
    if (!c.nested) page->setVisible(InnerTabs, false);  // Last is the page's last stop
    window->show();
    // The keys are typed on the inner page in the nested cases and on the page otherwise. Where
    // the keyboard ends up is read from ui, whichever form that is.
    Form& typedOn = c.nested ? *inner : *page;
    FormDriver user(typedOn);
    user.focus(c.from);
    user.pressKey(KeyTab, c.modifiers);
    // ASSERT, so the title below is never read through a null form.
    ASSERT_NE(nullptr, ui.keyboardForm());
    EXPECT_EQ(c.toForm, ui.keyboardForm()->title());
    EXPECT_EQ(c.to, ui.keyboardForm()->focusedControl());
  }
}

// Hovering copies a control's hint into the hint panel. A control without a hint, such as OK,
// empties it.
TEST_F(FormTest, HintsGoToTheHintPanel) {
  FormDriver user(*form);
  user.hover(Edit);
  EXPECT_EQ(form->text(Status), "Your name.");
  user.hover(Ok);
  EXPECT_EQ(form->text(Status), "");
}

// Each replaceTextSelection inserts at the caret and leaves the caret after the text, so " world"
// follows "Hello". Measures use 6-pixel characters: "abcd" is 4 × 6 = 24 pixels, and an extent of
// 24 + 2 × 6 reads back as 36.
TEST_F(FormTest, RichTextInsertsAtTheCaret) {
  form->setText(Rich, "");
  form->replaceTextSelection(Rich, "Hello");
  form->replaceTextSelection(Rich, " world");
  form->setTextSelection(Rich, 0, 0);
  form->scrollCaretIntoView(Rich);
  form->setFontFace(Rich, "Courier New");
  EXPECT_EQ(form->text(Rich), "Hello world");
  EXPECT_EQ(form->caretPosition(Rich), 0);
  EXPECT_EQ(form->fontFace(Rich), "Courier New");
  EXPECT_EQ(form->textWidth(List, "abcd"), 24);
  form->setHorizontalExtent(List, 24 + 2 * form->averageCharWidth(List));
  EXPECT_EQ(form->horizontalExtent(List), 36);
}

// setSpin clamps to the declared range, so 99 gives the maximum, 20. Typing a number within range
// sets both the value and the text.
TEST_F(FormTest, SpinValuesStayInRange) {
  FormDriver user(*form);
  user.setSpin(Spin, 99);
  EXPECT_EQ(form->value(Spin), 20);
  user.type(Spin, "5");
  EXPECT_EQ(form->value(Spin), 5);
  EXPECT_EQ(form->text(Spin), "5");
}

}  // namespace
