#include "stimulus/host/StimHostApp.h"

#include <filesystem>
#include <map>
#include <memory>
#include <ostream>
#include <sstream>

#include "platform/Path.h"
#include "platform/com/Module.h"
#include "platform/ui/headless/HeadlessUi.h"

namespace stimhost {

namespace ui = platform::ui;
namespace headless = platform::ui::headless;

std::string hostUsage() {
  return "usage: stimhost [options] quillet|ravelin\n"
         "  --device NAME      the simulated device (a name of the device list)\n"
         "  --project DIR      the open project (the components keep their state there)\n"
         "  --symbols FILE     the program's symbols, from a COD file or an executable\n"
         "  --signals FILE     the device's signals file instead of the shipped one\n"
         "  --scl-log FILE     also write the simulator's SCL log to FILE\n"
         "batch use (no window; message boxes go to standard error with their default answer):\n"
         "  --open FILE        open a workbook or scenario\n"
         "  --generate FILE    generate the workbook's SCL file\n"
         "  --save FILE        save the workbook or scenario as FILE\n"
         "  --import FILE      convert an older stimulus file (controller)\n"
         "  --overwrite        let --import replace an existing SCL file\n"
         "  --script FILE      run scripted user steps\n";
}

bool parseHostOptions(const std::vector<std::string>& args, HostOptions& options, std::string& error) {
  const std::map<std::string, std::string*> values = {
      {"--device", &options.device},   {"--project", &options.project},
      {"--symbols", &options.symbols}, {"--signals", &options.signals},
      {"--scl-log", &options.sclLog},
  };
  const std::map<std::string, HostAction::Kind> actions = {
      {"--open", HostAction::Open},     {"--generate", HostAction::Generate},
      {"--save", HostAction::Save},     {"--import", HostAction::Import},
      {"--script", HostAction::Script},
  };
  bool haveComponent = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      options.help = true;
      return true;
    }
    if (a == "--overwrite") {
      options.overwrite = true;
      continue;
    }
    auto v = values.find(a);
    auto act = actions.find(a);
    if (v != values.end() || act != actions.end()) {
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return false;
      }
      const std::string& value = args[++i];
      if (v != values.end())
        *v->second = value;
      else
        options.actions.push_back({act->second, value});
      continue;
    }
    if ((a == "quillet" || a == "ravelin") && !haveComponent) {
      options.component = a == "quillet" ? ComponentKind::Workbook : ComponentKind::Controller;
      haveComponent = true;
      continue;
    }
    error = "unknown argument \"" + a + "\"";
    return false;
  }
  if (!haveComponent) {
    error = "name the component: quillet or ravelin";
    return false;
  }
  for (const auto& action : options.actions) {
    if (action.kind == HostAction::Generate && options.component != ComponentKind::Workbook) {
      error = "--generate is a command of the workbook (quillet)";
      return false;
    }
    if (action.kind == HostAction::Import && options.component != ComponentKind::Controller) {
      error = "--import is a command of the controller (ravelin)";
      return false;
    }
  }
  return true;
}

HostPaths hostPaths() {
  namespace fs = std::filesystem;
  fs::path exe = com::modulePath(com::thisModule());
  fs::path root = exe.parent_path().parent_path();
  return {(root / "share" / "korvid").string(), (root / "lib" / "korvid").string()};
}

std::string modulePath(const HostPaths& paths, ComponentKind kind) {
  return paths.moduleDir + (kind == ComponentKind::Workbook ? "/Quillet.so" : "/Ravelin.so");
}

bool setUpModel(const HostOptions& options, HostModel& model, std::string& error) {
  if (!options.device.empty() && !model.selectDevice(options.device, error)) return false;
  if (!options.project.empty()) {
    if (!std::filesystem::is_directory(options.project)) {
      error = "no such project directory: " + options.project;
      return false;
    }
    model.setProject(options.project);
  }
  if (!options.symbols.empty() && !model.loadSymbols(options.symbols, error)) return false;
  if (!options.sclLog.empty() && !model.log().setFile(options.sclLog)) {
    error = "cannot write the SCL log " + options.sclLog;
    return false;
  }
  return true;
}

namespace {

const char* iconName(ui::BoxIcon icon) {
  switch (icon) {
    case ui::BoxIcon::Information: return "information";
    case ui::BoxIcon::Question: return "question";
    case ui::BoxIcon::Warning: return "warning";
    case ui::BoxIcon::Error: return "error";
    default: return "note";
  }
}

// The answer of a box's default button.
ui::BoxAnswer defaultAnswer(const ui::MessageBoxSpec& box) {
  using A = ui::BoxAnswer;
  std::vector<A> buttons;
  switch (box.buttons) {
    case ui::BoxButtons::Ok: buttons = {A::Ok}; break;
    case ui::BoxButtons::OkCancel: buttons = {A::Ok, A::Cancel}; break;
    case ui::BoxButtons::YesNo: buttons = {A::Yes, A::No}; break;
    case ui::BoxButtons::YesNoCancel: buttons = {A::Yes, A::No, A::Cancel}; break;
    case ui::BoxButtons::RetryCancel: buttons = {A::Retry, A::Cancel}; break;
  }
  size_t index = box.defaultButton >= 1 ? static_cast<size_t>(box.defaultButton - 1) : 0;
  return buttons[std::min(index, buttons.size() - 1)];
}

std::vector<std::string> words(const std::string& line, size_t limit) {
  // Splits at blanks into at most `limit` words; the last one keeps the rest.
  std::vector<std::string> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i >= line.size()) break;
    if (out.size() + 1 == limit) {
      out.push_back(line.substr(i));
      break;
    }
    size_t j = i;
    while (j < line.size() && line[j] != ' ' && line[j] != '\t') ++j;
    out.push_back(line.substr(i, j - i));
    i = j;
  }
  return out;
}

bool toInt(const std::string& s, int& v) {
  try {
    size_t used = 0;
    v = std::stoi(s, &used);
    return used == s.size();
  } catch (...) {
    return false;
  }
}

// The state of a script run: the form its control steps address.
struct ScriptState {
  ui::Form* target = nullptr;  // nullptr: the component's dialog
  std::vector<std::string> modalLines;
  bool inModal = false;
};

ScriptState& stateOf(HostSession& session) {
  static std::map<HostSession*, ScriptState> states;
  return states[&session];
}

bool runAction(const HostAction& action, HostSession& session, headless::HeadlessUi& ui,
               std::string& error, bool overwrite = false);

bool runStep(const std::string& rawLine, HostSession& session, headless::HeadlessUi& ui,
             ui::Form* target, std::string& error) {
  std::string line = rawLine;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  auto w = words(line, 2);
  if (w.empty() || w[0][0] == '#') return true;
  const std::string& verb = w[0];
  const std::string rest = w.size() > 1 ? w[1] : "";
  ui::Form* form = target ? target : session.componentForm();
  auto need = [&](size_t n, std::vector<std::string>& args) {
    args = words(rest, n);
    if (args.size() < n) {
      error = "\"" + verb + "\" needs " + std::to_string(n) + " arguments";
      return false;
    }
    return true;
  };
  auto ints = [&](std::vector<std::string>& args, size_t n, std::vector<int>& out) {
    out.resize(n);
    for (size_t i = 0; i < n; ++i)
      if (!toInt(args[i], out[i])) {
        error = "\"" + args[i] + "\" is no number";
        return false;
      }
    return true;
  };
  std::vector<std::string> a;
  std::vector<int> n;
  try {
    if (verb == "answer") {
      static const std::map<std::string, ui::BoxAnswer> answers = {
          {"yes", ui::BoxAnswer::Yes}, {"no", ui::BoxAnswer::No}, {"ok", ui::BoxAnswer::Ok},
          {"cancel", ui::BoxAnswer::Cancel}, {"retry", ui::BoxAnswer::Retry}};
      auto it = answers.find(rest);
      if (it == answers.end()) return error = "answer yes, no, ok, cancel or retry", false;
      ui.script().answerBox(it->second);
      return true;
    }
    if (verb == "file") {
      if (rest.empty()) return error = "file PATH or file cancel", false;
      ui.script().answerFile(rest == "cancel" ? std::nullopt : std::optional<std::string>(rest));
      return true;
    }
    if (verb == "form") {
      ui::Form* f = rest.empty() ? nullptr : ui.findForm(rest);
      if (!rest.empty() && !f) return error = "no form titled \"" + rest + "\"", false;
      stateOf(session).target = f;
      return true;
    }
    if (verb == "mode") {
      if (!need(1, a)) return false;
      auto parts = words(rest, 2);
      int m = 0;
      if (!toInt(parts[0], m)) return error = "mode needs a number", false;
      session.mode(static_cast<uint32_t>(m), parts.size() > 1 ? parts[1] : "");
      return true;
    }
    if (verb == "device") return session.switchDevice(rest, error);
    if (verb == "project")
      return session.switchProject(rest == "none" ? std::nullopt : std::optional<std::string>(rest),
                                   error);
    if (verb == "symbols") return session.reloadSymbols(rest, HostEventSymbolsChanged, error);
    if (verb == "reload") return session.reloadSymbols("", HostEventSymbolsReloaded, error);
    if (verb == "save-project") {
      if (FAILED(session.saveProject())) return error = "the project could not be saved", false;
      return true;
    }
    static const std::map<std::string, HostAction::Kind> actions = {
        {"open", HostAction::Open}, {"generate", HostAction::Generate},
        {"save", HostAction::Save}, {"import", HostAction::Import}};
    if (auto it = actions.find(verb); it != actions.end())
      return runAction({it->second, rest}, session, ui, error);

    if (!form) return error = "the component has no window", false;
    headless::FormDriver user(*form);
    if (verb == "click" || verb == "check") {
      if (!need(1, a) || !ints(a, 1, n)) return false;
      user.click(n[0]);
    } else if (verb == "type") {
      auto parts = words(rest, 2);
      if (parts.empty() || !toInt(parts[0], n.emplace_back())) return error = "type ID TEXT", false;
      user.type(n[0], parts.size() > 1 ? parts[1] : "");
    } else if (verb == "select" || verb == "tab" || verb == "item" || verb == "double") {
      if (!need(2, a) || !ints(a, 2, n)) return false;
      if (verb == "select") user.select(n[0], n[1]);
      else if (verb == "tab") user.selectTab(n[0], n[1]);
      else if (verb == "item") user.clickItem(n[0], n[1]);
      else user.doubleClick(n[0], n[1]);
    } else if (verb == "key") {
      static const std::map<std::string, int> keys = {
          {"Tab", ui::KeyTab}, {"Enter", ui::KeyReturn}, {"Escape", ui::KeyEscape},
          {"F1", ui::KeyF1}, {"Delete", ui::KeyDelete}, {"Up", ui::KeyUp},
          {"Down", ui::KeyDown}, {"Left", ui::KeyLeft}, {"Right", ui::KeyRight}};
      auto it = keys.find(rest);
      if (it == keys.end()) return error = "unknown key \"" + rest + "\"", false;
      user.pressKey(it->second);
    } else if (verb == "cell") {
      auto parts = words(rest, 4);
      if (parts.size() < 3) return error = "cell GRID ROW COL TEXT", false;
      if (!ints(parts, 3, n)) return false;
      if (!user.grid(n[0]).editCell(n[1], n[2], parts.size() > 3 ? parts[3] : ""))
        return error = "the grid refused the edit of cell " + parts[1] + "," + parts[2], false;
    } else if (verb == "pick") {
      // pick GRID ROW COL ENTRY: the entry by its index or by its key text
      auto parts = words(rest, 4);
      if (parts.size() < 4 || !ints(parts, 3, n)) return error = "pick GRID ROW COL ENTRY", false;
      auto grid = user.grid(n[0]);
      int index = 0;
      bool chosen = toInt(parts[3], index) ? grid.chooseFromList(n[1], n[2], index)
                                           : grid.chooseFromList(n[1], n[2], parts[3]);
      if (!chosen) return error = "the grid refused the choice", false;
    } else if (verb == "goto" || verb == "button" || verb == "clickcell" || verb == "press") {
      if (!need(3, a) || !ints(a, 3, n)) return false;
      auto grid = user.grid(n[0]);
      if (verb == "goto" && !grid.moveTo(n[1], n[2])) return error = "the grid refused the move", false;
      if (verb == "button") grid.pressCellButton(n[1], n[2]);
      if (verb == "clickcell") grid.click(n[1], n[2]);
      if (verb == "press") {  // a button drawn in the cell: pressed and released on it
        grid.mouseDown(n[1], n[2]);
        grid.mouseUp(n[1], n[2]);
      }
    } else {
      return error = "unknown step \"" + verb + "\"", false;
    }
  } catch (const std::exception& e) {
    error = e.what();
    return false;
  }
  return true;
}

bool runScriptFile(const std::string& path, HostSession& session, headless::HeadlessUi& ui,
                   std::ostream& err) {
  std::string text;
  if (!platform::readTextFile(path, text)) {
    err << "stimhost: cannot read the script " << path << "\n";
    return false;
  }
  std::istringstream in(text);
  std::string line;
  int number = 0;
  ScriptState& state = stateOf(session);
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    auto w = words(line, 2);
    if (state.inModal) {
      if (!w.empty() && w[0] == "end") {
        // The block plays the user of the next modal form.
        auto lines = state.modalLines;
        state.modalLines.clear();
        state.inModal = false;
        ui.script().onModal([lines, &session, &ui, &err, path](headless::FormDriver& user) {
          for (const auto& l : lines) {
            std::string error;
            if (!runStep(l, session, ui, &user.form(), error))
              err << "stimhost: " << path << ": in a modal block: " << error << "\n";
          }
        });
      } else {
        state.modalLines.push_back(line);
      }
      continue;
    }
    if (!w.empty() && w[0] == "modal") {
      state.inModal = true;
      continue;
    }
    std::string error;
    if (!runStep(line, session, ui, state.target, error)) {
      err << "stimhost: " << path << ":" << number << ": " << error << "\n";
      return false;
    }
  }
  return true;
}

bool runAction(const HostAction& action, HostSession& session, headless::HeadlessUi& ui,
               std::string& error, bool overwrite) {
  // Each command's result is what its component returns, whatever boxes it showed.
  HRESULT hr = E_FAIL;
  switch (action.kind) {
    case HostAction::Open:
      hr = session.openFile(action.path);
      if (FAILED(hr)) error = "could not open " + action.path;
      break;
    case HostAction::Generate:
      hr = session.generate(action.path);
      if (FAILED(hr)) error = action.path + " was not generated";
      break;
    case HostAction::Save:
      hr = session.saveAs(action.path);
      if (hr == E_NOINTERFACE) {
        ui.script().answerFile(action.path);
        hr = session.mode(4);
      }
      if (FAILED(hr)) error = "could not save " + action.path;
      break;
    case HostAction::Import:
      hr = session.importFile(action.path, overwrite);
      if (FAILED(hr)) error = "could not import " + action.path;
      break;
    case HostAction::Script:
      error = "a script cannot run another script";
      break;
  }
  return SUCCEEDED(hr);
}

}  // namespace

bool runScriptLine(const std::string& line, HostSession& session, ui::Ui& ui, std::string& error) {
  auto* h = dynamic_cast<headless::HeadlessUi*>(&ui);
  if (!h) return error = "scripts run without a window", false;
  return runStep(line, session, *h, stateOf(session).target, error);
}

int runBatch(const HostOptions& options, const HostPaths& paths, std::ostream& out, std::ostream& err) {
  headless::HeadlessUi ui;
  ui::setCurrent(&ui);
  // The component reaches the Ui until its session has gone, on every way out.
  struct CurrentUi {
    ~CurrentUi() { ui::setCurrent(nullptr); }
  } current;
  // Every box is told on standard error; the commands' results decide the status.
  ui.script().setBoxFallback([&](const ui::MessageBoxSpec& box) {
    err << box.caption << " (" << iconName(box.icon) << "): " << box.text << "\n";
    return defaultAnswer(box);
  });
  ui.script().setFileFallback([&](bool save, const ui::FileDialogSpec&) -> std::optional<std::string> {
    err << "stimhost: a " << (save ? "save" : "open") << " dialog asked for a file; none given\n";
    return std::nullopt;
  });

  HostModel model(paths.dataDir, options.signals);
  std::string error;
  if (!setUpModel(options, model, error)) {
    err << "stimhost: " << error << "\n";
    return 1;
  }
  int status = 0;
  {
    HostSession session(model, ui, options.component);
    if (!session.create(modulePath(paths, options.component), error) || !session.start(error)) {
      err << "stimhost: " << error << "\n";
      return 1;
    }
    for (const auto& action : options.actions) {
      bool ok = true;
      error.clear();
      if (action.kind == HostAction::Script)
        ok = runScriptFile(action.path, session, ui, err);
      else
        ok = runAction(action, session, ui, error, options.overwrite);
      if (!ok) {
        if (!error.empty()) err << "stimhost: " << error << "\n";
        status = 1;
        break;
      }
    }
    // The run ends without saving what it did not save on purpose.
    ui.script().setBoxFallback([&](const ui::MessageBoxSpec& box) {
      err << box.caption << " (" << iconName(box.icon) << "): " << box.text << " -> No\n";
      return box.buttons == ui::BoxButtons::YesNo || box.buttons == ui::BoxButtons::YesNoCancel
                 ? ui::BoxAnswer::No
                 : defaultAnswer(box);
    });
    session.close();
  }
  for (const auto& entry : model.log().entries()) out << entry << "\n";
  return status;
}

}  // namespace stimhost
