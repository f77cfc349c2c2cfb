// The shared state of one assembly, in its three lifetimes: the options (set once by
// the option string), the run (kept for the whole process) and the pass (reset by
// ResetPassState at the start of each pass). Every assembler unit reads and writes
// these three records; nothing else holds assembly-wide state.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "DivuzuroVizeZoveda/CoreType.h"
#include "assembler/SymTab.h"
#include "platform/InputFile.h"
#include "platform/Path.h"

namespace brevik {

// The assembler's numbering of its hex formats (Options.HexFormat); the hex
// converter numbers its own formats differently.
enum HexOutputFormat : int32_t {
  FormatNone = 0,        // no hex file
  FormatInhx32 = 1,
  FormatInhx8m = 2,
  FormatInhx8sLow = 3,   // INHX8S: the low-byte file, and the format's name
  FormatInhx8sHigh = 4,  // INHX8S: the high-byte file
  FormatInhx16 = 5,
  FormatS1 = 6,
  FormatAscii = 9,
};

// Limits of the assembly.
constexpr int kMaxLine = 200;           // source line, and line after substitution
constexpr int kMaxName = 32;            // label and symbol names
constexpr int kMaxOptionString = 255;
constexpr int kMaxDefineDepth = 7;      // #DEFINE substitution depth
constexpr int kMaxMacroDepth = 16;      // macro expansions open
constexpr int kMaxIncludeDepth = 5;     // INCLUDE files below the main file
constexpr int kMaxIfDepth = 16;
constexpr int kMaxWhileDepth = 8;
constexpr int kMaxWhileIterations = 256;
constexpr int kMaxWhileLines = 100;
// Lines that macro and WHILE expansions may yield in one pass: a floor of 262,144
// (two nested WHILE loops at their full 256 iterations with four lines in the inner
// body, a 65,536-entry table) and 256 more for each source line read so far, so
// that a program however large, with a macro call on every line, assembles. The
// nesting limits bound depth, not work: a macro that calls itself three times per
// level, or three nested WHILE loops, would otherwise run for hours; with this
// budget a small source that does so ends within seconds.
constexpr int32_t kExpandedLinesFloor = 1 << 18;
constexpr int32_t kExpandedLinesPerSourceLine = 256;
// Bytes a list or error file may grow to for one source (256 MB): about a
// thousand bytes for each line of the floor of expanded lines.
constexpr uint64_t kMaxListingBytes = uint64_t(1) << 28;
constexpr int kMaxCommandLineDefines = 5;
constexpr int kMaxWindowSourcePath = 62;
constexpr int kNestSlots = 43;

// Kinds of NestStack entries; the stack bottom reads as NestInclude (the main file).
enum NestKind : uint8_t { NestInclude = 0, NestMacro = 1, NestWhile = 2, NestIf = 3 };

struct CommandLineDefinesRecord {
  int32_t Count = 0;
  std::string ProcessorName;                       // from /p, "" when none
  std::array<std::string, kMaxCommandLineDefines> Names;
  std::array<std::string, kMaxCommandLineDefines> Values;
};

// One source file read by the assembly (the main file is number 0).
struct SourceFileEntry {
  uint16_t Number = 0;
  std::string Path;              // upper-cased, as registered
  std::string DisplayName;       // Path's file name, shown with the progress
  std::string OpenPath;          // the name the file system opens
  // The piece of the file read last: the file is read in pieces, each pass
  // again, so that a large source never sits in memory whole (a file that one
  // piece holds whole is kept in it for the next pass). Held by pointer: lines
  // are handed on as views into it, and a piece replaced while such a view may be
  // in use is kept alive until the statement is done (see SourceFiles.h).
  std::unique_ptr<platform::FileBytes> Text;
  size_t NextByte = 0;           // where the next physical line starts in Text
  bool Open = false;
  platform::InputFile Stream;    // open while the file is
  bool StreamEnded = false;      // every byte of the file is in Text
  bool WholeText = false;        // Text holds the file from its first byte to its end
  bool ReadFailed = false;       // reported; the file ends where the read failed
  std::string Description;       // how Error 105 names the file
  uint32_t LineCounter = 0;      // number of the line last read
  uint32_t LineTotal = 0;        // line counter at its end of file (pass 1)
  int32_t FileSymbolIndex = -1;  // object mode: index of its .file symbol
};

// Options and file names: set by the option string, never reset by a pass.
struct OptionState {
  bool CaseSensitiveSymbols = true;
  bool MakeErrorFile = true;
  bool MakeListFile = true;
  bool MakeXrefFile = false;
  bool ObjectMode = false;
  bool QuietMode = false;
  uint8_t ExtendedMode = 0;      // 0 not given, 1 on, 2 off
  bool ExtendedOverridden = false;
  uint8_t StartRadix = 1;        // 0 decimal, 1 hexadecimal, 2 octal
  bool RadixFromCommandLine = false;
  bool ProcessorFromCommandLine = false;
  bool HexFormatFromCommandLine = false;
  bool MacroExpansionFromCommandLine = false;
  bool WarningLevelFromCommandLine = false;
  int32_t StartWarningLevel = 0;
  int32_t TabWidth = 8;
  bool ListMacroExpansionsOption = true;  // the /m value
  CommandLineDefinesRecord CommandLineDefines;
  std::string SourceFileName;
  std::string SourceExtension = ".ASM";
  std::string SourceDirectory;
  std::string SourceBaseName;
  std::string ErrorFileName;
  std::string ListFileName;
  std::string XrefFileName;
  std::string ObjectFileName;
  std::string HexFileBaseName;
  int32_t HexFormat = FormatInhx32;  // a HexOutputFormat
};

// Facts of the selected processor; set by SelectProcessor and SelectCore.
struct ProcessorState {
  std::string ProcessorName;
  int32_t RomLimit = 0;
  int32_t ProcessorRomLimit = 0;
  int32_t BankLimit = 0;
  int32_t BankCount = 0;
  int32_t EepromBase = 0;
  int32_t EepromLimit = 0;
  bool ExtendedCapable = false;
  bool ConfigNeedsAddress = false;
  bool ConfigDirectiveOnly = false;
  bool GenericEnhanced = false;
  bool LfsrErrataDevice = false;
  int32_t AddressingMode = 1;    // 1 word addresses, 0 bytes, 2 bytes listed with 24 bits
};

// State of the run: kept for the whole process.
struct RunState {
  bool AbortAssembly = false;
  bool UserAbort = false;
  int32_t ExitStatus = 0;
  bool CommandLineMode = true;
  bool InPassOne = true;
  std::string VersionText = " 5.01";
  uint8_t CoreType = kCoreNone;
  int32_t AccessBankLimit = 127;
  int32_t SfrAccessBase = 0xF80;
  int32_t OrgSectionCounter = 0;
  bool CodLineRecordsWanted = true;
  ProcessorState Processor;
  // Every source file opened, in the order of creation; owned here.
  std::vector<std::unique_ptr<SourceFileEntry>> SourceFileList;
  // Every name the assembly defines, kept through both passes.
  SymbolTable Symbols;
};

struct NestEntry {
  NestKind Kind = NestInclude;
};

struct MacroDef;

// One open macro expansion. Each expansion owns its argument list, so an inner
// expansion of the same macro never disturbs the lines the outer one still delivers.
struct MacroLevel {
  MacroDef* Macro = nullptr;
  size_t NextLine = 0;
  int32_t ExpansionNumber = 0;
  std::vector<std::string> Arguments;
  // Bit i: argument i, read again where it replaces its parameter in a line of this
  // expansion (the innermost), stays as written while no define exists: most
  // arguments are plain names and numbers, and such an argument is then put in
  // place without being read again at each use.
  uint64_t ArgumentsSettled = 0;
};

// One open WHILE loop.
struct WhileLevel {
  std::string Condition;
  std::vector<std::string> Body;
  std::string EndwLine;
  int32_t Iterations = 0;
  uint32_t LineNumber = 0;     // listing line number of the WHILE line
  uint16_t FileNumber = 0;
  size_t NextLine = 0;         // 0: a new pass through the body starts
  bool InBody = false;
  bool Ran = false;
  bool EndwYielded = false;
};

// State of one pass: ResetPassState assigns a fresh PassState, then takes its ordered steps.
struct PassState {
  uint32_t LocationCounter = 0;
  bool DefiningMacro = false;
  void* MacroBeingDefined = nullptr;   // the MacroDef receiving body lines
  bool CollectingWhile = false;
  bool EndOfSource = false;
  bool EndSeen = false;
  int32_t ErrorCount = 0;
  bool EndmSeen = false;
  bool ExitmSeen = false;
  bool FirstCblock = true;
  bool FixedFormat = true;
  int32_t IfDepth = 0;
  bool InCblock = false;
  uint8_t IncludeDepth = 0;
  uint16_t SourceFileCounter = 0;
  // Past 65,535 a line has no number in the object and COD files: they hold 16 bits.
  uint32_t ListLineNumber = 0;
  uint16_t ListAddress = 0;
  bool ListWrap = true;
  bool ListingOn = true;
  bool MacroCallLine = false;
  int32_t ExpansionCounter = 0;
  int64_t ExpandedLines = 0;  // lines yielded by macro and WHILE expansions
  int64_t SourceLinesRead = 0;  // lines read from source files
  int32_t MacroDepth = 0;
  bool DataInCode = false;
  int32_t MaxRamAddress = -1;
  int32_t MaxRomAddress = -1;
  int32_t MessagesReported = 0;
  int32_t MessagesSuppressed = 0;
  uint8_t ListPageLines = 59;
  int32_t ListColumns = 132;
  uint8_t Radix = 1;
  int32_t NestDepth = 0;
  std::string ListSubtitle;
  std::string ListTitle;
  int32_t WarningsReported = 0;
  int32_t WarningsSuppressed = 0;
  int32_t CurrentWarningLevel = 0;
  int32_t WhileDepth = 0;
  bool ConfigSeen = false;
  bool CodeAfterConfig = false;
  bool IdlocsSeen = false;
  bool CodeAfterIdlocs = false;
  bool ListMacroExpansions = true;

  std::array<bool, kMaxIfDepth + 1> IfActive{};       // per IF level (1-based)
  std::array<NestEntry, kNestSlots + 1> NestStack{};  // entries 1..NestDepth
  std::array<SourceFileEntry*, kMaxIncludeDepth + 1> SourceFiles{};  // per include level
  std::array<MacroLevel, kMaxMacroDepth + 1> MacroStack{};  // levels 1..MacroDepth
  std::array<WhileLevel, kMaxWhileDepth + 1> WhileRecords{};  // levels 1..WhileDepth
  std::array<bool, kMaxIfDepth + 1> ElseAllowed{};

  // Listing position and text of the current line.
  std::string ListCodeText;
  uint16_t ListFileNumber = 0;
  uint8_t ListLineFlags = 0x90;
  int32_t ListSymbolIndex = -1;
  bool ListFileOpen = false;

  // Relocation state of the current operand (object mode).
  int32_t PendingRelocType = 0;
  bool RelocationRecorded = false;
  bool OperandRelocatable = false;     // the object writer's relocatable-operand flag
  bool FirstByteRelocatable = false;   // first byte of a packed pair of data bytes
};

extern OptionState Options;
extern RunState Run;
extern PassState Pass;

// Puts every record back to its start-of-process values (used between in-process runs).
void ResetAllState();

// Pushes a nesting entry; false (and Error 143) when every slot is taken.
bool PushNesting(NestKind kind);
// The kind of the innermost entry (NestInclude at the bottom).
NestKind InnermostNesting();

}  // namespace brevik
