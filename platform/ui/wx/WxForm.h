// A form of the wx back end: a dialog (a frame when it has a menu bar) or a
// panel (tab page) holding native controls. Its code is split by step:
// WxForm.cpp (the form and its controls' texts), WxFormCreate.cpp (the native
// controls), WxFormEvents.cpp (native events to FormEvents), WxFormItems.cpp
// (items, values, tabs, text panes) and WxFormLayout.cpp (the layout step:
// dialog units to pixels with the form's font, then every control grown to
// what it needs and its neighbours moved on, see platform/ui/LayoutPlan.h).
#pragma once

#include <wx/wx.h>
#include <wx/notebook.h>
#include <wx/spinctrl.h>
#include <wx/weakref.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/TypeAhead.h"
#include "platform/ui/Ui.h"
#include "platform/ui/wx/WxUi.h"

namespace platform::ui::wx {

class WxGridControl;

inline wxString wxs(const std::string& s) { return wxString::FromUTF8(s.c_str()); }
inline std::string str(const wxString& s) { return std::string(s.utf8_str()); }

// The local font standing in for a face of the original platform.
wxFont fontFor(const std::string& face, int points);
// Dialog base units of a font: the average width of the letters and the line height.
wxSize dialogBaseUnits(const wxFont& font);
Rect duToPixels(const FormSpec& decl, const wxSize& base, Rect formUnits);

class WxForm : public Form {
 public:
  WxForm(const FormSpec& decl, WxForm* owner, WxForm* parent, int tabControlId);
  ~WxForm() override;

  wxWindow* window() const { return fWin; }
  // The form and control that a native window belongs to (nullptr when none of ours).
  static WxForm* owning(wxWindow* w, int* id);
  // Moves the focus from control `id` to the next (previous) tab stop in the
  // form's order, as the user's Tab does; past a page's last (first) stop to
  // its parent's stop after (before) the page, or its tab control.
  void focusPast(int id, bool backwards);
  // A page's keyboard handed on past its last (first) stop, as focusPast
  // does; false for a form that no other holds.
  bool leavePage(bool backwards);

  void setHandler(FormHandler handler) override { fHandler = std::move(handler); }
  void show(bool visible) override;
  bool isShown() const override { return fWin->IsShownOnScreen(); }
  void layOutNow() override;
  int runModal() override;
  void endModal(int code) override;
  bool close() override;
  void setTitle(const std::string& title) override;
  std::string title() const override;
  Point position() const override;
  void move(Point topLeft) override;
  void centre() override;
  Rect screenRect() const override;
  Rect controlRect(int id) const override;
  Rect toPixels(Rect formUnits) const override { return duToPixels(fDecl, fBase, formUnits); }
  void startTimer(int timerId, int ms) override;
  void killTimer(int timerId) override;
  int idOf(const std::string& name) const override;
  ControlKind kindOf(int id) const override { return ctl(id).decl.kind; }
  bool hasControl(int id) const override { return fControls.count(id) != 0; }
  std::vector<int> tabStops() const override;
  bool dialogKey(int key, int modifiers) override;

  void setText(int id, const std::string& text) override;
  std::string text(int id) const override;
  void setEnabled(int id, bool enabled) override { ctl(id).w->Enable(enabled); }
  bool isEnabled(int id) const override { return ctl(id).w->IsThisEnabled(); }
  void setVisible(int id, bool visible) override { ctl(id).w->Show(visible); }
  bool isVisible(int id) const override { return ctl(id).w->IsShown(); }
  void setFocus(int id) override;
  int focusedControl() const override;
  void setTextColour(int id, Colour colour) override;
  Colour textColour(int id) const override { return ctl(id).colour; }
  void setFontFace(int id, const std::string& face) override;
  std::string fontFace(int id) const override { return ctl(id).face; }
  int textWidth(int id, const std::string& text) const override;
  int averageCharWidth(int id) const override;

  void setChecked(int id, bool checked) override;
  bool isChecked(int id) const override;

  void clearItems(int id) override;
  int addItem(int id, const std::string& text, int64_t data) override;
  int insertItem(int id, int index, const std::string& text, int64_t data) override;
  void removeItem(int id, int index) override;
  int itemCount(int id) const override;
  std::string itemText(int id, int index) const override;
  void setItemData(int id, int index, int64_t data) override;
  int64_t itemData(int id, int index) const override;
  int findItem(int id, const std::string& text, bool caseSensitive) const override;
  int selection(int id) const override;
  void setSelection(int id, int index) override;
  void setItemSelected(int id, int index, bool selected) override;
  bool isItemSelected(int id, int index) const override;
  std::vector<int> selectedItems(int id) const override;
  void setHorizontalExtent(int id, int pixels) override;
  int horizontalExtent(int id) const override;

  void setValue(int id, int value) override;
  int value(int id) const override;
  void setRange(int id, int minValue, int maxValue) override;
  void setGaugeColours(int id, Colour bar, Colour background) override;

  int addTab(int id, const std::string& title, Form* page) override;

  void replaceTextSelection(int id, const std::string& text) override;
  void setTextSelection(int id, int from, int to) override;
  int caretPosition(int id) const override;
  void scrollCaretIntoView(int id) override;

  Grid& grid(int id) override;

  void raise(FormEvent& e);
  wxWindow* controlWindow(int id) const { return ctl(id).w; }
  // The client size the laid-out controls need, in pixels.
  wxSize neededSize() const { return fNeeded; }

 private:
  struct Control {
    ControlSpec decl;
    Rect design;  // the declared rectangle in pixels
    Rect laid;    // where the layout step put it
    wxWindow* w = nullptr;
    std::vector<int64_t> data;  // item data of combo boxes and radio groups (list boxes keep client data)
    Colour colour = colours::black;
    std::string face;
    int extent = 0;
    mutable int tabChrome = 0;  // tab control: the height of its tab row and frame
    std::unique_ptr<WxGridControl> grid;
    TypeAhead typeAhead;  // list box: the letters typed into it
  };
  Control& ctl(int id);
  const Control& ctl(int id) const;
  ControlState state(int id) const;  // for tab stops and dialog keys
  // Construction steps.
  void makePage(WxForm& parent, int tabControlId, wxSize size);
  void makeTopLevel(WxForm* owner);
  void addControls();
  void focusFirst();
  // WxFormCreate.cpp
  void create(Control& c);
  wxWindow* createChoice(Control& c, wxPoint pos, wxSize size);
  wxWindow* createText(Control& c, wxPoint pos, wxSize size);
  void createMenuBar();
  // WxFormEvents.cpp
  void bindEvents(Control& c);
  void bindChoiceEvents(Control& c);
  void bindListEvents(Control& c);
  void typeIntoList(Control& c, wxKeyEvent& e);
  void bindFocusAndHint(Control& c);
  void bindFormEvents();
  void onClose(wxCloseEvent& e);
  void onCharHook(wxKeyEvent& e);
  int defaultButton() const;  // the shown, enabled default button; -1 when none
  int buttonForKey(int key, int focused) const;
  static bool pressButtonAtOnce(int key);
  bool keyFirst(int key);
  bool chooseWithArrow(int id, int key);
  void keyboardFollowsSelection(Control& c);
  // WxFormLayout.cpp
  void layOut();
  void setTopClientSize(wxSize need);
  void applyLayout(const std::vector<Rect>& rects);
  wxSize neededBy(const Control& c) const;
  wxSize bestOf(const Control& c) const;
  int comboFieldHeight(int toolkitHeight) const;  // the design's height of a combo's field
  void layOutTree();  // every page and panel form inside first, then this form
  void contentChanged();  // a caption or an item changed: lay out again soon
  void stretchGrids();
  wxSize tabControlNeeds(const Control& c) const;
  void setDropDownHeight(Control& c);
  // The top-level window when this form is one, else nullptr.
  wxTopLevelWindow* topLevel() const { return fTop ? static_cast<wxTopLevelWindow*>(fWin) : nullptr; }
  wxDialog* dialog() const { return dynamic_cast<wxDialog*>(fWin); }
  void loadPicture(Control& c);
  void raiseUser(FormEventKind kind, int id);
  void applyPendingFocus();
  wxItemContainer* items(int id) const;
  void checkIndex(int id, int index) const;
  template <class Event, class Fn>
  void bind(wxEvtHandler* h, const wxEventTypeTag<Event>& type, Fn fn) {
    std::weak_ptr<int> alive = fToken;
    h->Bind(type, [alive, fn](Event& e) {
      if (alive.expired()) {
        e.Skip();
        return;
      }
      fn(e);
    });
  }

  FormSpec fDecl;
  wxWindow* fWin = nullptr;
  wxWindow* fClient = nullptr;  // where the controls live: fWin, or a frame's panel
  WxForm* fParent = nullptr;    // the form whose tab control or panel holds this page
  int fHostId = -1;             // that tab control or panel
  bool fTop = true;
  wxSize fNeeded;
  bool fLayoutPending = false;
  std::map<int, int> fMenuIds;  // native menu item id -> our id
  wxFont fFont;
  wxSize fBase;
  FormHandler fHandler;
  std::map<int, Control> fControls;
  std::vector<int> fOrder;
  std::map<int, std::unique_ptr<wxTimer>> fTimers;
  std::shared_ptr<int> fToken = std::make_shared<int>(0);
  int fProgramCall = 0;  // > 0 while a program call runs: its native echoes raise nothing
  static constexpr int noFocus = -1000000;
  int fProgramFocus = noFocus;  // the control a program's setFocus moves to, until its echo arrives
  // A top-level form: the controls the program focused before they were on
  // the screen, to focus once the window shows or becomes active.
  std::vector<wxWeakRef<wxWindow>> fPendingFocus;
  bool fDestroyed = false;
  friend class ProgramCall;
};

WxForm& wxForm(Form& form);

}  // namespace platform::ui::wx
