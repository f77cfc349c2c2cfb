// The librarian's command line: one command, the library and its member files.
#pragma once

#include <list>
#include <string>

class ArParserClient {
 public:
  enum Command { cmdCreate = 0, cmdList = 1, cmdDelete = 2, cmdReplace = 3, cmdExtract = 4 };

  virtual ~ArParserClient() = default;
  // True when the command was taken; false with the reason in `error` (which may stay empty).
  virtual bool AddCommand(Command cmd, std::string archive, std::list<std::string> members,
                          std::string& error) = 0;
};

class ArParser {
 public:
  enum Outcome { accepted, noCommand, help, usageError };

  // Hands the one command to the client, or ends the process: with the help
  // screen, or with a usage report. Returns without a command only when the
  // arguments hold none and the run is quiet.
  void parse(int argc, const char* const* argv, ArParserClient& client);

  // The reading behind parse, without output and without ending the process.
  // On usageError `message` holds the text to report (empty: the usage line).
  Outcome read(int argc, const char* const* argv, ArParserClient& client, std::string& message);

  [[noreturn]] void usage(const std::string& error);
  [[noreturn]] void showHelp();

  static const char* helpText();
  static bool isArchiveFile(const std::string& name);
  static bool isObjectFile(const std::string& name);
};
