#include "assembler/Brevik.h"

#include <exception>
#include <new>

#include "assembler/AsmInit.h"
#include "assembler/CodWriter.h"
#include "assembler/Config.h"
#include "assembler/CoreTables.h"
#include "assembler/Diagnostics.h"
#include "assembler/DirectiveHandlers.h"
#include "assembler/Expr.h"
#include "assembler/Lex.h"
#include "assembler/Lister.h"
#include "assembler/LstRef.h"
#include "assembler/Macro.h"
#include "assembler/Mapper.h"
#include "assembler/NewTypes.h"
#include "assembler/ObjFile.h"
#include "assembler/ProcTable.h"
#include "assembler/RealExit.h"
#include "assembler/SourceFiles.h"
#include "assembler/Statement.h"
#include "assembler/SymTab.h"
#include "assembler/ToolBox.h"
#include "platform/Progress.h"
#include "platform/RunFiles.h"

namespace brevik {

namespace {

constexpr int kFileNotFound = 2;
constexpr int kHeapOverflow = 203;

// Drops every output of an aborted run; older files of the same names stay as they were.
void DiscardOutputs() {
  Run.ExitStatus = 1;
  CloseCodFile();
  DeleteCodFile();
  DiscardErrorFile();
  DiscardListFile();
}

void ReenterCommandLineDefines() {
  const CommandLineDefinesRecord& defines = Options.CommandLineDefines;
  if (!defines.ProcessorName.empty()) SelectProcessor(defines.ProcessorName.substr(0, kMaxName));
  for (int32_t i = 0; i < defines.Count && i < kMaxCommandLineDefines; ++i)
    DefineText(defines.Names[size_t(i)], "", defines.Values[size_t(i)], true);
}

}  // namespace

std::string GetVersionText() { return Run.VersionText.substr(1, 20); }

void ResetPassState() {
  bool listFileOpen = Pass.ListFileOpen;
  Pass = PassState();
  Pass.ListFileOpen = listFileOpen;
  Pass.ListingOn = Options.MakeListFile && listFileOpen;
  Pass.Radix = Options.StartRadix;
  Pass.CurrentWarningLevel = Options.StartWarningLevel;
  ResetObjectPass();

  // The main file stays open between the passes and is read again from its
  // start; included files are opened again where they are included.
  SourceFileEntry* main = Run.SourceFileList.empty() ? nullptr : Run.SourceFileList.front().get();
  for (auto& entry : Run.SourceFileList)
    if (entry.get() != main) CloseSourceFile(*entry);
  ReleaseRetiredSourceTexts();
  if (main == nullptr || (!RewindSourceFile(*main) && !OpenSourceFile(*main, "source file")))
    throw RunError{kFileNotFound};
  main->LineCounter = 0;
  Pass.SourceFiles[0] = main;

  if (Run.InPassOne) {
    if (!Options.ProcessorFromCommandLine) Run.CoreType = kCoreNone;
  } else {
    ResetSourceLineCounts();
    FreeDefinesAndMacros();
    Run.Symbols.PruneForPass();
    Run.CoreType = kCoreNone;
    ReenterCommandLineDefines();
    if (Run.CodLineRecordsWanted) CreateCodLineRecords();
  }
  Pass.ListMacroExpansions =
      Options.MacroExpansionFromCommandLine ? Options.ListMacroExpansionsOption : true;
  if (!Run.AbortAssembly) EnableAllDiagnostics();
}

void ProcessSourceLines() {
  std::string listing, scratch;
  for (;;) {
    // Between statements no view into a closed file's text is left.
    ReleaseRetiredSourceTexts();
    const SourceLine line = ReadStatement(listing, scratch);
    if (Run.AbortAssembly || Pass.EndOfSource || Pass.EndSeen) break;
    ProcessStatement(line.Listing, line.Statement);
    platform::pumpMessages();
  }
}

void PassOne() {
  if (Run.AbortAssembly) return;
  platform::showOperation("Building symbol table...");
  Run.InPassOne = true;
  ResetPassState();
  ProcessSourceLines();
  if (SourceFileEntry* main = Pass.SourceFiles[0]) main->LineTotal = main->LineCounter;
}

void PassTwo() {
  if (Run.AbortAssembly) return;
  platform::showOperation("Assembling...");
  Run.InPassOne = false;
  ResetPassState();
  NewListPage(0);
  ProcessSourceLines();
  if (Pass.EndSeen || Run.AbortAssembly) return;
  if (Pass.DefiningMacro) ReportError(129, "ENDM");
  ReportError(129, "END");
}

void BuildFiles() {
  // No line is read any more: the source files are closed before the output
  // files are opened.
  ReleaseSourceTexts();
  // Every include is known now: an output that is one of them is not written.
  if (!Run.AbortAssembly && !ReserveOutputs()) Run.AbortAssembly = true;
  if (Run.AbortAssembly) {
    DiscardOutputs();
  } else {
    bool outputsOk = true;
    if (Run.CoreType == kCoreNone) ReportError(131);
    platform::showOperation("Building files...");
    FlushCodImage();
    outputsOk &= WriteCrossReference();
    Run.Symbols.RemoveMacroLocals();
    uint16_t linesAssembled = TotalSourceLines();
    ChainCodDirectories();
    if (Options.MakeListFile) {
      Pass.ListingOn = true;
      Pass.ListColumns = 132;
      Run.Symbols.List();
      if (!Options.ObjectMode) WriteMemoryUsageMap();
      WriteListSummary();
    }
    CompleteCodFile();
    outputsOk &= CloseErrorFile();
    if (Options.MakeListFile) outputsOk &= CloseListFile();
    outputsOk &= CloseCodFile();
    // When another output failed, the object or hex file is not written, so an
    // older one stays as it was: it is only ever replaced by a complete new one.
    if (Options.ObjectMode && outputsOk) outputsOk = WriteObjectFile();
    FreeDefinesAndMacros();
    Run.Symbols.Clear();
    FreeSourceFiles();
    if (Pass.ErrorCount > 0 || !outputsOk) Run.ExitStatus = 1;
    if (Pass.ErrorCount == 0 && outputsOk && !Options.ObjectMode && Options.HexFormat != FormatNone) {
      Run.InPassOne = true;
      if (!WriteHexFile()) Run.ExitStatus = 1;
    }
    if (Options.ObjectMode) DeleteCodFile();
    platform::showCounts({Pass.ErrorCount, Pass.WarningsReported, linesAssembled,
                          Pass.MessagesSuppressed, Pass.MessagesReported, Pass.WarningsSuppressed});
  }
  if (Run.ExitStatus == 1 && Options.ObjectMode) DeleteObjectFile();
}

void ResetAssembler() {
  // How the process was started (window or command line) is the one fact that
  // outlives an assembly; the rest of the process-wide state is constant tables
  // (diagnostic texts, instruction tables, the configuration database).
  bool commandLineMode = Run.CommandLineMode;
  ResetAllState();
  Run.CommandLineMode = commandLineMode;
  ResetDiagnostics();
  ResetLister();
  ResetCodImage();
  ResetCodMapReader();
  ResetCodRangeWalk();
  ResetHexWriter();
  ResetMemoryMaps();
  ResetCoreTables();
  ResetExpressionState();
  ResetListDirectives();
  ResetDataDirectives();
  Run.Symbols.Clear();
  FreeDefinesAndMacros();
  ResetObjectWriter();
  ResetConfigState();
}

int AssembleSource(const std::string& optionString, const std::string& windowSourceName) {
  // Each assembly is a run of its own, also the window's second and later ones.
  platform::RunScope run;
  ResetAssembler();
  InitAssembly(optionString.substr(0, kMaxOptionString), windowSourceName);
  PassOne();
  PassTwo();
  BuildFiles();
  int32_t errors = Pass.ErrorCount;
  return Run.AbortAssembly ? ~errors : errors;
}

int AssembleGuarded(const std::string& optionString, const std::string& windowSourceName) {
  std::string failure;
  try {
    return AssembleSource(optionString, windowSourceName);
  } catch (const EndProcessNow&) {
    throw;
  } catch (const RunError& error) {
    failure = RunErrorText(uint16_t(error.Code));
  } catch (const std::bad_alloc&) {
    failure = RunErrorText(kHeapOverflow);
  } catch (const std::exception& error) {
    failure = error.what();
  } catch (...) {
    failure = "Unknown Error";
  }
  ErrorBox(failure);
  Run.AbortAssembly = true;
  DiscardOutputs();
  if (Options.ObjectMode) DeleteObjectFile();
  return -1;
}

void RequestUserAbort() {
  Run.UserAbort = true;
  Run.AbortAssembly = true;
}

platform::ProgressCounts CurrentCounts() {
  uint32_t lines = 0;
  for (const auto& entry : Run.SourceFileList) lines += entry->LineCounter;
  return {Pass.ErrorCount, Pass.WarningsReported, int(uint16_t(lines)), Pass.MessagesSuppressed,
          Pass.MessagesReported, Pass.WarningsSuppressed};
}

}  // namespace brevik
