/*
 * Turns the option string and the window's source name into the shared Options, Pass and Run
 * settings, then names and opens the run's files. InitAssembly calls ParseCommandLine, which
 * tokenizes the text, sends each "/" token to ParseOption and takes the source name. It then calls
 * DeriveOutputNames, which fills unset output names from the source's directory and base name, and
 * finally OpenOutputFiles. A bad option goes through ParameterError, which sets Run.AbortAssembly
 * but lets parsing continue. OpenOutputFiles then opens nothing once the run is refused.
 */
#include "assembler/AsmInit.h"

#include <cstdlib>

#include "assembler/Brevik.h"
#include "assembler/CodWriter.h"
#include "assembler/Diagnostics.h"
#include "assembler/Lister.h"
#include "assembler/Macro.h"
#include "assembler/NewTypes.h"
#include "assembler/ObjFile.h"
#include "assembler/ProcTable.h"
#include "assembler/SourceFiles.h"
#include "assembler/ToolBox.h"
#include "platform/Path.h"
#include "platform/RunFiles.h"

namespace brevik {

namespace {

struct NameNumber {
  const char* Name;
  int Number;
};

// Matched exactly; the /a caller upper-cases the name first, and INTEL and INHX8M select the same
// format.
const NameNumber kHexFormats[] = {
    {"INTEL", FormatInhx8m},    {"INHX8M", FormatInhx8m}, {"INHX16", FormatInhx16},
    {"INHX32", FormatInhx32},   {"INHX8S", FormatInhx8sLow}, {"ASCII", FormatAscii},
    {"S1", FormatS1}};

// Several spellings map to each radix number; ParseRadixName upper-cases and truncates the text
// before matching.
const NameNumber kRadixNames[] = {{"D", 0},   {"DEC", 0}, {"DECIMAL", 0},     {"H", 1},
                                  {"HEX", 1}, {"HEXADECIMAL", 1}, {"O", 2}, {"OCT", 2},
                                  {"OCTAL", 2}};

// Source extensions that DeriveOutputNames refuses, compared in upper case; they include every
// extension this file appends to a derived output name.
const char* const kRefusedExtensions[] = {".ERR", ".XRF", ".LST", ".HEX",
                                          ".O",   ".HXH", ".HXL", ".COD"};

// "+" on, "-" off, nothing on; false for any other form.
bool SwitchValue(const std::string& token, bool& on) {
  // A bare "/q" has size 2 and means on; for example, "/q-" sets off and "/qx" is rejected.
  if (token.size() == 2) return on = true;
  if (token.size() == 3 && (token[2] == '+' || token[2] == '-')) {
    on = token[2] == '+';
    return true;
  }
  return false;
}

// /e /l /o /x: on, off, or on with a file name (after an optional "=" and quote).
bool FileOption(const std::string& token, bool& on, std::string& name) {
  // Tokens of three characters or fewer hold no name; a one-letter name such as "/ex" therefore
  // goes to SwitchValue, which rejects it.
  if (token.size() <= 3) return SwitchValue(token, on);
  std::string rest = token.substr(2);
  // The token is longer than 3 here, so rest is not empty; "/l=\"a b.lst\"" yields the name a
  // b.lst.
  if (rest[0] == '=') rest.erase(0, 1);
  if (!rest.empty() && rest[0] == '"') rest.erase(0, 1);
  if (!rest.empty() && rest.back() == '"') rest.pop_back();
  on = true;
  name = rest;
  return true;
}

// Used by /a, /p, /t and /w; the "=" after the letter is optional.
std::string AfterLetterAndEquals(const std::string& token) {
  std::string rest = token.substr(2);
  if (!rest.empty() && rest[0] == '=') rest.erase(0, 1);
  return rest;
}

void ParseDefineOption(const std::string& given) {
  CommandLineDefinesRecord& defines = Options.CommandLineDefines;
  // When the table is full the run is aborted without a message.
  if (defines.Count >= kMaxCommandLineDefines) {
    Run.AbortAssembly = true;
    return;
  }
  // Unless symbols are case sensitive, the whole token is upper-cased outside quotes before the
  // name and value are split.
  std::string token = Options.CaseSensitiveSymbols ? given : UpperOutsideQuotes(given, given.size() + 1);
  std::string body = token.substr(2);
  // With no "=", substr(0, npos) makes the whole body the name and the value stays empty; "NAME="
  // with nothing after it is rejected.
  size_t eq = body.find('=');
  std::string name = TrimBlanks(body.substr(0, eq));
  std::string value;
  bool valueOk = true;
  if (eq != std::string::npos) {
    value = body.substr(eq + 1);
    valueOk = !value.empty();
  }
  if (!IsValidSymbolName(name, kMaxName, false) || !valueOk) {
    ParameterError(given);
    return;
  }
  // The validity check runs first, then the name and value are cut to the table's limits.
  name = name.substr(0, kMaxName);
  value = value.substr(0, kMaxLine);
  defines.Names[size_t(defines.Count)] = name;
  defines.Values[size_t(defines.Count)] = value;
  ++defines.Count;
  // The define also goes into the symbol state at once, as well as into the list that is entered
  // again each pass.
  DefineText(name, "", value, true);
}

void ParseWarningOption(const std::string& token) {
  std::string rest = AfterLetterAndEquals(token);
  // Only a single digit from 0 to 2 is accepted: "/w1" and "/w=1" pass, "/w3" and "/w12" fail.
  if (rest.size() != 1 || rest[0] < '0' || rest[0] > '2') {
    ParameterError(token);
    return;
  }
  Options.WarningLevelFromCommandLine = true;
  Options.StartWarningLevel = rest[0] - '0';
  // Sets both the start level and the current level, since a pass reset reloads the current level
  // from StartWarningLevel.
  Pass.CurrentWarningLevel = Options.StartWarningLevel;
}

void ParseTabOption(const std::string& token) {
  std::string rest = AfterLetterAndEquals(token);
  // Non-numeric text parses to 0 and is rejected with the negatives; values above 255 are clamped
  // to 255.
  long value = std::strtol(rest.c_str(), nullptr, 10);
  if (value <= 0) {
    ParameterError(token);
    return;
  }
  Options.TabWidth = int32_t(std::min(value, 255L));
}

void ParseExtendedOption(const std::string& token) {
  bool on = false;
  if (!SwitchValue(token, on)) {
    ParameterError(token);
    return;
  }
  // Flipping an earlier setting is noted: "/y+" then "/y-" marks it overridden, and
  // ParseCommandLine warns.
  if ((on && Options.ExtendedMode == 2) || (!on && Options.ExtendedMode == 1))
    Options.ExtendedOverridden = true;
  // ExtendedMode is 1 for on and 2 for off; ParseCommandLine resets it to 0 when the device cannot
  // use it.
  Options.ExtendedMode = on ? 1 : 2;
}

}  // namespace

// Quote characters stay in the tokens, and each extra blank yields an empty token, which
// ParseCommandLine skips.
std::vector<std::string> TokenizeOptionString(const std::string& text) {
  std::vector<std::string> tokens;
  std::string current;
  bool inQuotes = false;
  for (char c : text) {
    if (c == '"') inQuotes = !inQuotes;
    if (!inQuotes && (c == ' ' || c == '\t')) {
      tokens.push_back(current);
      current.clear();
      continue;
    }
    current += c;
  }
  // The last token is always pushed, so empty text yields one empty token.
  tokens.push_back(current);
  return tokens;
}

bool ParseHexFormatName(const std::string& name) {
  for (const NameNumber& row : kHexFormats)
    if (name == row.Name) {
      Options.HexFormat = row.Number;
      return true;
    }
  return false;
}

bool ParseRadixName(std::string& text, size_t maxLength) {
  // Cut to maxLength, then upper-cased in place; for example, "hex" becomes "HEX" and matches.
  if (text.size() > maxLength) text.resize(maxLength);
  text = platform::upperCase(text);
  for (const NameNumber& row : kRadixNames)
    if (text == row.Name) {
      Pass.Radix = uint8_t(row.Number);
      return true;
    }
  return false;
}

// Shows the message and aborts the run; callers return afterwards, so later tokens are still
// parsed.
void ParameterError(const std::string& token) {
  ErrorBox("Error in parameter \"" + token + "\".");
  Run.AbortAssembly = true;
}

void ParseOption(const std::string& token) {
  if (token.size() < 2) {
    ParameterError(token);
    return;
  }
  bool on = false;
  std::string name;
  // token[0] is the slash, so the option letter is the second character, taken case-insensitively.
  switch (platform::upperCase(token.substr(1, 1))[0]) {
    case 'C':
      if (!SwitchValue(token, on)) return ParameterError(token);
      Options.CaseSensitiveSymbols = on;
      return;
    case 'M':
      if (!SwitchValue(token, on)) return ParameterError(token);
      Options.ListMacroExpansionsOption = on;
      Pass.ListMacroExpansions = on;
      Options.MacroExpansionFromCommandLine = true;
      return;
    case 'Q':
      if (!SwitchValue(token, on)) return ParameterError(token);
      Options.QuietMode = on;
      return;
    case 'Y':
      return ParseExtendedOption(token);
    case 'E':
      if (!FileOption(token, on, name)) return ParameterError(token);
      Options.MakeErrorFile = on;
      if (!name.empty()) Options.ErrorFileName = name;
      return;
    case 'L':
      if (!FileOption(token, on, name)) return ParameterError(token);
      Options.MakeListFile = on;
      if (!name.empty()) Options.ListFileName = name;
      return;
    case 'O':
      if (!FileOption(token, on, name)) return ParameterError(token);
      Options.ObjectMode = on;
      if (!name.empty()) Options.ObjectFileName = name;
      return;
    case 'X':
      if (!FileOption(token, on, name)) return ParameterError(token);
      Options.MakeXrefFile = on;
      if (!name.empty()) Options.XrefFileName = name;
      return;
    case 'A': {
      std::string format = platform::upperCase(TrimBlanks(AfterLetterAndEquals(token)).substr(0, kMaxLine));
      if (!ParseHexFormatName(format)) return ParameterError(token);
      Options.HexFormatFromCommandLine = true;
      // Cleared so that DeriveOutputNames sets the hex base name from the source again.
      Options.HexFileBaseName.clear();
      return;
    }
    case 'D':
      return ParseDefineOption(token);
    case 'P': {
      std::string processor = AfterLetterAndEquals(token);
      // The processor is selected at once, and its name is kept so each pass can select it again.
      if (SelectProcessor(processor.substr(0, kMaxName)) != 1) return ParameterError(token);
      Options.ProcessorFromCommandLine = true;
      Options.CommandLineDefines.ProcessorName = processor.substr(0, kMaxName);
      return;
    }
    case 'R': {
      // Unlike /a and /p, no "=" is removed here, so the radix name must follow the letter
      // directly.
      std::string radix = token.substr(2);
      if (!ParseRadixName(radix, kMaxLine)) return ParameterError(token);
      Options.RadixFromCommandLine = true;
      Options.StartRadix = Pass.Radix;
      return;
    }
    case 'T':
      return ParseTabOption(token);
    case 'W':
      return ParseWarningOption(token);
    default:
      return ParameterError(token);
  }
}

void ParseCommandLine(const std::string& optionString, const std::string& windowSourceName) {
  Options.SourceFileName.clear();
  // The only parse failure that stops at once: it throws EndProcessNow with exit status 1.
  if (windowSourceName.size() > size_t(kMaxWindowSourcePath)) {
    ErrorBox("Source file path may not exceed " + std::to_string(kMaxWindowSourcePath) +
             " characters");
    Run.ExitStatus = 1;
    throw EndProcessNow{1};
  }
  std::vector<std::string> tokens = TokenizeOptionString(optionString.substr(0, kMaxOptionString));
  std::string source = windowSourceName;
  // The first token is never read as an option or a source name.
  for (size_t i = 1; i < tokens.size(); ++i) {
    const std::string& token = tokens[i];
    // Empty tokens from repeated blanks, and tokens starting with "ENV:" in any case, are skipped.
    if (token.empty() || platform::upperCase(token.substr(0, 4)) == "ENV:") continue;
    // A slash token that looks like an absolute path is taken as the source name instead of an
    // option.
    if (token[0] == '/' && !platform::looksLikeAbsolutePath(token)) {
      ParseOption(token);
    } else if (source.empty()) {
      source = token;
    }
  }
  if (!source.empty() && source.front() == '"') source.erase(0, 1);
  if (!source.empty() && source.back() == '"') source.pop_back();
  Options.SourceFileName = source.substr(0, 255);
  if (Options.ExtendedOverridden)
    WarningBox(Options.ExtendedMode == 1
                   ? "Warning: extended mode is in effect -- previous setting overriden"
                   : "Warning: extended mode is not in effect -- previous setting overriden");
  // Extended mode requested for a device already selected (with /p) that cannot use it is refused
  // and reset to 0.
  if (Options.ExtendedMode == 1 && Run.CoreType != kCoreNone && !Run.Processor.ExtendedCapable) {
    ErrorBox("Error: extended mode not available for this device");
    Run.AbortAssembly = true;
    Options.ExtendedMode = 0;
  }
}

// Only empty names are filled, so names given with /e, /l, /o or /x stay. For example, directory
// "src/" and base "prog" give src/prog.LST.
void DeriveOutputNames() {
  SplitPathResult parts = SplitPath(Options.SourceFileName);
  Options.SourceDirectory = parts.Directory;
  Options.SourceBaseName = parts.BaseName;
  if (!parts.Extension.empty()) Options.SourceExtension = parts.Extension;
  std::string upperExtension = platform::upperCase(parts.Extension);
  // A refused extension aborts the run but does not stop the default names from being filled in.
  for (const char* refused : kRefusedExtensions)
    if (upperExtension == refused) {
      ErrorBox("Illegal source file name \"" + Options.SourceFileName + "\".");
      Run.AbortAssembly = true;
    }
  std::string stem = parts.Directory + parts.BaseName;
  if (Options.MakeErrorFile && Options.ErrorFileName.empty()) Options.ErrorFileName = stem + ".ERR";
  if (Options.MakeXrefFile && Options.XrefFileName.empty()) Options.XrefFileName = stem + ".XRF";
  if (Options.MakeListFile && Options.ListFileName.empty()) Options.ListFileName = stem + ".LST";
  if (Options.HexFormat != FormatNone && Options.HexFileBaseName.empty()) Options.HexFileBaseName = stem;
  if (Options.ObjectMode && Options.ObjectFileName.empty()) Options.ObjectFileName = stem + ".O";
}

std::vector<OutputName> OutputNames() {
  SplitPathResult parts = SplitPath(Options.SourceFileName);
  // The COD name always comes first and is never skipped.
  std::vector<OutputName> names{{parts.Directory + parts.BaseName + ".COD", kCodKind}};
  auto add = [&](bool made, const std::string& name, const char* kind) {
    const std::string upper = platform::upperCase(name);
    // Outputs that are off or unnamed are left out, as are the console names CON and CON:, in any
    // case.
    if (made && !name.empty() && upper != "CON" && upper != "CON:") names.push_back({name, kind});
  };
  add(Options.MakeErrorFile, Options.ErrorFileName, kErrorKind);
  add(Options.MakeListFile, Options.ListFileName, kListKind);
  add(Options.MakeXrefFile, Options.XrefFileName, kXrefKind);
  add(Options.ObjectMode, Options.ObjectFileName, kObjectKind);
  // Hex files appear only outside object mode; the first hex name has its own kind and the rest
  // share the high kind.
  if (!Options.ObjectMode) {
    const std::vector<std::string> hex = HexFileNames();
    for (size_t i = 0; i < hex.size(); ++i) add(true, hex[i], i == 0 ? kHexKind : kHexHighKind);
  }
  return names;
}

bool ReserveOutputs() {
  for (const OutputName& output : OutputNames()) {
    // An empty text means the reservation succeeded; the first clash is shown and no further names
    // are reserved.
    const std::string clash = platform::runFiles().reserveOutput(output.Name, output.Name, output.Kind);
    if (clash.empty()) continue;
    ErrorBox(clash);
    return false;
  }
  return true;
}

void OpenOutputFiles() {
  SplitPathResult parts = SplitPath(Options.SourceFileName);
  // A source without an extension gets ".ASM".
  if (parts.Extension.empty()) parts.Extension = ".ASM";
  if (parts.Directory.empty() && parts.BaseName.empty()) Run.AbortAssembly = true;
  // Nothing is created for a run that is already refused.
  if (Run.AbortAssembly) return;
  // A bare file name is anchored to the current directory, so later passes and derived names use a
  // full path.
  if (parts.Directory.empty()) parts.Directory = CurrentDirectory();
  Options.SourceFileName = parts.Directory + parts.BaseName + parts.Extension;
  SetHexBaseName(Options.HexFileBaseName);

  SourceFileEntry* main = AddSourceFile(0, Options.SourceFileName);
  Pass.SourceFiles[0] = main;
  OpenSourceFile(*main, "source file");
  // Nothing is opened for writing before it is known that no output replaces the source.
  if (!ReserveOutputs()) {
    Run.AbortAssembly = true;
    return;
  }

  std::string why;
  // When the COD file cannot be created, the error, list and object files are not opened either.
  if (!CreateCodFile(parts.Directory + parts.BaseName + ".COD", why)) {
    CannotOpenBox(parts.Directory + parts.BaseName + ".COD", "COD file", why);
    return;
  }
  if (Options.MakeErrorFile && !Options.ErrorFileName.empty()) OpenErrorFile(Options.ErrorFileName);
  // Clearing the name keeps an xref name given by an option from being used when xref output is
  // off.
  if (!Options.MakeXrefFile) Options.XrefFileName.clear();
  if (Options.MakeListFile && !Options.ListFileName.empty()) {
    OpenListFile(Options.ListFileName);
  } else {
    // Without a list file, listing stays off for the run.
    Pass.ListingOn = false;
  }
  if (Options.ObjectMode && !Options.ObjectFileName.empty()) {
    if (!OpenObjectFile(Options.ObjectFileName, why)) {
      CannotOpenBox(Options.ObjectFileName, "object file", why);
      return;
    }
    WriteFileSymbol(Options.SourceFileName);
  }
}

// With no source name, DeriveOutputNames is skipped and OpenOutputFiles finds empty parts, sets
// AbortAssembly and opens nothing.
void InitAssembly(const std::string& optionString, const std::string& windowSourceName) {
  ParseCommandLine(optionString, windowSourceName);
  if (!Options.SourceFileName.empty()) {
    DeriveOutputNames();
  } else {
    ErrorBox("Parameter Error.  No source file specified.");
  }
  // Everything from "/HXH" on is removed from the hex base name.
  size_t hxh = Options.HexFileBaseName.find("/HXH");
  if (hxh != std::string::npos) Options.HexFileBaseName.resize(hxh);
  OpenOutputFiles();
  SetCodSource(Options.SourceFileName);
}

}  // namespace brevik
