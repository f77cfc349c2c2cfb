#include "stimulus/host/StimHostApp.h"

#include <algorithm>
#include <map>
#include <memory>

#include "platform/Environment.h"
#include "platform/Path.h"
#include "platform/PathWalk.h"
#include "platform/RunFiles.h"
#include "platform/Text.h"
#include "platform/com/ErrorInfo.h"
#include "platform/com/OleString.h"
#include "platform/ui/headless/HeadlessUi.h"
#include "stimulus/host/ScriptRunner.h"
#include "stimulus/shared/OldStimulus.h"
#include "stimulus/shared/StimFileKinds.h"

namespace stimhost {

namespace ui = platform::ui;
namespace headless = platform::ui::headless;

void writeText(std::FILE* to, std::string_view text) { std::fwrite(text.data(), 1, text.size(), to); }
void tell(std::FILE* to, std::string_view message) { writeText(to, platform::printableMessage(message)); }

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
      if (v != values.end()) {
        *v->second = value;
      } else if (value.empty()) {
        error = a + " needs a file name";
        return false;
      } else {
        options.actions.push_back({act->second, value});
      }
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
  // The program is <root>/bin/stimhost. (Not the path the loader keeps for
  // the program: that is argv[0], a bare name when it was found through PATH.)
  const std::string root = platform::directoryOf(platform::directoryOf(platform::programDirectory()));
  return {root + "/share/korvid", root + "/lib/korvid"};
}

std::string modulePath(const HostPaths& paths, ComponentKind kind) {
  return paths.moduleDir + (kind == ComponentKind::Workbook ? "/Quillet.so" : "/Ravelin.so");
}

namespace {

// Calls `input` with each file the options name that the run reads, and its kind.
template <typename Input>
void inputsOf(const HostOptions& options, Input input) {
  if (!options.symbols.empty()) input(options.symbols, "");
  if (!options.signals.empty()) input(options.signals, "");
  for (const HostAction& action : options.actions) {
    if (action.kind == HostAction::Script || action.kind == HostAction::Import) input(action.path, "");
    if (action.kind == HostAction::Open) input(action.path, stimkinds::kDocument);
  }
}

// Calls `output` with each file that `action` writes, as the component will
// write it, and its kind; an import's own SCL file, when it names it.
template <typename Output>
void outputsOf(const HostAction& action, Output output) {
  if (action.kind == HostAction::Save) output(action.path, stimkinds::kDocument);
  if (action.kind == HostAction::Generate) output(action.path, stimkinds::kScl);
  if (action.kind == HostAction::Import)
    if (const auto scl = oldstim::ConvertedSclName(action.path)) output(*scl, stimkinds::kScl);
}

// "" when no output the options name lands on a file the run reads or has
// read, nor on another of them (as its own kind may); else the refusal. The
// files the options name are checked before any is read: the run's list
// itself holds only what was read.
std::string clashOfOutputs(const HostOptions& options) {
  platform::PlannedFiles planned;
  inputsOf(options, [&](const std::string& path, const char* kind) { planned.input(path, kind); });
  std::string clash;
  auto check = [&](const std::string& path, const char* kind) {
    if (clash.empty()) clash = planned.output(path, path, kind);
  };
  if (!options.sclLog.empty()) check(options.sclLog, stimkinds::kSclLog);
  for (const HostAction& action : options.actions) outputsOf(action, check);
  return clash;
}

}  // namespace

bool setUpModel(const HostOptions& options, HostModel& model, std::string& error) {
  error = clashOfOutputs(options);
  if (!error.empty()) return false;
  if (!options.device.empty() && !model.selectDevice(options.device, error)) return false;
  if (!options.project.empty()) {
    if (!platform::directoryExists(options.project)) {
      error = "no such project directory: " + options.project;
      return false;
    }
    model.setProject(options.project);
  }
  if (!options.symbols.empty() && !model.loadSymbols(options.symbols, error)) return false;
  if (!options.sclLog.empty() && !model.log().setFile(options.sclLog)) {
    error = "cannot write the SCL log " + options.sclLog + ": " + model.log().writeError();
    return false;
  }
  return true;
}

namespace {

// The message of `record` when it tells of an output not written; else "".
std::string outputFailureOf(const com::ErrorRecord& record) {
  if (record.code == kOutputRefused) return com::toUtf8(record.description);
  if (record.code == kOutputFailed) return com::toUtf8(record.description) + " was not written";
  return "";
}

}  // namespace

std::string takeOutputFailure() {
  com::ErrorRecord record;
  const std::string failure = com::takeErrorInfo(record) ? outputFailureOf(record) : "";
  std::string read = platform::runFiles().takeRefusedRead();
  return failure.empty() ? read : failure;
}

bool sclLogWritten(HostModel& model, std::FILE* err) {
  SclLog& log = model.log();
  if (log.finish()) return true;
  tell(err, "stimhost: cannot write the SCL log " + log.file() + ": " + log.writeError() + "\n");
  return false;
}

namespace {

// ": " and the component's reason `record` for the failure `hr`, when it gave
// one that none of the boxes told since box `firstBox` holds already (a failed
// write's box names the system's reason itself).
std::string reasonOf(HRESULT hr, const std::optional<com::ErrorRecord>& record, const headless::Script& script,
                     size_t firstBox) {
  if (!record || record->code != hr || record->description.empty()) return "";
  const std::string reason = com::toUtf8(record->description);
  const auto& boxes = script.boxes();
  for (size_t i = firstBox; i < boxes.size(); ++i)
    if (boxes[i].decl.text.find(reason) != std::string::npos) return "";
  return ": " + reason;
}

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

}  // namespace

bool runAction(const HostAction& action, HostSession& session, headless::HeadlessUi& ui,
               std::string& error, bool overwrite) {
  if (action.kind == HostAction::Script) {
    error = "a script cannot run another script";
    return false;
  }
  // An output named here is checked before the component is asked: a
  // refusal is told once, and nothing happens.
  outputsOf(action, [&](const std::string& path, const char* kind) {
    if (error.empty()) error = platform::runFiles().clashOf(path, path, kind);
  });
  if (!error.empty()) return false;
  com::clearErrorInfo();
  const size_t firstBox = ui.script().boxes().size();
  auto command = [&]() -> HRESULT {
    switch (action.kind) {
      case HostAction::Open: return session.openFile(action.path);
      case HostAction::Generate: return session.generate(action.path);
      case HostAction::Save: {
        const HRESULT saved = session.saveAs(action.path);
        if (saved != E_NOINTERFACE) return saved;
        ui.script().answerFile(action.path);
        return session.mode(4);
      }
      case HostAction::Import: return session.importFile(action.path, overwrite);
      case HostAction::Script: break;
    }
    return E_FAIL;
  };
  const HRESULT hr = command();
  std::optional<com::ErrorRecord> record;
  if (com::ErrorRecord taken; com::takeErrorInfo(taken)) record = std::move(taken);
  // A refused output or read fails the command whatever it answered (a
  // scenario opened whose attached file is the log), and so does an output
  // not written when the command went on (its own failure says more).
  const std::string refusedRead = platform::runFiles().takeRefusedRead();
  const std::string notWritten = record ? outputFailureOf(*record) : "";
  if ((record && record->code == kOutputRefused) || (SUCCEEDED(hr) && !notWritten.empty())) {
    error = notWritten;
    return false;
  }
  if (!refusedRead.empty()) {
    error = refusedRead;
    return false;
  }
  if (SUCCEEDED(hr)) return true;
  switch (action.kind) {
    // A file loaded in part is no file that could not be opened: the
    // component's message, which names it, says what stayed.
    case HostAction::Open:
      if (hr != kOpenedInPart) error = "could not open " + action.path;
      break;
    case HostAction::Generate:
      error = action.path + " was not generated" + reasonOf(hr, record, ui.script(), firstBox);
      break;
    case HostAction::Save: error = "could not save " + action.path + reasonOf(hr, record, ui.script(), firstBox); break;
    case HostAction::Import: error = "could not import " + action.path; break;
    case HostAction::Script: break;
  }
  return false;
}

int runBatch(const HostOptions& options, const HostPaths& paths, std::FILE* out, std::FILE* err) {
  platform::RunScope run;
  headless::HeadlessUi ui;
  ui::setCurrent(&ui);
  // The component reaches the Ui until its session has gone, on every way out.
  struct CurrentUi {
    ~CurrentUi() { ui::setCurrent(nullptr); }
  } current;
  // Every box is told on standard error; the commands' results decide the status.
  ui.script().setBoxFallback([&](const ui::MessageBoxSpec& box) {
    tell(err, box.caption + " (" + iconName(box.icon) + "): " + box.text + "\n");
    return defaultAnswer(box);
  });
  ui.script().setFileFallback([&](bool save, const ui::FileDialogSpec&) -> std::optional<std::string> {
    tell(err, std::string("stimhost: ") + (save ? "a save" : "an open") + " dialog asked for a file; none given\n");
    return std::nullopt;
  });

  HostModel model(paths.dataDir, options.signals);
  std::string error;
  if (!setUpModel(options, model, error)) {
    tell(err, "stimhost: " + error + "\n");
    return 1;
  }
  int status = 0;
  {
    HostSession session(model, ui, options.component);
    // A script may play the frame; without one no one sees it.
    if (std::none_of(options.actions.begin(), options.actions.end(),
                     [](const HostAction& a) { return a.kind == HostAction::Script; }))
      session.fillDeviceListOnDemand();
    bool started = session.create(modulePath(paths, options.component), error) && session.start(error);
    // A file the component reads as it starts (the registry) may be one the run writes.
    if (std::string refused = platform::runFiles().takeRefusedRead(); !refused.empty()) {
      error = std::move(refused);
      started = false;
    }
    if (!started) {
      tell(err, "stimhost: " + error + "\n");
      return 1;
    }
    ScriptRunner runner(session, ui);
    for (const HostAction& action : options.actions) {
      bool ok = true;
      error.clear();
      if (action.kind == HostAction::Script) ok = runner.runFile(action.path, err);
      else ok = runAction(action, session, ui, error, options.overwrite);
      if (!ok) {
        if (!error.empty()) tell(err, "stimhost: " + error + "\n");
        status = 1;
        break;
      }
    }
    // The run ends without saving what it did not save on purpose.
    ui.script().setBoxFallback([&](const ui::MessageBoxSpec& box) {
      tell(err, box.caption + " (" + iconName(box.icon) + "): " + box.text + " -> No\n");
      return box.buttons == ui::BoxButtons::YesNo || box.buttons == ui::BoxButtons::YesNoCancel
                 ? ui::BoxAnswer::No
                 : defaultAnswer(box);
    });
    session.close();
  }
  if (!sclLogWritten(model, err)) status = 1;
  for (const auto& entry : model.log().entries()) {
    writeText(out, entry);
    writeText(out, "\n");
  }
  return status;
}

}  // namespace stimhost
