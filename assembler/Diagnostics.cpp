/*
 * Turns a diagnostic number into a numbered line in the error file and in the listing, using three
 * tables (errors, warnings, messages), each with its texts, its number base and a per-entry
 * enabled flag. ReportError, ReportWarning and ReportMessage map the number to an entry and decide
 * whether to show it. They count it in Pass, compose the text with its detail, and write it
 * through WriteErrorFileLine and ListDiagnostic. DisableMessage, EnableMessage and
 * EnableAllDiagnostics change the enabled flags, which only warnings and messages consult. The
 * error file is process-wide state: OpenErrorFile creates it, and CloseErrorFile or
 * DiscardErrorFile ends it, after which error-file lines are dropped.
 */
#include "assembler/Diagnostics.h"

#include <array>
#include <memory>
#include <string_view>

#include "assembler/Lister.h"
#include "assembler/NewTypes.h"
#include "assembler/OutputKinds.h"
#include "assembler/SourceFiles.h"
#include "assembler/ToolBox.h"
#include "platform/OutputFile.h"

namespace brevik {

namespace {

// The texts are literals, each number in them the limit it names.
static_assert(kMaxWhileLines == 100 && kMaxWhileIterations == 256 && kMaxLine == 200 && kMaxName == 32);

// One kind of diagnostic; Table(0), Table(1) and Table(2) are errors, warnings and messages, and
// the number shown is Base plus the 1-based entry.
struct DiagnosticTable {
  const char* Prefix;  // "Error", "Warning", "Message"
  int Base;            // 100, 200, 300
  // The last entry is the UNKNOWN text that EntryOf falls back to.
  std::vector<std::string_view> Texts;  // entry n at index n - 1
  std::vector<bool> Enabled;
};

// Entry 1 is "ERROR:" itself, so the first real error, "Out of memory", is number 102; for example
// 107 reads "Illegal digit".
std::vector<std::string_view> ErrorTexts() {
  // constexpr: a text built at run time would not outlive this table.
  static constexpr std::string_view kTexts[] = {
          "ERROR:", "Out of memory", "Symbol table full", "Temp file creation error",
          "Cannot open file", "String substitution too complex", "Illegal digit",
          "Illegal character", "Unmatched (", "Unmatched )", "Missing symbol",
          "Missing operator", "Symbol not previously defined", "Divide by zero",
          "Duplicate label", "Address label duplicated or different in second pass",
          "Address wrapped around 0", "Overwriting previous address contents",
          "Code too fragmented", "Call or jump not allowed at this address", "Illegal label",
          "Illegal opcode", "Illegal directive", "Illegal argument", "Illegal condition",
          "Argument out of range", "Too many arguments", "Missing argument(s)", "Expected",
          "Processor type previously defined", "Processor type is undefined",
          "Unknown processor", "Hex file format INHX32 required", "Illegal hex file format",
          "Macro name missing", "Duplicate macro name", "Macros nested too deep",
          "Include files nested too deep",
          "Maximum of 100 lines inside WHILE-ENDW",
          "WHILE must terminate within 256 iterations",
          "WHILEs nested too deep", "IFs nested too deep", "Illegal nesting", "Unmatched ENDC",
          "Unmatched ENDM", "Unmatched EXITM",
          "Instruction/operation not allowed when generating an object file",
          "Expanded source line exceeded 200 characters.",
          "Directive only allowed when generating an object file",
          "Labels must be defined in a code or data section when making an object file",
          "Operand contains unresolvable labels or is too complex",
          "Executable code and data must be defined in an appropriate section",
          "Page or Bank bits cannot be evaluated for the operand",
          "Each object file section must be contiguous",
          "All overlayed sections of the same name must have the same starting address",
          "Operand must be an address label", "ORG at odd address",
          "Cannot use RES directive with odd number of bytes",
          "Cannot use FILL directive with odd number of bytes",
          "CODE_PACK directive not available for this part; substituting CODE",
          "Non-negative value required in this context", "Expected a section name",
          "__CONFIG directives must be contiguous", "__IDLOC directives must be contiguous",
          "Extended mode not available for this device",
          "Left bracket missing from offset operand", "Right bracket missing from offset operand",
          "Square brackets required around offset operand",
          "Access bit cannot be specified with indexed mode",
          "Expression within brackets must be constant",
          "Address specified is not in access ram range of [0x60, 0xFF]",
          "PCL, TOSL, TOSH, or TOSU cannot be a destination of MOVFF or MOVSF",
          "Source file path exceeds 62 characters",
          "__CONFIG directives must be listed in ascending order",
          "__IDLOCS directives must be listed in ascending order", "CONFIG Directive Error: ",
          "__CONFIG directives cannot be used with CONFIG directives",
          "__CONFIG Directive Error: ",
          "Macro and WHILE expansions exceeded their budget in one pass",
          "UNKNOWN ERROR"};
  return {std::begin(kTexts), std::end(kTexts)};
}

// Entry 21 (warning 221) is what DisableMessage and EnableMessage report for a number outside the
// tables, and entry 22 (warning 222) answers an attempt to disable an error.
std::vector<std::string_view> WarningTexts() {
  // constexpr: a text built at run time would not outlive this table.
  static constexpr std::string_view kTexts[] = {"Symbol not previously defined",
          "Argument out of range.  Least significant bits used.",
          "Found opcode in column 1.", "Found pseudo-op in column 1.",
          "Found directive in column 1.", "Found call to macro in column 1.",
          "Found label after column 1.",
          "Label truncated at 32 characters.", "Missing quote",
          "Extra \",\"", "Extraneous arguments on the line.", "Expected",
          "The EXTERN directive should only be used when making a .O file.", "Unmatched (",
          "Processor superseded by command line.  Verify processor symbol.",
          "Radix superseded by command line.", "Hex file format specified on command line.",
          "Expected DEC, OCT, HEX.  Will use HEX", "Invalid RAM location specified.",
          "Address exceeds maximum range for this processor.", "Invalid message number",
          "Error messages cannot be disabled.", "Redefining processor.",
          "Use of this instruction is not recommended.", "Invalid label in operand",
          "Destination address must be word aligned",
          "Substituting RETLW 0 for RETURN pseudo-op", "Invalid ROM location specified.",
          "Extended mode is not in effect -- overriden by command line",
          "__CONFIG has been deprecated for Halden devices.  Use directive CONFIG.",
          "UNKNOWN WARNING"};
  return {std::begin(kTexts), std::end(kTexts)};
}

// Entry 8 (message 308) is the one message ReportFiltered shows at any warning level.
std::vector<std::string_view> MessageTexts() {
  // constexpr: a text built at run time would not outlive this table.
  static constexpr std::string_view kTexts[] = {"MESSAGE:",
          "Register in operand not in bank 0.  Ensure that bank bits are correct.",
          "Program word too large.  Truncated to core size.",
          "ID Locations value too large.  Last four hex digits used.",
          "Using default destination of 1 (file).",
          "Crossing page boundary -- ensure page bits are set.", "Setting page bits.",
          "Warning level superseded by command line value.",
          "Macro expansion superseded by command line.",
          "Superseding current maximum RAM and RAM map.",
          "Operand of HIGH operator was larger than H'FFFF'.",
          "Page or Bank selection not needed for this device.  No code generated.",
          "CBLOCK constants will start with a value of 0.",
          "LFSR instruction is not supported on some versions of the Orsby devices",
          "Please refer to the Orsby Errata (DS00000) for more details.",
          "W Register modified. ",
          "W Register not modified. BSF/BCF STATUS instructions used instead.",
          "Superseding current maximum ROM and ROM map.", "UNKNOWN MESSAGE"};
  return {std::begin(kTexts), std::end(kTexts)};
}

// The texts live for the whole process; the enabled flags are the assembly's
// (EnableAllDiagnostics, ResetDiagnostics).
DiagnosticTable& Table(int kind) {
  // Built once on first use; every flag starts true, so each diagnostic is enabled until
  // DisableMessage turns it off.
  static std::array<DiagnosticTable, 3> tables = [] {
    std::array<DiagnosticTable, 3> t{DiagnosticTable{"Error", 100, ErrorTexts(), {}},
                                     DiagnosticTable{"Warning", 200, WarningTexts(), {}},
                                     DiagnosticTable{"Message", 300, MessageTexts(), {}}};
    for (auto& table : t) table.Enabled.assign(table.Texts.size(), true);
    return t;
  }();
  // kind must be 0, 1 or 2; DiagnosticText checks the range itself, and EnableMessage's limit of 0
  // keeps other hundreds away from here.
  return tables[size_t(kind)];
}

// Entry index (1-based) of a number in its table; out-of-range numbers fall to UNKNOWN.
int EntryOf(const DiagnosticTable& table, int number) {
  // A number below Base + 1 or past the table's size gives the last entry, its UNKNOWN text; for
  // example 99 against the errors' base of 100 gives -1, and so that entry.
  int n = number - table.Base;
  int count = int(table.Texts.size());
  return (n < 1 || n > count) ? count : n;
}

// Only messages lose one pair of matching outer quotes, so "text" in quotes prints as text; any
// detail is then cut to 255 characters and appended in parentheses, and an empty detail leaves the
// bare table text.
std::string ComposeText(const DiagnosticTable& table, int n, std::string detail, bool isMessage) {
  if (isMessage && detail.size() >= 2 && (detail.front() == '"' || detail.front() == '\'') &&
      detail.back() == detail.front())
    detail = detail.substr(1, detail.size() - 2);
  if (detail.size() > 255) detail.resize(255);
  const std::string text(table.Texts[size_t(n - 1)]);
  return detail.empty() ? text : text + " (" + detail + ")";
}

// WriteFailed stays set once any line fails, so CloseErrorFile reports the failure even if later
// writes succeed.
struct ErrorFileState {
  std::unique_ptr<platform::OutputFile> File;
  bool WriteFailed = false;
};
ErrorFileState gErrorFile;

// Without an open error file the line is dropped; each written line ends in CR LF.
void WriteErrorFileLine(const std::string& line) {
  if (!gErrorFile.File) return;
  if (!gErrorFile.File->write(line + "\r\n")) gErrorFile.WriteFailed = true;
}

// The location part of an error-file line: the current source file's path (empty when there is
// none) and the listing line number, joined by a blank.
std::string CurrentFileAndLine() {
  SourceFileEntry* file = CurrentSourceFile();
  std::string name = file ? file->Path : "";
  return name + " " + std::to_string(Pass.ListLineNumber);
}

// Lists the diagnostic with list flags 0x12, then restores the caller's flags so the flags set for
// the current source line are unchanged afterwards.
void ListDiagnostic(const std::string& text) {
  uint8_t saved = Pass.ListLineFlags;
  Pass.ListLineFlags = 0x12;
  PutListLine(text);
  Pass.ListLineFlags = saved;
}

// Warnings and messages: filtered by their flag and the warning level.
void ReportFiltered(int kind, int number, const std::string& detail, int32_t& reported,
                    int32_t& suppressed) {
  // Code that is not being assembled produces no warning or message and counts nothing.
  if (!AssemblingActive()) return;
  DiagnosticTable& table = Table(kind);
  int n = EntryOf(table, number);
  // Warnings show at warning level 0 or 1; messages only at level 0, except entry 8 (message 308),
  // which shows at any level.
  bool levelAllows = kind == 1 ? Pass.CurrentWarningLevel <= 1
                               : (Pass.CurrentWarningLevel == 0 || n == 8);
  // Pass one, a disabled entry and a level that forbids the entry all count the diagnostic as
  // suppressed and write nothing.
  if (Run.InPassOne || !table.Enabled[size_t(n - 1)] || !levelAllows) {
    ++suppressed;
    return;
  }
  ++reported;
  std::string text = ComposeText(table, n, detail, kind == 2);
  std::string num = std::to_string(table.Base + n);
  // The error-file line carries the source location; the listed line has only the prefix, number
  // and text.
  WriteErrorFileLine(std::string(table.Prefix) + "[" + num + "] " + CurrentFileAndLine() + " : " + text);
  ListDiagnostic(std::string(table.Prefix) + "[" + num + "]: " + text);
}

}  // namespace

// Errors ignore the enabled flags and the warning level. Entry 42 (error 142, "IFs nested too
// deep") passes even in code not being assembled, but in pass one every error is dropped
// uncounted. Each error reported adds one to Pass.ErrorCount.
void ReportError(int number, const std::string& detail) {
  DiagnosticTable& table = Table(0);
  int n = EntryOf(table, number);
  if (!AssemblingActive() && n != 42) return;
  if (Run.InPassOne) return;
  ++Pass.ErrorCount;
  std::string text = ComposeText(table, n, detail, false);
  std::string num = std::to_string(100 + n);
  WriteErrorFileLine("Error[" + num + "]   " + CurrentFileAndLine() + " : " + text);
  ListDiagnostic("Error[" + num + "]  : " + text);
}

void ReportWarning(int number, const std::string& detail) {
  ReportFiltered(1, number, detail, Pass.WarningsReported, Pass.WarningsSuppressed);
}

void ReportMessage(int number, const std::string& detail) {
  ReportFiltered(2, number, detail, Pass.MessagesReported, Pass.MessagesSuppressed);
}

// Example: 205 clears warning entry 5 and 305 message entry 5. Any 1xx gets warning 222. Zero,
// negative numbers, 231, 319 and other hundreds get warning 221 with the number as detail, so the
// UNKNOWN entries cannot be disabled.
void DisableMessage(int number) {
  int hundreds = number / 100, rest = number % 100;
  if (number > 0 && hundreds == 1) {
    ReportWarning(222);
  } else if (number > 0 && hundreds == 2 && rest >= 1 && rest <= 30) {
    Table(1).Enabled[size_t(rest - 1)] = false;
  } else if (number > 0 && hundreds == 3 && rest >= 1 && rest <= 18) {
    Table(2).Enabled[size_t(rest - 1)] = false;
  } else {
    ReportWarning(221, std::to_string(number));
  }
}

// The hundreds digit picks the table, with limits of 78, 30 or 18 entries, so errors 101-178 can
// be re-enabled though never disabled. Hundreds other than 1-3, and numbers of 0 or below, give
// warning 221, which also keeps Table's index in range.
void EnableMessage(int number) {
  int hundreds = number / 100, rest = number % 100;
  int limit = hundreds == 1 ? 78 : hundreds == 2 ? 30 : hundreds == 3 ? 18 : 0;
  if (number > 0 && rest >= 1 && rest <= limit) {
    Table(hundreds - 1).Enabled[size_t(rest - 1)] = true;
  } else {
    ReportWarning(221, std::to_string(number));
  }
}

void EnableAllDiagnostics() {
  // An aborted run keeps the flags it had.
  if (Run.AbortAssembly) return;
  for (int kind = 0; kind < 3; ++kind) {
    auto& enabled = Table(kind).Enabled;
    enabled.assign(enabled.size(), true);
  }
}

std::string DiagnosticText(int number) {
  // Numbers 100-399 map to kinds 0-2; anything else, including 0-99 and negatives, returns an
  // empty text.
  int kind = number / 100 - 1;
  if (kind < 0 || kind > 2) return "";
  const DiagnosticTable& table = Table(kind);
  // A number past its table's size yields its UNKNOWN text, as in reports.
  return std::string(table.Texts[size_t(EntryOf(table, number) - 1)]);
}

void ResetDiagnostics() {
  // The old file is discarded before the flags are reset, so a file left from an earlier assembly
  // is dropped uncommitted.
  DiscardErrorFile();
  EnableAllDiagnostics();
}

// Each call starts from an empty state; an open failure shows the box and leaves no file, so
// WriteErrorFileLine drops every error-file line.
void OpenErrorFile(const std::string& name) {
  gErrorFile = ErrorFileState();
  std::string upper = platform::upperCase(name);
  // The console names are compared in upper case, so "con" and "Con:" also open no file.
  if (name.empty() || upper == "CON" || upper == "CON:") return;
  auto file = std::make_unique<platform::OutputFile>();
  if (!file->open(name, kErrorKind)) {
    CannotOpenBox(name, "error file", file->error());
    return;
  }
  file->setSizeLimit(kMaxListingBytes);
  gErrorFile.File = std::move(file);
}

bool CloseErrorFile() {
  if (!gErrorFile.File) return true;
  // commit is called even when a write failed, and the result is false in either failure case.
  bool ok = gErrorFile.File->commit() && !gErrorFile.WriteFailed;
  if (!ok) CannotWriteBox(*gErrorFile.File, "error file");
  // Whatever the result, the state is cleared, so a second close returns true.
  gErrorFile = ErrorFileState();
  return ok;
}

void DiscardErrorFile() {
  // The file is discarded rather than committed; clearing the state then makes later error-file
  // lines drop.
  if (gErrorFile.File) gErrorFile.File->discard();
  gErrorFile = ErrorFileState();
}

}  // namespace brevik
