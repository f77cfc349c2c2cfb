// The assembly driver: one run assembles one source file in two passes and then
// builds the output files.
#pragma once

#include <string>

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

// Command-line mode: assembles and returns the process exit status, showing a
// run-time failure's text in a box.
int RunAssembly(const std::string& optionString);

// A run-time failure that escapes the assembly (its code selects the RunErrorText).
struct RunError {
  int Code;
};

}  // namespace brevik
