// Reader of the linker's command line and command files. Every item goes to a
// ParserClient; every error ends the process through usage().
#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <string_view>

#include "linker/src/MemTarg.h"
#include "linker/src/ParserClient.h"

class Parser {
 public:
  void parse(int argc, const char* const* argv, ParserClient& client);
  void parseCmdFile(const std::string& name, ParserClient& client);

  [[noreturn]] static void usage(const std::string& text);
  // The command files read, as found.
  [[noreturn]] static void showHelp();
  static void eatComments(std::string& line);

  // File kinds by name only; the file system is never asked.
  static bool isObjectFile(const std::string& name);
  static bool isLibraryFile(const std::string& name);
  static bool isCmdFile(const std::string& name);
  static bool isDir(const std::string& name);
  static bool isFile(const std::string& name);
  static bool isNum(const std::string& name);

  // The attribute directives: read the rest of the line, build the item.
  static Memory parseMemory(std::string_view& in, const std::string& keyword,
                            const std::string& file, int line, MemType type);
  static SectionDesc parseSection(std::string_view& in, const std::string& file, int line);
  static StackDesc parseStack(std::string_view& in, const std::string& file, int line);
  static uint32_t parseHeap(std::string_view& in, const std::string& file, int line);

 private:
  // What checkCommandLine needs to know about the whole command line.
  struct SeenSwitches {
    bool cmdFile = false;
    bool a = false, n = false, w = false, x = false;
  };
  // The steps of parse: one argument at a time, then the line as a whole.
  static bool isSwitch(const std::string& arg);
  void parseInputFile(const std::string& arg, SeenSwitches& seen, ParserClient& client);
  // Reads the switch argv[i]; moves i on when the switch takes the next argument as its value.
  void parseSwitch(int argc, const char* const* argv, int& i, SeenSwitches& seen,
                   ParserClient& client);
  static void checkCommandLine(int argc, const SeenSwitches& seen);

  // Where a command file of that name is read from, or "" when it is nowhere.
  std::string findCmdFile(const std::string& name) const;
  // One line of a command file: its directives in turn. `location` is "file:line".
  void parseLine(std::string_view& in, const std::string& location, const std::string& file,
                 int line, ParserClient& client);
  // The rest of the line after LIBPATH (libPath) or LKRPATH, FILES and INCLUDE.
  void parsePathList(std::string_view& in, const std::string& location, bool libPath,
                     ParserClient& client);
  void parseFiles(std::string_view& in, const std::string& location, ParserClient& client);
  void parseIncludes(std::string_view& in, const std::string& location, ParserClient& client);

  std::list<std::string> cmdFiles;
  std::list<std::string> lkrPaths;
};
