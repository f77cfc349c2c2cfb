/*
 * Turns pellam's arguments into PellamOptions. Each argument is reduced to an option key and
 * matched by letter against r, q, v and a; anything else is taken as the one input path. Range
 * values are split on '-' and must not run backwards, and format values are looked up in a fixed
 * table. The first error stops parsing and puts the usage screen or a one-line complaint in
 * message.
 */
#include "hexconv/CommandLine.h"

#include <vector>

#include "objfile/UtMisc.h"
#include "platform/Path.h"

namespace {

const char kRangeComplaint[] = "/r requires 0xBBBB-0xEEEE where 0xEEEE >= 0xBBBB\n";
const char kFormatComplaint[] = "-a switch requires {INHX32, INHX8S, INHX8M}\n";

struct FormatName {
  const char* name;
  Hex::HexFormat format;
};
// Names must match exactly, so "inhx32" is rejected.
const FormatName kFormats[] = {
    {"INHX8M", Hex::INHX8M},
    {"INHX8S", Hex::INHX8S},
    {"INHX32", Hex::INHX32},
};

// The argument as options are compared: its letter in lower case. Absolute paths
// ("/home/me/prog.o") are no options and stay as written.
std::string optionKey(const std::string& arg) {
  // One-character arguments, arguments not starting with '-' or '/', and absolute paths all give
  // an empty key, which no option matches.
  if (arg.size() < 2 || (arg[0] != '-' && arg[0] != '/') || platform::looksLikeAbsolutePath(arg))
    return std::string();
  std::string key = arg;
  key[1] = optionLetter(key);
  return key;
}

bool isOption(const std::string& key, char letter) {
  // Only two-character keys match, so "/rx" falls through to the path branch.
  return key.size() == 2 && key[1] == letter;
}

bool parseRange(const std::string& value, AddrRange& range) {
  // "0x100-0x1FF" gives two fields; a bare value or "1-2-3" is rejected. A range whose start
  // equals its end passes the check.
  std::list<std::string> fields = split(value, '-');
  if (fields.size() != 2) return false;
  range = AddrRange(str2ul(fields.front()), str2ul(fields.back()));
  return range.cEnd >= range.cStart;
}

bool parseFormat(const std::string& value, Hex::HexFormat& format) {
  for (const auto& entry : kFormats) {
    if (value == entry.name) {
      format = entry.format;
      return true;
    }
  }
  return false;
}

}  // namespace

const char* pellamUsage() {
  return "Usage: pellam [/a <hexformat>] [/r 0xBBBB-0xEEEE]... [/q] <coffFile>\n"
         "   where, <hexformat> is {INHX32, INHX8S, INHX8M} \n"
         "          0xBBBB is the beginning program memory address of a range to include\n"
         "          0xEEEE is the ending program memory address of a range to include\n"
         "   If no /r option is present, all rom sections will be included.\n";
}

bool parseCommandLine(int argc, const char* const* argv, PellamOptions& options,
                      std::string& message) {
  const std::string usage = std::string(pellamUsage()) + "\n";
  // argv[0] is skipped when present; when argc is 0 the list is empty and the run ends on the
  // missing path.
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string key = optionKey(args[i]);
    const bool hasValue = i + 1 < args.size();
    if (isOption(key, 'r')) {
      if (!hasValue) {
        message = usage;
        return false;
      }
      AddrRange range;
      // The value is consumed even when it is invalid.
      if (!parseRange(args[++i], range)) {
        message = kRangeComplaint;
        return false;
      }
      options.ranges.push_back(range);
    } else if (isOption(key, 'q')) {
      // Quiet mode was taken from the arguments before anything was printed.
    } else if (isOption(key, 'v')) {
      options.verbose = true;
    } else if (isOption(key, 'a')) {
      // A missing value becomes the empty string, which matches no name, so the format complaint
      // is given rather than the usage screen.
      std::string value = hasValue ? args[++i] : std::string();
      if (!parseFormat(value, options.format)) {
        message = kFormatComplaint;
        return false;
      }
    } else if (options.path.empty()) {
      // An option-like path is taken as compared, its second character lower-cased.
      options.path = key.empty() ? args[i] : key;
    } else {
      // A second path is a usage error.
      message = usage;
      return false;
    }
  }
  if (options.path.empty()) {
    message = usage;
    return false;
  }
  return true;
}
