/*
 * Plays a script's steps against the session in the headless window layer. parse splits the text
 * into top-level steps and modal blocks. run goes through the steps in order: runStep splits each
 * line into a verb and its rest, looks the verb up for its handler and reach, and finds the target
 * form afresh before calling the handler. A block does not run where it stands. At that place it
 * is queued with the headless UI's onModal, and when a modal form later opens during some step,
 * playBlock runs the block's steps nested inside that step. fBlocks, fBlockFailed, fPath and fErr
 * are set by run and read by these callbacks.
 */
#include "stimulus/host/ScriptRunner.h"

#include <map>
#include <new>

#include "platform/Path.h"
#include "platform/Text.h"
#include "platform/com/ErrorInfo.h"
#include "platform/ui/headless/HeadlessForm.h"
#include "stimulus/host/StimHostApp.h"
#include "stimulus/shared/TextLines.h"

namespace stimhost {

namespace ui = platform::ui;
namespace headless = platform::ui::headless;

namespace {

// Splits at blanks into at most `limit` words; the last one keeps the rest.
std::vector<std::string> words(const std::string& line, size_t limit) {
  // For example, words("goto 1 2 3", 2) gives ["goto", "1 2 3"], and words("a b  ", 2) gives ["a",
  // "b  "]: the last word keeps every blank after it.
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
    // The whole word must be the number, so "12x" is refused, and a value out of int range (which
    // makes stoi throw) is refused too.
    return used == s.size();
  } catch (...) {
    return false;
  }
}

// The first `n` words of `args` as numbers.
bool numbers(const std::vector<std::string>& args, size_t n, std::vector<int>& out,
             std::string& error) {
  // The caller makes sure `args` holds at least `n` words.
  out.resize(n);
  for (size_t i = 0; i < n; ++i)
    if (!toInt(args[i], out[i])) {
      error = platform::quotedForMessage(args[i]) + " is no number";
      return false;
    }
  return true;
}

// "\"click\" needs 1 argument", "\"goto\" needs 3 arguments".
std::string needsArguments(const std::string& verb, size_t count) {
  return "\"" + verb + "\" needs " + std::to_string(count) + (count == 1 ? " argument" : " arguments");
}

// The step's first `count` arguments, all numbers.
bool numberArguments(const std::string& verb, const std::string& rest, size_t count,
                     std::vector<int>& out, std::string& error) {
  // With `count` as the limit, any extra words stay inside the last number's word and make it no
  // number. For example, "click 5 6" gives words("5 6", 1) = ["5 6"], and the error is that "5 6"
  // is no number.
  const std::vector<std::string> args = words(rest, count);
  if (args.size() < count) {
    error = needsArguments(verb, count);
    return false;
  }
  return numbers(args, count, out, error);
}

}  // namespace

const ScriptRunner::Verb* ScriptRunner::findVerb(const std::string& name) {
  using R = Reach;
  // Built once. Several verbs share a handler, which then checks s.verb again. Reach decides two
  // things: Host verbs are refused inside a modal block, and Form verbs need a target form.
  static const std::map<std::string, Verb> verbs = {
      {"answer", {&ScriptRunner::answer, R::Script}},
      {"file", {&ScriptRunner::file, R::Script}},
      {"form", {&ScriptRunner::form, R::Script}},
      {"mode", {&ScriptRunner::mode, R::Host}},
      {"device", {&ScriptRunner::device, R::Host}},
      {"project", {&ScriptRunner::project, R::Host}},
      {"symbols", {&ScriptRunner::symbols, R::Host}},
      {"reload", {&ScriptRunner::reload, R::Host}},
      {"save-project", {&ScriptRunner::saveProject, R::Host}},
      {"open", {&ScriptRunner::command, R::Host}},
      {"generate", {&ScriptRunner::command, R::Host}},
      {"save", {&ScriptRunner::command, R::Host}},
      {"import", {&ScriptRunner::command, R::Host}},
      {"click", {&ScriptRunner::click, R::Form}},
      {"check", {&ScriptRunner::click, R::Form}},
      {"type", {&ScriptRunner::type, R::Form}},
      {"select", {&ScriptRunner::listChoice, R::Form}},
      {"tab", {&ScriptRunner::listChoice, R::Form}},
      {"item", {&ScriptRunner::listChoice, R::Form}},
      {"double", {&ScriptRunner::listChoice, R::Form}},
      {"key", {&ScriptRunner::key, R::Form}},
      {"cell", {&ScriptRunner::cell, R::Form}},
      {"pick", {&ScriptRunner::pick, R::Form}},
      {"goto", {&ScriptRunner::gridCell, R::Form}},
      {"button", {&ScriptRunner::gridCell, R::Form}},
      {"clickcell", {&ScriptRunner::gridCell, R::Form}},
      {"press", {&ScriptRunner::gridCell, R::Form}},
  };
  auto it = verbs.find(name);
  return it == verbs.end() ? nullptr : &it->second;
}

bool ScriptRunner::runStep(const std::string& rawLine, const std::string* modalTitle, std::string& error) {
  std::string line = rawLine;
  // Drops the carriage return that a CRLF script leaves at each line's end.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  const std::vector<std::string> w = words(line, 2);
  // words never returns an empty word, so w[0][0] exists whenever w is not empty.
  if (w.empty() || w[0][0] == '#') return true;
  const Verb* verb = findVerb(w[0]);
  if (!verb) return error = "unknown step " + platform::quotedForMessage(w[0]), false;
  // Forms are found anew at each step, never kept: a step may have closed or
  // destroyed the one an earlier step acted on.
  ui::Form* target = nullptr;
  // Inside a block, the target is the block's form, found by its title, and that form must still
  // be running its modal loop.
  if (modalTitle) {
    if (verb->reach == Reach::Host)
      return error = platform::quotedForMessage(w[0]) + " cannot run while the modal form " +
                     platform::quotedForMessage(*modalTitle) + " is open",
             false;
    target = fUi.findForm(*modalTitle);
    if (!target || !headless::headlessForm(*target).modalRunning())
      return error = "the modal form " + platform::quotedForMessage(*modalTitle) + " is closed", false;
  } else {
    target = fTargetTitle.empty() ? fSession.componentForm() : fUi.findForm(fTargetTitle);
  }
  // Script and Host verbs run with no form at all; only Form verbs fail here.
  if (!target && verb->reach == Reach::Form) {
    if (!fTargetTitle.empty())
      return error = "the form " + platform::quotedForMessage(fTargetTitle) + " is no longer open", false;
    return error = "the component has no window", false;
  }
  // The step holds a reference to `error`, so what a handler writes reaches the caller.
  const Step step{w[0], w.size() > 1 ? w[1] : "", target, error};
  bool done = false;
  com::clearErrorInfo();
  try {
    done = (this->*verb->run)(step);
  } catch (const std::bad_alloc&) {
    throw;  // no fault of the step: the run ends out of memory
  } catch (const std::exception& e) {
    error = e.what();
    return false;
  }
  // An output refused or not written during the step fails it, whatever
  // asked for the file.
  if (const std::string failure = takeOutputFailure(); !failure.empty()) {
    error = failure;
    return false;
  }
  return done;
}

bool ScriptRunner::parse(const std::string& text, std::vector<Item>& items, std::string& error) {
  TextLineReader in(text);
  std::string line;
  int number = 0;
  int open = -1;  // the block being read
  // Blocks are indexed afresh for each script, and an Item stores its block's index into this
  // vector.
  fBlocks.clear();
  while (in.next(line)) {
    ++number;
    const std::vector<std::string> w = words(line, 2);
    const std::string verb = w.empty() ? "" : w[0];
    // Blocks do not nest; a second "modal" before "end" is refused and the message names the first
    // block's line.
    if (verb == "modal" && open >= 0)
      return error = std::to_string(number) + ": \"modal\" inside the modal block of line " +
                     std::to_string(fBlocks[static_cast<size_t>(open)].line) + ", which has no \"end\" before it",
             false;
    if (verb == "modal") {
      open = static_cast<int>(fBlocks.size());
      items.push_back({{number, line}, open});
      fBlocks.push_back({number, {}});
    } else if (verb == "end") {
      if (open < 0) return error = std::to_string(number) + ": \"end\" without \"modal\"", false;
      open = -1;
    } else if (open >= 0) {
      fBlocks[static_cast<size_t>(open)].steps.push_back({number, line});
    } else {
      items.push_back({{number, line}});
    }
  }
  // A block left open is reported at its "modal" line.
  if (open >= 0) return error = std::to_string(fBlocks[static_cast<size_t>(open)].line) + ": \"modal\" has no \"end\"", false;
  return true;
}

void ScriptRunner::tellLine(int number, const std::string& error) {
  // A step whose failure the component told adds no line.
  if (!error.empty()) tell(fErr, "stimhost: " + fPath + ":" + std::to_string(number) + ": " + error + "\n");
}

void ScriptRunner::queueBlock(int index) {
  // The callback keeps an index rather than a reference into fBlocks. It fires when the next modal
  // form opens, which happens during some later step, and it plays the block against that form's
  // title. `played` is set first, so the block counts as played even if its steps fail.
  fUi.script().onModal([this, index](headless::FormDriver& user) {
    fBlocks[static_cast<size_t>(index)].played = true;
    playBlock(fBlocks[static_cast<size_t>(index)], user.form().title());
  });
}

void ScriptRunner::playBlock(const Block& block, const std::string& title) {
  // A failing step does not stop the block. It is told, and fBlockFailed is set, which run checks
  // once the step that opened the form has returned.
  for (const Line& l : block.steps) {
    std::string error;
    if (runStep(l.text, &title, error)) continue;
    tellLine(l.number, error);
    fBlockFailed = true;
  }
}

bool ScriptRunner::runFile(const std::string& path, std::FILE* err) {
  std::string text;
  if (!platform::readTextFile(path, text)) {
    tell(err, "stimhost: cannot read the script " + path + "\n");
    return false;
  }
  return run(path, text, err);
}

bool ScriptRunner::run(const std::string& path, const std::string& text, std::FILE* err) {
  fPath = path;
  fErr = err;
  // These are shared with the block callbacks and are reset for each script.
  fBlockFailed = false;
  std::vector<Item> items;
  std::string error;
  if (!parse(text, items, error)) {
    tell(err, "stimhost: " + path + ":" + error + "\n");
    return false;
  }
  bool ok = true;
  for (const Item& item : items) {
    // The block is queued before the steps that follow it, so a modal form opened by one of those
    // steps finds it.
    if (item.block >= 0) {
      queueBlock(item.block);
      continue;
    }
    error.clear();
    if (!runStep(item.line.text, nullptr, error)) {
      tellLine(item.line.number, error);
      ok = false;
    }
    // Stops at the first step that failed, or when a block played during that step failed.
    if (!ok || fBlockFailed) break;
  }
  // Unplayed blocks are reported only when nothing failed earlier, so a run that stopped early
  // does not also blame the blocks it never reached.
  if (ok && !fBlockFailed)
    for (const Block& b : fBlocks)
      if (!b.played) {
        tellLine(b.line, "no modal form opened for this block");
        ok = false;
      }
  // The blocks no form played go with the script: they call back into it.
  fUi.script().clearModalUsers();
  return ok && !fBlockFailed;
}

// --- the environment's steps ---------------------------------------------------------

bool ScriptRunner::answer(const Step& s) {
  static const std::map<std::string, ui::BoxAnswer> answers = {
      {"yes", ui::BoxAnswer::Yes}, {"no", ui::BoxAnswer::No}, {"ok", ui::BoxAnswer::Ok},
      {"cancel", ui::BoxAnswer::Cancel}, {"retry", ui::BoxAnswer::Retry}};
  auto it = answers.find(s.rest);
  // Only these exact lowercase words are accepted.
  if (it == answers.end()) return s.error = "answer yes, no, ok, cancel or retry", false;
  fUi.script().answerBox(it->second);
  return true;
}

bool ScriptRunner::file(const Step& s) {
  if (s.rest.empty()) return s.error = "file PATH or file cancel", false;
  // "cancel" queues an empty answer; any other text is taken as a path.
  fUi.script().answerFile(s.rest == "cancel" ? std::nullopt : std::optional<std::string>(s.rest));
  return true;
}

bool ScriptRunner::form(const Step& s) {
  // An empty title goes back to the component's dialog. A title must belong to an open form now,
  // and it is looked up again at each later step.
  if (!s.rest.empty() && !fUi.findForm(s.rest))
    return s.error = "no form titled " + platform::quotedForMessage(s.rest), false;
  fTargetTitle = s.rest;
  return true;
}

bool ScriptRunner::mode(const Step& s) {
  const std::vector<std::string> parts = words(s.rest, 2);
  if (parts.empty()) return s.error = needsArguments(s.verb, 1), false;
  int m = 0;
  if (!toInt(parts[0], m)) return s.error = "mode needs a number", false;
  if (m < 0 || m > 4)
    return s.error = "no mode " + platform::quotedForMessage(parts[0]) +
                     ": 0 new, 1 open dialog, 2 open FILE, 3 exit, 4 save",
           false;
  if (m == 2 && parts.size() < 2) return s.error = "\"mode 2\" needs a file name", false;
  // The component answers S_OK whatever came of the mode, as the environment
  // expects; what went wrong it told in an error box.
  const size_t firstBox = fUi.script().boxes().size();
  const HRESULT hr = fSession.mode(static_cast<uint32_t>(m), parts.size() > 1 ? parts[1] : "");
  bool failed = FAILED(hr);
  const auto& boxes = fUi.script().boxes();
  for (size_t i = firstBox; i < boxes.size(); ++i)
    if (boxes[i].decl.icon == ui::BoxIcon::Error) failed = true;
  if (failed) return s.error = "mode " + parts[0] + " failed", false;
  return true;
}

bool ScriptRunner::device(const Step& s) {
  fTargetTitle.clear();  // a fresh component follows the device: its dialog is addressed
  return fSession.switchDevice(s.rest, s.error);
}

bool ScriptRunner::project(const Step& s) {
  if (s.rest.empty()) return s.error = "\"project\" needs a folder, or none", false;
  // "none" leaves the session without a project.
  if (s.rest == "none") return fSession.switchProject(std::nullopt, s.error);
  // As --project takes one: a folder that is there.
  if (!platform::directoryExists(s.rest)) return s.error = "no such project directory: " + s.rest, false;
  return fSession.switchProject(s.rest, s.error);
}

bool ScriptRunner::symbols(const Step& s) {
  if (s.rest.empty()) return s.error = "\"symbols\" needs a file name", false;
  return fSession.reloadSymbols(s.rest, HostEventSymbolsChanged, s.error);
}

bool ScriptRunner::reload(const Step& s) {
  return fSession.reloadSymbols("", HostEventSymbolsReloaded, s.error);
}

bool ScriptRunner::saveProject(const Step& s) {
  if (FAILED(fSession.saveProject())) return s.error = "the project could not be saved", false;
  return true;
}

bool ScriptRunner::command(const Step& s) {
  // "mode 4" saves under the file's own name; these name the file.
  if (s.rest.empty()) return s.error = "\"" + s.verb + "\" needs a file name", false;
  static const std::map<std::string, HostAction::Kind> actions = {
      {"open", HostAction::Open}, {"generate", HostAction::Generate},
      {"save", HostAction::Save}, {"import", HostAction::Import}};
  // at() cannot miss here, because findVerb maps only these four verbs to command.
  return runAction({actions.at(s.verb), s.rest}, fSession, fUi, s.error);
}

// --- the user's steps on the addressed form --------------------------------------------

bool ScriptRunner::click(const Step& s) {
  std::vector<int> n;
  // The one number is the control's id.
  if (!numberArguments(s.verb, s.rest, 1, n, s.error)) return false;
  headless::FormDriver(*s.form).click(n[0]);
  return true;
}

bool ScriptRunner::type(const Step& s) {
  const std::vector<std::string> parts = words(s.rest, 2);
  int id = 0;
  // The text is everything after the id, blanks included; a missing text types "".
  if (parts.empty() || !toInt(parts[0], id)) return s.error = "type ID TEXT", false;
  headless::FormDriver(*s.form).type(id, parts.size() > 1 ? parts[1] : "");
  return true;
}

bool ScriptRunner::listChoice(const Step& s) {
  std::vector<int> n;
  if (!numberArguments(s.verb, s.rest, 2, n, s.error)) return false;
  headless::FormDriver user(*s.form);
  // "double" is the only verb left for the last branch.
  if (s.verb == "select") user.select(n[0], n[1]);
  else if (s.verb == "tab") user.selectTab(n[0], n[1]);
  else if (s.verb == "item") user.clickItem(n[0], n[1]);
  else user.doubleClick(n[0], n[1]);
  return true;
}

bool ScriptRunner::key(const Step& s) {
  static const std::map<std::string, int> keys = {
      {"Tab", ui::KeyTab},       {"Enter", ui::KeyReturn}, {"Escape", ui::KeyEscape},
      {"F1", ui::KeyF1},         {"Delete", ui::KeyDelete}, {"Up", ui::KeyUp},
      {"Down", ui::KeyDown},     {"Left", ui::KeyLeft},    {"Right", ui::KeyRight}};
  auto it = keys.find(s.rest);
  // Key names are matched exactly, including case.
  if (it == keys.end()) return s.error = "unknown key " + platform::quotedForMessage(s.rest), false;
  headless::FormDriver(*s.form).pressKey(it->second);
  return true;
}

bool ScriptRunner::cell(const Step& s) {
  const std::vector<std::string> parts = words(s.rest, 4);
  // With a limit of 4, the text keeps its blanks; when the text is left out, the cell is set to
  // "".
  if (parts.size() < 3) return s.error = "cell GRID ROW COL TEXT", false;
  std::vector<int> n;
  if (!numbers(parts, 3, n, s.error)) return false;
  auto grid = headless::FormDriver(*s.form).grid(n[0]);
  if (!grid.beginEdit(n[1], n[2]))
    return s.error = "the grid refused the edit of cell " + parts[1] + "," + parts[2], false;
  grid.replaceEditorText(parts.size() > 3 ? parts[3] : "");
  // A text the cell refuses at the end is told in the component's box, as a
  // person is told, and the script goes on as the person would.
  grid.endEdit();
  return true;
}

// pick GRID ROW COL ENTRY: the entry by its index or by its key text
bool ScriptRunner::pick(const Step& s) {
  const std::vector<std::string> parts = words(s.rest, 4);
  std::vector<int> n;
  // Any failure, including a word that is no number, is reported with the usage text in place of
  // the number message.
  if (parts.size() < 4 || !numbers(parts, 3, n, s.error)) return s.error = "pick GRID ROW COL ENTRY", false;
  auto grid = headless::FormDriver(*s.form).grid(n[0]);
  int index = 0;
  // A numeric entry is taken as an index, anything else as the key text. For example, "pick 0 2 1
  // 7" picks entry 7, while "pick 0 2 1 Slow" picks the entry whose key text is "Slow".
  const bool chosen = toInt(parts[3], index) ? grid.chooseFromList(n[1], n[2], index)
                                             : grid.chooseFromList(n[1], n[2], parts[3]);
  if (!chosen) return s.error = "the grid refused the choice", false;
  return true;
}

bool ScriptRunner::gridCell(const Step& s) {
  std::vector<int> n;
  if (!numberArguments(s.verb, s.rest, 3, n, s.error)) return false;
  auto grid = headless::FormDriver(*s.form).grid(n[0]);
  // Only "goto" reports a refusal; the other three verbs always succeed once their numbers are
  // read.
  if (s.verb == "goto" && !grid.moveTo(n[1], n[2])) return s.error = "the grid refused the move", false;
  if (s.verb == "button") grid.pressCellButton(n[1], n[2]);
  if (s.verb == "clickcell") grid.click(n[1], n[2]);
  if (s.verb == "press") {  // a button drawn in the cell: pressed and released on it
    grid.mouseDown(n[1], n[2]);
    grid.mouseUp(n[1], n[2]);
  }
  return true;
}

}  // namespace stimhost
