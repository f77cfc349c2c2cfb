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
// "modal" ... "end" holds steps that play the user of the next modal form.
// Blank lines and lines that start with "#" are skipped.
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

  // Runs a script file; its messages go to `err`. False at the first step
  // that fails (steps of a modal block report and go on).
  bool runFile(const std::string& path, std::FILE* err);
  // One step, its control steps on `target` (nullptr: the addressed form,
  // which must still be open); false with a message when the step cannot be done.
  bool runStep(const std::string& line, platform::ui::Form* target, std::string& error);

 private:
  struct Step {
    std::string verb;
    std::string rest;             // the arguments, as one text
    platform::ui::Form* form;     // where control steps act; nullptr without a window
    std::string& error;
  };
  using Handler = bool (ScriptRunner::*)(const Step&);
  struct Verb {
    Handler run;
    bool onForm;  // a control step: needs a window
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
  std::vector<std::string> fModalLines;
  bool fInModal = false;
};

}  // namespace stimhost
