// Every box and file dialog the workbook shows, on every page, reached as a
// person reaches it: once answered, the keyboard is on the control the box was
// about, and on a grid the cursor is on the box's cell, or on the cell the key
// that ended the edit moved to (a label refused as Tab left it is emptied and
// the Tab goes on, so what is typed next goes into the next cell).
#include <gtest/gtest.h>

#include "stimulus/workbook/tests/PageTestKit.h"

namespace quillet::test {
namespace {

using platform::ui::BoxAnswer;
using platform::ui::Form;
using platform::ui::Grid;
using platform::ui::headless::FormDriver;
using platform::ui::headless::GridDriver;

constexpr int kInjection = RegisterInjectionPage::kGridId;
constexpr int kTrace = RegisterTracePage::kGridId;
constexpr int kLabel = RegisterAccessPage::ColLabel;
constexpr int kRegVar = RegisterAccessPage::ColRegVar;
// form() checks for this value before asking page() for a window, so a case with this page means
// the shell's window and its buttons.
constexpr int kShell = -1;
// Both register pages keep their file in one column.
constexpr int kFileCol = RegisterInjectionPage::ColFile;
// Fails the build if the two register pages ever keep their file in different columns, since
// registerRow presses kFileCol on either page.
static_assert(kFileCol == RegisterTracePage::ColFile);  // the shell's own window, not a page

class BoxKeyboard;

// One row of the table below, one test instance each: reach drives the workbook as a person would,
// and the remaining fields say where the keyboard must be once the last box or dialog is answered.
struct BoxCase {
  const char* what;
  void (*reach)(BoxKeyboard&);
  const char* shown;  // a part of the last box's text; nullptr: the last thing shown was a file dialog
  int page;           // the form where the keyboard ends: a PageIndex, or kShell
  // The id that must have the focus on that form; for a grid case it is also the grid's id, looked
  // up at the end of the test.
  int control;
  // Left at -1 for the shell's buttons, which makes the test skip the cell checks.
  int row = -1, col = -1;  // the grid's current cell, for a grid
};

// Lets gtest name a failing instance by its `what` text instead of printing the struct's bytes.
void PrintTo(const BoxCase& c, std::ostream* out) { *out << c.what; }

// The using-declarations sit in the public section so that the capture-less lambdas in kBoxes,
// which get only a BoxKeyboard reference, can reach the base's helpers.
class BoxKeyboard : public EveryPageTest, public ::testing::WithParamInterface<BoxCase> {
 public:
  using EveryPageTest::dlg;
  using EveryPageTest::file;
  using EveryPageTest::host;
  using EveryPageTest::script;
  using EveryPageTest::withContent;
  using EveryPageTest::page;
  Form& form(int index) { return index == kShell ? shellWindow() : *page(index).window(); }
  // The person shows the page and puts the keyboard on its grid.
  Grid& show(int index, int gridId) {
    // The tab is selected before the focus is set, so the focus goes to the page that is on
    // screen, as a person's click on the page and then on its grid would.
    FormDriver(shellWindow()).selectTab(IdPageTabs, index);
    FormDriver(form(index)).focus(gridId);
    return form(index).grid(gridId);
  }
  FormDriver shell() { return FormDriver(shellWindow()); }
  // Row `row` of a register page, entered, with its file chosen through the cell's button.
  Grid& registerRow(int index, int gridId, int row) {
    Grid& g = show(index, gridId);
    enter(g, row, kRegVar);
    // The file answer is queued before the cell's button is pressed, because the dialog that the
    // button opens takes the next scripted answer; without it the row would have no file.
    script().answerFile(file("data.txt"));
    GridDriver(g).pressCellButton(row, kFileCol);
    return g;
  }
  // A label typed into a cell, ended with Enter, or with Tab from the open editor.
  void typeLabel(Grid& g, int row, int col, const std::string& label, bool tab) {
    enter(g, row, col);
    GridDriver u(g);
    ASSERT_TRUE(u.beginEdit(row, col));
    u.replaceEditorText(label);
    // With tab true, a refused label is expected to leave the cursor one column on (col + 1 in the
    // table); Enter leaves it on the label cell.
    if (tab) u.tab();
    else u.endEdit();
  }
  // A clock row with its pin, and the keyboard on its grid.
  Grid& clockRow() {
    Grid& g = show(PageClockStimulus, IdClockGrid);
    // Row 1 gets a pin first, so a label typed afterwards is checked as it would be on a row in
    // use.
    EXPECT_TRUE(choose(g, 1, ClockPin, "RB0"));
    return g;
  }
  // A path that no one can open or write: a file inside a regular file.
  std::string unusable() {
    // The plain file is written first so that the returned path goes through a regular file; no
    // file can be created under it, and opening or writing it fails.
    const std::string plain = file("plain.txt");
    testkit::writeFile(plain, "x");
    return plain + "/inside";
  }
  void openWith(const std::string& path) {
    show(PagePinRegisterActions, IdActionTable);
    // The file dialog that the host's Open shows takes `path` from the script, and the call must
    // still report S_OK whatever the box says.
    script().answerFile(path);
    EXPECT_EQ(S_OK, dlg().SetWorkbookModeParam(1, nullptr));
  }
};

std::string data(const std::string& name) { return std::string(QUILLET_TEST_DATA) + "/" + name; }

// Cases with no row and col are the shell's buttons; every other case ends on a grid cell with no
// editor open.
const BoxCase kBoxes[] = {
    // Refused list entries, a cell of each page.
    {"Pin / Register Actions: a unit not in the list",
     [](BoxKeyboard& t) { EXPECT_FALSE(edit(t.show(PagePinRegisterActions, IdUnitGrid), 0, 1, "10")); },
     "\"10\" is not in the list of this cell.", PagePinRegisterActions, IdUnitGrid, 0, 1},
    {"Advanced: a trigger type not in the list",
     [](BoxKeyboard& t) {
       EXPECT_FALSE(edit(t.show(PageAdvancedPinRegister, IdTriggerGrid), 1, TrigType, "2x"));
     },
     "\"2x\" is not in the list of this cell.", PageAdvancedPinRegister, IdTriggerGrid, 1, TrigType},
    {"Advanced: a wait unit not in the list",
     [](BoxKeyboard& t) {
       EXPECT_FALSE(edit(t.show(PageAdvancedPinRegister, IdConditionsGrid), 1, CondUnit, "5"));
     },
     "\"5\" is not in the list of this cell.", PageAdvancedPinRegister, IdConditionsGrid, 1, CondUnit},
    {"Clock: a pin not in the list",
     [](BoxKeyboard& t) { EXPECT_FALSE(edit(t.show(PageClockStimulus, IdClockGrid), 1, ClockPin, "100")); },
     "\"100\" is not in the list of this cell.", PageClockStimulus, IdClockGrid, 1, ClockPin},
    {"Register Injection: a trigger not in the list",
     [](BoxKeyboard& t) {
       // The row is entered through registerRow first, so it has its reg/var and file before its
       // trigger cell is edited.
       EXPECT_FALSE(edit(t.registerRow(PageRegisterInjection, kInjection, 1), 1, RegisterAccessPage::ColTrigger,
                         "Message"));
     },
     "\"Message\" is not in the list of this cell.", PageRegisterInjection, kInjection, 1,
     RegisterAccessPage::ColTrigger},
    {"Register Trace: a format not in the list",
     [](BoxKeyboard& t) {
       EXPECT_FALSE(edit(t.registerRow(PageRegisterTrace, kTrace, 1), 1, RegisterTracePage::ColFormat, "Bin"));
     },
     "\"Bin\" is not in the list of this cell.", PageRegisterTrace, kTrace, 1, RegisterTracePage::ColFormat},
    // Labels.
    {"Clock: a label already used, Enter",
     [](BoxKeyboard& t) { t.typeLabel(t.clockRow(), 1, ClockLabel, "Label", false); },
     kLabelInUse, PageClockStimulus, IdClockGrid, 1, ClockLabel},
    {"Clock: a label already used, Tab",
     [](BoxKeyboard& t) { t.typeLabel(t.clockRow(), 1, ClockLabel, "Label", true); },
     kLabelInUse, PageClockStimulus, IdClockGrid, 1, ClockLabel + 1},
    {"Clock: a label with a bad character",
     [](BoxKeyboard& t) { t.typeLabel(t.clockRow(), 1, ClockLabel, "xy-z", true); },
     kLabelCharacterWarning, PageClockStimulus, IdClockGrid, 1, ClockLabel + 1},
    {"Clock: a label not starting with a letter",
     [](BoxKeyboard& t) { t.typeLabel(t.clockRow(), 1, ClockLabel, "9lives", true); },
     "A label must start with an alphabetic character.", PageClockStimulus, IdClockGrid, 1, ClockLabel + 1},
    {"Register Injection: a label used on the Trace page, Enter",
     [](BoxKeyboard& t) {
       // The label is put on the Trace page first, so the Injection page refuses the same text
       // there: labels are unique across pages, not within one page.
       t.typeLabel(t.registerRow(PageRegisterTrace, kTrace, 1), 1, kLabel, "lab1", false);
       t.typeLabel(t.registerRow(PageRegisterInjection, kInjection, 1), 1, kLabel, "lab1", false);
     },
     kLabelInUse, PageRegisterInjection, kInjection, 1, kLabel},
    {"Register Injection: a label used on the Trace page, Tab",
     [](BoxKeyboard& t) {
       t.typeLabel(t.registerRow(PageRegisterTrace, kTrace, 1), 1, kLabel, "lab1", false);
       t.typeLabel(t.registerRow(PageRegisterInjection, kInjection, 1), 1, kLabel, "lab1", true);
     },
     kLabelInUse, PageRegisterInjection, kInjection, 1, kLabel + 1},
    {"Register Trace: a label used on the Clock page, Tab",
     [](BoxKeyboard& t) {
       // Enter keeps the Clock label; the Trace page then refuses it as Tab leaves the cell, and
       // the cursor goes on to kLabel + 1.
       t.typeLabel(t.clockRow(), 1, ClockLabel, "fast", false);
       t.typeLabel(t.registerRow(PageRegisterTrace, kTrace, 1), 1, kLabel, "fast", true);
     },
     kLabelInUse, PageRegisterTrace, kTrace, 1, kLabel + 1},
    {"Register Trace: a label with two underlines, Tab",
     [](BoxKeyboard& t) { t.typeLabel(t.registerRow(PageRegisterTrace, kTrace, 1), 1, kLabel, "a__b", true); },
     "two successive underline characters", PageRegisterTrace, kTrace, 1, kLabel + 1},
    // A register used twice.
    {"Register Injection: a register already used",
     [](BoxKeyboard& t) {
       Grid& g = t.registerRow(PageRegisterInjection, kInjection, 1);
       enter(g, 2, 0);
       // The move out of row 2's reg/var is refused, and the cursor stays on that row's kRegVar
       // cell, as the table entry expects.
       EXPECT_FALSE(GridDriver(g).moveTo(2, RegisterAccessPage::ColTrigger));
     },
     "REGA is being used already.", PageRegisterInjection, kInjection, 2, kRegVar},
    {"Register Trace: a reg / var already used",
     [](BoxKeyboard& t) {
       Grid& g = t.registerRow(PageRegisterTrace, kTrace, 1);
       enter(g, 2, 0);
       // On the Trace page the reg/var cell is reached first and the move to the trigger is
       // refused after it.
       ASSERT_TRUE(GridDriver(g).moveTo(2, kRegVar));
       EXPECT_FALSE(GridDriver(g).moveTo(2, RegisterAccessPage::ColTrigger));
     },
     "This reg/var is already being used.", PageRegisterTrace, kTrace, 2, kRegVar},
    // The file cells.
    {"Register Injection: the data file's dialog, cancelled",
     [](BoxKeyboard& t) {
       Grid& g = t.registerRow(PageRegisterInjection, kInjection, 1);
       enter(g, 1, RegisterInjectionPage::ColFile);
       // A nullopt answer scripts a cancelled dialog; shown is nullptr for this case because no
       // box follows the dialog.
       t.script().answerFile(std::nullopt);
       GridDriver(g).pressCellButton(1, RegisterInjectionPage::ColFile);
     },
     nullptr, PageRegisterInjection, kInjection, 1, RegisterInjectionPage::ColFile},
    {"Register Trace: the trace file's dialog, cancelled",
     [](BoxKeyboard& t) {
       Grid& g = t.registerRow(PageRegisterTrace, kTrace, 1);
       enter(g, 1, RegisterTracePage::ColFile);
       t.script().answerFile(std::nullopt);
       GridDriver(g).pressCellButton(1, RegisterTracePage::ColFile);
     },
     nullptr, PageRegisterTrace, kTrace, 1, RegisterTracePage::ColFile},
    // The shell's buttons.
    {"Save with nothing to save", [](BoxKeyboard& t) { t.shell().click(IdSaveButton); },
     "Nothing to save.", kShell, IdSaveButton},
    {"Generate with nothing to generate", [](BoxKeyboard& t) { t.shell().click(IdGenerateButton); },
     "Nothing to generate.", kShell, IdGenerateButton},
    {"Save's dialog, cancelled",
     [](BoxKeyboard& t) {
       // Without content, Save would show "Nothing to save." instead of opening its dialog.
       t.withContent();
       t.script().answerFile(std::nullopt);
       t.shell().click(IdSaveButton);
     },
     nullptr, kShell, IdSaveButton},
    {"Save into a place that takes no file",
     [](BoxKeyboard& t) {
       t.withContent();
       // The path from unusable() makes the write fail after the dialog is answered, so the error
       // box is the last thing shown.
       t.script().answerFile(t.unusable());
       t.shell().click(IdSaveButton);
     },
     "Error saving SCL Generator Workbook.", kShell, IdSaveButton},
    {"Generate's dialog, cancelled",
     [](BoxKeyboard& t) {
       t.withContent();
       t.script().answerFile(std::nullopt);
       t.shell().click(IdGenerateButton);
     },
     nullptr, kShell, IdGenerateButton},
    {"Generate into a place that takes no file",
     [](BoxKeyboard& t) {
       t.withContent();
       t.script().answerFile(t.unusable());
       t.shell().click(IdGenerateButton);
     },
     "Error writing to SCL file.", kShell, IdGenerateButton},
    {"Save with a label in use still in its cell's editor",
     [](BoxKeyboard& t) {
       Grid& g = t.clockRow();
       enter(g, 1, ClockLabel);
       GridDriver u(g);
       ASSERT_TRUE(u.beginEdit(1, ClockLabel));
       u.replaceEditorText("Label");
       // The label is still in the open editor when Save is clicked; the keyboard must come back
       // to that cell with the editor closed, not stay on the Save button.
       t.shell().click(IdSaveButton);
     },
     kLabelInUse, PageClockStimulus, IdClockGrid, 1, ClockLabel},
    {"Exit asks to save, Cancel",
     [](BoxKeyboard& t) {
       t.withContent();
       // Cancel is queued before the click, because Exit's question takes the next scripted
       // answer.
       t.script().answerBox(BoxAnswer::Cancel);
       t.shell().click(IdExitButton);
     },
     "Do you want to save the current SCL workbook?", kShell, IdExitButton},
    {"Help that does not open",
     [](BoxKeyboard& t) {
       // Makes the help request fail, so the box that follows shows the script's own refusal text.
       t.script().setHelpResult(false);
       t.shell().click(IdHelpButton);
     },
     platform::ui::headless::kScriptedRefusal, kShell, IdHelpButton},
    // The host's Open and a change of device: the keyboard goes to the page shown.
    {"the host's Open asks to save, Cancel",
     [](BoxKeyboard& t) {
       t.withContent();
       t.show(PagePinRegisterActions, IdActionTable);
       t.script().answerBox(BoxAnswer::Cancel);
       // The question is answered with Cancel, and the keyboard must land on the page shown before
       // the call, at its first data row.
       EXPECT_EQ(S_OK, t.dlg().SetWorkbookModeParam(1, nullptr));
     },
     "Do you want to save the current SCL workbook?", PagePinRegisterActions, IdActionTable,
     PinRegisterActionsPage::kFirstDataRow, 0},
    {"Open of a file that cannot be read", [](BoxKeyboard& t) { t.openWith(t.file("")); },
     "Error loading SCL Generator Workbook.", PagePinRegisterActions, IdActionTable,
     PinRegisterActionsPage::kFirstDataRow, 0},
    {"Open of a file that is no workbook", [](BoxKeyboard& t) { t.openWith(data("not-a-workbook.sbs")); },
     kNotAWorkbook, PagePinRegisterActions, IdActionTable, PinRegisterActionsPage::kFirstDataRow, 0},
    {"Open of another device's workbook", [](BoxKeyboard& t) { t.openWith(data("device-other.sbs")); },
     kDeviceMismatch, PagePinRegisterActions, IdActionTable, PinRegisterActionsPage::kFirstDataRow, 0},
    {"another device, nothing to save",
     [](BoxKeyboard& t) {
       t.show(PageClockStimulus, IdClockGrid);
       // With nothing typed there is no save question, only the reset box; the keyboard stays on
       // the Clock grid at row 1's label.
       t.host().device->name = "KM1045";
       EXPECT_EQ(S_OK, t.dlg().RefreshDevice());
     },
     "Device has changed and SCL Generator will be reset.", PageClockStimulus, IdClockGrid, 1, ClockLabel},
    {"another device asks to save, No",
     [](BoxKeyboard& t) {
       // The typed label gives the workbook content, so the device change first asks to save, and
       // No is answered.
       t.typeLabel(t.clockRow(), 1, ClockLabel, "fast", false);
       t.script().answerBox(BoxAnswer::No);
       t.host().device->name = "KM1045";
       EXPECT_EQ(S_OK, t.dlg().RefreshDevice());
     },
     "Do you want to save the current SCL workbook?", PageClockStimulus, IdClockGrid, 1, ClockLabel},
};

TEST_P(BoxKeyboard, TheKeyboardIsBackOnWhatTheBoxIsAbout) {
  const BoxCase& c = GetParam();
  // Stops here if a reach helper's ASSERT failed, so the focus checks below do not report on a
  // half-run case.
  ASSERT_NO_FATAL_FAILURE(c.reach(*this));
  // The script's report for the case's shown value must be empty; any text it returns is printed
  // as the mismatch.
  EXPECT_EQ("", script().unlessShown(c.shown));
  // Every queued answer must have been taken, so a case whose box or dialog never opened fails
  // here even when the focus happens to be right.
  EXPECT_TRUE(script().drained());
  Form& where = form(c.page);
  // The forms are compared by address: the keyboard must be on that very window, not just on a
  // control with the same id.
  EXPECT_EQ(&where, ui().keyboardForm());
  EXPECT_EQ(c.control, where.focusedControl());
  if (c.row >= 0) {
    const Grid& g = where.grid(c.control);
    EXPECT_EQ(c.row, g.currentRow());
    EXPECT_EQ(c.col, g.currentCol());
    // No editor may be left open, so the next key typed goes to the cell itself.
    EXPECT_FALSE(g.isEditing());
  }
}

// Creates one instance for each kBoxes entry; PrintTo shows its `what` text in failure messages.
INSTANTIATE_TEST_SUITE_P(EveryBox, BoxKeyboard, ::testing::ValuesIn(kBoxes));

}  // namespace
}  // namespace quillet::test
