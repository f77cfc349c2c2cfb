/*
 * Lists every file a run will touch, in the order the run touches them, and refuses a run in which
 * an output would land on an input or on an earlier output. fileUsesOf builds that list from the
 * options and from each script's own steps. clashOf first puts each file dialog's queued answer in
 * the dialog's place (answered), then gathers every input and walks the outputs in order. While it
 * walks, it tracks which file is the open document, so that saving that document under its own
 * name is not counted as a clash. Whether two paths are the same file is left to
 * platform::replacesInput and replacesOutput, which return a message or "".
 */
#include "stimulus/host/RunFiles.h"

#include <deque>
#include <optional>

#include "platform/OutputFile.h"
#include "stimulus/host/ScriptRunner.h"
#include "stimulus/host/StimHostApp.h"

namespace stimhost {

// The order is the symbols, the signals and the SCL log, then the actions by index; a script's own
// steps follow the Read of the script itself.
std::vector<FileUse> fileUsesOf(const HostOptions& options, const std::map<size_t, std::string>& scripts) {
  std::vector<FileUse> uses;
  if (!options.symbols.empty()) uses.push_back({FileUse::Read, options.symbols, ""});
  if (!options.signals.empty()) uses.push_back({FileUse::Read, options.signals, ""});
  if (!options.sclLog.empty()) uses.push_back({FileUse::Write, options.sclLog, ""});
  for (size_t i = 0; i < options.actions.size(); ++i) {
    const HostAction& action = options.actions[i];
    switch (action.kind) {
      case HostAction::Open: uses.push_back({FileUse::Open, action.path, ""}); break;
      case HostAction::Generate: uses.push_back({FileUse::Write, action.path, ""}); break;
      case HostAction::Save: uses.push_back({FileUse::Save, action.path, ""}); break;
      case HostAction::Import: uses.push_back({FileUse::Read, action.path, ""}); break;
      case HostAction::Script: {
        uses.push_back({FileUse::Read, action.path, ""});
        // A script that could not be read is told when it would run.
        if (auto text = scripts.find(i); text != scripts.end()) ScriptRunner::addFileUses(action.path, text->second, uses);
        break;
      }
    }
  }
  return uses;
}

namespace {

// replacesOutput with a one-element list returns a non-empty message only when `a` would replace
// `b`, so a message here means both name the same file.
bool sameFile(const std::string& a, const std::string& b) { return !platform::replacesOutput(a, {b}).empty(); }

// `files` without those that are `document`.
std::vector<std::string> besides(const std::vector<std::string>& files, const std::optional<std::string>& document) {
  if (!document) return files;
  std::vector<std::string> rest;
  for (const std::string& f : files)
    if (!sameFile(f, *document)) rest.push_back(f);
  return rest;
}

// `uses` with each file dialog's answer in the place of the dialog it
// answers: an open, or a save of a document that has no name yet.
std::vector<FileUse> answered(const std::vector<FileUse>& uses) {
  std::vector<FileUse> out;
  // Answers wait in arrival order and each is taken by the next dialog that needs one. `named`
  // tells whether the current document already has a file name, which decides whether a SaveDialog
  // appears at all.
  std::deque<std::string> answers;
  bool named = false;
  for (const FileUse& use : uses) {
    switch (use.kind) {
      case FileUse::Answer: answers.push_back(use.path); continue;
      // An open dialog always starts a new document, even with no answer queued. For example,
      // [Answer "a.stim", OpenDialog, SaveDialog] becomes [New, Open "a.stim"], and the SaveDialog
      // is dropped because the document is now named. With an answer of "" (cancel), only New
      // remains; the answer is used up and the document stays unnamed.
      case FileUse::OpenDialog:
        out.push_back({FileUse::New, "", use.where});
        named = false;
        if (answers.empty()) continue;
        if (!answers.front().empty()) out.push_back({FileUse::Open, answers.front(), use.where}), named = true;
        answers.pop_front();
        continue;
      case FileUse::SaveDialog:
        // A save of a named document goes under its own name, so there is no new file and no
        // answer is used up.
        if (named || answers.empty()) continue;
        if (!answers.front().empty()) out.push_back({FileUse::Save, answers.front(), use.where}), named = true;
        answers.pop_front();
        continue;
      case FileUse::Open:
      case FileUse::Save: named = true; break;
      case FileUse::New: named = false; break;
      default: break;
    }
    out.push_back(use);
  }
  return out;
}

}  // namespace

std::string clashOf(const std::vector<FileUse>& given) {
  const std::vector<FileUse> uses = answered(given);
  // An output is checked against every input of the run, read before it or
  // after: the SCL log is written all along.
  std::vector<std::string> inputs;
  for (const FileUse& use : uses)
    if (use.kind == FileUse::Read || use.kind == FileUse::Open) inputs.push_back(use.path);
  std::vector<std::string> outputs;
  std::optional<std::string> document;
  for (const FileUse& use : uses) {
    if (use.kind == FileUse::Open) document = use.path;
    if (use.kind == FileUse::New) document.reset();
    if (use.kind != FileUse::Write && use.kind != FileUse::Save) continue;
    // `own` is the open document when this Save targets it. For example, after Open a.stim, a Save
    // to a.stim checks against inputs and outputs with a.stim removed, so there is no clash. A
    // Save to b.stim checks against a.stim as usual.
    const std::optional<std::string> own =
        use.kind == FileUse::Save && document && sameFile(use.path, *document) ? document : std::nullopt;
    std::string clash = platform::replacesInput(use.path, besides(inputs, own));
    if (clash.empty()) clash = platform::replacesOutput(use.path, besides(outputs, own));
    // A clash from a script step is prefixed with its place, for example "s.txt:3: ".
    if (!clash.empty()) return use.where.empty() ? clash : use.where + ": " + clash;
    // Each output is then checked against every later output, so two steps writing one file clash
    // at the second.
    outputs.push_back(use.path);
    if (use.kind == FileUse::Save) document = use.path;
  }
  return "";
}

}  // namespace stimhost
