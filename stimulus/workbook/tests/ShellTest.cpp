// The shell of the workbook: its window, buttons, prompts, modes and the
// interfaces the environment calls, on a headless window layer.
#include <gtest/gtest.h>

#include "platform/com/ErrorInfo.h"
#include "platform/com/OleString.h"
#include "stimulus/workbook/tests/QuilletTestKit.h"

namespace quillet::test {
namespace {

using platform::ui::BoxAnswer;
using platform::ui::BoxButtons;
using platform::ui::BoxIcon;
using platform::ui::headless::FormDriver;

// Drives the workbook shell through a headless form driver and the test kit's scripted answers,
// then checks what the user would see and what the host is told. Most tests call start() first,
// after which the shell window and its five pages exist. Answers to message boxes and file dialogs
// are queued with answerBox and answerFile before the action that raises them. The recorded boxes,
// file dialogs, help topics, captions, close requests and callback calls are read afterwards.
// withContent() marks the workbook as holding something, which is what makes Exit, QueryClose, New
// and a device change ask to save; the parameterised suite at the end runs one open-editor case
// through four ways of leaving.
class Shell : public WorkbookTest {};

TEST_F(Shell, WindowHoldsTheFivePagesAndTheButtons) {
  start();
  platform::ui::Form& w = shellWindow();
  // The tab control holds exactly the five pages, and the first page is selected when the shell
  // opens.
  ASSERT_EQ(5, w.itemCount(IdPageTabs));
  const char* titles[] = {"Pin / Register Actions", "Advanced Pin / Register", "Clock Stimulus",
                          "Register Injection", "Register Trace"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(titles[i], w.itemText(IdPageTabs, i));
  EXPECT_EQ(0, w.selection(IdPageTabs));
  EXPECT_EQ("&Generate SCL From Workbook", w.text(IdGenerateButton));
  EXPECT_EQ("&Delete Row", w.text(IdDeleteRowButton));
  EXPECT_EQ("&Save Workbook", w.text(IdSaveButton));
  EXPECT_EQ("E&xit", w.text(IdExitButton));
  EXPECT_EQ("&Help", w.text(IdHelpButton));
  // The whole shell appears on the host form as a single tab, whatever number of pages it holds
  // inside.
  EXPECT_EQ(1, hostForm().itemCount(kHostTabs));
  EXPECT_EQ("SCL Workbook", hostForm().itemText(kHostTabs, 0));
}

TEST_F(Shell, HelpOpensTheTopicOfTheCurrentTab) {
  start();
  FormDriver user(shellWindow());
  // There is one help context per page, in tab order, and the expected value for tab i is
  // expected[i].
  const int expected[] = {1301, 1302, 1304, 1305, 1306};
  for (int tab = 0; tab < 5; ++tab) {
    user.selectTab(IdPageTabs, tab);
    user.click(IdHelpButton);
    // Each click records exactly one more topic, so after tab i the count is i + 1; a second
    // record per click would break this.
    ASSERT_EQ(static_cast<size_t>(tab + 1), script().helpTopics().size());
    EXPECT_EQ(expected[tab], script().helpTopics().back().context);
  }
  // F1 does what the Help button does for the page showing, which is still the last one (index 4,
  // context 1306).
  user.pressKey(platform::ui::KeyF1);
  EXPECT_EQ(1306, script().helpTopics().back().context);
  EXPECT_EQ(4, dlg().currentTab());
  // Help that succeeds raises no message box.
  EXPECT_TRUE(script().boxes().empty());
  // Help that cannot be shown says why.
  script().setHelpResult(false);
  user.click(IdHelpButton);
  ASSERT_EQ(1u, script().boxes().size());
  // The message is the fixed lead, then the refusal text, then a period, under the shell's usual
  // caption.
  EXPECT_EQ(std::string("The help could not be shown: ") + platform::ui::headless::kScriptedRefusal + ".",
            script().boxes()[0].decl.text);
  EXPECT_EQ("SCL Generator", script().boxes()[0].decl.caption);
}

TEST_F(Shell, ExitWithoutContentClosesWithoutAsking) {
  start();
  // With nothing in the workbook there is no question to ask, so one click goes straight to a
  // single close request to the host.
  FormDriver(shellWindow()).click(IdExitButton);
  EXPECT_TRUE(script().boxes().empty());
  EXPECT_EQ(1, host().closeRequests);
  EXPECT_EQ(nullptr, dlg().window());
  // The close callback has run once, and its parameter was null.
  EXPECT_EQ(1, callback().calls);
  EXPECT_EQ(nullptr, callback().lastParam);
  // finish() tears the fixture down; the count staying at 1 shows that this does not run the
  // callback a second time.
  finish();
  EXPECT_EQ(1, callback().calls) << "the close callback runs once per window";
}

TEST_F(Shell, ExitAsksToSaveAnUntitledWorkbookAndCancelKeepsIt) {
  start();
  withContent();
  // The answer is queued before the click, so the save question finds it waiting.
  script().answerBox(BoxAnswer::Cancel);
  FormDriver(shellWindow()).click(IdExitButton);
  ASSERT_EQ(1u, script().boxes().size());
  const auto& box = script().boxes()[0].decl;
  EXPECT_EQ("Do you want to save the current SCL workbook?", box.text);
  EXPECT_EQ("SCL Generator", box.caption);
  EXPECT_EQ(BoxIcon::Question, box.icon);
  // The question offers Yes, No and Cancel; Cancel is the answer that keeps the workbook open.
  EXPECT_EQ(BoxButtons::YesNoCancel, box.buttons);
  // Cancel vetoes the exit: the host gets no close request and the window stays.
  EXPECT_EQ(0, host().closeRequests);
  EXPECT_NE(nullptr, dlg().window());
  withContent(false);
}

TEST_F(Shell, QueryCloseAsksOnlyOnce) {
  start();
  withContent();
  script().answerBox(BoxAnswer::Cancel);
  // S_FALSE is the QueryClose result that tells the environment not to close.
  EXPECT_EQ(S_FALSE, dlg().QueryClose());
  script().answerBox(BoxAnswer::No);
  // No settles the question, so this call returns S_OK, and so does the next one without raising a
  // third box.
  EXPECT_EQ(S_OK, dlg().QueryClose());
  EXPECT_EQ(S_OK, dlg().QueryClose());
  EXPECT_EQ(2u, script().boxes().size());
  // ReleaseHost asks no more either.
  finish();
  EXPECT_EQ(2u, script().boxes().size());
}

TEST_F(Shell, WorkbookModes) {
  start();
  // SetWorkbookMode always answers E_NOTIMPL here; modes are reached through SetWorkbookModeParam.
  EXPECT_EQ(E_NOTIMPL, dlg().SetWorkbookMode(1));
  withContent();
  script().answerBox(BoxAnswer::Cancel);
  // Mode 0 starts a new workbook. With content it first asks to save; here the answer is Cancel,
  // yet the call still returns S_OK.
  EXPECT_EQ(S_OK, dlg().SetWorkbookModeParam(0, nullptr));
  EXPECT_EQ(1u, script().boxes().size());
  // Save without content says there is nothing to save.
  withContent(false);
  // ModeSave on an empty workbook stops at an information box.
  EXPECT_EQ(S_OK, dlg().SetWorkbookModeParam(ModeSave, nullptr));
  EXPECT_EQ("Nothing to save. Please define something first.", boxTexts().back());
  EXPECT_EQ(BoxIcon::Information, script().boxes().back().decl.icon);
}

TEST_F(Shell, MissingDeviceIsReportedWithItsCode) {
  // With no device on the host, RefreshDevice fails with kNoDeviceError and also leaves COM error
  // info behind, which is read back next.
  host().device.reset();
  start();
  EXPECT_EQ(kNoDeviceError, dlg().RefreshDevice());
  com::ErrorRecord record;
  // takeErrorInfo takes over the pending error record; its description and its code both carry the
  // failure.
  ASSERT_TRUE(com::takeErrorInfo(record));
  EXPECT_EQ(u"SCL Generator - No device", record.description);
  EXPECT_EQ(kNoDeviceError, record.code);
}

TEST_F(Shell, TitleAndSmallAnswers) {
  start();
  LPOLESTR title = nullptr;
  // The title comes back as a task-allocated string; takeTaskString takes it over and converts it
  // for the comparison.
  ASSERT_EQ(S_OK, dlg().GetTitle(&title));
  EXPECT_EQ(u"SCL Workbook", com::takeTaskString(title));
  uint32_t answer = 0;
  // A null out-pointer gets E_INVALIDARG, and a valid one receives 1.
  EXPECT_EQ(E_INVALIDARG, dlg().Slot6(nullptr));
  EXPECT_EQ(S_OK, dlg().Slot6(&answer));
  EXPECT_EQ(1u, answer);
  WINDOWPLACEMENT placement;
  EXPECT_EQ(S_OK, dlg().GetPlacement(&placement));
  // 44 is the size of WINDOWPLACEMENT, so GetPlacement fills in the structure's length field.
  EXPECT_EQ(44u, placement.length);
  // Rich error info is declared for IQuilletDlg only; other interfaces get S_FALSE.
  EXPECT_EQ(S_OK, dlg().InterfaceSupportsErrorInfo(IQuilletDlg::iid));
  EXPECT_EQ(S_FALSE, dlg().InterfaceSupportsErrorInfo(IHostedComponent::iid));
  CLSID clsid;
  EXPECT_EQ(S_OK, dlg().GetClassID(&clsid));
  EXPECT_EQ(CLSID_QuilletDlg, clsid);
  // start() left exactly one event subscription with the host.
  EXPECT_EQ(1, host().advises);
}

TEST_F(Shell, WithoutAHostCloseFails) {
  // Initialize accepts a null host, but both close paths then have no host to ask and return
  // E_FAIL.
  ASSERT_EQ(S_OK, dlg().Initialize(nullptr, fStim.get()));
  EXPECT_EQ(E_FAIL, dlg().Close());
  EXPECT_EQ(E_FAIL, dlg().CloseWindow());
}

TEST_F(Shell, YesSavesAndAFailedSaveKeepsTheWorkbookOpen) {
  start();
  withContent();
  // Untitled: Yes asks for a file; the chosen folder does not exist.
  script().answerBox(BoxAnswer::Yes);
  script().answerFile(file("no-such-folder/w.sbs"));
  FormDriver(shellWindow()).click(IdExitButton);
  // The failure is reported after the question, with the system's error text appended to the fixed
  // lead.
  EXPECT_EQ((std::vector<std::string>{"Do you want to save the current SCL workbook?",
                                      "Error saving SCL Generator Workbook. No such file or directory."}),
            boxTexts());
  // A failed save keeps the workbook open: no close request, and the window stays.
  EXPECT_EQ(0, host().closeRequests);
  EXPECT_NE(nullptr, dlg().window());
  // The same with QueryClose: the close is vetoed.
  script().answerBox(BoxAnswer::Yes);
  script().answerFile(file("no-such-folder/w.sbs"));
  EXPECT_EQ(S_FALSE, dlg().QueryClose());
  // A file that can be written: saved, and Exit goes ahead.
  script().answerBox(BoxAnswer::Yes);
  script().answerFile(file("w.sbs"));
  FormDriver(shellWindow()).click(IdExitButton);
  EXPECT_TRUE(testkit::exists(file("w.sbs")));
  EXPECT_EQ(1, host().closeRequests);
  EXPECT_EQ(1, callback().calls);
}

TEST_F(Shell, YesWithAWorkbookPathSavesThere) {
  start();
  withContent();
  // Saving gives the workbook a path. The file is then overwritten with "old", so the next test
  // can see whether the prompt's save writes to it again.
  ASSERT_TRUE(dlg().SaveWorkbook(file("w.sbs")));
  testkit::writeFile(file("w.sbs"), "old");
  script().answerBox(BoxAnswer::Yes);
  // Mode 0 on a titled workbook names the path in the question. Yes saves there without a file
  // dialog, then the new workbook is untitled.
  EXPECT_EQ(S_OK, dlg().SetWorkbookModeParam(0, nullptr));  // a new workbook
  EXPECT_EQ("Do you want to save the current SCL workbook " + file("w.sbs") + "?", boxTexts()[0]);
  EXPECT_TRUE(script().fileDialogs().empty());
  EXPECT_NE("old", testkit::readFile(file("w.sbs")));
  EXPECT_EQ("", dlg().workbookPath());
  EXPECT_EQ("[Untitled]", host().captions.back());
}

TEST_F(Shell, DeviceChangePrompts) {
  start();
  // A new device name, followed by RefreshDevice, is a device change. An empty workbook gets only
  // an information notice, and the dialog takes the new name.
  host().device->name = "KE4620A";
  EXPECT_EQ(S_OK, dlg().RefreshDevice());
  EXPECT_EQ((std::vector<std::string>{"Device has changed and SCL Generator will be reset."}),
            boxTexts());
  EXPECT_EQ(BoxIcon::Information, script().boxes()[0].decl.icon);
  EXPECT_EQ("KE4620A", dlg().deviceName());
  // The same device again: nothing.
  EXPECT_EQ(S_OK, dlg().RefreshDevice());
  EXPECT_EQ(1u, script().boxes().size());
  // With content: the question, and Yes opens the save dialog (no initial folder).
  withContent();
  host().projectDirectory = folder();
  host().device->name = "KM1044";
  script().answerBox(BoxAnswer::Yes);
  script().answerFile(file("old-device.sbs"));
  EXPECT_EQ(S_OK, dlg().RefreshDevice());
  ASSERT_EQ(2u, script().boxes().size());
  EXPECT_EQ("Device has changed and SCL Generator will be reset. Do you want to save the current "
            "SCL workbook?",
            script().boxes()[1].decl.text);
  EXPECT_EQ(BoxButtons::YesNo, script().boxes()[1].decl.buttons);
  ASSERT_EQ(1u, script().fileDialogs().size());
  EXPECT_EQ("", script().fileDialogs()[0].decl.initialDir);
  // Saved under the device the workbook was made for.
  EXPECT_NE(std::string::npos, testkit::readFile(file("old-device.sbs")).find("## DEVICE:  KE4620A"));
  EXPECT_EQ("[Untitled]", host().captions.back());
}

// The device has changed whatever is answered: only No gives the workbook
// up; a box closed without an answer saves it first, as Yes does. The
// keyboard is then in the action table, row 1, as after New, wherever it was.
TEST_F(Shell, ADeviceChangeGivesTheWorkbookUpOnlyOnNo) {
  start();
  const struct {
    const char* what;
    BoxAnswer answer;
    bool saved;
  } cases[] = {{"Yes", BoxAnswer::Yes, true},
                 {"closed unanswered", BoxAnswer::Cancel, true},
                 {"No", BoxAnswer::No, false}};
  const char* devices[] = {"KE4620A", "KM1044"};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case writes to its own file; the No case names its file "no" and expects nothing to be
    // written there.
    const std::string sbs = file(std::string("old-device-") + (c.answer == BoxAnswer::No ? "no" : c.what) + ".sbs");
    withContent();
    // The page tabs hold the focus first, so the checks below show that the reset moves the
    // keyboard into the action table.
    FormDriver(shellWindow()).focus(IdPageTabs);
    // The devices alternate by case index, KE4620A, KM1044, KE4620A, so each case is a change from
    // the case before it.
    host().device->name = devices[(&c - cases) % 2];
    script().answerBox(c.answer);
    // Only the answers that save get a file path queued; drained() then checks that every queued
    // answer was taken.
    if (c.saved) script().answerFile(sbs);
    EXPECT_EQ(S_OK, dlg().RefreshDevice());
    EXPECT_TRUE(script().drained());
    EXPECT_EQ(c.saved, testkit::exists(sbs));
    // Whatever the answer, the workbook is reset and counts as unmodified.
    EXPECT_FALSE(dlg().IsWorkbookModified());
    platform::ui::Form* table = dlg().pinRegisterActions().window();
    EXPECT_EQ(table, ui().keyboardForm());
    EXPECT_EQ(IdActionTable, table->focusedControl());
    EXPECT_EQ(PinRegisterActionsPage::kFirstDataRow, table->grid(IdActionTable).currentRow());
  }
}

// The pins (the clock page's lists, the pins told from registers) are the
// simulator's of the moment after a device change and after Initialize.
TEST_F(Shell, PinsFollowTheDevice) {
  // The names of kind 8 become the clock page's pin lists, and those of kind 5 fill slot 2, as the
  // checks below show.
  stim().setNames(8, {{"RB0", 1}, {"RB1", 1}});
  stim().setNames(5, {{"PORTB", 1}});
  start();
  platform::ui::Form& clock = *dlg().clockStimulus().window();
  auto pinsOf = [&](int id) {
    std::vector<std::string> items;
    for (int i = 0; i < clock.itemCount(id); ++i) items.push_back(clock.itemText(id, i));
    return items;
  };
  const std::vector<std::string> before{"RB0", "RB1"}, after{"RC0"};
  EXPECT_EQ(before, pinsOf(IdBeginPinList));
  auto fieldType = [&](const std::string& name) {
    // The lookup runs inside a SameSignals scope, so the pin-wins rule below is checked while the
    // signal set counts as fixed.
    SignalServices::SameSignals fixed(dlg().signals());
    uint32_t type = 0, width = 0;
    EXPECT_TRUE(dlg().signals().GetSfrFieldType(name, type, width)) << name;
    return type;
  };
  // RB0 is now both a name of kind 7 and a register field of type 1 and width 8; the lookup
  // answers 7.
  stim().setNames(7, {{"RB0", 1}});
  stim().setFieldType("RB0", 1, 8);
  EXPECT_EQ(7u, fieldType("RB0")) << "a pin's name wins over a register's";
  EXPECT_EQ("PORTB", dlg().signals().slot(2).list) << "slot 2 holds the names of kind 5";
  // Every list and the device change together; RefreshDevice must bring the new lists in.
  stim().setNames(8, {{"RC0", 1}});
  stim().setNames(7, {});
  stim().setNames(5, {{"PORTC", 1}});
  host().device->name = "KE4620A";
  EXPECT_EQ(S_OK, dlg().RefreshDevice());
  EXPECT_EQ("PORTC", dlg().signals().slot(2).list) << "a list read before the change follows it";
  EXPECT_EQ(after, pinsOf(IdBeginPinList));
  EXPECT_EQ(after, pinsOf(IdEndPinList));
  // RB0 is gone from kind 7, so the register's field type 1 answers now.
  EXPECT_EQ(1u, fieldType("RB0")) << "the new device has no such pin";
  // Initialize again with the first pin names, then ResetWorkbook: the pin list shows RB0 and RB1
  // again.
  stim().setNames(8, {{"RB0", 1}, {"RB1", 1}});
  ASSERT_EQ(S_OK, dlg().Initialize(static_cast<IToolWindowHost*>(&host()), &stim()));
  dlg().ResetWorkbook();
  EXPECT_EQ(before, pinsOf(IdBeginPinList));
}

// The name lists follow the device they were taken from: the device's first
// name keeps them when they are its own and drops them when they were taken
// without a device.
TEST_F(Shell, ListsFollowTheDeviceTheyWereTakenFrom) {
  stim().setNames(8, {{"RB0", 1}});
  stim().setNames(5, {{"PORTB", 1}});
  start();
  // This counts the simulator's name requests made so far, so that the reset can be checked for
  // asking again.
  const int asked = stim().getStimNamesCalls();
  dlg().ResetWorkbook();
  EXPECT_EQ(asked, stim().getStimNamesCalls()) << "the device's own pins are not asked again";
}

TEST_F(Shell, ListsTakenWithoutADeviceFollowItsFirstName) {
  // The lists are taken while there is no device at all.
  host().device.reset();
  stim().setNames(8, {{"RB0", 1}});
  stim().setNames(5, {{"PORTB", 1}});
  start();
  EXPECT_EQ("PORTB", dlg().signals().slot(2).list);
  stim().setNames(8, {{"RC0", 1}});
  stim().setNames(5, {{"PORTC", 1}});
  // A default device appears; RefreshDevice re-reads the lists, so slot 2 follows the simulator's
  // current names.
  host().device = FakeDevice{};
  EXPECT_EQ(S_OK, dlg().RefreshDevice());
  EXPECT_EQ("PORTC", dlg().signals().slot(2).list);
  // After the reset, the clock page's pin list holds the current pin, RC0, alone.
  dlg().ResetWorkbook();
  platform::ui::Form& clock = *dlg().clockStimulus().window();
  ASSERT_EQ(1, clock.itemCount(IdBeginPinList));
  EXPECT_EQ("RC0", clock.itemText(IdBeginPinList, 0));
}

TEST_F(Shell, DeleteRowAndTabChangesReachTheCurrentPage) {
  start();
  FormDriver user(shellWindow());
  // Selecting tab 3 shows the register injection page and hides page 0.
  user.selectTab(IdPageTabs, 3);
  EXPECT_EQ(3, dlg().currentTab());
  // Delete Row on a page with no rows raises no box.
  user.click(IdDeleteRowButton);
  EXPECT_TRUE(script().boxes().empty());
  EXPECT_TRUE(dlg().registerInjection().window()->isShown());
  EXPECT_FALSE(dlg().pinRegisterActions().window()->isShown());
}

TEST_F(Shell, EscapeIsTheExitButton) {
  start();
  // Escape acts as the Exit button; with an empty workbook it closes without asking.
  FormDriver(shellWindow()).pressKey(platform::ui::KeyEscape);
  EXPECT_EQ(1, host().closeRequests);
}

TEST_F(Shell, EnterIsTheOkCommand) {
  start();
  withContent();
  FormDriver user(shellWindow());
  // The focus is on the page tabs, so Return reaches the shell's OK command rather than a control
  // on a page.
  user.focus(IdPageTabs);
  script().answerBox(BoxAnswer::Cancel);
  // The first Return is cancelled and nothing closes; the second is answered No and closes.
  user.pressKey(platform::ui::KeyReturn);
  EXPECT_EQ(0, host().closeRequests);
  script().answerBox(BoxAnswer::No);
  user.pressKey(platform::ui::KeyReturn);
  EXPECT_EQ(1, host().closeRequests);
  EXPECT_EQ(2u, script().boxes().size());
  EXPECT_EQ(S_OK, dlg().QueryClose()) << "answered once: the close asks no more";
}

// Tab on a page's last tab stop goes on to the workbook's buttons; a grid
// there keeps its Tab, which moves between its cells.
TEST_F(Shell, TabGoesThroughThePageToTheButtons) {
  start();
  FormDriver user(shellWindow());
  user.focus(IdPageTabs);
  // Tab from the page tabs enters page 0 at its first tab stop.
  user.pressKey(platform::ui::KeyTab);
  platform::ui::Form& page = *dlg().pinRegisterActions().window();
  const std::vector<int> stops = page.tabStops();
  ASSERT_FALSE(stops.empty());
  EXPECT_EQ(stops.front(), page.focusedControl());
  // The action table is page 0's last tab stop, which is the case where a grid must keep its Tab.
  ASSERT_EQ(IdActionTable, stops.back());
  FormDriver(page).focus(IdActionTable);
  // A Tab key-down addressed to the table is handed straight to the key filters.
  const platform::ui::KeyMessage tabInTable{platform::ui::KeyPhase::Down, platform::ui::KeyTab, 0, &page,
                                            IdActionTable};
  // dispatch returning false means no filter consumed the key, so it stays with the grid and the
  // focus does not jump to Generate.
  EXPECT_FALSE(ui().keyFilters().dispatch(tabInTable)) << "the table's Tab was taken from it";
  EXPECT_NE(IdGenerateButton, shellWindow().focusedControl());

  user.selectTab(IdPageTabs, 2);
  platform::ui::Form& clock = *dlg().clockStimulus().window();
  // A clock row whose Begin cell is entered enables its End group's buttons after the grid.
  clock.grid(IdClockGrid).setText(1, ClockPin, "RB0");
  clock.grid(IdClockGrid).select(1, ClockBegin);
  FormDriver(clock).grid(IdClockGrid).beginEdit(1, ClockBegin);
  const std::vector<int> clockStops = clock.tabStops();
  ASSERT_FALSE(clockStops.empty());
  ASSERT_NE(platform::ui::ControlKind::Grid, clock.kindOf(clockStops.back()));
  FormDriver clockUser(clock);
  clockUser.focus(clockStops.back());
  // Tab on that last stop leaves the page for the shell's first button, Generate.
  clockUser.pressKey(platform::ui::KeyTab);
  EXPECT_EQ(IdGenerateButton, shellWindow().focusedControl());
  // Destroying the window removes every key filter the shell installed.
  dlg().DestroyControlWindow();
  EXPECT_TRUE(ui().keyFilters().empty());
}

// Ctrl+PgDn shows the next page and Ctrl+PgUp the previous one, round the
// end both ways, from the page tabs and from inside a page's grid alike; the
// tabs then have the keyboard.
TEST_F(Shell, CtrlPageKeysStepThePagesBothWays) {
  start();
  struct Step {
    int key;
    int from, to;
  };
  // The last two steps wrap around: PageUp from page 0 goes to page 4, and PageDown from page 4
  // goes to page 0.
  const Step steps[] = {{platform::ui::KeyPageDown, 0, 1}, {platform::ui::KeyPageUp, 1, 0},
                        {platform::ui::KeyPageUp, 0, kPageCount - 1}, {platform::ui::KeyPageDown, kPageCount - 1, 0}};
  for (bool inPage : {false, true})
    for (const Step& step : steps) {
      SCOPED_TRACE(std::string(inPage ? "in the page, " : "on the tabs, ") + std::to_string(step.from) + " to " +
                   std::to_string(step.to));
      FormDriver(shellWindow()).selectTab(IdPageTabs, step.from);
      // The page forms are looked up again each step, and the key goes either to the page that is
      // showing or to the shell.
      platform::ui::Form* pages[kPageCount] = {
          dlg().pinRegisterActions().window(), dlg().advancedPinRegister().window(), dlg().clockStimulus().window(),
          dlg().registerInjection().window(), dlg().registerTrace().window()};
      platform::ui::Form& keys = inPage ? *pages[step.from] : shellWindow();
      // In a page the key is pressed from its first tab stop, and on the shell from the page tabs.
      FormDriver(keys).focus(inPage ? keys.tabStops().front() : int{IdPageTabs});
      FormDriver(keys).pressKey(step.key, platform::ui::ModCtrl);
      EXPECT_EQ(step.to, shellWindow().selection(IdPageTabs));
      EXPECT_EQ(step.to, dlg().currentTab());
      // After every step the keyboard is on the shell's page tabs, wherever the key was pressed.
      EXPECT_EQ(&shellWindow(), ui().keyboardForm());
      EXPECT_EQ(IdPageTabs, shellWindow().focusedControl());
    }
}

// Ctrl+S, the host's Save, while a cell's editor still holds what was typed:
// the editor is ended first and the file holds the text.
TEST_F(Shell, SaveTakesTheTextStillInTheEditor) {
  start();
  FormDriver(shellWindow()).selectTab(IdPageTabs, PageClockStimulus);
  platform::ui::Grid& clock = dlg().clockStimulus().window()->grid(IdClockGrid);
  // A pin in row 1 gives the row something to save.
  clock.setText(1, ClockPin, "RB0");
  const std::string sbs = file("typed.sbs");
  script().answerFile(sbs);
  // The first save asks for the file and writes it without the label, which gives a baseline
  // without "clk".
  EXPECT_EQ(S_OK, dlg().SetWorkbookModeParam(ModeSave, nullptr));
  ASSERT_EQ(std::string::npos, testkit::readFile(sbs).find("clk"));
  platform::ui::headless::GridDriver cells(clock);
  // The label is typed into an open editor and not committed before the next save.
  ASSERT_TRUE(cells.beginEdit(1, ClockLabel));
  cells.type("clk");
  // The second save ends the editor first. The committed text lands in the same file on a line of
  // its own, between CRLF pairs.
  EXPECT_EQ(S_OK, dlg().SetWorkbookModeParam(ModeSave, nullptr));
  EXPECT_FALSE(clock.isEditing());
  EXPECT_EQ("clk", clock.text(1, ClockLabel));
  EXPECT_NE(std::string::npos, testkit::readFile(sbs).find("\r\nclk\r\n")) << testkit::readFile(sbs);
  // Neither save raised a message box.
  EXPECT_TRUE(script().boxes().empty());
}

TEST_F(Shell, BatchSaveWritesTheWorkbookAndReportsFailure) {
  start();
  com::ComPtr<IComponentBatch> batch;
  // The batch interface is reached through QueryInterface on the dialog.
  ASSERT_EQ(S_OK, dlg().QueryInterface(IComponentBatch::iid, batch.putVoid()));
  // SaveAs writes the file, adopts its path as the workbook's path and puts its shortened form in
  // the host's caption.
  EXPECT_EQ(S_OK, batch->SaveAs(com::toUtf16(file("b.sbs")).c_str()));
  EXPECT_TRUE(testkit::exists(file("b.sbs")));
  EXPECT_EQ(file("b.sbs"), dlg().workbookPath());
  EXPECT_EQ(ShortenCaptionPath(file("b.sbs")), host().captions.back());
  // A folder that does not exist gives E_FAIL, an empty path gives E_INVALIDARG, and ImportFile is
  // not implemented.
  EXPECT_EQ(E_FAIL, batch->SaveAs(com::toUtf16(file("none/b.sbs")).c_str()));
  EXPECT_EQ(E_INVALIDARG, batch->SaveAs(u""));
  EXPECT_EQ(E_NOTIMPL, batch->ImportFile(u"x", 0));
}

// The pages that hold labels (2, 3 and 4) are each asked whether a label is
// taken, by every page but the one that holds it; pages 0 and 1 hold none.
TEST_F(Shell, EveryLabelPageIsAskedForATakenLabel) {
  start();
  const struct {
    PageIndex page;
    platform::ui::Grid& grid;
  } holders[] = {
      {PageClockStimulus, dlg().clockStimulus().window()->grid(IdClockGrid)},
      {PageRegisterInjection, dlg().registerInjection().window()->grid(RegisterInjectionPage::kGridId)},
      {PageRegisterTrace, dlg().registerTrace().window()->grid(RegisterTracePage::kGridId)},
  };
  for (const auto& holder : holders) {
    holder.grid.setText(1, 0, "taken");  // the label column of each
    // The asking pages run from page 1 to page 4; page 0 is never asked here.
    for (int asking = PageAdvancedPinRegister; asking < kPageCount; ++asking) {
      SCOPED_TRACE("held by page " + std::to_string(holder.page) + ", asked by page " + std::to_string(asking));
      // The holder itself does not count, so the answer is true for every other page and false for
      // the holder.
      EXPECT_EQ(asking != holder.page, dlg().IsLabelUsedElsewhere("taken", asking));
    }
    // The label is cleared, so the next holder is the only page that holds it.
    holder.grid.setText(1, 0, "");
  }
  EXPECT_FALSE(dlg().IsLabelUsedElsewhere("taken", PageAdvancedPinRegister));
}

// Pages 1, 2, 3 and 4 each add the program labels they use to the shared
// labels of the generated configuration.
TEST_F(Shell, EveryPageWithProgramLabelsSharesThem) {
  // "nowhere" is a known symbol used by no page, so it must not appear among the shared labels.
  host().symbols = {{"onadvanced", 0, 6}, {"onclock", 0, 6}, {"oninjection", 0, 6},
                    {"ontrace", 0, 6}, {"nowhere", 0, 6}};
  start();
  // Each page gets one row that uses its label: a PC condition on the advanced page, a Begin
  // condition on the clock page, and a PC value with a file on the register pages.
  platform::ui::Grid& cond = dlg().advancedPinRegister().window()->grid(IdConditionsGrid);
  cond.setText(1, CondKind, "SFR");
  cond.setText(1, CondSignal, "PC");
  cond.setText(1, CondValue, "onadvanced");
  platform::ui::Grid& clock = dlg().clockStimulus().window()->grid(IdClockGrid);
  clock.setText(1, ClockPin, "RB0");
  clock.setText(1, ClockBegin, "PC = onclock");
  const struct {
    platform::ui::Grid& grid;
    int fileColumn;
    const char* label;
  } registers[] = {
      {dlg().registerInjection().window()->grid(RegisterInjectionPage::kGridId), RegisterInjectionPage::ColFile,
       "oninjection"},
      {dlg().registerTrace().window()->grid(RegisterTracePage::kGridId), RegisterTracePage::ColFile, "ontrace"},
  };
  for (const auto& r : registers) {
    r.grid.setText(1, r.fileColumn, "data.txt");
    r.grid.setText(1, RegisterAccessPage::ColPcValue, r.label);
  }
  ASSERT_TRUE(dlg().GenerateSclFile(file("labels.scl")));
  const std::string scl = testkit::readFile(file("labels.scl"));
  // Only the text before "end configuration;" is checked. The shared labels close that section, in
  // page order, and "nowhere" is absent.
  const std::string configuration = scl.substr(0, scl.find("end configuration;"));
  EXPECT_EQ(
      "    shared label onadvanced;\r\n    shared label onclock;\r\n    shared label oninjection;\r\n"
      "    shared label ontrace;\r\n",
      configuration.substr(configuration.find("    shared label ")));
}

TEST_F(Shell, WindowSizeFollowsTheDialog) {
  int32_t w = 0, h = 0;
  // The size is known before start(): it is the shell's dialog spec converted from its own units
  // to pixels.
  ASSERT_EQ(S_OK, dlg().GetControlSize(&w, &h));
  const auto decl = ShellDialogSpec();
  const auto px = ui().toPixels(decl, {0, 0, decl.width, decl.height});
  EXPECT_EQ(px.w, w);
  EXPECT_EQ(px.h, h);
  start();
  // Once the window exists, a second CreateControlWindow gets E_UNEXPECTED.
  EXPECT_EQ(E_UNEXPECTED, dlg().CreateControlWindow(&hostForm(), kHostTabs));
  // The first destroy returns S_OK and the second S_FALSE, with nothing left to destroy; the
  // callback ran only once.
  EXPECT_EQ(S_OK, dlg().DestroyControlWindow());
  EXPECT_EQ(S_FALSE, dlg().DestroyControlWindow());
  EXPECT_EQ(1, callback().calls);
}

// A label left open in its editor when the workbook is about to be closed,
// emptied or let go is checked before any question, its complaint alone.
// Where the step can stop, it stops there and the emptied cell has the
// keyboard; ReleaseHost cannot stop, and asks next.
enum class Leaving { QueryClose, ExitButton, NewWorkbook, ReleaseHost };

class OpenEditOnLeaving : public WorkbookTest, public testing::WithParamInterface<Leaving> {};

TEST_P(OpenEditOnLeaving, ComplaintComesFirstAndAlone) {
  start();
  FormDriver(shellWindow()).selectTab(IdPageTabs, PageClockStimulus);
  platform::ui::Form& page = *dlg().clockStimulus().window();
  platform::ui::Grid& clock = page.grid(IdClockGrid);
  clock.setText(1, ClockPin, "RB0");
  platform::ui::headless::GridDriver cells(clock);
  // The editor on the label cell is opened and "0x" is typed, which starts with a digit, and is
  // left uncommitted.
  ASSERT_TRUE(cells.beginEdit(1, ClockLabel));
  cells.type("0x");
  // ReleaseHost cannot stop, so it needs answers to both boxes it raises: Ok for the complaint and
  // No for the save question.
  const bool stops = GetParam() != Leaving::ReleaseHost;
  if (!stops) {
    script().answerBox(BoxAnswer::Ok);
    script().answerBox(BoxAnswer::No);
  }
  switch (GetParam()) {
    case Leaving::QueryClose: EXPECT_EQ(S_FALSE, dlg().QueryClose()); break;
    case Leaving::ExitButton: FormDriver(shellWindow()).click(IdExitButton); break;
    case Leaving::NewWorkbook: EXPECT_EQ(S_OK, dlg().SetWorkbookModeParam(0, nullptr)); break;
    case Leaving::ReleaseHost: EXPECT_EQ(S_OK, dlg().ReleaseHost()); break;
  }
  std::vector<std::string> expected{"A label must start with an alphabetic character."};
  if (!stops) expected.push_back("Do you want to save the current SCL workbook?");
  // The complaint comes before any question, and it is the only box when the step stops.
  EXPECT_EQ(expected, boxTexts());
  EXPECT_FALSE(clock.isEditing());
  // ReleaseHost goes on past the complaint and asks, so the rest applies only to the steps that
  // stop.
  if (!stops) return;
  // The bad label is emptied while the rest of the row stays; nothing closes, and the clock grid
  // has the keyboard.
  EXPECT_EQ("", clock.text(1, ClockLabel));
  EXPECT_EQ("RB0", clock.text(1, ClockPin)) << "the workbook was emptied";
  EXPECT_EQ(0, host().closeRequests);
  EXPECT_EQ(IdClockGrid, page.focusedControl());
  // Asked again, the mended workbook gets its question.
  script().answerBox(BoxAnswer::Cancel);
  EXPECT_EQ(S_FALSE, dlg().QueryClose());
  EXPECT_EQ("Do you want to save the current SCL workbook?", boxTexts().back());
}

// One instance runs for each way of leaving.
INSTANTIATE_TEST_SUITE_P(Shell, OpenEditOnLeaving,
                         testing::Values(Leaving::QueryClose, Leaving::ExitButton, Leaving::NewWorkbook,
                                         Leaving::ReleaseHost));

}  // namespace
}  // namespace quillet::test
