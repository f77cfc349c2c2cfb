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
  int64_t now() const { return now_; }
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
  int64_t now_ = 0;
  std::vector<Entry> timers_{};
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
  void answerBox(BoxAnswer answer) { boxAnswers_.push_back(answer); }
  // The next open or save dialog returns this (nothing = Cancel).
  void answerFile(std::optional<std::string> path) { fileAnswers_.push_back(std::move(path)); }
  // The next runModal runs this as the user of that form; it must end the
  // form (usually by clicking a button whose handler calls endModal).
  void onModal(std::function<void(FormDriver&)> user) { modal_.push_back(std::move(user)); }
  // What showHelpTopic and openWithViewer answer; a refusal gives kScriptedRefusal as its reason.
  void setHelpResult(bool ok) { helpResult_ = ok; }
  // Batch programs: what answers a box or dialog that nothing was queued for,
  // instead of the error that keeps tests honest.
  void setBoxFallback(std::function<BoxAnswer(const MessageBoxSpec&)> answer) {
    boxFallback_ = std::move(answer);
  }
  void setFileFallback(std::function<std::optional<std::string>(bool save, const FileDialogSpec&)> answer) {
    fileFallback_ = std::move(answer);
  }
  void setViewerResult(bool ok) { viewerResult_ = ok; }

  const std::vector<BoxRecord>& boxes() const { return boxes_; }
  const std::vector<FileDialogRecord>& fileDialogs() const { return files_; }
  const std::vector<HelpRecord>& helpTopics() const { return help_; }
  const std::vector<std::string>& viewed() const { return viewed_; }
  // True when every queued answer was used.
  bool drained() const { return boxAnswers_.empty() && fileAnswers_.empty() && modal_.empty(); }
  void clearRecords();

 private:
  friend class HeadlessServices;
  friend class HeadlessForm;
  std::deque<BoxAnswer> boxAnswers_;
  std::deque<std::optional<std::string>> fileAnswers_;
  std::deque<std::function<void(FormDriver&)>> modal_;
  bool helpResult_ = true, viewerResult_ = true;
  std::function<BoxAnswer(const MessageBoxSpec&)> boxFallback_;
  std::function<std::optional<std::string>(bool, const FileDialogSpec&)> fileFallback_;
  std::vector<BoxRecord> boxes_{};
  std::vector<FileDialogRecord> files_{};
  std::vector<HelpRecord> help_{};
  std::vector<std::string> viewed_{};
};

class HeadlessServices : public Services {
 public:
  HeadlessServices(Script& script, ManualClock& clock) : script_(script), clock_(clock) {}
  BoxAnswer messageBox(const Form* owner, const MessageBoxSpec& decl) override;
  std::optional<std::string> openFile(const Form* owner, const FileDialogSpec& decl) override;
  std::optional<std::string> saveFile(const Form* owner, const FileDialogSpec& decl) override;
  bool showHelpTopic(const std::string& helpFile, int context, std::string& why) override;
  bool openWithViewer(const std::string& path, std::string& why) override;
  int64_t clockMs() override { return clock_.now(); }
  Random& random() override { return random_; }
  std::vector<DirEntry> listDirectory(const std::string& path) override;
  std::string currentDirectory() override;
  bool setCurrentDirectory(const std::string& path) override;

 private:
  std::optional<std::string> fileDialog(bool save, const Form* owner, const FileDialogSpec& decl);
  Script& script_;
  ManualClock& clock_;
  Random random_;
};

class HeadlessTooltip : public Tooltip {
 public:
  void show(const std::string& text, Point screenPos) override;
  void hide() override { visible_ = false; }
  bool isVisible() const override { return visible_; }
  std::string text() const override { return text_; }
  Point position() const override { return pos_; }
  // 6 pixels per character, 16 high, like the headless forms' font.
  Point sizeFor(const std::string& text) const override;

 private:
  bool visible_ = false;
  std::string text_{};
  Point pos_;
};

class HeadlessUi : public Ui {
 public:
  HeadlessUi();
  ~HeadlessUi() override;

  std::unique_ptr<Form> createForm(const FormSpec& decl, Form* owner = nullptr) override;
  std::unique_ptr<Form> createChildForm(const FormSpec& decl, Form& parent, int tabControlId) override;
  std::unique_ptr<Tooltip> createTooltip(Form& owner) override;
  Rect toPixels(const FormSpec& decl, Rect formUnits) const override;
  Services& services() override { return services_; }
  KeyFilterChain& keyFilters() override { return keys_; }
  Point pointerPosition() const override { return pointer_; }
  void processPendingEvents() override {}
  // Returns the code of a quit made before (a headless loop has nothing to wait for).
  int runMainLoop() override { return quitCode_; }
  void quit(int code) override { quitCode_ = code; }

  Script& script() { return script_; }
  ManualClock& clock() { return clock_; }
  // The newest live form with this title (pages and dialogs included), nullptr when none.
  Form* findForm(const std::string& title) const;
  void setPointerPosition(Point p) { pointer_ = p; }
  int quitCode() const { return quitCode_; }

 private:
  friend class HeadlessForm;
  Script script_;
  ManualClock clock_;
  HeadlessServices services_;
  KeyFilterChain keys_;
  Point pointer_;
  int quitCode_ = 0;
  std::vector<HeadlessForm*> live_;
};

// Plays a person on a grid of a headless form.
class GridDriver {
 public:
  explicit GridDriver(Grid& grid);

  // Moves the current cell as the arrow keys or a click would; false when vetoed.
  bool moveTo(int row, int col);
  // Tab: the next cell to the right, wrapping to column fixedCols() of the next row.
  bool tab();
  bool beginEdit(int row, int col);  // false when BeforeEdit or StartEdit refused it
  void type(const std::string& text);  // one ChangeEdit per character
  void clearEditor();                  // the editor's text becomes empty (one ChangeEdit)
  bool endEdit();                      // Enter; false when ValidateEdit vetoed
  void cancelEdit();                   // Escape
  // beginEdit, clear, type, endEdit; false when any step was refused.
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
  GridCore& core_;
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
  HeadlessForm& form_;
};

}  // namespace platform::ui::headless
