// What wxWidgets neither tells nor does, asked of the GTK library it loaded:
// measurements for the layout step and its test (minimum sizes, where a
// notebook's tabs are, a combo box's parts), hooks on the keyboard (keys a
// window takes before its controls, buttons a mnemonic presses at once, where
// a combo box or list puts its cursor, entries that keep what is typed), and
// sizes and showing (a window's client size, a message box's width, a window
// drawn on the screen). Elsewhere, or when the toolkit cannot be asked, the
// calls return false. The keys held behind a dialog are in HeldKeys.h.
#pragma once

#include <wx/notebook.h>

#include <functional>

namespace platform::ui::wx::gtk {

// The smallest size the toolkit lets the native widget of `w` have.
bool minimumSize(wxWindow* w, wxSize& size);
// The smallest width that shows every tab of `book` side by side.
bool tabsWidth(wxNotebook* book, int& width);
// Whether the tab of page `page` is shown (not scrolled away), and where, in
// the notebook's own pixels.
bool tabShown(wxNotebook* book, size_t page, wxRect& where);

// Keeps the arrow of a combo box from taking the focus from its text field
// when it is pressed.
bool keepFocusOnArrow(wxWindow* combo);
// True when `control` is still the one its window gives the keyboard to and
// no other window of the program has it: only the window lost the keyboard.
bool onlyItsWindowLostTheKeyboard(wxWindow* control);
// The width of a combo box's arrow beside its text field: the box's minimum
// width less its text field's.
bool comboArrowWidth(wxWindow* combo, int& width);

// Makes entry `index` the one a combo box's list opens on, leaving the text
// in its text field as it is.
bool openListOn(wxWindow* combo, int index);

// Puts a list box's keyboard cursor on entry `index` and selects that entry
// alone: the arrow keys then go on from the entry the program selected.
bool listCursorTo(wxWindow* list, int index);

// Lets a combo box be narrower than its list's entries: they are cut short
// where the box shows them and whole in the list it opens. Works on entries
// added after the call.
bool narrowList(wxWindow* combo);

// The width the toolkit gave a combo box's text field.
bool textFieldWidth(wxWindow* combo, int& width);

// Hands Return, the keypad's Enter and Space, pressed without a modifier, to
// `first` as soon as the top-level window `top` receives them, before any
// widget inside does (a list box acts on Return in a handler of its own, ahead
// of the key events of wxWidgets). `first` gets WXK_RETURN, WXK_NUMPAD_ENTER
// or WXK_SPACE; true ends the key there. Alt+letter goes to the window's
// mnemonics first, whatever control has the focus.
bool keyPressFirst(wxWindow* top, std::function<bool(int key)> first);

// Has every button of the process (ours, message boxes, file dialogs) answer
// its Alt+letter with its click at once. The toolkit would show the button
// pressed for a quarter second and click only then, while the keys typed
// meanwhile went on to the focused control and acted first. Letters shared by
// several buttons still move the focus among them, as the toolkit does.
bool pressMnemonicsAtOnce();

// Keeps every text entry of the top-level window `top` that takes the focus
// from completing inline (a file dialog's location box): the inline part
// rewrites what a quick hand types, and the toolkit asks it of a list not made
// yet while a folder that does not exist is typed. The list below the entry
// still offers its completions.
bool noInlineCompletion(wxWindow* top);

// Has the toolkit place the widgets of the shown top-level window `top` now,
// as it would when next idle, after the input already queued.
bool allocateNow(wxWindow* top);

// Makes `size` what the client area of the top-level window `top` asks for:
// the toolkit gives a window that cannot be resized the size its contents ask.
bool requestClientSize(wxWindow* top, wxSize size);

// Runs `show`, which shows the message box `box` (its toolkit window may be
// made inside `show`): the box is at least `width` pixels wide as it shows.
// False when the toolkit cannot be asked (`show` runs).
bool messageBoxAtLeast(wxWindow* box, int width, const std::function<void()>& show);

// Runs the toolkit until the X server shows the top-level window `top` and the
// window has drawn itself since the call (what is on the screen is then what
// it shows), for at most `ms`; false when that did not come.
bool drawnOnScreen(wxWindow* top, int ms);

}  // namespace platform::ui::wx::gtk
