// stimhost's command line and its batch use. The window use lives in main,
// which owns the toolkit.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Ui.h"
#include "stimulus/host/HostSession.h"

namespace platform::ui::headless {
class HeadlessUi;
}

namespace stimhost {

struct HostAction {
  enum Kind { Open, Generate, Save, Import, Script };
  Kind kind;
  std::string path;
};

struct HostOptions {
  ComponentKind component = ComponentKind::Workbook;
  std::string device, project, symbols, signals, sclLog;
  bool overwrite = false;
  bool help = false;
  std::vector<HostAction> actions;  // in command-line order; any of them means batch use
};

// Writes `text` to `to` as it is. The batch use writes through C's streams: an
// iostream would start the C++ locale, which costs a batch run more than its work.
void writeText(std::FILE* to, std::string_view text);
// A message for the terminal: text read from outside in it (a path a file
// gave) sends no control character there.
void tell(std::FILE* to, std::string_view message);

// False with a message for an unknown option, a missing value or no component.
bool parseHostOptions(const std::vector<std::string>& args, HostOptions& options, std::string& error);
std::string hostUsage();

// Where the program finds its data and the component modules: beside its own
// executable (<bin>/../share/korvid, <bin>/../lib/korvid).
struct HostPaths {
  std::string dataDir;
  std::string moduleDir;
};
HostPaths hostPaths();
std::string modulePath(const HostPaths& paths, ComponentKind kind);

// What a component or the simulator stand-in reported since the record was
// last taken of an output not written: the refusal of the run's list of
// files (its sentence), or "FILE was not written" for a write that failed;
// "" when none. Takes the record.
std::string takeOutputFailure();

// Applies --device, --project, --symbols and --scl-log to a model, in a run
// (platform::RunScope): first every output the options name is checked
// against the run's list of files, the files the options name to read, and
// the other outputs, so that a refused run writes nothing; the SCL log's file
// opens last. False with a message.
bool setUpModel(const HostOptions& options, HostModel& model, std::string& error);

// Closes the SCL log's file; false, with the message on `err`, when an entry
// of the log did not reach it.
bool sclLogWritten(HostModel& model, std::FILE* err);

// Runs the actions without a window: message boxes go to `err` and take their
// default answer; the SCL log goes to `out` at the end. 0 on success, 1 on failure.
int runBatch(const HostOptions& options, const HostPaths& paths, std::FILE* out, std::FILE* err);

// One --open, --generate, --save or --import action on a session in the
// headless window layer (a --script is not one): its result as the component
// gives it, whatever boxes it showed; false with a message. An output refused
// by the run's list of files, or not written, fails it too, whatever asked
// for that output (a question before an open). An import replaces an
// existing SCL file only with `overwrite`.
bool runAction(const HostAction& action, HostSession& session,
               platform::ui::headless::HeadlessUi& ui, std::string& error, bool overwrite = false);

}  // namespace stimhost
