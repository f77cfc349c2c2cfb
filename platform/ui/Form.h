// Form: a dialog, window or page made of controls with numeric ids.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/Types.h"

namespace platform::ui {

class Grid;

enum class ControlKind {
  PushButton,   // text is the caption; "&" marks the mnemonic
  CheckBox,     // text is the caption
  RadioButton,  // one button; StyleGroupStart begins a new group of exclusive buttons
  RadioGroup,   // a framed group of exclusive buttons: text = caption, items = buttons; selection = item index
  Edit,         // single line unless StyleMultiLine
  ComboList,    // drop-down list, no typing (items)
  ComboEdit,    // drop-down list with an edit field (items; text is the field)
  ListBox,      // items; StyleMultiSelect for several selected items
  TabControl,   // tabs; a tab may carry a child form shown while it is selected
  StaticText,   // a label
  GroupBox,     // a frame with a caption
  SpinEdit,     // integer value within [minValue, maxValue]
  Gauge,        // progress bar, value within [minValue, maxValue]
  StatusPanel,  // a sunken line of text (hints go there, FormSpec::hintPanelId)
  RichText,     // multi-line read-only text pane with a font face, selection and caret
  Grid,         // the table control; reached through Form::grid
  Picture,      // an image file (text = its path; PNG), stretched to the rectangle; setText loads another
  Panel,        // an area that holds one child form filling it (Ui::createChildForm), e.g. a
                // component's dialog inside a host's tool window
};

// Style bits of a control (ControlSpec::style); bits that a kind does not use are ignored.
enum ControlStyle : uint32_t {
  StyleDisabled = 1u << 0,
  StyleHidden = 1u << 1,
  StyleDefault = 1u << 2,      // push button: pressed by Enter
  StyleCancel = 1u << 3,       // push button: pressed by Escape
  StyleSorted = 1u << 4,       // list box, combo box: items kept in ascending order
  StyleMultiSelect = 1u << 5,  // list box
  StyleReadOnly = 1u << 6,     // edit, rich text
  StyleMultiLine = 1u << 7,    // edit
  StyleHScroll = 1u << 8,      // list box, edit, rich text
  StyleVScroll = 1u << 9,
  StyleBorder = 1u << 10,
  StyleCentre = 1u << 11,      // static text, status panel: centred text
  StyleGroupStart = 1u << 12,  // radio button: first button of its group
  StyleChecked = 1u << 13,     // check box, radio button: initially checked
  StyleNoTabStop = 1u << 14,
};

struct ControlSpec {
  int id = -1;               // unique within the form; -1 for labels and frames never addressed
  ControlKind kind = ControlKind::StaticText;
  std::string text{};          // caption, label, initial edit text
  Rect rect{};                 // in the form's units
  uint32_t style = 0;        // ControlStyle bits
  std::vector<std::string> items{};  // radio group buttons, initial list items
  int minValue = 0, maxValue = 100, value = 0;  // spin edit, gauge; radio group: initial item (-1 none)
  std::string name{};          // optional name, found by Form::idOf
  std::string hint{};          // shown in the hint panel while the pointer is over the control
  // Combo box: the rows its list shows dropped down. 0: in dialog units the
  // rectangle's height holds the field and its dropped list, as a dialog
  // template gives it; in pixels the toolkit decides.
  int dropDownRows = 0;
};

enum class Units { DialogUnits, Pixels };

// An item of a menu bar's menu; choosing it raises Clicked with its id.
struct MenuItemSpec {
  int id = -1;            // -1: a separator line
  std::string text{};     // "&" marks the mnemonic
  std::string shortcut{};  // "Ctrl+N": the key that chooses it from anywhere in the form
};

struct MenuSpec {
  std::string title{};  // "&File"
  std::vector<MenuItemSpec> items{};
};

enum FormStyle : uint32_t {
  FormCaption = 1u << 0,      // title bar
  FormSysMenu = 1u << 1,      // close box
  FormMinimizeBox = 1u << 2,
  FormCentred = 1u << 3,      // centred on the screen when first shown
  FormResizable = 1u << 4,
};

struct FormSpec {
  std::string title{};
  int width = 0, height = 0;         // client size in the form's units
  Units units = Units::DialogUnits;  // dialog units use the form's font, as the original platform does
  std::string fontFace = "MS Sans Serif";  // faces of the original platform are mapped to local ones
  int fontPoints = 8;
  uint32_t style = FormCaption | FormSysMenu;
  std::vector<ControlSpec> controls{};  // tab order is the order given
  int hintPanelId = -1;   // a StatusPanel that shows the hint of the control under the pointer
  int initialFocus = -1;  // control focused when the form is first shown (-1: the first tab stop)
  std::vector<MenuSpec> menus{};  // a top-level form's menu bar, above its client area
};

enum class FormEventKind {
  Clicked,           // button, check box, radio button or group item, after the check state changed; menu item
  DoubleClicked,     // list box item
  GotFocus,
  LostFocus,         // edit, combo box and every other control that takes the focus
  TextChanged,       // edit or combo edit text changed by the user
  SelectionChanged,  // list box, combo box (while the list is open too), radio group
  SelectionEnded,    // combo box: a list item was chosen and the list closed
  ValueChanged,      // spin edit
  TabChanged,        // tab control: the selected tab changed (its page is already shown)
  Help,              // F1 or the help key on the form
  KeyDown,           // a key that the focused control did not consume (key, modifiers)
  Timer,             // a form timer ran out (timerId)
  Close,             // the user asks to close the form; set cancel to keep it
  Destroy,           // the form goes away (last event)
};

struct FormEvent {
  FormEventKind kind{};
  int id = -1;        // control id (-1 for form-level events)
  int key = 0;        // KeyDown: Key
  int modifiers = 0;  // KeyDown: Modifier bits
  int timerId = 0;    // Timer
  bool cancel = false;  // Close: the handler sets it to veto
};

using FormHandler = std::function<void(FormEvent&)>;

// The tab stop after (or, backwards, before) `current` in `stops`, wrapping;
// the first (last) one when current is none of them; -1 when there are none.
int nextTabStop(const std::vector<int>& stops, int current, bool backwards);

// Whether a control of `kind` can hold the focus (labels, frames, gauges,
// status panels, pictures and panels cannot).
bool takesFocus(ControlKind kind);

// What tab stops and the dialog keys ask of a control in a back end.
struct ControlState {
  const ControlSpec& decl;
  bool enabled;
  bool shown;
  bool checked = false;  // a radio button's
};
using ControlStateOf = std::function<ControlState(int id)>;
// Whether Tab stops at a control (with an id of its own) in this state.
bool isTabStop(const ControlState& c);
// The controls of `order` (ids in tab order) that Tab stops at; of a group of
// radio buttons only the checked one (the first when none is).
std::vector<int> tabStopsIn(const std::vector<int>& order, const ControlStateOf& state);
// The tab stop of `stops` after (before) control `id` in `order`, which need
// not be a stop itself; -1 when none is left before the end (the start).
int stopPast(const std::vector<int>& order, const std::vector<int>& stops, int id, bool backwards);
// What a dialog does with a key: Tab and Shift+Tab hand the next (previous)
// tab stop after `focused` to `focus`; past the last (first) one `leave` may
// take the keyboard out of the form (a page hands it on to the window that
// holds it, as that window's own Tab does) before it goes round to the first
// (last). Return and Escape hand the first enabled, shown default (cancel)
// push button of `order` to `click`. False when the key did nothing.
bool runDialogKey(int key, int modifiers, const std::vector<int>& order, int focused,
                  const ControlStateOf& state, const std::function<void(int id)>& focus,
                  const std::function<void(int id)>& click, const std::function<bool(bool backwards)>& leave);

// One form of the window system. Every call that names a control id throws
// UiError when the id is unknown or the control's kind lacks the operation.
// Calls from the program raise no events; only the user (or a driver playing
// the user in tests) does.
class Form {
 public:
  virtual ~Form() = default;

  // Events of the form and its controls (not of grids: Grid::setHandler).
  virtual void setHandler(FormHandler handler) = 0;

  // --- the form as a whole ---
  virtual void show(bool visible = true) = 0;  // modeless
  virtual bool isShown() const = 0;
  // Gives the controls made while the form is on the screen their places at
  // once rather than when the toolkit is next idle: a click queued meanwhile
  // then reaches the control at its point.
  virtual void layOutNow() = 0;
  // Shows the form modally until endModal; returns its code.
  virtual int runModal() = 0;
  virtual void endModal(int code) = 0;
  // Closes as if the user had: Close (vetoable) then, unless vetoed, Destroy.
  virtual bool close() = 0;
  virtual void setTitle(const std::string& title) = 0;
  virtual std::string title() const = 0;
  // Frame position on the screen and client size, in pixels.
  virtual Point position() const = 0;
  virtual void move(Point topLeft) = 0;
  virtual void centre() = 0;
  virtual Rect screenRect() const = 0;        // the client area on the screen
  virtual Rect controlRect(int id) const = 0;  // the control in client pixels
  // Pixels of a rectangle given in the form's units.
  virtual Rect toPixels(Rect formUnits) const = 0;
  // Starts (or restarts) the form timer `timerId`: a Timer event every `ms`
  // milliseconds of the window system's clock until killTimer.
  virtual void startTimer(int timerId, int ms) = 0;
  virtual void killTimer(int timerId) = 0;
  // The id of a named control (ControlSpec::name), -1 when there is none.
  virtual int idOf(const std::string& name) const = 0;
  virtual ControlKind kindOf(int id) const = 0;
  virtual bool hasControl(int id) const = 0;
  // Enabled, visible controls that Tab reaches, in tab order.
  virtual std::vector<int> tabStops() const = 0;
  // The form's own dialog keys: Tab and shift-Tab move the focus, Enter
  // presses the default button, Escape the cancel button (Clicked events).
  // True when the key was one of these and was handled. For key filters that
  // swallow a message and do the dialog's work themselves.
  virtual bool dialogKey(int key, int modifiers) = 0;

  // --- any control ---
  virtual void setText(int id, const std::string& text) = 0;  // caption, edit text, combo field
  virtual std::string text(int id) const = 0;
  virtual void setEnabled(int id, bool enabled) = 0;
  virtual bool isEnabled(int id) const = 0;
  virtual void setVisible(int id, bool visible) = 0;
  virtual bool isVisible(int id) const = 0;
  virtual void setFocus(int id) = 0;
  virtual int focusedControl() const = 0;  // -1 when the focus is elsewhere
  virtual void setTextColour(int id, Colour colour) = 0;
  virtual Colour textColour(int id) const = 0;
  virtual void setFontFace(int id, const std::string& face) = 0;  // RichText: all its text
  virtual std::string fontFace(int id) const = 0;
  // Pixel width of a text in the control's font (list box horizontal extents).
  virtual int textWidth(int id, const std::string& text) const = 0;
  virtual int averageCharWidth(int id) const = 0;

  // --- check box, radio button ---
  virtual void setChecked(int id, bool checked) = 0;  // a radio button unchecks its group
  virtual bool isChecked(int id) const = 0;

  // --- list box, combo box, radio group (items), tab control (tabs) ---
  virtual void clearItems(int id) = 0;
  // Adds at the end, or at the sorted place; returns the index.
  virtual int addItem(int id, const std::string& text, int64_t data = 0) = 0;
  // Adds every text with data 0 as addItem would one after the other; a back
  // end whose sorted insertion costs the list's length per item does it at once.
  virtual void addItems(int id, const std::vector<std::string>& texts) {
    for (const std::string& text : texts) addItem(id, text);
  }
  virtual int insertItem(int id, int index, const std::string& text, int64_t data = 0) = 0;
  virtual void removeItem(int id, int index) = 0;
  virtual int itemCount(int id) const = 0;
  virtual std::string itemText(int id, int index) const = 0;
  virtual void setItemData(int id, int index, int64_t data) = 0;
  virtual int64_t itemData(int id, int index) const = 0;
  // Index of the first item equal to text (ignoring case unless caseSensitive), -1 when none.
  virtual int findItem(int id, const std::string& text, bool caseSensitive = false) const = 0;
  // The selected item (multiple-selection list box: the first selected one), -1 when none.
  virtual int selection(int id) const = 0;
  // Selects an item; -1 clears. A multiple-selection list box adds the item to
  // its selection (-1 clears them all).
  virtual void setSelection(int id, int index) = 0;
  // Multiple-selection list boxes.
  virtual void setItemSelected(int id, int index, bool selected) = 0;
  virtual bool isItemSelected(int id, int index) const = 0;
  virtual std::vector<int> selectedItems(int id) const = 0;
  virtual void setHorizontalExtent(int id, int pixels) = 0;  // list box
  virtual int horizontalExtent(int id) const = 0;

  // --- spin edit, gauge ---
  virtual void setValue(int id, int value) = 0;  // clamped to the range
  virtual int value(int id) const = 0;
  virtual void setRange(int id, int minValue, int maxValue) = 0;
  virtual void setGaugeColours(int id, Colour bar, Colour background) = 0;

  // --- tab control ---
  // Adds a tab; when page is given (a child form made for this tab control,
  // Ui::createChildForm), the page is shown exactly while its tab is selected.
  virtual int addTab(int id, const std::string& title, Form* page = nullptr) = 0;
  // `selection` / `setSelection` select tabs (no TabChanged from the program).

  // --- rich text ---
  virtual void replaceTextSelection(int id, const std::string& text) = 0;  // inserts at the caret
  // Character offsets (to -1: the end); from == to puts the caret. Rich text, edit, combo edit.
  virtual void setTextSelection(int id, int from, int to) = 0;
  virtual int caretPosition(int id) const = 0;
  virtual void scrollCaretIntoView(int id) = 0;

  // --- grid ---
  virtual Grid& grid(int id) = 0;
};

}  // namespace platform::ui
