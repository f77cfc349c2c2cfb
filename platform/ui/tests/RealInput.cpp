#include "platform/ui/tests/RealInput.h"

#include <wx/bookctrl.h>
#include <wx/clipbrd.h>
#include <wx/grid.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/wx.h>

#include <chrono>

#include "platform/ui/tests/XWindows.h"
#include "platform/ui/wx/WxForm.h"
#include "platform/ui/wx/WxUi.h"

namespace platform::ui::wx::windowtest {

namespace {
Form* holding(wxWindow* w, int id) {
  int ctl = 0;
  if (WxForm* f = WxForm::owning(w, &ctl); f && f->hasControl(id)) return f;
  for (wxWindow* child : w->GetChildren())
    if (Form* f = holding(child, id)) return f;
  return nullptr;
}
}  // namespace

Form* formHolding(Form& top, int id) {
  if (top.hasControl(id)) return &top;
  return holding(wxForm(top).window(), id);
}

// Polls for the awaited windows, one after the other, from inside whatever
// event loop runs (a modal dialog's included) and sends each its steps, one per tick.
struct RealInput::Watch : wxTimer {
  struct Awaited {
    std::string title;
    std::vector<Step> steps;
    int msBetween;
  };
  explicit Watch(RealInput& in) : in_(in) {}
  void add(Awaited a) {
    queue_.push_back(std::move(a));
    if (!IsRunning()) Start(30);
  }
  void Notify() override {
    if (queue_.empty()) {
      Stop();
      return;
    }
    Awaited& a = queue_.front();
    if (!found_) {
      const unsigned long w = x_.ok() ? x_.findByTitle(a.title) : 0;
      if (!w) {
        seen_ = 0;
        return;
      }
      // A few ticks on the screen: the toolkit has given the new window the focus.
      if (++seen_ < 4) return;
      found_ = true;
      x_.pointAt(w);
      Start(a.msBetween);
      return;
    }
    Step step = a.steps[next_++];
    if (next_ < a.steps.size()) {
      step(in_);
      return;
    }
    // The last step: this window is answered; the next one is awaited.
    queue_.erase(queue_.begin());
    next_ = 0;
    seen_ = 0;
    found_ = false;
    if (queue_.empty()) Stop();
    else Start(30);
    step(in_);
  }
  bool done() const { return queue_.empty(); }
  RealInput& in_;
  XWindows x_;
  std::vector<Awaited> queue_;
  size_t next_ = 0;
  int seen_ = 0;
  bool found_ = false;
};

RealInput::RealInput() : sim_(std::make_unique<wxUIActionSimulator>()) {}
RealInput::~RealInput() {
  if (watch_) watch_->Stop();
}

void RealInput::settle() { platform::ui::wx::settle(); }

bool RealInput::waitUntil(const std::function<bool()>& done, int ms) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    wxTheApp->Yield(true);
    wxMilliSleep(10);
  }
  return true;
}

void RealInput::moveTo(ScreenPoint p) {
  sim_->MouseMove(p.x, p.y);
  settle();
}

void RealInput::clickAt(ScreenPoint p) {
  moveTo(p);
  sim_->MouseClick();
  settle();
}

void RealInput::doubleClickAt(ScreenPoint p) {
  moveTo(p);
  sim_->MouseDblClick();
  settle();
}

ScreenPoint RealInput::controlCentre(Form& form, int id) {
  wxWindow* w = wxForm(form).controlWindow(id);
  wxPoint p = w->ClientToScreen(wxPoint(w->GetClientSize().x / 2, w->GetClientSize().y / 2));
  return {p.x, p.y};
}

void RealInput::clickControl(Form& form, int id) { clickAt(controlCentre(form, id)); }

ScreenPoint RealInput::cellPoint(Form& form, int gridId, int row, int col, double xFraction) {
  auto* grid = dynamic_cast<wxGrid*>(wxForm(form).controlWindow(gridId));
  if (!grid) throw UiError("control " + std::to_string(gridId) + " is not a grid");
  grid->MakeCellVisible(row, col);
  settle();
  wxRect r = grid->CellToRect(row, col);
  wxPoint at = grid->CalcScrolledPosition(
      wxPoint(r.x + static_cast<int>(r.width * xFraction), r.y + r.height / 2));
  wxPoint p = grid->GetGridWindow()->ClientToScreen(at);
  return {p.x, p.y};
}

void RealInput::clickCell(Form& form, int gridId, int row, int col, double xFraction) {
  clickAt(cellPoint(form, gridId, row, col, xFraction));
}

void RealInput::doubleClickCell(Form& form, int gridId, int row, int col) {
  doubleClickAt(cellPoint(form, gridId, row, col));
}

void RealInput::clickTab(Form& form, int tabControlId, int index) {
  auto* tabs = dynamic_cast<wxBookCtrlBase*>(wxForm(form).controlWindow(tabControlId));
  if (!tabs) throw UiError("control " + std::to_string(tabControlId) + " is not a tab control");
  // The tab strip runs along the top: look for a point on the wanted tab.
  const wxSize size = tabs->GetSize();
  for (int y = 4; y < std::min(size.y, 60); y += 4)
    for (int x = 2; x < size.x; x += 4) {
      long flags = 0;
      if (tabs->HitTest(wxPoint(x, y), &flags) == index && (flags & wxBK_HITTEST_ONLABEL)) {
        wxPoint p = tabs->ClientToScreen(wxPoint(x + 8, y));
        clickAt({p.x, p.y});
        return;
      }
    }
  throw UiError("tab " + std::to_string(index) + " is not visible");
}

void RealInput::type(const std::string& text) {
  for (char c : text) {
    // The simulator finds no key for '-' by its character; the keypad's minus types it.
    if (c == '-')
      sim_->Char(WXK_NUMPAD_SUBTRACT);
    else
      sim_->Text(std::string(1, c).c_str());
    pump(30);
  }
  settle();
}

void RealInput::paste(const std::string& text) {
  if (wxTheClipboard->Open()) {
    wxTheClipboard->SetData(new wxTextDataObject(wxs(text)));
    wxTheClipboard->Close();
  }
  sim_->Char('V', wxMOD_CONTROL);
}

void RealInput::pump(int ms) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) {
    wxTheApp->Yield(true);
    wxMilliSleep(5);
  }
}

void RealInput::key(int keyCode, int modifiers) {
  sim_->Char(keyCode, modifiers);
  settle();
}

void RealInput::whenWindowOpens(const std::string& title, std::vector<Step> steps, int msBetween) {
  if (!watch_) watch_ = std::make_unique<Watch>(*this);
  watch_->add({title, std::move(steps), msBetween});
}

bool RealInput::answered() const { return watch_ && watch_->done(); }

std::vector<RealInput::Step> fileDialogSteps(const std::string& path, bool save) {
  return {[save](RealInput& r) { r.key(save ? 'A' : 'L', wxMOD_CONTROL); },
          [path](RealInput& r) { r.paste(path); }, [](RealInput& r) { r.key(WXK_RETURN); }};
}

Form* shownForm(const std::string& title) {
  for (wxWindow* w : wxTopLevelWindows)
    if (w->IsShown() && str(w->GetLabel()) == title)
      if (WxForm* f = WxForm::owning(w, nullptr)) return f;
  return nullptr;
}

}  // namespace platform::ui::wx::windowtest
