/*
 * Builds and drives one form on wxWidgets. The constructor makes either a top-level dialog or
 * frame, or a panel page inside a parent form's tab control or panel. It then creates the declared
 * controls, lays them out, binds events and sets the first focus. Every native window of a form
 * and of its controls goes into a process-wide registry that maps it to the form and control id,
 * which owning uses to tell which form and control a window belongs to. Controls live in fControls
 * by id, with fOrder keeping creation order for tab stops and dialog keys. Program calls that
 * change controls hold a ProgramCall so their native echoes raise no user events.
 */
#include "platform/ui/wx/WxForm.h"

#include <wx/dcmemory.h>
#include <wx/statbmp.h>

#include "platform/Text.h"
#include "platform/ui/wx/GtkCalls.h"
#include "platform/ui/wx/HeldKeys.h"
#include "platform/ui/wx/WxFormParts.h"
#include "platform/ui/wx/WxGrid.h"

namespace platform::ui::wx {

// Native window to (form, control id); a form's own window and client panel carry -1. As a
// function-local static it is built on first use, whatever the order of static initialisation.
std::unordered_map<wxWindow*, std::pair<WxForm*, int>>& formRegistry() {
  static std::unordered_map<wxWindow*, std::pair<WxForm*, int>> map;
  return map;
}

// Matches on the lower-cased face: any face containing "courier" becomes the monospace family. An
// empty face, one containing either dialog face name, or exactly "tahoma" or "arial" becomes the
// Swiss family. Any other face is asked for by name and falls back to Swiss when the toolkit
// cannot make it.
wxFont fontFor(const std::string& face, int points) {
  std::string f = lowerCase(face);
  if (f.find("courier") != std::string::npos)
    return wxFont(wxFontInfo(points).Family(wxFONTFAMILY_TELETYPE));
  if (f.empty() || f.find("ms sans serif") != std::string::npos || f.find("ms shell dlg") != std::string::npos ||
      f == "tahoma" || f == "arial")
    return wxFont(wxFontInfo(points).Family(wxFONTFAMILY_SWISS));
  wxFont font(wxFontInfo(points).FaceName(wxs(face)));
  return font.IsOk() ? font : wxFont(wxFontInfo(points).Family(wxFONTFAMILY_SWISS));
}

wxSize dialogBaseUnits(const wxFont& font) {
  // As the original platform measures a dialog font: the mean width of the 52
  // letters, rounded, and the font's line height.
  wxBitmap bmp(1, 1);
  wxMemoryDC dc(bmp);
  dc.SetFont(font);
  wxCoord w = 0, h = 0;
  dc.GetTextExtent("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", &w, &h);
  // Dividing by 26 and then halving with one added rounds the mean over the 52 letters: a width of
  // 364 gives 14, then (14 + 1) / 2 = 7.
  return wxSize((w / 26 + 1) / 2, dc.GetCharHeight());
}

// Dialog units are quarters of the base width and eighths of the base height; with a base of 7 by
// 16, x 8 becomes 14 pixels and y 8 becomes 16. Forms declared in pixels pass through unchanged.
Rect duToPixels(const FormSpec& decl, const wxSize& base, Rect u) {
  if (decl.units == Units::Pixels) return u;
  return {mulDiv(u.x, base.x, 4), mulDiv(u.y, base.y, 8), mulDiv(u.w, base.x, 4), mulDiv(u.h, base.y, 8)};
}

// Throws UiError rather than returning null when the form belongs to another back end.
WxForm& wxForm(Form& form) {
  auto* f = dynamic_cast<WxForm*>(&form);
  if (!f) throw UiError("not a form of the wx back end");
  return *f;
}

// Walks from w up through its parents, so a native child inside a control still resolves to that
// control; id, when given, receives the control id, or -1 for the form's own window.
WxForm* WxForm::owning(wxWindow* w, int* id) {
  for (; w; w = w->GetParent()) {
    auto it = formRegistry().find(w);
    if (it != formRegistry().end()) {
      if (id) *id = it->second.second;
      return it->second.first;
    }
  }
  return nullptr;
}

// The base units come from fFont in the initialiser list, which relies on fFont being declared
// before fBase. The steps must run in order: the window before controls are created on fClient,
// controls before layout, and controls before bindFormEvents, which searches them for a cancel
// button.
WxForm::WxForm(const FormSpec& decl, WxForm* owner, WxForm* parent, int tabControlId)
    : fDecl(decl), fFont(fontFor(decl.fontFace, decl.fontPoints)), fBase(dialogBaseUnits(fFont)) {
  Rect size = toPixels({0, 0, decl.width, decl.height});
  if (parent)
    makePage(*parent, tabControlId, wxSize(size.w, size.h));
  else
    makeTopLevel(owner);
  fWin->SetFont(fFont);
  fClient->SetFont(fFont);
  // Only a top-level window is sized here; a page got its size when its panel was made.
  if (fTop) fClient->SetClientSize(size.w, size.h);
  formRegistry()[fWin] = {this, -1};
  if (fClient != fWin) formRegistry()[fClient] = {this, -1};
  addControls();
  layOut();
  bindFormEvents();
  if (fTop && (decl.style & FormCentred)) topLevel()->CentreOnScreen();
  focusFirst();
}

void WxForm::makePage(WxForm& parent, int tabControlId, wxSize size) {
  fTop = false;
  fParent = &parent;
  fHostId = tabControlId;
  // kindOf throws when the parent has no control with that id; any host other than a tab control
  // or panel is refused.
  ControlKind host = parent.kindOf(tabControlId);
  if (host != ControlKind::TabControl && host != ControlKind::Panel)
    throw UiError("a child form needs a tab control or a panel");
  // Left shown: the tab control shows and hides its pages (and shows no tab for a hidden one).
  wxWindow* area = parent.controlWindow(tabControlId);
  fWin = fClient = new wxPanel(area, wxID_ANY, wxDefaultPosition, size, wxTAB_TRAVERSAL);
  // Inside a plain panel the page fills the host and follows every resize of it; Skip lets the
  // host's other size handlers still run.
  if (host == ControlKind::Panel) {
    fWin->SetSize(area->GetClientSize());
    bind(area, wxEVT_SIZE, [this, area](wxSizeEvent& e) {
      e.Skip();
      fWin->SetSize(area->GetClientSize());
    });
  }
}

// Maps the declared style bits one by one, so a form with none of them gets style 0. A form
// without menus becomes a dialog with its controls directly on it; a form with menus becomes a
// frame.
void WxForm::makeTopLevel(WxForm* owner) {
  long style = 0;
  if (fDecl.style & FormCaption) style |= wxCAPTION;
  if (fDecl.style & FormSysMenu) style |= wxSYSTEM_MENU | wxCLOSE_BOX;
  if (fDecl.style & FormMinimizeBox) style |= wxMINIMIZE_BOX;
  if (fDecl.style & FormResizable) style |= wxRESIZE_BORDER;
  wxWindow* above = owner ? owner->window() : nullptr;
  if (fDecl.menus.empty()) {
    fWin = fClient = new gtk::KeyboardBehindOnClose<wxDialog>(above, wxID_ANY, wxs(fDecl.title), wxDefaultPosition, wxDefaultSize, style);
    return;
  }
  // Only a frame carries a menu bar; its controls live on a panel, which moves the focus with Tab.
  fWin = new wxFrame(above, wxID_ANY, wxs(fDecl.title), wxDefaultPosition, wxDefaultSize, style);
  // The menu bar goes on before the panel is made, and createMenuBar casts fWin to a frame, so it
  // may only run on this branch.
  createMenuBar();
  fClient = new wxPanel(fWin, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
}

void WxForm::addControls() {
  for (const ControlSpec& cs : fDecl.controls) {
    int id = cs.id;
    // A control declared without an id gets a negative one from its position: with two controls
    // already added, the next id -1 becomes -1002, so such ids never clash with each other.
    if (id == -1) id = -1000 - static_cast<int>(fOrder.size());
    // A repeated id throws before anything is made for it; otherwise the map lookup below would
    // hand back the earlier control.
    if (fControls.count(id)) throw UiError("control id " + std::to_string(id) + " used twice");
    Control& c = fControls[id];
    c.decl = cs;
    c.decl.id = id;
    c.face = fDecl.fontFace;
    create(c);
    fOrder.push_back(id);
    // Each control's window is registered with its id so that focus and key handlers can tell
    // which control a native window is.
    formRegistry()[c.w] = {this, id};
    bindEvents(c);
  }
}

void WxForm::focusFirst() {
  // With no declared initial focus the first tab stop is used; an id that names no control is
  // ignored.
  int focus = fDecl.initialFocus;
  if (focus == -1) {
    auto stops = tabStops();
    if (!stops.empty()) focus = stops.front();
  }
  if (focus != -1 && fControls.count(focus)) fControls[focus].w->SetFocus();
}

WxForm::~WxForm() {
  // Expiring the token first makes every handler bound through bind skip, so events sent while
  // windows are torn down reach no dead form; the handler is dropped for the same reason.
  fToken.reset();
  fHandler = nullptr;
  // Timers are stopped before the map destroys them.
  for (auto& [id, t] : fTimers) t->Stop();
  fTimers.clear();
  // Removes every registry entry that points at this form, for its windows and all its controls
  // alike.
  for (auto it = formRegistry().begin(); it != formRegistry().end();)
    it = it->second.first == this ? formRegistry().erase(it) : std::next(it);
  // Grid controls are released while their native windows still exist, before the form's window is
  // destroyed.
  for (auto& [id, c] : fControls) c.grid.reset();
  if (!fTop) {
    // A page is taken out of its notebook first; RemovePage does not delete the page window, which
    // Destroy then does.
    if (auto* book = dynamic_cast<wxNotebook*>(fWin->GetParent())) {
      int page = book->FindPage(fWin);
      if (page != wxNOT_FOUND) book->RemovePage(static_cast<size_t>(page));
    }
    fWin->Destroy();
  } else {
    // A dialog still in its modal loop is ended before it is destroyed.
    if (wxDialog* d = dialog(); d && d->IsModal()) d->EndModal(2);
    fWin->Destroy();
  }
}


WxForm::Control& WxForm::ctl(int id) {
  auto it = fControls.find(id);
  if (it == fControls.end()) throw UiError("no control " + std::to_string(id) + " in form \"" + fDecl.title + "\"");
  return it->second;
}

// Shares the lookup and its error with the non-const version.
const WxForm::Control& WxForm::ctl(int id) const { return const_cast<WxForm*>(this)->ctl(id); }

void WxForm::show(bool visible) {
  // The guard marks this as a program call, so showing raises no user events.
  ProgramCall call(*this);
  fWin->Show(visible);
  // Focus asked for while the form was hidden is applied now that it is on screen.
  if (visible) applyPendingFocus();
}

void WxForm::layOutNow() { gtk::allocateNow(wxGetTopLevelParent(fWin)); }

void WxForm::applyPendingFocus() {
  // The last control asked for that is on the screen now: the pages of a tab
  // control each ask for their own, and only the shown page's counts.
  wxWindow* chosen = nullptr;
  for (const wxWeakRef<wxWindow>& w : fPendingFocus)
    if (w && w->IsShownOnScreen()) chosen = w;
  // With nothing shown yet the list is kept for the next show or activation.
  if (!chosen) return;
  fPendingFocus.clear();
  // Deferred until pending events are handled, and held by weak reference so a window destroyed in
  // between is skipped.
  fWin->CallAfter([w = wxWeakRef<wxWindow>(chosen)] {
    if (w) w->SetFocus();
  });
}

int WxForm::runModal() {
  if (!dialog()) throw UiError("only a dialog runs modally");
  // Cleared so that a close after this run raises Destroy again.
  fDestroyed = false;
  return dialog()->ShowModal();
}

void WxForm::endModal(int code) {
  if (!dialog()) throw UiError("only a dialog is modal");
  // Ending a dialog that is not in its modal loop does nothing.
  if (dialog()->IsModal()) dialog()->EndModal(code);
}

bool WxForm::close() {
  if (!fTop) throw UiError("a tab page is closed with its form");
  // Not forced: the close handler may veto, and the result tells whether the window closed.
  return fWin->Close(false);
}

void WxForm::setTitle(const std::string& title) {
  // Stored for pages too, where it only names the form in error messages.
  fDecl.title = title;
  if (fTop) topLevel()->SetTitle(wxs(title));
}

std::string WxForm::title() const { return fDecl.title; }

Point WxForm::position() const {
  wxPoint p = fWin->GetPosition();
  return {p.x, p.y};
}

void WxForm::move(Point topLeft) { fWin->Move(topLeft.x, topLeft.y); }

void WxForm::centre() {
  if (fTop) topLevel()->CentreOnScreen();
}

Rect WxForm::screenRect() const {
  // The client area's origin on the screen, so a frame's title bar and menu bar are left out.
  wxPoint p = fClient->ClientToScreen(wxPoint(0, 0));
  wxSize s = fClient->GetClientSize();
  return {p.x, p.y, s.x, s.y};
}

Rect WxForm::controlRect(int id) const {
  wxRect r = ctl(id).w->GetRect();
  return {r.x, r.y, r.width, r.height};
}

void WxForm::startTimer(int timerId, int ms) {
  // The timer and its handler are made once per id. Later calls only restart it, and killTimer
  // stops it without removing it, so a restart needs no new binding.
  auto& t = fTimers[timerId];
  if (!t) {
    t = std::make_unique<wxTimer>();
    bind(t.get(), wxEVT_TIMER, [this, timerId](wxTimerEvent&) {
      FormEvent e{FormEventKind::Timer};
      e.timerId = timerId;
      raise(e);
    });
  }
  // A period of 0 or less runs every millisecond.
  t->Start(std::max(1, ms));
}

void WxForm::killTimer(int timerId) {
  auto it = fTimers.find(timerId);
  if (it != fTimers.end()) it->second->Stop();
}

int WxForm::idOf(const std::string& name) const {
  // An empty name matches nothing; with duplicate names the lowest id wins, as the map is ordered
  // by id.
  for (const auto& [id, c] : fControls)
    if (!name.empty() && c.decl.name == name) return id;
  return -1;
}

ControlState WxForm::state(int id) const {
  const Control& c = ctl(id);
  // Only a radio button reports checked here; a check box always counts as unchecked in this
  // state.
  const bool checked = c.decl.kind == ControlKind::RadioButton && static_cast<wxRadioButton*>(c.w)->GetValue();
  return {c.decl, c.w->IsThisEnabled(), c.w->IsShown(), checked};
}

std::vector<int> WxForm::tabStops() const {
  return tabStopsIn(fOrder, [this](int id) { return state(id); });
}

bool WxForm::dialogKey(int key, int modifiers) {
  // The last callback hands the focus past a page's first or last stop to the parent form.
  return runDialogKey(
      key, modifiers, fOrder, focusedControl(), [this](int id) { return state(id); },
      [this](int id) { ctl(id).w->SetFocus(); },
      [this](int id) {
        FormEvent e{FormEventKind::Clicked, id};
        raise(e);
      },
      [this](bool backwards) { return leavePage(backwards); });
}

void WxForm::setText(int id, const std::string& s) {
  // Held for the whole switch so the changes below raise no user events.
  ProgramCall call(*this);
  Control& c = ctl(id);
  switch (c.decl.kind) {
    case ControlKind::Edit:
    case ControlKind::RichText:
      // ChangeValue sends no text event, unlike SetValue.
      static_cast<wxTextCtrl*>(c.w)->ChangeValue(wxs(s));
      break;
    case ControlKind::ComboList:
    case ControlKind::ComboEdit: {
      auto* b = static_cast<ComboWindow*>(c.w);
      // The text is matched against the items case-sensitively; a read-only list with no such item
      // is left with no selection, while an editable combo shows the text as given.
      int sel = b->FindString(wxs(s), true);
      if (sel != wxNOT_FOUND)
        b->SetSelection(sel);
      else if (c.decl.kind == ControlKind::ComboEdit)
        b->ChangeValue(wxs(s));
      else
        b->SetSelection(wxNOT_FOUND);
      contentChanged();  // the field shows a text that may be wider
      break;
    }
    case ControlKind::SpinEdit:
      static_cast<wxSpinCtrl*>(c.w)->SetValue(wxs(s));
      break;
    case ControlKind::Grid:
      throw UiError("a grid has no text of its own");
    case ControlKind::Picture:
      // A picture's text is its image file path, stored first because loadPicture reads it from
      // the declaration.
      c.decl.text = s;
      loadPicture(c);
      break;
    default:
      // An unchanged caption is skipped, which saves a layout pass.
      if (c.w->GetLabel() == wxs(s)) break;
      c.w->SetLabel(wxs(s));
      // A status line only shows its hints; other captions may need more room.
      if (c.decl.kind != ControlKind::StatusPanel) contentChanged();
      break;
  }
}

void WxForm::loadPicture(Control& c) {
  // A missing or unreadable file leaves the picture empty.
  wxImage img;
  wxLogNull quiet;
  wxBitmap bmp;
  // The image is scaled to the control's current size, at least 1 by 1 pixel, so it stretches to
  // fill it.
  if (!c.decl.text.empty() && img.LoadFile(wxs(c.decl.text))) {
    wxSize size = c.w->GetSize();
    bmp = wxBitmap(img.Scale(std::max(1, size.x), std::max(1, size.y), wxIMAGE_QUALITY_HIGH));
  }
  // When nothing loaded an empty bitmap is set, clearing any earlier picture.
  static_cast<wxStaticBitmap*>(c.w)->SetBitmap(bmp);
}

std::string WxForm::text(int id) const {
  const Control& c = ctl(id);
  switch (c.decl.kind) {
    case ControlKind::Edit:
    case ControlKind::RichText:
      return str(static_cast<wxTextCtrl*>(c.w)->GetValue());
    case ControlKind::ComboList:
    case ControlKind::ComboEdit:
      return str(static_cast<ComboWindow*>(c.w)->GetValue());
    case ControlKind::SpinEdit:
      // A spin edit's text is its integer value in decimal.
      return std::to_string(static_cast<wxSpinCtrl*>(c.w)->GetValue());
    case ControlKind::Grid:
      throw UiError("a grid has no text of its own");
    case ControlKind::Picture:
      return c.decl.text;
    default:
      return str(c.w->GetLabel());
  }
}

void WxForm::setFocus(int id) {
  ProgramCall call(*this);
  wxWindow* w = ctl(id).w;
  // Showing a top-level window gives the focus to its first control: a
  // control focused before its window is on the screen takes it back then.
  // A later focus on the screen overrides what was asked for before.
  if (WxForm* top = owning(wxGetTopLevelParent(w), nullptr)) {
    if (w->IsShownOnScreen())
      top->fPendingFocus.clear();
    else
      top->fPendingFocus.emplace_back(w);
  }
  // Already focused: no focus event would follow to clear fProgramFocus, so it is not set.
  if (wxWindow::FindFocus() == w) return;
  fProgramFocus = id;
  w->SetFocus();
}

int WxForm::focusedControl() const {
  int id = -1;
  // A control on a page belongs to that page's form in the registry, so focus there gives -1 here.
  WxForm* f = owning(wxWindow::FindFocus(), &id);
  return f == this ? id : -1;
}

void WxForm::setTextColour(int id, Colour colour) {
  Control& c = ctl(id);
  // Kept so that textColour returns what was set.
  c.colour = colour;
  c.w->SetForegroundColour(wxc(colour));
  // A radio box paints its buttons itself: colour them too.
  for (wxWindow* child : c.w->GetChildren()) child->SetForegroundColour(wxc(colour));
  c.w->Refresh();
}

void WxForm::setFontFace(int id, const std::string& face) {
  Control& c = ctl(id);
  c.face = face;
  // The new face keeps the form's point size.
  wxFont f = fontFor(face, fDecl.fontPoints);
  c.w->SetFont(f);
  if (c.decl.kind == ControlKind::RichText) {
    auto* t = static_cast<wxTextCtrl*>(c.w);
    wxTextAttr attr;
    attr.SetFont(f);
    t->SetDefaultStyle(attr);
    // A rich text box also needs the default style for new text and the style over its existing
    // text changed.
    t->SetStyle(0, t->GetLastPosition(), attr);
  }
}

int WxForm::textWidth(int id, const std::string& s) const {
  wxWindow* w = ctl(id).w;
  // Measured in pixels in the control's current font.
  return w->GetTextExtent(wxs(s)).x;
}

// Uses the dialog base width of the control's own font, so a face set on the control counts.
int WxForm::averageCharWidth(int id) const { return dialogBaseUnits(ctl(id).w->GetFont()).x; }

void WxForm::setChecked(int id, bool checked) {
  Control& c = ctl(id);
  // Only check boxes and radio buttons carry a checked state; other kinds throw.
  if (c.decl.kind == ControlKind::CheckBox)
    static_cast<wxCheckBox*>(c.w)->SetValue(checked);
  else if (c.decl.kind == ControlKind::RadioButton)
    static_cast<wxRadioButton*>(c.w)->SetValue(checked);
  else
    throw UiError("control " + std::to_string(id) + " is not a check box or radio button");
}

bool WxForm::isChecked(int id) const {
  const Control& c = ctl(id);
  if (c.decl.kind == ControlKind::CheckBox) return static_cast<wxCheckBox*>(c.w)->GetValue();
  if (c.decl.kind == ControlKind::RadioButton) return static_cast<wxRadioButton*>(c.w)->GetValue();
  throw UiError("control " + std::to_string(id) + " is not a check box or radio button");
}

}  // namespace platform::ui::wx
