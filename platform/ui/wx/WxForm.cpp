#include "platform/ui/wx/WxForm.h"

#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/radiobox.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>

#include <algorithm>
#include <unordered_map>

#include "platform/ui/wx/WxGrid.h"

namespace platform::ui::wx {

namespace {

// Native window -> (form, control id); -1 for the form's own window.
std::unordered_map<wxWindow*, std::pair<WxForm*, int>>& registry() {
  static std::unordered_map<wxWindow*, std::pair<WxForm*, int>> map;
  return map;
}

std::string lower(std::string s) {
  for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return s;
}

int mulDiv(int a, int b, int c) {
  long long p = static_cast<long long>(a) * b;
  return static_cast<int>(p >= 0 ? (p + c / 2) / c : (p - c / 2) / c);
}

wxColour wxc(Colour c) { return wxColour(c.r, c.g, c.b); }

// A progress bar painted here: the native one ignores the colours set on it.
class PaintedGauge : public wxControl {
 public:
  PaintedGauge(wxWindow* parent, wxWindowID id, int range, const wxPoint& pos, const wxSize& size)
      : wxControl(parent, id, pos, size, wxBORDER_SUNKEN), range_(std::max(1, range)) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    bar_ = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
    back_ = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) { paint(); });
  }
  void SetRange(int range) { range_ = std::max(1, range); Refresh(); }
  void SetValue(int value) { value_ = std::clamp(value, 0, range_); Refresh(); }
  void SetColours(const wxColour& bar, const wxColour& back) { bar_ = bar; back_ = back; Refresh(); }
  bool AcceptsFocus() const override { return false; }

 private:
  void paint() {
    wxAutoBufferedPaintDC dc(this);
    wxSize size = GetClientSize();
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(back_));
    dc.DrawRectangle(0, 0, size.x, size.y);
    dc.SetBrush(wxBrush(bar_));
    dc.DrawRectangle(0, 0, mulDiv(size.x, value_, range_), size.y);
  }
  int range_;
  int value_ = 0;
  wxColour bar_, back_;
};

}  // namespace

class ProgramCall {
 public:
  explicit ProgramCall(WxForm& f) : f_(f) { ++f_.programCall_; }
  ~ProgramCall() { --f_.programCall_; }

 private:
  WxForm& f_;
};

wxFont fontFor(const std::string& face, int points) {
  std::string f = lower(face);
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
  return wxSize((w / 26 + 1) / 2, dc.GetCharHeight());
}

Rect duToPixels(const FormSpec& decl, const wxSize& base, Rect u) {
  if (decl.units == Units::Pixels) return u;
  return {mulDiv(u.x, base.x, 4), mulDiv(u.y, base.y, 8), mulDiv(u.w, base.x, 4), mulDiv(u.h, base.y, 8)};
}

WxForm& wxForm(Form& form) {
  auto* f = dynamic_cast<WxForm*>(&form);
  if (!f) throw UiError("not a form of the wx back end");
  return *f;
}

WxForm* WxForm::owning(wxWindow* w, int* id) {
  for (; w; w = w->GetParent()) {
    auto it = registry().find(w);
    if (it != registry().end()) {
      if (id) *id = it->second.second;
      return it->second.first;
    }
  }
  return nullptr;
}

WxForm::WxForm(WxUi& ui, const FormSpec& decl, WxForm* owner, WxForm* parent, int tabControlId)
    : ui_(ui), decl_(decl), font_(fontFor(decl.fontFace, decl.fontPoints)), base_(dialogBaseUnits(font_)) {
  Rect size = toPixels({0, 0, decl.width, decl.height});
  if (parent) {
    top_ = false;
    ControlKind host = parent->kindOf(tabControlId);
    if (host != ControlKind::TabControl && host != ControlKind::Panel)
      throw UiError("a child form needs a tab control or a panel");
    // Left shown: the tab control shows and hides its pages (and shows no tab for a hidden one).
    wxWindow* area = parent->controlWindow(tabControlId);
    win_ = new wxPanel(area, wxID_ANY, wxDefaultPosition, wxSize(size.w, size.h), wxTAB_TRAVERSAL);
    if (host == ControlKind::Panel) {
      win_->SetSize(area->GetClientSize());
      bind(area, wxEVT_SIZE, [this, area](wxSizeEvent& e) {
        e.Skip();
        win_->SetSize(area->GetClientSize());
      });
    }
  } else {
    long style = 0;
    if (decl.style & FormCaption) style |= wxCAPTION;
    if (decl.style & FormSysMenu) style |= wxSYSTEM_MENU | wxCLOSE_BOX;
    if (decl.style & FormMinimizeBox) style |= wxMINIMIZE_BOX;
    if (decl.style & FormResizable) style |= wxRESIZE_BORDER;
    auto* dlg = new wxDialog(owner ? owner->window() : nullptr, wxID_ANY, wxs(decl.title), wxDefaultPosition,
                             wxDefaultSize, style);
    win_ = dlg;
  }
  win_->SetFont(font_);
  if (top_) win_->SetClientSize(size.w, size.h);
  registry()[win_] = {this, -1};

  for (const ControlSpec& cs : decl.controls) {
    int id = cs.id;
    if (id == -1) id = -1000 - static_cast<int>(order_.size());
    if (controls_.count(id)) throw UiError("control id " + std::to_string(id) + " used twice");
    Control& c = controls_[id];
    c.decl = cs;
    c.decl.id = id;
    c.face = decl.fontFace;
    create(c);
    order_.push_back(id);
    registry()[c.w] = {this, id};
    bindEvents(c);
  }

  if (top_) {
    auto* dlg = static_cast<wxDialog*>(win_);
    // The window's first activation would focus its first control (or the
    // last one the toolkit saw focused): the program's choice goes first.
    bind(dlg, wxEVT_ACTIVATE, [this](wxActivateEvent& e) {
      e.Skip();
      if (e.GetActive()) applyPendingFocus();
    });
    bind(dlg, wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& e) {
      FormEvent ev{FormEventKind::Close};
      raise(ev);
      if (ev.cancel && e.CanVeto()) {
        e.Veto();
        return;
      }
      auto* d = static_cast<wxDialog*>(win_);
      if (d->IsModal()) d->EndModal(2);
      d->Hide();
      if (!destroyed_) {
        destroyed_ = true;
        FormEvent gone{FormEventKind::Destroy};
        raise(gone);
      }
    });
    // Escape asks to close unless a cancel button takes it.
    dlg->SetEscapeId(wxID_NONE);
    for (const auto& [id, c] : controls_)
      if (c.decl.kind == ControlKind::PushButton && (c.decl.style & StyleCancel)) dlg->SetEscapeId(c.w->GetId());
    if (decl.style & FormCentred) dlg->CentreOnScreen();
  }
  bind(win_, wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) {
    if (e.GetKeyCode() == WXK_F1) {
      FormEvent ev{FormEventKind::Help};
      raise(ev);
      return;
    }
    int k = e.GetKeyCode();
    if (k != WXK_TAB && k != WXK_RETURN && k != WXK_NUMPAD_ENTER && k != WXK_ESCAPE) {
      int id = focusedControl();
      FormEvent ev{FormEventKind::KeyDown, id};
      ev.key = k >= 'a' && k <= 'z' ? k - 32 : k;
      ev.modifiers = (e.ShiftDown() ? ModShift : 0) | (e.ControlDown() ? ModCtrl : 0) | (e.AltDown() ? ModAlt : 0);
      raise(ev);
    }
    e.Skip();
  });
  int focus = decl.initialFocus;
  if (focus == -1) {
    auto stops = tabStops();
    if (!stops.empty()) focus = stops.front();
  }
  if (focus != -1 && controls_.count(focus)) controls_[focus].w->SetFocus();
}

WxForm::~WxForm() {
  token_.reset();
  handler_ = nullptr;
  for (auto& [id, t] : timers_) t->Stop();
  timers_.clear();
  for (auto it = registry().begin(); it != registry().end();)
    it = it->second.first == this ? registry().erase(it) : std::next(it);
  for (auto& [id, c] : controls_) c.grid.reset();
  if (!top_) {
    if (auto* book = dynamic_cast<wxNotebook*>(win_->GetParent())) {
      int page = book->FindPage(win_);
      if (page != wxNOT_FOUND) book->RemovePage(static_cast<size_t>(page));
    }
    win_->Destroy();
  } else {
    auto* d = static_cast<wxDialog*>(win_);
    if (d->IsModal()) d->EndModal(2);
    d->Destroy();
  }
}

void WxForm::create(Control& c) {
  const ControlSpec& cs = c.decl;
  Rect r = toPixels(cs.rect);
  wxPoint pos(r.x, r.y);
  wxSize size(r.w, r.h);
  wxWindow* p = win_;
  wxString text = wxs(cs.text);
  wxArrayString items;
  for (const std::string& s : cs.items) items.Add(wxs(s));
  long border = (cs.style & StyleBorder) ? long{wxBORDER_SUNKEN} : 0L;
  wxWindowID wid = wxWindow::NewControlId();
  switch (cs.kind) {
    case ControlKind::PushButton: {
      auto* b = new wxButton(p, wid, text, pos, size);
      if (cs.style & StyleDefault) b->SetDefault();
      c.w = b;
      break;
    }
    case ControlKind::CheckBox: {
      auto* b = new wxCheckBox(p, wid, text, pos, size);
      b->SetValue((cs.style & StyleChecked) != 0);
      c.w = b;
      break;
    }
    case ControlKind::RadioButton: {
      auto* b = new wxRadioButton(p, wid, text, pos, size, (cs.style & StyleGroupStart) ? wxRB_GROUP : 0);
      b->SetValue((cs.style & StyleChecked) != 0);
      c.w = b;
      break;
    }
    case ControlKind::RadioGroup: {
      if (items.empty()) throw UiError("a radio group needs items");
      auto* b = new wxRadioBox(p, wid, text, pos, size, items, 1, wxRA_SPECIFY_COLS);
      if (cs.value >= 0 && cs.value < static_cast<int>(items.size())) b->SetSelection(cs.value);
      c.data.assign(items.size(), 0);
      c.w = b;
      break;
    }
    case ControlKind::Edit: {
      long style = border ? border : long{wxBORDER_SUNKEN};
      if (cs.style & StyleMultiLine) style |= wxTE_MULTILINE;
      if (cs.style & StyleReadOnly) style |= wxTE_READONLY;
      if (cs.style & StyleHScroll) style |= wxHSCROLL;
      c.w = new wxTextCtrl(p, wid, text, pos, size, style);
      break;
    }
    case ControlKind::ComboList:
    case ControlKind::ComboEdit: {
      long style = cs.kind == ControlKind::ComboList ? wxCB_READONLY : wxCB_DROPDOWN;
      if (cs.style & StyleSorted) style |= wxCB_SORT;
      auto* b = new wxComboBox(p, wid, wxEmptyString, pos, wxSize(r.w, -1), items, style);
      int sel = b->FindString(text, true);
      if (sel != wxNOT_FOUND) b->SetSelection(sel);
      else if (cs.kind == ControlKind::ComboEdit) b->ChangeValue(text);
      c.data.assign(items.size(), 0);
      c.w = b;
      break;
    }
    case ControlKind::ListBox: {
      long style = (cs.style & StyleMultiSelect) ? wxLB_EXTENDED : wxLB_SINGLE;
      if (cs.style & StyleSorted) style |= wxLB_SORT;
      if (cs.style & StyleHScroll) style |= wxLB_HSCROLL;
      if (cs.style & StyleVScroll) style |= wxLB_ALWAYS_SB;
      c.w = new wxListBox(p, wid, pos, size, items, style);
      break;
    }
    case ControlKind::TabControl:
      c.w = new wxNotebook(p, wid, pos, size);
      break;
    case ControlKind::StaticText:
      c.w = new wxStaticText(p, wid, text, pos, size,
                             ((cs.style & StyleCentre) ? wxALIGN_CENTRE_HORIZONTAL : 0) | wxST_NO_AUTORESIZE);
      break;
    case ControlKind::GroupBox:
      c.w = new wxStaticBox(p, wid, text, pos, size);
      break;
    case ControlKind::SpinEdit: {
      auto* s = new wxSpinCtrl(p, wid, wxEmptyString, pos, size, wxSP_ARROW_KEYS, cs.minValue, cs.maxValue, cs.value);
      // Some themes draw wide step buttons: a spin edit gets at least the width its buttons need.
      s->SetSize(std::max(size.x, s->GetBestSize().x), -1);
      c.w = s;
      break;
    }
    case ControlKind::Gauge: {
      auto* g = new PaintedGauge(p, wid, cs.maxValue - cs.minValue, pos, size);
      g->SetValue(std::clamp(cs.value, cs.minValue, cs.maxValue) - cs.minValue);
      c.w = g;
      break;
    }
    case ControlKind::StatusPanel:
      c.w = new wxStaticText(p, wid, text, pos, size,
                             wxBORDER_SUNKEN | wxST_NO_AUTORESIZE | ((cs.style & StyleCentre) ? wxALIGN_CENTRE_HORIZONTAL : 0));
      break;
    case ControlKind::RichText:
      c.w = new wxTextCtrl(p, wid, text, pos, size,
                           wxTE_MULTILINE | wxTE_RICH2 | wxHSCROLL | wxBORDER_SUNKEN |
                               ((cs.style & StyleReadOnly) ? wxTE_READONLY : 0));
      break;
    case ControlKind::Grid:
      c.grid = std::make_unique<WxGridControl>(p, wid, pos, size);
      c.w = c.grid->window();
      break;
    case ControlKind::Picture:
      c.w = new wxStaticBitmap(p, wid, wxNullBitmap, pos, size);
      loadPicture(c);
      break;
    case ControlKind::Panel:
      c.w = new wxPanel(p, wid, pos, size, wxTAB_TRAVERSAL);
      break;
  }
  if (cs.style & StyleDisabled) c.w->Disable();
  if (cs.style & StyleHidden) c.w->Hide();
}

void WxForm::raise(FormEvent& e) {
  if (handler_) handler_(e);
}

void WxForm::raiseUser(FormEventKind kind, int id) {
  if (programCall_) return;
  FormEvent e{kind, id};
  raise(e);
}

void WxForm::bindEvents(Control& c) {
  int id = c.decl.id;
  wxWindow* w = c.w;
  switch (c.decl.kind) {
    case ControlKind::PushButton:
      bind(w, wxEVT_BUTTON, [this, id](wxCommandEvent&) { raiseUser(FormEventKind::Clicked, id); });
      break;
    case ControlKind::CheckBox:
      bind(w, wxEVT_CHECKBOX, [this, id](wxCommandEvent&) { raiseUser(FormEventKind::Clicked, id); });
      break;
    case ControlKind::RadioButton:
      bind(w, wxEVT_RADIOBUTTON, [this, id](wxCommandEvent&) { raiseUser(FormEventKind::Clicked, id); });
      break;
    case ControlKind::RadioGroup:
      bind(w, wxEVT_RADIOBOX, [this, id](wxCommandEvent&) {
        raiseUser(FormEventKind::SelectionChanged, id);
        raiseUser(FormEventKind::Clicked, id);
      });
      break;
    case ControlKind::Edit:
      bind(w, wxEVT_TEXT, [this, id](wxCommandEvent&) { raiseUser(FormEventKind::TextChanged, id); });
      break;
    case ControlKind::ComboEdit:
      bind(w, wxEVT_TEXT, [this, id](wxCommandEvent& e) {
        // Choosing an item also changes the text; that is reported as a selection.
        if (static_cast<wxComboBox*>(controls_[id].w)->GetSelection() == wxNOT_FOUND ||
            e.GetString() != static_cast<wxComboBox*>(controls_[id].w)->GetStringSelection())
          raiseUser(FormEventKind::TextChanged, id);
      });
      [[fallthrough]];
    case ControlKind::ComboList:
      bind(w, wxEVT_COMBOBOX, [this, id](wxCommandEvent&) {
        raiseUser(FormEventKind::SelectionChanged, id);
        raiseUser(FormEventKind::SelectionEnded, id);
      });
      break;
    case ControlKind::ListBox:
      bind(w, wxEVT_LISTBOX, [this, id](wxCommandEvent&) { raiseUser(FormEventKind::SelectionChanged, id); });
      bind(w, wxEVT_LISTBOX_DCLICK, [this, id](wxCommandEvent&) { raiseUser(FormEventKind::DoubleClicked, id); });
      break;
    case ControlKind::SpinEdit:
      bind(w, wxEVT_SPINCTRL, [this, id](wxSpinEvent&) { raiseUser(FormEventKind::ValueChanged, id); });
      break;
    case ControlKind::TabControl:
      bind(w, wxEVT_NOTEBOOK_PAGE_CHANGED, [this, id](wxBookCtrlEvent& e) {
        e.Skip();
        raiseUser(FormEventKind::TabChanged, id);
      });
      break;
    default:
      break;
  }
  // The window system may deliver the focus change of a program's setFocus
  // later: both halves of that change are its echo, not the user's.
  bind(w, wxEVT_SET_FOCUS, [this, id](wxFocusEvent& e) {
    e.Skip();
    if (id == programFocus_) {
      programFocus_ = noFocus;
      return;
    }
    programFocus_ = noFocus;
    raiseUser(FormEventKind::GotFocus, id);
  });
  bind(w, wxEVT_KILL_FOCUS, [this, id](wxFocusEvent& e) {
    e.Skip();
    if (programFocus_ != noFocus && controls_.count(programFocus_) && e.GetWindow() == controls_[programFocus_].w)
      return;
    raiseUser(FormEventKind::LostFocus, id);
  });
  if (!c.decl.hint.empty() && decl_.hintPanelId != -1) {
    std::string hint = c.decl.hint;
    bind(w, wxEVT_ENTER_WINDOW, [this, hint](wxMouseEvent& e) {
      e.Skip();
      if (controls_.count(decl_.hintPanelId)) static_cast<wxStaticText*>(controls_[decl_.hintPanelId].w)->SetLabel(wxs(hint));
    });
    bind(w, wxEVT_LEAVE_WINDOW, [this](wxMouseEvent& e) {
      e.Skip();
      if (controls_.count(decl_.hintPanelId)) static_cast<wxStaticText*>(controls_[decl_.hintPanelId].w)->SetLabel("");
    });
  }
}

WxForm::Control& WxForm::ctl(int id) {
  auto it = controls_.find(id);
  if (it == controls_.end()) throw UiError("no control " + std::to_string(id) + " in form \"" + decl_.title + "\"");
  return it->second;
}

const WxForm::Control& WxForm::ctl(int id) const { return const_cast<WxForm*>(this)->ctl(id); }

void WxForm::show(bool visible) {
  ProgramCall call(*this);
  win_->Show(visible);
  if (visible) applyPendingFocus();
}

void WxForm::applyPendingFocus() {
  // The last control asked for that is on the screen now: the pages of a tab
  // control each ask for their own, and only the shown page's counts.
  wxWindow* chosen = nullptr;
  for (const wxWeakRef<wxWindow>& w : pendingFocus_)
    if (w && w->IsShownOnScreen()) chosen = w;
  if (!chosen) return;
  pendingFocus_.clear();
  win_->CallAfter([w = wxWeakRef<wxWindow>(chosen)] {
    if (w) w->SetFocus();
  });
}

int WxForm::runModal() {
  if (!top_) throw UiError("a tab page cannot run modally");
  destroyed_ = false;
  return static_cast<wxDialog*>(win_)->ShowModal();
}

void WxForm::endModal(int code) {
  if (!top_) throw UiError("a tab page is not modal");
  auto* d = static_cast<wxDialog*>(win_);
  if (d->IsModal()) d->EndModal(code);
}

bool WxForm::close() {
  if (!top_) throw UiError("a tab page is closed with its form");
  return win_->Close(false);
}

void WxForm::setTitle(const std::string& title) {
  decl_.title = title;
  if (top_) static_cast<wxDialog*>(win_)->SetTitle(wxs(title));
}

std::string WxForm::title() const { return decl_.title; }

Point WxForm::position() const {
  wxPoint p = win_->GetPosition();
  return {p.x, p.y};
}

void WxForm::move(Point topLeft) { win_->Move(topLeft.x, topLeft.y); }

void WxForm::centre() {
  if (top_) static_cast<wxDialog*>(win_)->CentreOnScreen();
}

Rect WxForm::screenRect() const {
  wxPoint p = win_->ClientToScreen(wxPoint(0, 0));
  wxSize s = win_->GetClientSize();
  return {p.x, p.y, s.x, s.y};
}

Rect WxForm::controlRect(int id) const {
  wxRect r = ctl(id).w->GetRect();
  return {r.x, r.y, r.width, r.height};
}

void WxForm::startTimer(int timerId, int ms) {
  auto& t = timers_[timerId];
  if (!t) {
    t = std::make_unique<wxTimer>();
    bind(t.get(), wxEVT_TIMER, [this, timerId](wxTimerEvent&) {
      FormEvent e{FormEventKind::Timer};
      e.timerId = timerId;
      raise(e);
    });
  }
  t->Start(std::max(1, ms));
}

void WxForm::killTimer(int timerId) {
  auto it = timers_.find(timerId);
  if (it != timers_.end()) it->second->Stop();
}

int WxForm::idOf(const std::string& name) const {
  for (const auto& [id, c] : controls_)
    if (!name.empty() && c.decl.name == name) return id;
  return -1;
}

ControlState WxForm::state(int id) const {
  const Control& c = ctl(id);
  return {c.decl, c.w->IsThisEnabled(), c.w->IsShown()};
}

std::vector<int> WxForm::tabStops() const {
  return tabStopsIn(order_, [this](int id) { return state(id); });
}

bool WxForm::dialogKey(int key, int modifiers) {
  return runDialogKey(
      key, modifiers, order_, focusedControl(), [this](int id) { return state(id); },
      [this](int id) { ctl(id).w->SetFocus(); },
      [this](int id) {
        FormEvent e{FormEventKind::Clicked, id};
        raise(e);
      });
}

void WxForm::setText(int id, const std::string& s) {
  ProgramCall call(*this);
  Control& c = ctl(id);
  switch (c.decl.kind) {
    case ControlKind::Edit:
    case ControlKind::RichText:
      static_cast<wxTextCtrl*>(c.w)->ChangeValue(wxs(s));
      break;
    case ControlKind::ComboList:
    case ControlKind::ComboEdit: {
      auto* b = static_cast<wxComboBox*>(c.w);
      int sel = b->FindString(wxs(s), true);
      if (sel != wxNOT_FOUND)
        b->SetSelection(sel);
      else if (c.decl.kind == ControlKind::ComboEdit)
        b->ChangeValue(wxs(s));
      else
        b->SetSelection(wxNOT_FOUND);
      break;
    }
    case ControlKind::SpinEdit:
      static_cast<wxSpinCtrl*>(c.w)->SetValue(wxs(s));
      break;
    case ControlKind::Grid:
      throw UiError("a grid has no text of its own");
    case ControlKind::Picture:
      c.decl.text = s;
      loadPicture(c);
      break;
    default:
      c.w->SetLabel(wxs(s));
      break;
  }
}

void WxForm::loadPicture(Control& c) {
  // A missing or unreadable file leaves the picture empty.
  wxImage img;
  wxLogNull quiet;
  wxBitmap bmp;
  if (!c.decl.text.empty() && img.LoadFile(wxs(c.decl.text))) {
    wxSize size = c.w->GetSize();
    bmp = wxBitmap(img.Scale(std::max(1, size.x), std::max(1, size.y), wxIMAGE_QUALITY_HIGH));
  }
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
      return str(static_cast<wxComboBox*>(c.w)->GetValue());
    case ControlKind::SpinEdit:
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
  if (!w->IsShownOnScreen())
    if (WxForm* top = owning(wxGetTopLevelParent(w), nullptr)) top->pendingFocus_.emplace_back(w);
  if (wxWindow::FindFocus() == w) return;
  programFocus_ = id;
  w->SetFocus();
}

int WxForm::focusedControl() const {
  int id = -1;
  WxForm* f = owning(wxWindow::FindFocus(), &id);
  return f == this ? id : -1;
}

void WxForm::setTextColour(int id, Colour colour) {
  Control& c = ctl(id);
  c.colour = colour;
  c.w->SetForegroundColour(wxc(colour));
  // A radio box paints its buttons itself: colour them too.
  for (wxWindow* child : c.w->GetChildren()) child->SetForegroundColour(wxc(colour));
  c.w->Refresh();
}

void WxForm::setFontFace(int id, const std::string& face) {
  Control& c = ctl(id);
  c.face = face;
  wxFont f = fontFor(face, decl_.fontPoints);
  c.w->SetFont(f);
  if (c.decl.kind == ControlKind::RichText) {
    auto* t = static_cast<wxTextCtrl*>(c.w);
    wxTextAttr attr;
    attr.SetFont(f);
    t->SetDefaultStyle(attr);
    t->SetStyle(0, t->GetLastPosition(), attr);
  }
}

int WxForm::textWidth(int id, const std::string& s) const {
  wxWindow* w = ctl(id).w;
  return w->GetTextExtent(wxs(s)).x;
}

int WxForm::averageCharWidth(int id) const { return dialogBaseUnits(ctl(id).w->GetFont()).x; }

void WxForm::setChecked(int id, bool checked) {
  Control& c = ctl(id);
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

wxItemContainer* WxForm::items(int id) const {
  const Control& c = ctl(id);
  if (c.decl.kind == ControlKind::ListBox) return static_cast<wxListBox*>(c.w);
  if (c.decl.kind == ControlKind::ComboList || c.decl.kind == ControlKind::ComboEdit) return static_cast<wxComboBox*>(c.w);
  return nullptr;
}

void WxForm::checkIndex(int id, int index) const {
  if (index < 0 || index >= itemCount(id))
    throw UiError("item " + std::to_string(index) + " of control " + std::to_string(id) + " out of range");
}

void WxForm::clearItems(int id) {
  ProgramCall call(*this);
  Control& c = ctl(id);
  if (auto* it = items(id)) {
    it->Clear();
    c.data.clear();
  } else if (c.decl.kind == ControlKind::TabControl) {
    static_cast<wxNotebook*>(c.w)->DeleteAllPages();
  } else {
    throw UiError("control " + std::to_string(id) + " has no items to clear");
  }
}

int WxForm::addItem(int id, const std::string& s, int64_t data) {
  Control& c = ctl(id);
  if (c.decl.kind == ControlKind::TabControl) return addTab(id, s, nullptr);
  if (c.decl.style & StyleSorted) {
    // The native control sorts; find where it put the item.
    ProgramCall call(*this);
    wxItemContainer* it = items(id);
    if (!it) throw UiError("control " + std::to_string(id) + " has no items");
    int index = it->Append(wxs(s));
    if (c.decl.kind == ControlKind::ListBox)
      it->SetClientData(index, reinterpret_cast<void*>(static_cast<intptr_t>(data)));
    else
      c.data.insert(c.data.begin() + index, data);
    return index;
  }
  return insertItem(id, itemCount(id), s, data);
}

int WxForm::insertItem(int id, int index, const std::string& s, int64_t data) {
  ProgramCall call(*this);
  Control& c = ctl(id);
  wxItemContainer* it = items(id);
  if (!it) throw UiError("control " + std::to_string(id) + " takes no items from the program");
  if (index < 0 || index > itemCount(id)) throw UiError("item index out of range");
  if (c.decl.style & StyleSorted) return addItem(id, s, data);
  int at = index == itemCount(id) ? it->Append(wxs(s)) : it->Insert(wxs(s), static_cast<unsigned>(index));
  if (c.decl.kind == ControlKind::ListBox)
    it->SetClientData(at, reinterpret_cast<void*>(static_cast<intptr_t>(data)));
  else
    c.data.insert(c.data.begin() + at, data);
  return at;
}

void WxForm::removeItem(int id, int index) {
  ProgramCall call(*this);
  checkIndex(id, index);
  Control& c = ctl(id);
  if (c.decl.kind == ControlKind::TabControl) {
    static_cast<wxNotebook*>(c.w)->RemovePage(static_cast<size_t>(index));
    return;
  }
  wxItemContainer* it = items(id);
  if (!it) throw UiError("control " + std::to_string(id) + " has no removable items");
  it->Delete(static_cast<unsigned>(index));
  if (c.decl.kind != ControlKind::ListBox) c.data.erase(c.data.begin() + index);
}

int WxForm::itemCount(int id) const {
  const Control& c = ctl(id);
  if (auto* it = items(id)) return static_cast<int>(it->GetCount());
  if (c.decl.kind == ControlKind::RadioGroup) return static_cast<int>(static_cast<wxRadioBox*>(c.w)->GetCount());
  if (c.decl.kind == ControlKind::TabControl) return static_cast<int>(static_cast<wxNotebook*>(c.w)->GetPageCount());
  throw UiError("control " + std::to_string(id) + " has no items");
}

std::string WxForm::itemText(int id, int index) const {
  checkIndex(id, index);
  const Control& c = ctl(id);
  if (auto* it = items(id)) return str(it->GetString(static_cast<unsigned>(index)));
  if (c.decl.kind == ControlKind::RadioGroup) return str(static_cast<wxRadioBox*>(c.w)->GetString(index));
  return str(static_cast<wxNotebook*>(c.w)->GetPageText(static_cast<size_t>(index)));
}

void WxForm::setItemData(int id, int index, int64_t data) {
  checkIndex(id, index);
  Control& c = ctl(id);
  if (c.decl.kind == ControlKind::ListBox)
    items(id)->SetClientData(index, reinterpret_cast<void*>(static_cast<intptr_t>(data)));
  else if (index < static_cast<int>(c.data.size()))
    c.data[index] = data;
  else
    throw UiError("control " + std::to_string(id) + " keeps no item data");
}

int64_t WxForm::itemData(int id, int index) const {
  checkIndex(id, index);
  const Control& c = ctl(id);
  if (c.decl.kind == ControlKind::ListBox)
    return static_cast<int64_t>(reinterpret_cast<intptr_t>(items(id)->GetClientData(index)));
  if (index < static_cast<int>(c.data.size())) return c.data[index];
  throw UiError("control " + std::to_string(id) + " keeps no item data");
}

int WxForm::findItem(int id, const std::string& s, bool caseSensitive) const {
  int n = itemCount(id);
  for (int i = 0; i < n; ++i) {
    std::string t = itemText(id, i);
    if (caseSensitive ? t == s : lower(t) == lower(s)) return i;
  }
  return -1;
}

int WxForm::selection(int id) const {
  const Control& c = ctl(id);
  switch (c.decl.kind) {
    case ControlKind::ListBox: {
      auto* b = static_cast<wxListBox*>(c.w);
      if (!(c.decl.style & StyleMultiSelect)) return b->GetSelection();
      wxArrayInt sel;
      b->GetSelections(sel);
      return sel.empty() ? -1 : sel[0];
    }
    case ControlKind::ComboList:
    case ControlKind::ComboEdit:
      return static_cast<wxComboBox*>(c.w)->GetSelection();
    case ControlKind::RadioGroup:
      return static_cast<wxRadioBox*>(c.w)->GetSelection();
    case ControlKind::TabControl:
      return static_cast<wxNotebook*>(c.w)->GetSelection();
    default:
      throw UiError("control " + std::to_string(id) + " has no selection");
  }
}

void WxForm::setSelection(int id, int index) {
  ProgramCall call(*this);
  if (index != -1) checkIndex(id, index);
  Control& c = ctl(id);
  switch (c.decl.kind) {
    case ControlKind::ListBox: {
      auto* b = static_cast<wxListBox*>(c.w);
      if (index == -1 && (c.decl.style & StyleMultiSelect))
        b->DeselectAll();
      else
        b->SetSelection(index);
      break;
    }
    case ControlKind::ComboList:
    case ControlKind::ComboEdit: {
      auto* b = static_cast<wxComboBox*>(c.w);
      b->SetSelection(index);
      if (index == -1) b->ChangeValue("");
      break;
    }
    case ControlKind::RadioGroup:
      if (index >= 0) static_cast<wxRadioBox*>(c.w)->SetSelection(index);
      break;
    case ControlKind::TabControl:
      if (index >= 0) static_cast<wxNotebook*>(c.w)->ChangeSelection(static_cast<size_t>(index));
      break;
    default:
      throw UiError("control " + std::to_string(id) + " has no selection");
  }
}

void WxForm::setItemSelected(int id, int index, bool selected) {
  ProgramCall call(*this);
  checkIndex(id, index);
  Control& c = ctl(id);
  if (c.decl.kind != ControlKind::ListBox) throw UiError("control " + std::to_string(id) + " is not a list box");
  auto* b = static_cast<wxListBox*>(c.w);
  if (selected)
    b->SetSelection(index);
  else
    b->Deselect(index);
}

bool WxForm::isItemSelected(int id, int index) const {
  checkIndex(id, index);
  const Control& c = ctl(id);
  if (c.decl.kind != ControlKind::ListBox) throw UiError("control " + std::to_string(id) + " is not a list box");
  return static_cast<wxListBox*>(c.w)->IsSelected(index);
}

std::vector<int> WxForm::selectedItems(int id) const {
  const Control& c = ctl(id);
  if (c.decl.kind != ControlKind::ListBox) throw UiError("control " + std::to_string(id) + " is not a list box");
  wxArrayInt sel;
  static_cast<wxListBox*>(c.w)->GetSelections(sel);
  return std::vector<int>(sel.begin(), sel.end());
}

void WxForm::setHorizontalExtent(int id, int pixels) {
  Control& c = ctl(id);
  if (c.decl.kind != ControlKind::ListBox) throw UiError("control " + std::to_string(id) + " is not a list box");
  // The native list scrolls as wide as its widest item by itself; the extent is kept for the logic.
  c.extent = pixels;
}

int WxForm::horizontalExtent(int id) const {
  const Control& c = ctl(id);
  if (c.decl.kind != ControlKind::ListBox) throw UiError("control " + std::to_string(id) + " is not a list box");
  return c.extent;
}

void WxForm::setValue(int id, int v) {
  ProgramCall call(*this);
  Control& c = ctl(id);
  if (c.decl.kind == ControlKind::SpinEdit) {
    auto* s = static_cast<wxSpinCtrl*>(c.w);
    s->SetValue(std::clamp(v, s->GetMin(), s->GetMax()));
  } else if (c.decl.kind == ControlKind::Gauge) {
    c.decl.value = std::clamp(v, c.decl.minValue, c.decl.maxValue);
    static_cast<PaintedGauge*>(c.w)->SetValue(c.decl.value - c.decl.minValue);
  } else {
    throw UiError("control " + std::to_string(id) + " is not a spin edit or gauge");
  }
}

int WxForm::value(int id) const {
  const Control& c = ctl(id);
  if (c.decl.kind == ControlKind::SpinEdit) return static_cast<wxSpinCtrl*>(c.w)->GetValue();
  if (c.decl.kind == ControlKind::Gauge) return c.decl.value;
  throw UiError("control " + std::to_string(id) + " is not a spin edit or gauge");
}

void WxForm::setRange(int id, int minValue, int maxValue) {
  if (maxValue < minValue) throw UiError("empty range");
  Control& c = ctl(id);
  if (c.decl.kind == ControlKind::SpinEdit) {
    static_cast<wxSpinCtrl*>(c.w)->SetRange(minValue, maxValue);
  } else if (c.decl.kind == ControlKind::Gauge) {
    c.decl.minValue = minValue;
    c.decl.maxValue = maxValue;
    static_cast<PaintedGauge*>(c.w)->SetRange(maxValue - minValue);
    setValue(id, c.decl.value);
  } else {
    throw UiError("control " + std::to_string(id) + " is not a spin edit or gauge");
  }
}

void WxForm::setGaugeColours(int id, Colour bar, Colour background) {
  Control& c = ctl(id);
  if (c.decl.kind != ControlKind::Gauge) throw UiError("control " + std::to_string(id) + " is not a gauge");
  static_cast<PaintedGauge*>(c.w)->SetColours(wxc(bar), wxc(background));
}

int WxForm::addTab(int id, const std::string& title, Form* page) {
  ProgramCall call(*this);
  Control& c = ctl(id);
  if (c.decl.kind != ControlKind::TabControl) throw UiError("control " + std::to_string(id) + " is not a tab control");
  auto* book = static_cast<wxNotebook*>(c.w);
  wxWindow* w = nullptr;
  if (page) {
    w = wxForm(*page).window();
    if (w->GetParent() != book) throw UiError("a tab page must be a child form of this tab control");
  } else {
    w = new wxPanel(book);
  }
  book->AddPage(w, wxs(title), book->GetPageCount() == 0);
  return static_cast<int>(book->GetPageCount()) - 1;
}

void WxForm::replaceTextSelection(int id, const std::string& s) {
  ProgramCall call(*this);
  Control& c = ctl(id);
  if (c.decl.kind != ControlKind::RichText && c.decl.kind != ControlKind::Edit)
    throw UiError("control " + std::to_string(id) + " is not a text pane");
  auto* t = static_cast<wxTextCtrl*>(c.w);
  long from = 0, to = 0;
  t->GetSelection(&from, &to);
  t->Replace(from, to, wxs(s));
}

void WxForm::setTextSelection(int id, int from, int to) {
  Control& c = ctl(id);
  if (c.decl.kind != ControlKind::RichText && c.decl.kind != ControlKind::Edit)
    throw UiError("control " + std::to_string(id) + " is not a text pane");
  auto* t = static_cast<wxTextCtrl*>(c.w);
  long last = t->GetLastPosition();
  long f = std::clamp<long>(from, 0, last), e = to < 0 ? last : std::clamp<long>(to, 0, last);
  if (f == e)
    t->SetInsertionPoint(f);
  else
    t->SetSelection(f, e);
}

int WxForm::caretPosition(int id) const {
  const Control& c = ctl(id);
  if (c.decl.kind != ControlKind::RichText && c.decl.kind != ControlKind::Edit)
    throw UiError("control " + std::to_string(id) + " is not a text pane");
  return static_cast<int>(static_cast<wxTextCtrl*>(c.w)->GetInsertionPoint());
}

void WxForm::scrollCaretIntoView(int id) {
  Control& c = ctl(id);
  if (c.decl.kind != ControlKind::RichText && c.decl.kind != ControlKind::Edit)
    throw UiError("control " + std::to_string(id) + " is not a text pane");
  auto* t = static_cast<wxTextCtrl*>(c.w);
  t->ShowPosition(t->GetInsertionPoint());
}

Grid& WxForm::grid(int id) {
  Control& c = ctl(id);
  if (c.decl.kind != ControlKind::Grid) throw UiError("control " + std::to_string(id) + " is not a grid");
  return *c.grid;
}

}  // namespace platform::ui::wx
