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
  explicit Watch(RealInput& in) : fIn(in) {}
  void add(Awaited a) {
    fQueue.push_back(std::move(a));
    if (!IsRunning()) Start(30);
  }
  void Notify() override {
    if (fQueue.empty()) {
      Stop();
      return;
    }
    Awaited& a = fQueue.front();
    if (!fFound) {
      const unsigned long w = fX.ok() ? fX.findByTitle(a.title) : 0;
      if (!w) {
        fSeen = 0;
        return;
      }
      // A few ticks on the screen: the toolkit has given the new window the focus.
      if (++fSeen < 4) return;
      fFound = true;
      fX.pointAt(w);
      Start(a.msBetween);
      return;
    }
    Step step = a.steps[fNext++];
    if (fNext < a.steps.size()) {
      step(fIn);
      return;
    }
    // The last step: this window is answered; the next one is awaited.
    fQueue.erase(fQueue.begin());
    fNext = 0;
    fSeen = 0;
    fFound = false;
    if (fQueue.empty()) Stop();
    else Start(30);
    step(fIn);
  }
  bool done() const { return fQueue.empty(); }
  RealInput& fIn;
  XWindows fX;
  std::vector<Awaited> fQueue;
  size_t fNext = 0;
  int fSeen = 0;
  bool fFound = false;
};

RealInput::RealInput() : fSim(std::make_unique<wxUIActionSimulator>()) {}
RealInput::~RealInput() {
  if (fWatch) fWatch->Stop();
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
  fSim->MouseMove(p.x, p.y);
  settle();
}

void RealInput::clickAt(ScreenPoint p) {
  moveTo(p);
  fSim->MouseClick();
  settle();
}

void RealInput::doubleClickAt(ScreenPoint p) {
  moveTo(p);
  fSim->MouseDblClick();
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
      fSim->Char(WXK_NUMPAD_SUBTRACT);
    else
      fSim->Text(std::string(1, c).c_str());
    pump(30);
  }
  settle();
}

void RealInput::paste(const std::string& text) {
  if (wxTheClipboard->Open()) {
    wxTheClipboard->SetData(new wxTextDataObject(wxs(text)));
    wxTheClipboard->Close();
  }
  fSim->Char('V', wxMOD_CONTROL);
}

void RealInput::pump(int ms) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) {
    wxTheApp->Yield(true);
    wxMilliSleep(5);
  }
}

void RealInput::key(int keyCode, int modifiers) {
  fSim->Char(keyCode, modifiers);
  settle();
}

void RealInput::whenWindowOpens(const std::string& title, std::vector<Step> steps, int msBetween) {
  if (!fWatch) fWatch = std::make_unique<Watch>(*this);
  fWatch->add({title, std::move(steps), msBetween});
}

bool RealInput::answered() const { return fWatch && fWatch->done(); }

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
