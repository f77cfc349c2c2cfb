#include "platform/ui/tests/RealInput.h"

#include <gtest/gtest.h>
#include <wx/bookctrl.h>
#include <wx/clipbrd.h>
#include <wx/grid.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/wx.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>

#include "platform/ui/tests/StepGuard.h"
#include "platform/ui/tests/ToolkitState.h"
#include "platform/ui/tests/XWindows.h"
#include "platform/ui/wx/WxForm.h"
#include "platform/ui/wx/WxGrid.h"
#include "platform/ui/wx/WxUi.h"

namespace platform::ui::wx::windowtest {

namespace {
wxGrid& nativeGrid(Form& form, int gridId) {
  auto* grid = dynamic_cast<wxGrid*>(wxForm(form).controlWindow(gridId));
  if (!grid) throw UiError("control " + std::to_string(gridId) + " is not a grid");
  return *grid;
}

// A grid whose cells lie on its client area as CellToRect places them.
wxGrid& unscrolledGrid(Form& form, int gridId) {
  wxGrid& grid = nativeGrid(form, gridId);
  if (grid.GetViewStart() != wxPoint(0, 0)) throw UiError("grid " + std::to_string(gridId) + " has scrolled");
  return grid;
}

std::string at(ScreenPoint p) { return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")"; }

std::string cellName(int gridId, int row, int col) {
  return "cell (" + std::to_string(row) + ", " + std::to_string(col) + ") of grid " + std::to_string(gridId);
}

std::string keyName(int keyCode, int modifiers) {
  static const std::pair<int, const char*> kNames[] = {
      {WXK_RETURN, "Return"}, {WXK_ESCAPE, "Escape"}, {WXK_TAB, "Tab"},     {WXK_DELETE, "Delete"},
      {WXK_BACK, "BackSpace"}, {WXK_LEFT, "Left"},    {WXK_RIGHT, "Right"}, {WXK_UP, "Up"},
      {WXK_DOWN, "Down"},     {WXK_HOME, "Home"},     {WXK_END, "End"},     {WXK_F2, "F2"},
      {WXK_SPACE, "Space"},
  };
  std::string name;
  if (modifiers & wxMOD_CONTROL) name += "Ctrl+";
  if (modifiers & wxMOD_ALT) name += "Alt+";
  if (modifiers & wxMOD_SHIFT) name += "Shift+";
  for (auto [code, text] : kNames)
    if (code == keyCode) return name + text;
  if (keyCode > ' ' && keyCode < 127) return name + static_cast<char>(keyCode);
  return name + "key " + std::to_string(keyCode);
}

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
// event loop runs (a modal dialog's included) and makes each answer's moves,
// one per tick once the input before was handled.
struct RealInput::Watch : wxTimer {
  struct Awaited {
    std::string title;
    Answer answer;
    std::vector<unsigned long> before;  // windows of that title already there: not the awaited one
  };
  explicit Watch(RealInput& in) : fIn(in) {}
  void add(Awaited a) {
    a.before = shownWindowsTitled(a.title);
    fQueue.push_back(std::move(a));
    if (!IsRunning()) Start(30);
  }
  void Notify() override {
    if (fQueue.empty()) {
      Stop();
      return;
    }
    // What was sent last reaches its window before anything more is sent.
    if (!inputHandled()) return;
    Awaited& a = fQueue.front();
    if (!fWindow) {
      fWindow = newWindow(a);
      // Without a window manager the keyboard goes to the window under the pointer.
      if (fWindow && fX.ok()) fX.pointAt(fWindow);
      return;
    }
    const TopWindowState state = topWindowState(fWindow);
    // The keys go once it has the keyboard itself. Keys that reach another
    // window of ours the toolkit hands to a modal one, but its own controls
    // ignore them there: a list's arrows move nothing in a window that is
    // not active.
    if (state.shown && !state.active) {
      // Neither the pointer nor a window manager gave it the keyboard: a click
      // would. A manager that had not yet taken the window on ignores the ask.
      const auto now = std::chrono::steady_clock::now();
      if (now - fFocusAsked > std::chrono::milliseconds(500)) {
        if (fX.ok()) fX.activate(fWindow);
        fFocusAsked = now;
      }
      return;
    }
    // Keys come once one of its controls has the keyboard, as a person sees the focus.
    if (state.shown && state.focusKind.empty()) return;
    if (state.shown && !a.answer(fIn, fWindow)) return;
    fQueue.erase(fQueue.begin());
    fWindow = 0;
    fFocusAsked = {};
  }
  bool done() const { return fQueue.empty(); }
  unsigned long newWindow(const Awaited& a) {
    // Our own windows, asked of the toolkit: a walk through the server's
    // whole window tree at every tick kept a loaded server busy enough that
    // the windows drew nothing for seconds.
    for (unsigned long w : shownWindowsTitled(a.title))
      if (std::find(a.before.begin(), a.before.end(), w) == a.before.end()) return w;
    return 0;
  }
  RealInput& fIn;
  XWindows fX;
  std::vector<Awaited> fQueue;
  unsigned long fWindow = 0;
  std::chrono::steady_clock::time_point fFocusAsked;
};

// Sends keys one per tick.
struct RealInput::Pacer : wxTimer {
  Pacer(wxUIActionSimulator& sim, std::vector<PacedKey> keys) : fSim(sim), fKeys(std::move(keys)) {}
  void Notify() override {
    // Each key a step of its own: a slow pace is no stuck test.
    if (fNext < fKeys.size()) noteStep("key " + std::to_string(fNext + 1) + " of " + std::to_string(fKeys.size()) + " sent");
    if (fNext < fKeys.size()) {
      const PacedKey& k = fKeys[fNext++];
      fSim.Char(k.key, k.modifiers);
    }
    if (fNext >= fKeys.size()) Stop();
  }
  bool done() const { return fNext >= fKeys.size(); }
  wxUIActionSimulator& fSim;
  std::vector<PacedKey> fKeys;
  size_t fNext = 0;
};

RealInput::RealInput() : fSim(std::make_unique<wxUIActionSimulator>()) {}
RealInput::~RealInput() {
  if (fWatch) fWatch->Stop();
  if (fPacer) fPacer->Stop();
  if (fTyper) {
    kill(fTyper, SIGKILL);
    waitpid(fTyper, nullptr, 0);
  }
}

void RealInput::keysAtPace(std::vector<int> keys, int paceMs) {
  std::vector<PacedKey> plain;
  for (int key : keys) plain.push_back({key});
  chordsAtPace(std::move(plain), paceMs);
}

void RealInput::chordsAtPace(std::vector<PacedKey> keys, int paceMs) {
  noteStep(std::to_string(keys.size()) + " keys sent " + std::to_string(paceMs) + " ms apart");
  if (fPacer) fPacer->Stop();
  fPacer = std::make_unique<Pacer>(*fSim, std::move(keys));
  fPacer->Notify();
  if (!fPacer->done()) fPacer->Start(paceMs);
}

void RealInput::typeApart(std::vector<std::string> keys, int paceMs) {
  noteStep(std::to_string(keys.size()) + " keys typed " + std::to_string(paceMs) + " ms apart by a process of its own");
  std::vector<std::string> args = {KV_KEYTYPER, std::to_string(paceMs)};
  args.insert(args.end(), keys.begin(), keys.end());
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, KV_KEYTYPER, nullptr, nullptr, argv.data(), environ) != 0)
    throw UiError("could not start " + std::string(KV_KEYTYPER));
  fTyper = pid;
}

bool RealInput::keysSent() const {
  if (fTyper) {
    int status = 0;
    if (waitpid(fTyper, &status, WNOHANG) == 0) return false;
    const_cast<RealInput*>(this)->fTyper = 0;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the key typer failed";
  }
  return !fPacer || fPacer->done();
}

void RealInput::settle() { platform::ui::wx::settle(); }

bool RealInput::waitUntil(const std::function<bool()>& done, int ms) {
  const std::string waitAfter = " ms after: ";
  std::string before = lastStep();
  if (size_t at = before.find(waitAfter); before.rfind("a wait", 0) == 0 && at != std::string::npos)
    before = before.substr(at + waitAfter.size());
  noteStep("a wait of up to " + std::to_string(ms) + waitAfter + before);
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    wxTheApp->Yield(true);
    wxMilliSleep(10);
  }
  return true;
}

bool RealInput::waitHandled(int ms) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  // Handled once two looks in a row find nothing queued: what the toolkit
  // queued for itself on the way (an editor opened after a key) is done too.
  for (int quiet = 0; quiet < 2;) {
    wxTheApp->Yield(true);
    quiet = inputHandled() && !wxTheApp->HasPendingEvents() ? quiet + 1 : 0;
    if (std::chrono::steady_clock::now() > end) return false;
    wxMilliSleep(5);
  }
  return true;
}

namespace {

// The last click of the program, whichever RealInput made it.
struct LastClick {
  ScreenPoint at;
  std::chrono::steady_clock::time_point when;
  bool made = false;
};
LastClick gLastClick;

}  // namespace

void RealInput::press(ScreenPoint p, int clicks) {
  fSim->MouseMove(p.x, p.y);
  if (!fAtOnce) settle();
  // A click of its own is not taken with the click before as a double click:
  // a person who clicks again on the same place does it a moment later.
  if (clicks && !fAtOnce && gLastClick.made) {
    const DoubleClickLimits limits = doubleClickLimits();
    const bool near = std::abs(p.x - gLastClick.at.x) <= limits.distance && std::abs(p.y - gLastClick.at.y) <= limits.distance;
    const auto apart = gLastClick.when + std::chrono::milliseconds(limits.ms + 1);
    if (near) waitUntil([&] { return std::chrono::steady_clock::now() > apart; }, limits.ms + 1000);
  }
  if (clicks == 1) fSim->MouseClick();
  if (clicks == 2) fSim->MouseDblClick();
  if (clicks) gLastClick = {p, std::chrono::steady_clock::now(), true};
  if (clicks && !fAtOnce) settle();
}

void RealInput::atOnce(const std::function<void(RealInput&)>& actions, bool settleAfter) {
  fAtOnce = true;
  actions(*this);
  fAtOnce = false;
  if (settleAfter) settle();
}

void RealInput::moveTo(ScreenPoint p) {
  noteStep("the pointer moved to " + at(p));
  press(p, 0);
}

void RealInput::clickAt(ScreenPoint p) {
  noteStep("a click at " + at(p));
  press(p, 1);
}

void RealInput::doubleClickAt(ScreenPoint p) {
  noteStep("a double click at " + at(p));
  press(p, 2);
}

ScreenPoint RealInput::controlCentre(Form& form, int id) {
  wxWindow* w = wxForm(form).controlWindow(id);
  wxPoint p = w->ClientToScreen(wxPoint(w->GetClientSize().x / 2, w->GetClientSize().y / 2));
  return {p.x, p.y};
}

void RealInput::clickControl(Form& form, int id) {
  const ScreenPoint p = controlCentre(form, id);
  noteStep("a click on control " + std::to_string(id) + " of \"" + form.title() + "\"");
  press(p, 1);
}

ScreenPoint RealInput::cellPoint(Form& form, int gridId, int row, int col, double xFraction) {
  wxGrid* grid = &nativeGrid(form, gridId);
  grid->MakeCellVisible(row, col);
  settle();
  wxRect r = grid->CellToRect(row, col);
  wxWindow* cells = cellWindow(*grid, row, col);  // header cells lie in frozen windows
  wxPoint middle(r.x + static_cast<int>(r.width * xFraction), r.y + r.height / 2);
  wxPoint at = cellPlaneToWindow(*grid, cells, middle);
  wxPoint p = cells->ClientToScreen(at);
  return {p.x, p.y};
}

Rect leadingRowsOnScreen(Form& form, int gridId, int rows) {
  wxGrid& grid = unscrolledGrid(form, gridId);
  int width = 0, height = 0;
  for (int c = 0; c < grid.GetNumberCols(); ++c) width += grid.GetColSize(c);
  for (int r = 0; r < rows; ++r) height += grid.GetRowSize(r);
  const wxSize client = grid.GetClientSize();
  const wxPoint at = grid.ClientToScreen(wxPoint(0, 0));
  return {at.x, at.y, std::min(width, client.x), std::min(height, client.y)};
}

ScreenPoint cutRowPoint(Form& form, int gridId, int col, int& row) {
  wxGrid& grid = unscrolledGrid(form, gridId);
  const wxSize client = grid.GetClientSize();
  int top = 0;
  for (row = 0; row < grid.GetNumberRows() && top + grid.GetRowSize(row) <= client.y; ++row)
    top += grid.GetRowSize(row);
  if (row == grid.GetNumberRows() || top >= client.y)
    throw UiError("grid " + std::to_string(gridId) + " shows its rows whole");
  const wxRect cell = grid.CellToRect(row, col);
  const wxPoint p = grid.ClientToScreen(wxPoint(cell.x + cell.width / 2, (top + client.y) / 2));
  return {p.x, p.y};
}

bool samePixels(const wxImage& a, const wxImage& b) {
  return a.IsOk() && b.IsOk() && a.GetSize() == b.GetSize() &&
         std::equal(a.GetData(), a.GetData() + 3 * a.GetWidth() * a.GetHeight(), b.GetData());
}

bool cellCursorOnScreen(Form& form, int gridId) {
  wxGrid& grid = nativeGrid(form, gridId);
  const int row = grid.GetGridCursorRow(), col = grid.GetGridCursorCol();
  if (row < 0 || col < 0) return false;
  const wxRect cell = grid.CellToRect(row, col);
  wxWindow* cells = cellWindow(grid, row, col);
  const wxPoint topLeft = cells->ClientToScreen(cellPlaneToWindow(grid, cells, cell.GetTopLeft()));
  wxRect shown(topLeft, cell.GetSize());
  shown.Intersect(cells->GetScreenRect());
  // The cursor's top and left edges lie inside the cell; its others on the grid lines.
  if (shown.GetTopLeft() != topLeft || shown.width < 3 || shown.height < 3) return false;
  const wxImage shot = screenPixels({shown.x, shown.y, shown.width, shown.height});
  if (!shot.IsOk()) return false;
  const wxColour pen = grid.IsInSelection(row, col) ? grid.GetSelectionForeground() : grid.GetCellHighlightColour();
  auto isPen = [&](int x, int y) {
    return std::abs(shot.GetRed(x, y) - pen.Red()) < 64 && std::abs(shot.GetGreen(x, y) - pen.Green()) < 64 &&
           std::abs(shot.GetBlue(x, y) - pen.Blue()) < 64;
  };
  for (int x = 1; x + 1 < shot.GetWidth(); ++x)
    if (!isPen(x, 0)) return false;
  for (int y = 1; y + 1 < shot.GetHeight(); ++y)
    if (!isPen(0, y)) return false;
  return true;
}

void RealInput::clickCell(Form& form, int gridId, int row, int col, double xFraction) {
  const ScreenPoint p = cellPoint(form, gridId, row, col, xFraction);
  noteStep("a click on " + cellName(gridId, row, col));
  press(p, 1);
}

void RealInput::doubleClickCell(Form& form, int gridId, int row, int col) {
  const ScreenPoint p = cellPoint(form, gridId, row, col);
  noteStep("a double click on " + cellName(gridId, row, col));
  press(p, 2);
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
        noteStep("a click on tab " + std::to_string(index) + " of control " + std::to_string(tabControlId));
        press({p.x, p.y}, 1);
        return;
      }
    }
  throw UiError("tab " + std::to_string(index) + " is not visible");
}

void RealInput::toKeyboard() {
  // Under a window manager the focus comes back to a window a moment after a
  // box closed; keys sent before would go to the closed box. A window it did
  // not focus (a new one, under focus-stealing rules) a person clicks on.
  if (keyboardHere()) return;
  waitHandled();
  if (const unsigned long w = keyboardHere() ? 0 : windowForKeys()) XWindows().activate(w);
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!keyboardHere()) {
    if (std::chrono::steady_clock::now() > end) {
      ADD_FAILURE() << "no window of this program has the keyboard for: " << lastStep();
      return;
    }
    wxTheApp->Yield(true);
    wxMilliSleep(5);
  }
}

void RealInput::type(const std::string& text) {
  noteStep("\"" + text + "\" typed");
  if (!fAtOnce) toKeyboard();
  for (char c : text) {
    // The simulator finds no key for '-' by its character; the keypad's minus types it.
    if (c == '-')
      fSim->Char(WXK_NUMPAD_SUBTRACT);
    else
      fSim->Text(std::string(1, c).c_str());
    if (!fAtOnce) waitHandled();
  }
  if (!fAtOnce) settle();
}

void RealInput::paste(const std::string& text) {
  noteStep("\"" + text + "\" pasted");
  if (wxTheClipboard->Open()) {
    wxTheClipboard->SetData(new wxTextDataObject(wxs(text)));
    wxTheClipboard->Close();
  }
  fSim->Char('V', wxMOD_CONTROL);
}

void RealInput::key(int keyCode, int modifiers) {
  noteStep(keyName(keyCode, modifiers) + " pressed");
  if (!fAtOnce) toKeyboard();
  fSim->Char(keyCode, modifiers);
  if (!fAtOnce) settle();
}

void RealInput::whenWindowOpens(const std::string& title, std::vector<Step> steps) {
  auto next = std::make_shared<size_t>(0);
  whenWindowOpens(title, [steps = std::move(steps), next](RealInput& r, unsigned long) {
    if (*next < steps.size()) steps[(*next)++](r);
    return *next >= steps.size();
  });
}

void RealInput::whenWindowOpens(const std::string& title, Answer answer) {
  noteStep("the window \"" + title + "\" awaited");
  if (!fWatch) fWatch = std::make_unique<Watch>(*this);
  fWatch->add({title, std::move(answer), {}});
}

bool RealInput::answered() const { return fWatch && fWatch->done(); }

RealInput::Answer fileDialogSteps(const std::string& path) {
  return [path](RealInput& r, unsigned long window) {
    const TopWindowState dialog = topWindowState(window);
    if (dialog.focusKind != "GtkFileChooserEntry")
      r.key('L', wxMOD_CONTROL);
    else if (dialog.entryText != path) {
      r.key('A', wxMOD_CONTROL);
      r.paste(path);
    } else {
      r.key(WXK_RETURN);
    }
    return false;  // answered once it closes
  };
}

std::string keysNamed(const std::vector<std::string>& keys) {
  std::string text;
  for (const std::string& key : keys) text += (text.empty() ? "" : " ") + key;
  return text;
}

RealInput::Answer fileDialogTypedOn(const std::string& path, std::vector<std::string> keys, int paceMs) {
  return [path, keys, paceMs](RealInput& r, unsigned long window) {
    const TopWindowState dialog = topWindowState(window);
    if (dialog.focusKind != "GtkFileChooserEntry") {
      r.key('L', wxMOD_CONTROL);
    } else if (dialog.entryText != path) {
      r.key('A', wxMOD_CONTROL);
      r.paste(path);
    } else {
      r.typeApart(keys, paceMs);
      return true;
    }
    return false;
  };
}

Form* shownForm(const std::string& title) {
  for (wxWindow* w : wxTopLevelWindows)
    if (w->IsShown() && str(w->GetLabel()) == title)
      if (WxForm* f = WxForm::owning(w, nullptr)) return f;
  return nullptr;
}

}  // namespace platform::ui::wx::windowtest
