// The steps of a --script file, played against a running session in the
// headless window layer: one step a line, a verb and its arguments.
//   answer yes|no|ok|cancel|retry     the next message box's answer
//   file PATH|cancel                  the next file dialog's answer
//   form [TITLE]                      later control steps address the form of
//                                     that title, looked up at each of them;
//                                     once it is closed they fail (no title:
//                                     the component's dialog)
//   mode N [PATH], device NAME, project DIR|none, symbols FILE, reload,
//   save-project, open|generate|save|import FILE
//                                     the environment's and the batch commands
//   click|check ID, type ID TEXT, select|tab|item|double ID INDEX, key NAME,
//   cell GRID ROW COL TEXT, pick GRID ROW COL ENTRY,
//   goto|button|clickcell|press GRID ROW COL
//                                     the user on the addressed form
// "modal" ... "end" holds steps that play the user of the next modal form
// that opens; its control steps act on that form. While it is open the host's
// commands are out of reach, as the environment's are behind a modal dialog.
// Blank lines and lines that start with "#" are skipped. A step that fails,
// inside a block too, fails the script; so does a block that no modal form
// played, and a step during which an output was refused by the run's list of
// files or could not be written, whatever asked for it (a button, a
// question's answer, a dialog's), with that for its message.
// A name a step gives means the file in the folder stimhost started in.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "platform/ui/Form.h"
#include "platform/ui/headless/HeadlessUi.h"
#include "stimulus/host/HostSession.h"

namespace stimhost {

class ScriptRunner {
 public:
  ScriptRunner(HostSession& session, platform::ui::headless::HeadlessUi& ui)
      : fSession(session), fUi(ui) {}

  // Runs a script file; its messages go to `err`, each naming its line.
  // False when a step failed (the script stops after the step that failed or
  // whose modal block did), or when the file is no script.
  bool runFile(const std::string& path, std::FILE* err);
  // The same for a script read already: `text`, read from `path`.
  bool run(const std::string& path, const std::string& text, std::FILE* err);

 private:
  struct Line {
    int number;
    std::string text;
  };
  struct Block {
    int line;  // of its "modal"
    std::vector<Line> steps;
    bool played = false;
  };
  // A step of the script, or (block >= 0) the place where a block is queued.
  struct Item {
    Line line;
    int block = -1;
  };
  // Splits the script into steps and blocks; false with "LINE: message".
  bool parse(const std::string& text, std::vector<Item>& items, std::string& error);
  void queueBlock(int index);
  // Plays a block's steps on the modal form titled `title`; a step that fails
  // is told and the rest go on, so that the form can still be ended.
  void playBlock(const Block& block, const std::string& title);
  void tellLine(int number, const std::string& error);
  // One step; inside a block `modalTitle` names the block's form, which its
  // control steps act on. False with a message when the step cannot be done.
  bool runStep(const std::string& line, const std::string* modalTitle, std::string& error);

  struct Step {
    std::string verb;
    std::string rest;             // the arguments, as one text
    platform::ui::Form* form;     // where control steps act; nullptr without a window
    std::string& error;
  };
  using Handler = bool (ScriptRunner::*)(const Step&);
  // What a step reaches: only the script's own queue and target, the host's
  // commands, or the controls of a form.
  enum class Reach { Script, Host, Form };
  struct Verb {
    Handler run;
    Reach reach;
  };
  static const Verb* findVerb(const std::string& name);

  bool answer(const Step& s);
  bool file(const Step& s);
  bool form(const Step& s);
  bool mode(const Step& s);
  bool device(const Step& s);
  bool project(const Step& s);
  bool symbols(const Step& s);
  bool reload(const Step& s);
  bool saveProject(const Step& s);
  bool command(const Step& s);
  bool click(const Step& s);
  bool type(const Step& s);
  bool listChoice(const Step& s);
  bool key(const Step& s);
  bool cell(const Step& s);
  bool pick(const Step& s);
  bool gridCell(const Step& s);

  HostSession& fSession;
  platform::ui::headless::HeadlessUi& fUi;
  // The title the control steps address ("": the component's dialog). A
  // title, not a form: a step finds its form when it runs, so none acts on a
  // form closed since it was addressed.
  std::string fTargetTitle;
  // The file being run, its blocks, and whether a step of a block failed.
  std::string fPath;
  std::FILE* fErr = nullptr;
  std::vector<Block> fBlocks;
  bool fBlockFailed = false;
};

}  // namespace stimhost
