/*
 * Parses the attribute lists of the region, SECTION, STACK and HEAP directives into the values
 * given to the linker's client. readAttributes takes every remaining word of the line as KEY=value
 * pairs and checks them against the keys the directive allows. Each parse method then requires its
 * mandatory keys and converts numbers with str2ul. A malformed, unknown, repeated or missing
 * attribute goes to usage with a message naming the keyword and file:line.
 */
#include <map>
#include <set>

#include "linker/src/Parser.h"
#include "objfile/UtError.h"
#include "objfile/UtMisc.h"

namespace {

struct Attributes {
  std::map<std::string, std::string> values;
  bool isProtected = false;
  bool has(const std::string& key) const { return values.count(key) != 0; }
};

// Reads the KEY=value words of the rest of the line; any word outside the grammar
// ends the run with error.
Attributes readAttributes(std::string_view& in, const std::set<std::string>& keys, bool region,
                          const std::string& error) {
  Attributes attrs;
  std::string word;
  while (extractWord(in, word)) {
    // PROTECTED is accepted only for regions, and only once.
    if (region && word == "PROTECTED") {
      if (attrs.isProtected) Parser::usage(error);
      attrs.isProtected = true;
      continue;
    }
    auto eq = word.find('=');
    // A word without '=' or with nothing after it is rejected; the value is everything after the
    // first '=', so START=0x10 gives key START and value 0x10.
    if (eq == std::string::npos || eq + 1 == word.size()) Parser::usage(error);
    std::string key = word.substr(0, eq);
    if (!keys.count(key) || attrs.has(key)) Parser::usage(error);
    attrs.values[key] = word.substr(eq + 1);
  }
  return attrs;
}

std::string errorText(const std::string& keyword, const std::string& file, int line) {
  return "Invalid attributes for " + keyword + " in '" + file + ":" + std::to_string(line) + "'";
}

// Hexadecimal fill values get leading zeros up to whole groups of four digits.
std::string normaliseFill(const std::string& value) {
  if (value.size() <= 2 || (value[1] != 'x' && value[1] != 'X')) return value;
  std::string digits = value.substr(2);
  // Example: 0x123 has 3 digits, so (4 - 3) % 4 = 1 zero gives 0x0123; 0x1234 needs none.
  size_t zeros = (4 - digits.size() % 4) % 4;
  if (zeros == 0) return value;
  return "0x" + std::string(zeros, '0') + digits;
}

}  // namespace

Memory Parser::parseMemory(std::string_view& in, const std::string& keyword, const std::string& file,
                           int line, MemType type) {
  std::string error = errorText(keyword, file, line);
  std::set<std::string> keys{"NAME", "START", "END"};
  if (keyword == "CODEPAGE") keys.insert("FILL");
  Attributes a = readAttributes(in, keys, true, error);
  if (!a.has("NAME") || !a.has("START") || !a.has("END")) usage(error);
  const std::string& name = a.values["NAME"];
  uint32_t start = str2ul(a.values["START"]);
  uint32_t end = str2ul(a.values["END"]);
  // END equal to START is allowed and gives a one-location region.
  if (end < start)
    Error::report(Error::ERROR, "Parser::parseMemory",
                  "region '" + name + "' starting location > ending location", true);
  bool hasFill = a.has("FILL");
  return Memory(name, start, end, type, a.isProtected, hasFill,
                hasFill ? normaliseFill(a.values["FILL"]) : "");
}

SectionDesc Parser::parseSection(std::string_view& in, const std::string& file, int line) {
  std::string error = errorText("SECTION", file, line);
  Attributes a = readAttributes(in, {"NAME", "ROM", "RAM"}, false, error);
  if (!a.has("NAME") || (!a.has("ROM") && !a.has("RAM"))) usage(error);
  // An absent ROM or RAM reaches SectionDesc as an empty string, because operator[] inserts it.
  return SectionDesc(a.values["NAME"], a.values["ROM"], a.values["RAM"]);
}

StackDesc Parser::parseStack(std::string_view& in, const std::string& file, int line) {
  std::string error = errorText("STACK", file, line);
  Attributes a = readAttributes(in, {"SIZE", "RAM"}, false, error);
  if (!a.has("SIZE")) usage(error);
  return StackDesc(str2ul(a.values["SIZE"]), a.values["RAM"]);
}

uint32_t Parser::parseHeap(std::string_view& in, const std::string& file, int line) {
  std::string error = errorText("HEAP", file, line);
  Attributes a = readAttributes(in, {"MINSIZE"}, false, error);
  if (!a.has("MINSIZE")) usage(error);
  return str2ul(a.values["MINSIZE"]);
}
