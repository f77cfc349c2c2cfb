/*
 * Reads the arguments left to right. Quiet switches may come before the command. The first command
 * switch takes the next argument as the library and every later one as a member, and hands them to
 * the client in one call. read only sorts the line into an Outcome and a message. parse acts on
 * it, returning only on acceptance or on a quiet line with no command, and otherwise exiting.
 */
#include "librarian/ArParser.h"

#include <cstdio>
#include <cstdlib>

#include "objfile/UtError.h"
#include "objfile/UtMisc.h"
#include "platform/Path.h"
#include "platform/Text.h"

namespace {

// Maps a switch letter to the command it names; read tries the entries in this order.
struct CommandSwitch {
  char letter;
  ArParserClient::Command command;
};
const CommandSwitch kCommands[] = {
    {'c', ArParserClient::cmdCreate}, {'t', ArParserClient::cmdList},
    {'d', ArParserClient::cmdDelete}, {'r', ArParserClient::cmdReplace},
    {'x', ArParserClient::cmdExtract},
};

// A switch is the prefix character and one letter, compared in lower case.
char switchLetter(const std::string& arg) {
  // Longer forms such as "/cx", or a plain name, give '\0', which matches no entry and so leads
  // read to help.
  if (arg.size() != 2 || (arg[0] != '-' && arg[0] != '/')) return '\0';
  return optionLetter(arg);
}

// The file-name part is long enough and its extension matches in any case.
bool hasExtension(const std::string& name, const std::string& ext) {
  std::string file = platform::fileNameOf(name);
  // At least one character must come before the dot: ".lib" alone (4 < 5) is refused, while
  // "a.lib" (5) passes.
  if (file.size() < ext.size() + 1) return false;
  auto dot = file.rfind('.');
  // The last dot must begin exactly the extension: in "a.b.lib" the dot is at 3, and 7 - 3 = 4
  // matches ".lib".
  if (dot == std::string::npos || file.size() - dot != ext.size()) return false;
  return platform::equalIgnoringCase(std::string_view(file).substr(dot), ext);
}

}  // namespace

const char* ArParser::helpText() {
  return "Syntax:   sarnic [/q] /{ctdrxh} LIBRARY [MEMBER...]  \n"
         "  /q      : quiet mode                       \n"
         "  /c      : create library LIBRARY           \n"
         "  /t      : list library LIBRARY             \n"
         "  /d      : delete MEMBER from LIBRARY       \n"
         "  /r      : add or replace MEMBER in LIBRARY \n"
         "  /x      : extract MEMBER from LIBRARY      \n"
         "  /h, /?  : show this help screen            \n";
}

bool ArParser::isArchiveFile(const std::string& name) { return hasExtension(name, ".lib"); }

bool ArParser::isObjectFile(const std::string& name) { return hasExtension(name, ".o"); }

ArParser::Outcome ArParser::read(int argc, const char* const* argv, ArParserClient& client,
                                 std::string& message) {
  message.clear();
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const char letter = switchLetter(arg);
    for (const auto& entry : kCommands) {
      if (letter != entry.letter) continue;
      // The library must come straight after the switch, so "/c x.o" fails here.
      if (i + 1 >= argc || !isArchiveFile(argv[i + 1])) {
        message = "library filename is required";
        return usageError;
      }
      const std::string library = argv[i + 1];
      std::list<std::string> members;
      // Every remaining argument must end in .o, so a second switch after the library is refused
      // as a member.
      for (int m = i + 2; m < argc; ++m) {
        if (!isObjectFile(argv[m])) {
          message = "invalid object filename";
          return usageError;
        }
        members.push_back(argv[m]);
      }
      // The command takes the rest of the line: a run holds one command.
      return client.AddCommand(entry.command, library, members, message) ? accepted : usageError;
    }
    if (letter == 'h' || arg == "/?") return help;
    if (letter == 'q') {
      Error::quiet(true);
      continue;
    }
    // Any other argument, such as a file name before the command, ends reading with help.
    return help;
  }
  return noCommand;
}

void ArParser::parse(int argc, const char* const* argv, ArParserClient& client) {
  std::string message;
  switch (read(argc, argv, client, message)) {
    case accepted:
      return;
    case noCommand:
      if (Error::isQuiet()) return;
      // showHelp exits the process, so no case goes on into the one below it.
      showHelp();
    case help:
      showHelp();
    case usageError:
      usage(message);
  }
}

void ArParser::usage(const std::string& error) {
  Error::report(Error::ERROR, "ArParser::usage()",
                error.empty() ? "Usage:  sarnic [/q] /{ctdrx} LIBRARY [MEMBER...] " : error);
  Error::terminate(1);
}

// Shown in quiet mode too, and without the error summary.
void ArParser::showHelp() {
  std::printf("%s\n", helpText());
  std::fflush(stdout);
  std::exit(1);
}
