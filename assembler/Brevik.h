// The assembly driver: one run assembles one source file in two passes and then
// builds the output files.
#pragma once

#include <string>

#include "platform/Progress.h"

namespace brevik {

// Returns the error count, or its complement when the run was aborted.
int AssembleSource(const std::string& optionString, const std::string& windowSourceName);
void PassOne();
void PassTwo();
void BuildFiles();
void ResetPassState();
void ProcessSourceLines();
std::string GetVersionText();
// Puts every module back to its start-of-process state (AssembleSource starts with it).
void ResetAssembler();

// AssembleSource with every failure that escapes it shown in a box (a run-time
// failure by its RunErrorText); such a failure gives -1 and discards the outputs.
// The process's exit status is Run.ExitStatus afterwards.
int AssembleGuarded(const std::string& optionString, const std::string& windowSourceName);

// The Cancel button: the line loop stops before the next statement.
void RequestUserAbort();

// The counts of the run so far (lines: the lines read in this pass).
platform::ProgressCounts CurrentCounts();

// A run-time failure that escapes the assembly (its code selects the RunErrorText).
struct RunError {
  int Code;
};

// The program is to end at once with this status (a window source path that is
// too long); AssembleGuarded lets it through to the program.
struct EndProcessNow {
  int Status;
};

}  // namespace brevik
