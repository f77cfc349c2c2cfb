/*
 * Reads the linker's command line into a ParserClient. parse walks argv once. An argument that
 * isSwitch accepts goes to parseSwitch, which may take the next argument as its value by advancing
 * the shared index; any other argument goes to parseInputFile, which sorts it by extension.
 * Rejections from the parser's own checks and from the client's Add calls both go through usage,
 * which reports an error and calls Error::terminate(1). After the walk, checkCommandLine uses the
 * flags gathered in SeenSwitches to demand a command file and to warn about pairs of switches
 * where one is ignored.
 */
#include "linker/src/Parser.h"

#include <cstdio>
#include <cstdlib>

#include "linker/src/ParserDetail.h"
#include "objfile/FileInfo.h"
#include "objfile/UtError.h"
#include "objfile/UtMisc.h"
#include "platform/Path.h"
#include "platform/Text.h"

namespace {

// The help screen, printed by showHelp one entry per line; the empty entry gives a blank line.
const char* const kHelp[] = {
    "Syntax:   tolvane { cmdfile | [objfile] | [libfile] | [option] } ...  ",
    "  'cmdfile' is the name of a linker command file.              ",
    "       All linker command files must have the extension '.lkr' ",
    "  'objfile' is the name of an assembler or compiler generated object file. ",
    "       All object files must have the extension '.o'.          ",
    "  'libfile' is the name of a librarian created library file.   ",
    "       All library files must have the extension '.lib'.       ",
    "  'option'  is a linker command line option described below.   ",
    "",
    "Linker command line options:                                   ",
    "   /o <filename>   : specify output file 'filename', default is 'a.out'  ",
    "   /m <filename>   : create map file 'filename'                          ",
    "   /l <pathlist>   : list of directories to search for library/object files",
    "   /k <pathlist>   : list of directories to search for linker command files",
    "   /n <length>     : number of lines per listing page (0 = no pagination)",
    "   /h, /?          : show this help screen                   ",
    "   /a <hexformat>  : specify format of hex programming file  ",
    "                     valid formats are INHX8M, INHX8S, INHX32",
    "   /d              : do not create listing file              ",
    "   /w              : do not invoke Dorrit (no .COD or .LST file)",
    "   /x              : do not invoke Pellam (no .HEX, .HXL, or .HXH file)",
    "   /q              : quiet mode operation (display no warnings or errors)",
    "   /v              : verbose mode operation (display all warnings and errors)",
};

// A file part longer than the extension alone, with that extension in any case.
bool hasKind(const std::string& name, const char* ext) {
  // A bare extension is not enough: "x.o" has a name of 3 characters against 2 and passes, while
  // ".o" alone fails. "MAIN.LKR" passes as a command file because the extension is lowercased
  // first.
  FileInfo info(name);
  return info.name().size() > std::string(ext).size() && platform::lowerCase(info.ext()) == ext;
}

}  // namespace

namespace parser_detail {

// Turns a client's refusal into a usage error that carries the client's own message.
void accept(bool ok, const std::string& message) {
  if (!ok) Parser::usage(message);
}

void forEachDir(const std::string& list, const std::string& error,
                const std::function<void(const std::string&)>& take) {
  // Each piece of the ';'-separated list must pass isDir, which only checks that it is non-empty.
  // The pieces reach take in list order, and an empty list is an error too.
  auto dirs = split(list, ';');
  if (dirs.empty()) Parser::usage(error);
  for (const auto& dir : dirs) {
    if (!Parser::isDir(dir)) Parser::usage(error);
    take(dir);
  }
}

}  // namespace parser_detail

void SectionDesc::print(std::ostream& os) const {
  os << "SectionDesc:  cName=" << cName << ", cLoadMemory=" << cLoadMemory
     << ", cRunMemory=" << cRunMemory << std::endl;
}

void StackDesc::print(std::ostream& os) const {
  os << "StackDesc:  cSize=" << hexPrint(cSize, 4) << ", cRunMemory=" << cRunMemory << std::endl;
}

// Every command-line error ends here, reported as an ERROR from Parser::usage() and then followed
// by Error::terminate(1).
void Parser::usage(const std::string& text) {
  Error::report(Error::ERROR, "Parser::usage()", text);
  Error::terminate(1);
}

void Parser::showHelp() {
  for (const char* line : kHelp) std::printf("%s\n", line);
  std::fflush(stdout);
  // Help exits with status 1, even when it was asked for.
  std::exit(1);
}

bool Parser::isObjectFile(const std::string& name) { return hasKind(name, ".o"); }
bool Parser::isLibraryFile(const std::string& name) { return hasKind(name, ".lib"); }
bool Parser::isCmdFile(const std::string& name) { return hasKind(name, ".lkr"); }
bool Parser::isDir(const std::string& name) { return !name.empty(); }
bool Parser::isFile(const std::string& name) { return !FileInfo(name).name().empty(); }

// Only decimal digits are accepted: "" and "-1" fail, while "0" passes.
bool Parser::isNum(const std::string& name) {
  if (name.empty()) return false;
  for (char c : name)
    if (c < '0' || c > '9') return false;
  return true;
}

// A switch starts with '-' or '/'; an absolute path that starts with '/' is a file.
bool Parser::isSwitch(const std::string& arg) {
  return !arg.empty() && (arg[0] == '-' || arg[0] == '/') &&
         !(arg[0] == '/' && platform::looksLikeAbsolutePath(arg));
}

void Parser::parseInputFile(const std::string& arg, SeenSwitches& seen, ParserClient& client) {
  using parser_detail::accept;
  std::string message;
  if (isObjectFile(arg)) {
    accept(client.AddObjectFile(arg, message), message);
  } else if (isLibraryFile(arg)) {
    accept(client.AddLibraryFile(arg, message), message);
  } else if (isCmdFile(arg)) {
    parseCmdFile(arg, client);
    seen.cmdFile = true;
  } else {
    usage("unrecognized input: " + arg);
  }
}

void Parser::parseSwitch(int argc, const char* const* argv, int& i, SeenSwitches& seen,
                         ParserClient& client) {
  using parser_detail::accept;
  using parser_detail::forEachDir;
  std::string message;
  std::string arg = argv[i];
  const char letter = optionLetter(arg);
  // The letter is written back into arg, so the unknown-switch message shows it as optionLetter
  // gave it.
  if (arg.size() > 1) arg[1] = letter;
  // A switch's value follows its letter, or is the whole next argument.
  auto value = [&]() -> std::string {
    if (arg.size() > 2) return arg.substr(2);
    return i + 1 < argc ? std::string(argv[++i]) : std::string();
  };
  switch (letter) {
    case 'o': {
      std::string name = value();
      if (!isFile(name)) usage("-o switch requires <filename>");
      accept(client.AddOutputFile(name, message), message);
      break;
    }
    case 'm': {
      std::string name = value();
      if (!isFile(name)) usage("-m switch requires <filename>");
      accept(client.AddMapFile(name, message), message);
      break;
    }
    case 'l':
      forEachDir(value(), "-l switch requires <pathlist>",
                 [&](const std::string& dir) { accept(client.AddLibPath(dir, message), message); });
      break;
    case 'k':
      forEachDir(value(), "-k switch requires <pathlist>",
                 [&](const std::string& dir) { lkrPaths.push_back(dir); });
      break;
    case 'n':
      // The length is only checked, not kept; seen.n feeds the warning in checkCommandLine.
      if (!isNum(value())) usage("-n switch requires <length>");
      seen.n = true;
      break;
    case 'a': {
      std::string format = value();
      // The match is exact and case-sensitive. As with -n, only the fact that the switch appeared
      // is kept.
      if (format != "INHX8M" && format != "INHX8S" && format != "INHX32")
        usage("-a switch requires <hexformat>");
      seen.a = true;
      break;
    }
    case 'd':
      break;
    case 'w':
      seen.w = true;
      break;
    case 'x':
      seen.x = true;
      break;
    case 'q':
      Error::quiet(true);
      break;
    case 'v':
      Error::verbose(true);
      break;
    case 's':
      accept(client.AddStrip(true, message), message);
      break;
    case 'h':
    case '?':
      // showHelp calls std::exit, so control never falls through to default.
      showHelp();
    default:
      usage("unknown switch: " + arg);
  }
}

void Parser::checkCommandLine(int argc, const SeenSwitches& seen) {
  // With no arguments at all, help is shown in place of the missing-command-file error.
  if (argc <= 1) showHelp();
  if (!seen.cmdFile) usage("linker command file required.");
  if (seen.a && seen.x)
    Error::report(Error::WARNING, "main()", "'/a' command line option ignored with '/x'");
  if (seen.n && seen.w)
    Error::report(Error::WARNING, "main()", "'/n' command line option ignored with '/w'");
}

void Parser::parse(int argc, const char* const* argv, ParserClient& client) {
  SeenSwitches seen;
  for (int i = 1; i < argc; ++i) {
    if (isSwitch(argv[i])) parseSwitch(argc, argv, i, seen, client);
    else parseInputFile(argv[i], seen, client);
  }
  // The checks run only after every argument is read, so the command file may come anywhere on the
  // line.
  checkCommandLine(argc, seen);
}
