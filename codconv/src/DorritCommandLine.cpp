/*
 * Fills a DorritCommand in one pass over the arguments: text after '-' or '/' that
 * platform::looksLikeAbsolutePath rejects is matched as an option once optionLetter has rewritten
 * its second character, "-n" takes the next argument as the page length, and the first other
 * argument becomes the executable.
 */
#include "codconv/src/DorritCommandLine.h"

#include <cctype>
#include <algorithm>
#include <climits>

#include "objfile/UtMisc.h"
#include "platform/Path.h"

const char* const DORRIT_USAGE =
    "Usage: dorrit [-n, /n <listingPageLength>] [-d, /d] [-q, /q] <coffFile>";

namespace {

// The leading decimal integer of a text: blanks skipped, an optional sign, the
// digits that follow; 0 without digits. Values beyond an int stop at its limits.
int leadingInteger(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
    value = std::min<long long>(value * 10 + (text[i] - '0'), 1LL + INT_MAX);
  value = negative ? -value : value;
  return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

bool isOptionText(const std::string& arg) {
  return (arg[0] == '-' || arg[0] == '/') && !platform::looksLikeAbsolutePath(arg);
}

}  // namespace

bool parseDorritCommandLine(int argc, const char* const* argv, DorritCommand& command) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    std::string option = arg;
    // Only the copy is rewritten, so `arg` keeps its text for the executable; empty is checked
    // first because isOptionText reads the first character.
    if (!option.empty() && isOptionText(option) && option.size() > 1) option[1] = optionLetter(option);
    if (option == "-n" || option == "/n") {
      if (i + 1 >= argc) return false;
      // The value is consumed here, so it is never taken as the executable; text without digits
      // gives 0.
      command.pageLength = leadingInteger(argv[++i]);
      command.pageLengthGiven = true;
    } else if (option == "-q" || option == "/q") {
      command.quiet = true;
    } else if (option == "-v" || option == "/v") {
      command.verbose = true;
    } else if (option == "-d" || option == "/d") {
      command.noListing = true;
    } else if (!command.haveExecutable) {
      command.executable = arg;
      command.haveExecutable = true;
    } else {
      return false;
    }
  }
  return command.haveExecutable;
}
