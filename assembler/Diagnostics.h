// Numbered diagnostics: errors 101-179, warnings 201-231, messages 301-319.
// Every complaint about the source goes through these three calls; they filter
// (pass 1, skipped conditional code, warning level, ERRORLEVEL), count, and write
// the error file and the list file. A number outside its table reports the
// UNKNOWN entry (179, 231, 319).
#pragma once

#include <string>

namespace brevik {

void ReportError(int number, const std::string& detail = "");
void ReportWarning(int number, const std::string& detail = "");
void ReportMessage(int number, const std::string& detail = "");

// ERRORLEVEL -number / +number.
void DisableMessage(int number);
void EnableMessage(int number);
// Every entry enabled again (start of each pass, unless the run is aborted).
void EnableAllDiagnostics();
// Start of an assembly: no error file, every entry enabled. The texts are constant.
void ResetDiagnostics();

// The text of a diagnostic by number ("Illegal digit"), for tests and the listing.
std::string DiagnosticText(int number);

// The error file: "", "CON" and "CON:" open nothing. A creation failure aborts the run.
void OpenErrorFile(const std::string& name);
// Closes (commits) the error file; false when writing it failed.
bool CloseErrorFile();
// Drops the error file without touching an older one (aborted runs).
void DiscardErrorFile();

}  // namespace brevik
