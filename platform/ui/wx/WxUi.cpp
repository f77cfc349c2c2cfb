#include "platform/ui/wx/WxUi.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/dcscreen.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/generic/msgdlgg.h>
#include <wx/init.h>
#include <wx/popupwin.h>
#include <wx/timer.h>
#include <wx/weakref.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "platform/ui/BoxKeyboard.h"
#include "platform/ui/SystemServices.h"
#include "platform/ui/wx/GtkCalls.h"
#include "platform/ui/wx/HeldKeys.h"
#include "platform/ui/wx/WxForm.h"

namespace platform::ui::wx {

// --- toolkit ---

namespace {

// The toolkit stores its settings (a file dialog's size and folder) through a
// session bus. Where none can be reached (a bare X server) every store prints
// a warning and is lost anyway: keep them in memory instead. A user's own
// choice of back end stands.
void settingsInMemoryWithoutABus() {
  auto set = [](const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
  };
  if (set("GSETTINGS_BACKEND") || set("DBUS_SESSION_BUS_ADDRESS")) return;
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR")) {
    struct stat st{};
    if (stat((std::string(runtime) + "/bus").c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) return;
  }
  setenv("GSETTINGS_BACKEND", "memory", 1);
}

}  // namespace

Toolkit::Toolkit(int& argc, char** argv) {
  if (wxTheApp) {
    fOk = true;  // a host started it and keeps it
    return;
  }
  settingsInMemoryWithoutABus();
  wxApp::SetInstance(new wxApp());
  // A failed start (no display) has cleaned up after itself; cleaning up again crashes.
  if (!wxEntryStart(argc, argv)) return;
  fOwner = true;
  if (!wxTheApp || !wxTheApp->CallOnInit()) return;
  wxInitAllImageHandlers();
  fOk = true;
}

Toolkit::~Toolkit() {
  if (fOwner) {
    if (wxTheApp) wxTheApp->OnExit();
    wxEntryCleanup();
  }
}

// --- key filter: every key message of the process passes the chain first ---

namespace {

int keyCode(const wxKeyEvent& e) {
  int k = e.GetKeyCode();
  switch (k) {
    case WXK_BACK: return KeyBack;
    case WXK_TAB: return KeyTab;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER: return KeyReturn;
    case WXK_ESCAPE: return KeyEscape;
    case WXK_SPACE: return KeySpace;
    case WXK_PAGEUP: return KeyPageUp;
    case WXK_PAGEDOWN: return KeyPageDown;
    case WXK_END: return KeyEnd;
    case WXK_HOME: return KeyHome;
    case WXK_LEFT: return KeyLeft;
    case WXK_UP: return KeyUp;
    case WXK_RIGHT: return KeyRight;
    case WXK_DOWN: return KeyDown;
    case WXK_INSERT: return KeyInsert;
    case WXK_DELETE: return KeyDelete;
    default: break;
  }
  if (k >= WXK_F1 && k <= WXK_F24) return KeyF1 + (k - WXK_F1);
  if (k >= 'a' && k <= 'z') return k - 32;
  return k;
}

}  // namespace

class KeyHookFilter : public wxEventFilter {
 public:
  explicit KeyHookFilter(KeyFilterChain& chain) : fChain(chain) { wxEvtHandler::AddFilter(this); }
  ~KeyHookFilter() override { wxEvtHandler::RemoveFilter(this); }
  int FilterEvent(wxEvent& event) override {
    wxEventType t = event.GetEventType();
    KeyPhase phase;
    if (t == wxEVT_CHAR_HOOK)
      phase = KeyPhase::Down;  // the first sight of a key press, before any window
    else if (t == wxEVT_KEY_UP)
      phase = KeyPhase::Up;
    else if (t == wxEVT_CHAR)
      phase = KeyPhase::Char;
    else
      return Event_Skip;
    if (fChain.empty()) return Event_Skip;
    auto& k = static_cast<wxKeyEvent&>(event);
    KeyMessage m;
    m.phase = phase;
    m.key = phase == KeyPhase::Char ? static_cast<int>(k.GetUnicodeKey()) : keyCode(k);
    m.modifiers = (k.ShiftDown() ? ModShift : 0) | (k.ControlDown() ? ModCtrl : 0) | (k.AltDown() ? ModAlt : 0);
    int id = -1;
    m.form = WxForm::owning(wxWindow::FindFocus(), &id);
    m.controlId = m.form ? id : -1;
    return fChain.dispatch(m) ? Event_Processed : Event_Skip;
  }

 private:
  KeyFilterChain& fChain;
};

// --- services ---

namespace {

long boxStyle(const MessageBoxSpec& s) {
  long style = 0;
  switch (s.buttons) {
    case BoxButtons::Ok: style |= wxOK; break;
    case BoxButtons::OkCancel: style |= wxOK | wxCANCEL; break;
    case BoxButtons::YesNo: style |= wxYES_NO; break;
    case BoxButtons::YesNoCancel: style |= wxYES_NO | wxCANCEL; break;
    case BoxButtons::RetryCancel: style |= wxOK | wxCANCEL; break;
  }
  switch (s.icon) {
    case BoxIcon::None: break;
    case BoxIcon::Information: style |= wxICON_INFORMATION; break;
    case BoxIcon::Question: style |= wxICON_QUESTION; break;
    case BoxIcon::Warning: style |= wxICON_WARNING; break;
    case BoxIcon::Error: style |= wxICON_ERROR; break;
  }
  bool second = s.defaultButton == 2, third = s.defaultButton == 3;
  if (s.buttons == BoxButtons::YesNo || s.buttons == BoxButtons::YesNoCancel) {
    if (second) style |= wxNO_DEFAULT;
    if (third) style |= wxCANCEL_DEFAULT;
  } else if (second && s.buttons != BoxButtons::Ok) {
    style |= wxCANCEL_DEFAULT;
  }
  return style;
}

// A box at least this wide shows its whole title beside a window manager's
// icon and buttons: a short message ("Width cannot be 0.") made a box so
// narrow that the title bar cut its caption.
int titledWidth(const std::string& title) {
  wxScreenDC dc;
  dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).Bold());
  // Title bars are about a line high; their icon and buttons take roughly
  // as many squares as that again, and some room besides.
  return dc.GetTextExtent(wxs(title)).x + 6 * dc.GetCharHeight();
}

wxString wildcard(const std::vector<FileFilter>& filters) {
  wxString w;
  for (const FileFilter& f : filters) {
    if (!w.empty()) w += "|";
    std::string pats;
    for (char ch : f.patterns)
      if (ch != ' ') pats += ch;  // "*.sti; *.ssti" -> "*.sti;*.ssti"
    w += wxs(f.label) + "|" + wxs(pats);
  }
  return w.empty() ? wxString("*") : w;
}

// A box or file dialog takes the keyboard from the window behind it, and the
// toolkit gives it back to whatever that window last focused: nothing, when
// that was a grid's editor closed meanwhile, or when the box came while the
// keyboard was on its way elsewhere. The box rule then puts it back on the
// control that had it; a part of a control that had it (a grid's editor)
// gets it again while it is still open.
class WxKeyboardSeat : public KeyboardSeat {
 public:
  WxKeyboardSeat() {
    wxWindow* focus = wxWindow::FindFocus();
    int id = -1;
    WxForm* form = focus ? WxForm::owning(focus, &id) : nullptr;
    if (!form || id < 0) return;
    fFocus = focus;
    fControl = form->controlWindow(id);
    fForm = form;
    fId = id;
  }
  KeyboardPlace keyboard() const override { return {fForm, fId}; }
  bool lives(const Form* form) const override {
    return fControl && WxForm::owning(fControl.get(), nullptr) == form;
  }
  void giveBack(Form& form, int id) override {
    wxWindow* to = fFocus && fFocus->IsShownOnScreen() ? fFocus.get() : fControl.get();
    if (!to || !to->IsShownOnScreen() || !to->IsEnabled() || wxWindow::FindFocus() == to) return;
    // A grid's editor whose edit ended with the box (a refused text) goes
    // once the event under way is done: the grid takes the keyboard instead.
    const bool editorLeft = form.kindOf(id) == ControlKind::Grid && !form.grid(id).isEditing();
    if (to == fFocus.get() && to != fControl.get() && !editorLeft)
      to->SetFocus();
    else
      form.setFocus(id);
  }

 private:
  wxWeakRef<wxWindow> fFocus;    // the window that had the keyboard
  wxWeakRef<wxWindow> fControl;  // the control of ours it belongs to
  Form* fForm = nullptr;
  int fId = -1;
};

}  // namespace

class WxServices : public Services {
 public:
  BoxAnswer messageBox(const Form* owner, const MessageBoxSpec& s) override {
    wxWindow* parent = owner ? wxForm(const_cast<Form&>(*owner)).window() : nullptr;
    // The toolkit's own message box shows no icon: this one draws it.
    gtk::KeyboardBehindOnClose<wxGenericMessageDialog> dlg(parent, wxs(s.text), wxs(s.caption), boxStyle(s));
    if (s.buttons == BoxButtons::RetryCancel) dlg.SetOKCancelLabels("&Retry", "Cancel");
    // Escape means Cancel; a box without one would take it as Yes.
    if (s.buttons == BoxButtons::YesNo) dlg.SetEscapeId(wxID_NONE);
    int answer = wxID_CANCEL;
    WxKeyboardSeat seat;
    KeyboardBack back(seat);
    gtk::messageBoxAtLeast(&dlg, titledWidth(s.caption), [&] { answer = dlg.ShowModal(); });
    switch (answer) {
      case wxID_OK: return s.buttons == BoxButtons::RetryCancel ? BoxAnswer::Retry : BoxAnswer::Ok;
      case wxID_YES: return BoxAnswer::Yes;
      case wxID_NO: return BoxAnswer::No;
      default: return BoxAnswer::Cancel;
    }
  }
  std::optional<std::string> openFile(const Form* owner, const FileDialogSpec& s) override { return file(false, owner, s); }
  std::optional<std::string> saveFile(const Form* owner, const FileDialogSpec& s) override { return file(true, owner, s); }
  bool showHelpTopic(const std::string& helpFile, int context, std::string& why,
                     const ViewerReport& report) override {
    return watched(system::showHelpTopic(helpFile, context, why, report));
  }
  bool openWithViewer(const std::string& path, std::string& why, const ViewerReport& report) override {
    return watched(system::openWithViewer(path, why, report));
  }
  int64_t clockMs() override {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
  }
  Random& random() override { return fRandom; }
  std::vector<DirEntry> listDirectory(const std::string& path) override { return system::listDirectory(path); }
  std::string currentDirectory() override { return system::currentDirectory(); }
  bool setCurrentDirectory(const std::string& path) override { return system::setCurrentDirectory(path); }

 private:
  // A started viewer is reaped when it ends, on a timer of the event loop: the
  // window never waits for it.
  struct Reaper : wxTimer {
    explicit Reaper(Services& services) : fServices(services) {}
    void Notify() override {
      bool running = false;
      const std::vector<MessageBoxSpec> failures = system::reapViewers(running);
      if (!running) Stop();
      for (const MessageBoxSpec& box : failures) fServices.messageBox(nullptr, box);
    }
    Services& fServices;
  };
  bool watched(bool started) {
    if (started && !fReaper.IsRunning()) fReaper.Start(200);
    return started;
  }

  std::optional<std::string> file(bool save, const Form* owner, const FileDialogSpec& s) {
    wxWindow* parent = owner ? wxForm(const_cast<Form&>(*owner)).window() : nullptr;
    long style = save ? wxFD_SAVE : wxFD_OPEN;
    if (save && s.overwritePrompt) style |= wxFD_OVERWRITE_PROMPT;
    if (!save && s.mustExist) style |= wxFD_FILE_MUST_EXIST;
    if (!s.noChangeDir) style |= wxFD_CHANGE_DIR;
    wxString title = s.title.empty() ? wxString(save ? "Save As" : "Open") : wxs(s.title);
    gtk::KeyboardBehindOnClose<wxFileDialog> dlg(parent, title, wxs(s.initialDir), wxs(s.initialFile),
                                                 wildcard(s.filters), style);
    if (s.filterIndex > 0 && s.filterIndex < static_cast<int>(s.filters.size())) dlg.SetFilterIndex(s.filterIndex);
    gtk::noInlineCompletion(&dlg);
    gtk::returnTakesTypedName(&dlg);
    WxKeyboardSeat seat;
    KeyboardBack back(seat);
    if (dlg.ShowModal() != wxID_OK) return std::nullopt;
    std::string path = str(dlg.GetPath());
    // A name typed without extension takes the default one.
    size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (!s.defaultExt.empty() && name.find('.') == std::string::npos) path += "." + s.defaultExt;
    return path;
  }
  Random fRandom;
  Reaper fReaper{*this};
};

// --- tooltip ---

class WxTooltip : public Tooltip {
 public:
  explicit WxTooltip(wxWindow* owner) {
    fPopup = new wxPopupWindow(owner, wxBORDER_SIMPLE);
    fPopup->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_INFOBK));
    fLabel = new wxStaticText(fPopup, wxID_ANY, "", wxPoint(3, 2));
    fLabel->SetForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_INFOTEXT));
  }
  ~WxTooltip() override { fPopup->Destroy(); }
  void show(const std::string& text, Point p) override {
    fText = text;
    fPos = p;
    fLabel->SetLabel(wxs(text));
    Point s = sizeFor(text);
    fPopup->SetSize(p.x, p.y, s.x, s.y);
    fPopup->Show();
  }
  void hide() override { fPopup->Hide(); }
  bool isVisible() const override { return fPopup->IsShown(); }
  std::string text() const override { return fText; }
  Point position() const override { return fPos; }
  Point sizeFor(const std::string& text) const override {
    wxSize s = fLabel->GetTextExtent(wxs(text));
    return {s.x + 8, s.y + 6};
  }

 private:
  wxPopupWindow* fPopup;
  wxStaticText* fLabel;
  std::string fText;
  Point fPos;
};

// --- ui ---

WxUi::WxUi() : fServices(std::make_unique<WxServices>()), fHook(std::make_unique<KeyHookFilter>(fKeys)) {
  if (!wxTheApp) throw UiError("the wx back end needs a running toolkit (platform::ui::wx::Toolkit)");
  gtk::pressMnemonicsAtOnce();
  gtk::passEventsThroughKeyGate();
}

WxUi::~WxUi() {
  if (current() == this) setCurrent(nullptr);
}

std::unique_ptr<Form> WxUi::createForm(FormSpec decl, Form* owner) {
  return std::make_unique<WxForm>(decl, owner ? &wxForm(*owner) : nullptr, nullptr, -1);
}

std::unique_ptr<Form> WxUi::createChildForm(FormSpec decl, Form& parent, int tabControlId) {
  return std::make_unique<WxForm>(decl, nullptr, &wxForm(parent), tabControlId);
}

std::unique_ptr<Tooltip> WxUi::createTooltip(Form& owner) { return std::make_unique<WxTooltip>(wxForm(owner).window()); }

Rect WxUi::toPixels(const FormSpec& decl, Rect formUnits) const {
  return duToPixels(decl, dialogBaseUnits(fontFor(decl.fontFace, decl.fontPoints)), formUnits);
}

Services& WxUi::services() { return *fServices; }

Point WxUi::pointerPosition() const {
  wxPoint p = wxGetMousePosition();
  return {p.x, p.y};
}

void WxUi::processPendingEvents() {
  if (wxTheApp) wxTheApp->Yield(true);
}

int WxUi::runMainLoop() {
  wxTheApp->OnRun();
  return fQuitCode;
}

void WxUi::quit(int code) {
  fQuitCode = code;
  wxTheApp->ExitMainLoop();
}

}  // namespace platform::ui::wx
