// Every box and file dialog the controller shows, reached as a person reaches
// it: once answered, the keyboard is on the control the box was about, and on
// a grid the cursor is on the box's cell.
#include "stimulus/controller/tests/RavelinTestKit.h"

namespace ravelin::testing {
namespace {

using namespace platform::ui;

// Declared ahead so that BoxCase can hold a pointer to a function taking the fixture before the
// fixture is defined.
class BoxKeyboard;

// One case of the parameterized test. `reach` drives the controller until a box or file dialog has
// been answered. `shown`, `control`, `row` and `col` are what the test checks afterwards. `row`
// and `col` stay at -1 and are only compared when `control` is IdGrid.
struct BoxCase {
  const char* what;
  void (*reach)(BoxKeyboard&);
  const char* shown;  // a part of the last box's text; nullptr: the last thing shown was a file dialog
  int control;        // where the keyboard ends
  int row = -1, col = -1;  // the grid's current cell, for the grid
};

// Lets googletest name each instance by its `what` text instead of printing the struct's bytes.
void PrintTo(const BoxCase& c, std::ostream* out) { *out << c.what; }

// The using declarations make RavelinTest's helpers public, so the plain functions in kBoxes,
// which are not members, can call them through their BoxKeyboard& argument.
class BoxKeyboard : public RavelinTest, public ::testing::WithParamInterface<BoxCase> {
 public:
  using RavelinTest::dlg;
  using RavelinTest::file;
  using RavelinTest::form;
  using RavelinTest::script;
  using RavelinTest::user;
  FakeStimCtrl& stim() { return *fStim.get(); }
  FakeHost& host() { return *fHost.get(); }
  // The person on the grid, on row 1 after typing it (name, then the action from its list).
  void typeRow(const std::string& name, const std::string& action) {
    // Focus goes to the grid first, so cases that end on the grid start with the keyboard there,
    // whatever EnterPinRow does with focus.
    form().focus(IdGrid);
    EnterPinRow(1, name, action);
  }
  // A scenario of this device saved by the controller, then changed by `edit`.
  std::string scenario(const std::string& name, std::string (*edit)(std::string)) {
    const std::string path = file(name);
    // The scenario is saved by the controller itself, so `edit` starts from a file the controller
    // accepts and each case changes just one thing in it.
    EXPECT_TRUE(dlg().SaveScenarioFile(path));
    testkit::writeFile(path, edit(testkit::readFile(path)));
    // After the reset the grid holds no rows, so nothing asks to save before the edited file is
    // opened.
    dlg().ResetScenario();
    form().focus(IdGrid);
    return path;
  }
  // A path that no one can open or write: a file inside a regular file.
  std::string unusable() {
    const std::string plain = file("plain.txt");
    // Writing "x" makes `plain` a regular file; a path below it can then be neither opened nor
    // created.
    testkit::writeFile(plain, "x");
    return plain + "/inside";
  }
  void anotherDevice() {
    host().device->name = "KM1045";
    // The controller sees the new name only through RefreshDevice, which returns S_OK even when it
    // shows a box.
    EXPECT_EQ(S_OK, dlg().RefreshDevice());
  }
  void attach() {
    const std::string scl = file("a.scl");
    // A minimal SCL configuration for this device's lowercase name, enough for the fake simulator
    // to accept it.
    testkit::writeFile(scl, "configuration for \"km1044\" is\nend configuration;\n");
    script().answerFile(scl);
    form().click(IdAttachButton);
    // An ASSERT here returns only from this helper; the test's ASSERT_NO_FATAL_FAILURE still
    // catches it and stops the case.
    ASSERT_EQ(scl, stim().attached.back());
  }
};

const BoxCase kBoxes[] = {
    {"a list cell refuses typed text",
     [](BoxKeyboard& t) {
       t.typeRow("RB0", "Toggle");
       auto u = t.user();
       ASSERT_TRUE(u.beginEdit(1, ColAction));
       u.replaceEditorText("zz");
       // endEdit returns false because "zz" is not among the list's entries; the cursor must then
       // stay on the Action cell.
       EXPECT_FALSE(u.endEdit());
     },
     "\"zz\" is not in the list of this cell.", IdGrid, 1, ColAction},
    {"Width cannot be 0., leaving the row",
     [](BoxKeyboard& t) {
       t.typeRow("RB0", "Pulse Low");
       ASSERT_TRUE(t.user().editCell(1, ColWidth, "0"));
       // Leaving the row runs the width check, so the move is refused and the cursor stays on the
       // Width cell.
       EXPECT_FALSE(t.user().moveTo(2, ColName));
     },
     "Width cannot be 0.", IdGrid, 1, ColWidth},
    {"Width cannot be 0., the row left from the cell's editor",
     [](BoxKeyboard& t) {
       t.typeRow("RB0", "Pulse Low");
       auto u = t.user();
       ASSERT_TRUE(u.beginEdit(1, ColWidth));
       u.replaceEditorText("0");
       EXPECT_FALSE(u.moveTo(2, ColName));
     },
     "Width cannot be 0.", IdGrid, 1, ColWidth},
    {"Width cannot be null.",
     [](BoxKeyboard& t) {
       t.typeRow("RB0", "Pulse High");
       ASSERT_TRUE(t.user().editCell(1, ColWidth, ""));
       EXPECT_FALSE(t.user().moveTo(2, ColName));
     },
     "Width cannot be null.", IdGrid, 1, ColWidth},
    {"Unit must be selected.",
     [](BoxKeyboard& t) {
       t.typeRow("RB0", "Pulse High");
       ASSERT_TRUE(t.user().editCell(1, ColUnits, ""));
       EXPECT_FALSE(t.user().moveTo(2, ColName));
     },
     "Unit must be selected.", IdGrid, 1, ColUnits},
    {"a File Message row without its file",
     [](BoxKeyboard& t) {
       t.typeRow("TXREG", "File Message");
       // The box is about the Comment cell, which holds the data file for this action, so the
       // cursor ends there rather than on Action.
       EXPECT_FALSE(t.user().moveTo(2, ColName));
     },
     "Data file must be specified", IdGrid, 1, ColComment},
    {"a Direct Message row without its message",
     [](BoxKeyboard& t) {
       t.typeRow("TXREG", "Direct Message");
       EXPECT_FALSE(t.user().moveTo(2, ColName));
     },
     "Message must be defined", IdGrid, 1, ColComment},
    {"the packet file's dialog, cancelled",
     [](BoxKeyboard& t) {
       t.typeRow("TXREG", "File Message");
       ASSERT_TRUE(t.user().beginEdit(1, ColComment));
       // nullopt answers the file dialog as cancelled, so no box follows and `shown` is nullptr.
       t.script().answerFile(std::nullopt);
       t.user().pressCellButton(1, ColComment);
     },
     nullptr, IdGrid, 1, ColComment},
    {"a packet file that does not open",
     [](BoxKeyboard& t) {
       t.typeRow("TXREG", "File Message");
       ASSERT_TRUE(t.user().beginEdit(1, ColComment));
       // file("") names the test folder itself, which the dialog hands back as a path that opens
       // as no file.
       t.script().answerFile(t.file(""));  // a folder
       t.user().pressCellButton(1, ColComment);
     },
     "Failed to open file", IdGrid, 1, ColComment},
    {"a Fire the simulator refuses",
     [](BoxKeyboard& t) {
       t.typeRow("RB0", "Toggle");
       t.stim().failAppend = true;
       t.user().mouseDown(1, ColFire);
       // A press and release on the same Fire cell fires the row. After the refusal the cursor is
       // expected on the Action cell, not on Fire.
       t.user().mouseUp(1, ColFire);
     },
     "Failed to send asynchronous stimulus to simulator.", IdGrid, 1, ColAction},
    {"Attach's dialog, cancelled",
     [](BoxKeyboard& t) {
       t.script().answerFile(std::nullopt);
       t.form().click(IdAttachButton);
     },
     nullptr, IdAttachButton},
    {"Attach refused by the simulator",
     [](BoxKeyboard& t) {
       t.stim().failAttach = true;
       t.script().answerFile(t.file("a.scl"));
       t.form().click(IdAttachButton);
     },
     "Failed to attach SCL file.", IdAttachButton},
    {"Attach of an old stimulus file that cannot be read",
     [](BoxKeyboard& t) {
       // The ".sti" extension sends Attach through the old-stimulus import, whose read of the
       // missing file fails.
       t.script().answerFile(t.file("missing.sti"));
       t.form().click(IdAttachButton);
     },
     "Failed to Import old stimulus file", IdAttachButton},
    {"Detach refused by the simulator",
     [](BoxKeyboard& t) {
       t.attach();
       t.stim().failDetach = true;
       t.form().click(IdDetachButton);
     },
     "Failed to detach SCL file.", IdDetachButton},
    {"Import/Merge's dialog, cancelled",
     [](BoxKeyboard& t) {
       t.attach();
       t.script().answerFile(std::nullopt);
       t.form().click(IdImportButton);
     },
     nullptr, IdImportButton},
    {"Import/Merge of a file that cannot be read",
     [](BoxKeyboard& t) {
       t.attach();
       t.script().answerFile(t.file("missing.scl"));
       t.form().click(IdImportButton);
     },
     "Failed to Import stimulus file", IdImportButton},
    {"Save Scenario's dialog, cancelled",
     [](BoxKeyboard& t) {
       t.typeRow("RB0", "Toggle");
       t.script().answerFile(std::nullopt);
       t.form().click(IdSaveButton);
     },
     nullptr, IdSaveButton},
    {"Save Scenario into a place that takes no file",
     [](BoxKeyboard& t) {
       t.typeRow("RB0", "Toggle");
       t.script().answerFile(t.unusable());
       t.form().click(IdSaveButton);
     },
     "Error saving Stimulus Scenario file.", IdSaveButton},
    {"Exit asks to save, Cancel",
     [](BoxKeyboard& t) {
       t.typeRow("RB0", "Toggle");
       t.script().answerBox(BoxAnswer::Cancel);
       t.form().click(IdExitButton);
     },
     "Do you want to save the current scenario?", IdExitButton},
    {"Help that does not open",
     [](BoxKeyboard& t) {
       t.script().setHelpResult(false);
       // With help scripted to fail, the text expected is the headless kit's own refusal text.
       t.form().click(IdHelpButton);
     },
     platform::ui::headless::kScriptedRefusal, IdHelpButton},
    {"the host's Open asks to save, Cancel",
     [](BoxKeyboard& t) {
       t.typeRow("RB0", "Toggle");
       t.script().answerBox(BoxAnswer::Cancel);
       // The host's Open goes through SetScenarioModeParam with ModeOpenDialog and returns S_OK
       // even when the person cancels at the save question.
       EXPECT_EQ(S_OK, t.dlg().SetScenarioModeParam(ModeOpenDialog, nullptr));
     },
     "Do you want to save the current scenario?", IdGrid, 1, ColAction},
    {"the host's Open, its dialog cancelled",
     [](BoxKeyboard& t) {
       t.form().focus(IdGrid);
       t.script().answerFile(std::nullopt);
       EXPECT_EQ(S_OK, t.dlg().SetScenarioModeParam(ModeOpenDialog, nullptr));
     },
     nullptr, IdGrid, 1, ColName},
    {"Open of a file that cannot be read",
     [](BoxKeyboard& t) {
       t.form().focus(IdGrid);
       t.script().answerFile(t.file(""));
       EXPECT_EQ(S_OK, t.dlg().SetScenarioModeParam(ModeOpenDialog, nullptr));
     },
     "Error loading Stimulus Scenario file.", IdGrid, 1, ColName},
    {"Open of a file that is no scenario",
     [](BoxKeyboard& t) {
       // The whole saved text is replaced by one line, so the file exists but does not pass the
       // scenario check.
       t.script().answerFile(t.scenario("no.stc", [](std::string) { return std::string("text\r\n"); }));
       EXPECT_EQ(S_OK, t.dlg().SetScenarioModeParam(ModeOpenDialog, nullptr));
     },
     "does not seem to be an Stimulus Scenario File.", IdGrid, 1, ColName},
    {"Open of another device's scenario",
     [](BoxKeyboard& t) {
       t.script().answerFile(t.scenario("other.stc", [](std::string s) {
         // Every "KM1044" in the saved file is renamed, so the file names a device other than the
         // one selected.
         return testkit::replaceAll(s, "KM1044", "KM1045");
       }));
       EXPECT_EQ(S_OK, t.dlg().SetScenarioModeParam(ModeOpenDialog, nullptr));
     },
     "does not match the current device selected.", IdGrid, 1, ColName},
    {"Open of a scenario cut before its end mark",
     [](BoxKeyboard& t) {
       t.script().answerFile(t.scenario("cut.stc", [](std::string s) {
         // Removing each "&\r\n" takes away what the case's description calls the end mark.
         return testkit::replaceAll(s, "&\r\n", "");
       }));
       EXPECT_EQ(S_OK, t.dlg().SetScenarioModeParam(ModeOpenDialog, nullptr));
     },
     "ends before its end mark", IdGrid, 1, ColName},
    {"another device, nothing to save",
     [](BoxKeyboard& t) {
       // No row is typed here, so the grid must be focused by hand for the cursor to end on it.
       t.form().focus(IdGrid);
       t.anotherDevice();
     },
     "Device has changed and Stimulus Controller will be reset.", IdGrid, 1, ColName},
    {"another device asks to save the rows, No",
     [](BoxKeyboard& t) {
       t.typeRow("RB0", "Toggle");
       // No declines saving; the device change goes on and the grid is reset to its first cell.
       t.script().answerBox(BoxAnswer::No);
       t.anotherDevice();
     },
     "Do you want to save the current scenario?", IdGrid, 1, ColName},
};

TEST_P(BoxKeyboard, TheKeyboardIsBackOnWhatTheBoxIsAbout) {
  const BoxCase& c = GetParam();
  // ASSERT_NO_FATAL_FAILURE stops the test when an ASSERT inside `reach` or a helper failed, since
  // a failure there only returns from that function.
  ASSERT_NO_FATAL_FAILURE(c.reach(*this));
  // An empty result means the text expected by the case was shown, or, for nullptr, that the last
  // thing shown was a file dialog.
  EXPECT_EQ("", script().unlessShown(c.shown));
  // Every scripted answer must have been used, so each box and dialog the case prepared for was
  // actually reached.
  EXPECT_TRUE(script().drained());
  Form* window = dlg().ControlForm();
  // The keyboard must be back on the controller's own window, not left on a closed box's form.
  EXPECT_EQ(window, fUi.keyboardForm());
  EXPECT_EQ(c.control, window->focusedControl());
  if (c.control == IdGrid) {
    EXPECT_EQ(c.row, grid().currentRow());
    EXPECT_EQ(c.col, grid().currentCol());
    // The cell's editor must be closed, so the cursor rests on the cell rather than in an edit.
    EXPECT_FALSE(grid().isEditing());
  }
}

// One test instance for each entry of kBoxes, named through PrintTo.
INSTANTIATE_TEST_SUITE_P(EveryBox, BoxKeyboard, ::testing::ValuesIn(kBoxes));

}  // namespace
}  // namespace ravelin::testing
