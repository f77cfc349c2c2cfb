// The headless back end: forms without a display, driven by tests.
//
//   headless::HeadlessUi ui;                 // also ui::setCurrent(&ui) when logic asks current()
//   auto form = ui.createForm(decl);
//   headless::FormDriver user(*form);
//   user.type(10, "abc");  user.click(1);    // events as a person's input raises them
//   ui.script().answerBox(BoxAnswer::Yes);   // the next message box with choices answers Yes
//   ui.script().answerFile("/tmp/x.txt");    // the next file dialog returns this path
//   ui.clock().advance(500);                 // due form timers fire, in time order
//   EXPECT_EQ(ui.script().boxes().at(0).text, "...");
//
// Calls that a person could not make (clicking a disabled or hidden control,
// editing a fixed grid cell, pressing a button a cell does not show) throw
// UiError, as do unanswered dialogs, so a test never passes by accident.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/GridCore.h"
#include "platform/ui/Ui.h"

namespace platform::ui::headless {

class HeadlessForm;
class HeadlessUi;

class ManualClock {
 public:
  int64_t now() const { return fNow; }
  // Moves the clock on by ms, raising the Timer events that fall due on the
  // way, each at its own time.
  void advance(int64_t ms);

 private:
  friend class HeadlessForm;
  struct Entry {
    HeadlessForm* form;
    int id;
    int period;
    int64_t due;
  };
  void start(HeadlessForm* form, int id, int ms);
  void kill(HeadlessForm* form, int id);
  void killAll(HeadlessForm* form);
  bool running(const HeadlessForm* form, int id) const;
  int64_t fNow = 0;
  std::vector<Entry> fTimers{};
  friend class FormDriver;
};

class FormDriver;

struct BoxRecord {
  MessageBoxSpec decl{};
  std::string ownerTitle{};  // "" without an owner
  BoxAnswer answer = BoxAnswer::Ok;
};

struct FileDialogRecord {
  bool save = false;
  FileDialogSpec decl{};
  std::string ownerTitle{};
  std::optional<std::string> answer{};
};

// The reason a scripted refusal of the help or the viewer gives.
inline constexpr const char* kScriptedRefusal = "refused by the script";

struct HelpRecord {
  std::string helpFile{};
  int context = 0;
};

// Answers for the dialogs the logic opens, and the record of what it opened.
class Script {
 public:
  // The next message box that offers a choice gets this answer; boxes with
  // only an OK button are answered OK when nothing is queued.
  void answerBox(BoxAnswer answer) { fBoxAnswers.push_back(answer); }
  // The next open or save dialog returns this (nothing = Cancel).
  void answerFile(std::optional<std::string> path) { fFileAnswers.push_back(std::move(path)); }
  // The next runModal runs this as the user of that form; it must end the
  // form (usually by clicking a button whose handler calls endModal).
  void onModal(std::function<void(FormDriver&)> user) { fModal.push_back(std::move(user)); }
  // Drops the users queued for modal forms that did not open.
  void clearModalUsers() { fModal.clear(); }
  // What showHelpTopic and openWithViewer answer; a refusal gives kScriptedRefusal as its reason.
  void setHelpResult(bool ok) { fHelpResult = ok; }
  // Batch programs: what answers a box or dialog that nothing was queued for,
  // instead of the error that keeps tests honest.
  void setBoxFallback(std::function<BoxAnswer(const MessageBoxSpec&)> answer) {
    fBoxFallback = std::move(answer);
  }
  void setFileFallback(std::function<std::optional<std::string>(bool save, const FileDialogSpec&)> answer) {
    fFileFallback = std::move(answer);
  }
  void setViewerResult(bool ok) { fViewerResult = ok; }
  // A viewer or help page that starts and then ends in failure, for this
  // reason, reported at once ("": they end well).
  void setViewerEnd(std::string failure) { fViewerEnd = std::move(failure); }

  const std::vector<BoxRecord>& boxes() const { return fBoxes; }
  const std::vector<FileDialogRecord>& fileDialogs() const { return fFiles; }
  const std::vector<HelpRecord>& helpTopics() const { return fHelp; }
  const std::vector<std::string>& viewed() const { return fViewed; }
  // "" when the last thing shown was a message box whose text holds `part`
  // (with `part` null: a file dialog, and no box at all); else what was shown.
  std::string unlessShown(const char* part) const;
  // True when every queued answer was used.
  bool drained() const { return fBoxAnswers.empty() && fFileAnswers.empty() && fModal.empty(); }
  void clearRecords();

 private:
  friend class HeadlessServices;
  friend class HeadlessForm;
  std::deque<BoxAnswer> fBoxAnswers;
  std::deque<std::optional<std::string>> fFileAnswers;
  std::deque<std::function<void(FormDriver&)>> fModal;
  bool fHelpResult = true, fViewerResult = true;
  std::string fViewerEnd;
  std::function<BoxAnswer(const MessageBoxSpec&)> fBoxFallback;
  std::function<std::optional<std::string>(bool, const FileDialogSpec&)> fFileFallback;
  std::vector<BoxRecord> fBoxes{};
  std::vector<FileDialogRecord> fFiles{};
  std::vector<HelpRecord> fHelp{};
  std::vector<std::string> fViewed{};
};

class HeadlessServices : public Services {
 public:
  HeadlessServices(HeadlessUi& ui, Script& script, ManualClock& clock) : fUi(ui), fScript(script), fClock(clock) {}
  BoxAnswer messageBox(const Form* owner, const MessageBoxSpec& decl) override;
  std::optional<std::string> openFile(const Form* owner, const FileDialogSpec& decl) override;
  std::optional<std::string> saveFile(const Form* owner, const FileDialogSpec& decl) override;
  bool showHelpTopic(const std::string& helpFile, int context, std::string& why, const ViewerReport& report) override;
  bool openWithViewer(const std::string& path, std::string& why, const ViewerReport& report) override;
  int64_t clockMs() override { return fClock.now(); }
  Random& random() override { return fRandom; }
  std::vector<DirEntry> listDirectory(const std::string& path) override;
  std::string currentDirectory() override;
  bool setCurrentDirectory(const std::string& path) override;

 private:
  std::optional<std::string> fileDialog(bool save, const Form* owner, const FileDialogSpec& decl);
  // The scripted start of a viewer, and its scripted end.
  bool started(bool ok, std::string& why, const ViewerReport& report);
  HeadlessUi& fUi;
  Script& fScript;
  ManualClock& fClock;
  Random fRandom;
};

class HeadlessTooltip : public Tooltip {
 public:
  void show(const std::string& text, Point screenPos) override;
  void hide() override { fVisible = false; }
  bool isVisible() const override { return fVisible; }
  std::string text() const override { return fText; }
  Point position() const override { return fPos; }
  // 6 pixels per character, 16 high, like the headless forms' font.
  Point sizeFor(const std::string& text) const override;

 private:
  bool fVisible = false;
  std::string fText{};
  Point fPos;
};

class HeadlessUi : public Ui {
 public:
  HeadlessUi();
  ~HeadlessUi() override;

  std::unique_ptr<Form> createForm(FormSpec decl, Form* owner = nullptr) override;
  std::unique_ptr<Form> createChildForm(FormSpec decl, Form& parent, int tabControlId) override;
  std::unique_ptr<Tooltip> createTooltip(Form& owner) override;
  Rect toPixels(const FormSpec& decl, Rect formUnits) const override;
  Services& services() override { return fServices; }
  KeyFilterChain& keyFilters() override { return fKeys; }
  Point pointerPosition() const override { return fPointer; }
  void processPendingEvents() override {}
  // Returns the code of a quit made before (a headless loop has nothing to wait for).
  int runMainLoop() override { return fQuitCode; }
  void quit(int code) override { fQuitCode = code; }

  Script& script() { return fScript; }
  ManualClock& clock() { return fClock; }
  // The newest live form with this title (pages and dialogs included), nullptr when none.
  Form* findForm(const std::string& title) const;
  void setPointerPosition(Point p) { fPointer = p; }
  int quitCode() const { return fQuitCode; }
  // The form whose focused control holds the keyboard: a window has one
  // keyboard, which goes with the last focus given by the program or the user
  // (nullptr when none). Keys a person types arrive there, shown or not.
  // A message box or file dialog has it while it is up; the box rule
  // (BoxKeyboard.h) gives it back once the box is answered.
  Form* keyboardForm() const;

 private:
  friend class HeadlessForm;
  friend class HeadlessServices;
  Script fScript;
  ManualClock fClock;
  HeadlessServices fServices;
  KeyFilterChain fKeys;
  Point fPointer;
  int fQuitCode = 0;
  std::vector<HeadlessForm*> fLive;
  HeadlessForm* fKeyboard = nullptr;
};

// Plays a person on a grid of a headless form.
class GridDriver {
 public:
  explicit GridDriver(Grid& grid);

  // Moves the current cell as the arrow keys or a click would; false when vetoed.
  bool moveTo(int row, int col);
  // Tab: the next cell to the right, wrapping to column fixedCols() of the next row.
  bool tab();
  // Down and Up: the cell below (above); an edit open ends first and keeps
  // what was typed. False when the edit's end or the move was refused.
  bool down();
  bool up();
  // PgDn and PgUp: as Down and Up, a page of rows on (GridCore::pageRows:
  // the rows of 18 pixels that the grid's declared height holds below its
  // fixed rows).
  bool pageDown();
  bool pageUp();
  // Home (Ctrl+Home with `firstRow`); false when vetoed.
  bool home(bool firstRow = false);
  // End (Ctrl+End with `lastRow`); false when vetoed.
  bool end(bool lastRow = false);
  bool beginEdit(int row, int col);  // false when BeforeEdit or StartEdit refused it
  // Characters typed on the current cell with no edit open: its edit begins
  // with them (on a row's drawn button, that of the row's first cell). False
  // when the cell takes no typing or the edit was refused.
  bool typeOnCell(const std::string& text);
  void type(const std::string& text);  // one ChangeEdit per character
  void clearEditor();                  // the editor's text becomes empty (one ChangeEdit)
  void replaceEditorText(const std::string& text);  // cleared unless empty, then typed
  bool endEdit();                      // Enter; false when refused or ValidateEdit vetoed
  void cancelEdit();                   // Escape
  // beginEdit, replaceEditorText, endEdit; false when any step was refused.
  bool editCell(int row, int col, const std::string& text);
  // Opens the cell's list, chooses entry index (of the list in force after
  // BeforeEdit and StartEdit) and closes the editor; false when refused.
  bool chooseFromList(int row, int col, int index);
  bool chooseFromList(int row, int col, const std::string& key);
  bool toggleCheck(int row, int col);
  void pressCellButton(int row, int col);
  // Mouse at the centre of a cell (or at grid pixels).
  void mouseMoveTo(int row, int col, int shift = 0);
  void mouseDown(int row, int col, int button = ButtonLeft, int shift = 0);
  void mouseUp(int row, int col, int button = ButtonLeft, int shift = 0);
  void mouseAt(GridEventKind kind, int x, int y, int button = ButtonNone, int shift = 0);
  // MouseDown, a move of the current cell to a non-fixed cell, MouseUp.
  bool click(int row, int col);
  // How the grid would paint the cell (asks DrawCell).
  CellPaint paint(int row, int col);

 private:
  Point centre(int row, int col) const;
  GridCore& fCore;
};

// Plays a person on a headless form.
class FormDriver {
 public:
  explicit FormDriver(Form& form);

  Form& form();
  // Button, check box, radio button: focus, state change, Clicked.
  void click(int id);
  // An item of the form's menu bar, chosen with the mouse or its shortcut: Clicked.
  void chooseMenu(int id);
  // Radio group: item index becomes the selection; SelectionChanged and Clicked.
  void clickItem(int id, int index);
  // Edit, combo edit: focus, the text replaced, one TextChanged.
  void type(int id, const std::string& text);
  // List box or combo box: focus, single selection, SelectionChanged
  // (combo box: its text becomes the item's, then SelectionEnded).
  void select(int id, int index);
  // Multiple-selection list box: toggles one item (ctrl-click); SelectionChanged.
  void toggleItem(int id, int index);
  void doubleClick(int id, int index);  // select, then DoubleClicked
  void selectTab(int id, int index);    // switches pages, TabChanged
  void setSpin(int id, int value);      // ValueChanged
  // Moves the focus (LostFocus of the old control, GotFocus of the new one).
  void focus(int id);
  // A key press: the key filter chain first; then Tab/shift-Tab move the
  // focus, Enter presses the default button, Escape the cancel button, F1
  // raises Help, any other key KeyDown. False when a filter swallowed it.
  bool pressKey(int key, int modifiers = 0);
  // The pointer rests on a control: its hint goes to the hint panel.
  void hover(int id);
  bool closeByUser();  // the close box: Close (vetoable), then Destroy
  void timerFires(int timerId);  // raises one Timer event at once
  bool timerRunning(int timerId) const;
  GridDriver grid(int id);

 private:
  HeadlessForm& fForm;
};

}  // namespace platform::ui::headless
