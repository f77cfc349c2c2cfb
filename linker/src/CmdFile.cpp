/*
 * Reads linker command files line by line and turns each directive into calls on a ParserClient.
 * parseCmdFile finds the file (as given if the name holds a directory part, otherwise in the
 * current directory and then in each LKRPATH directory gathered so far) and refuses any file
 * already read. It strips each line of its line end and of everything from "//" on, then passes it
 * to parseLine. parseLine looks each word up in kDirectives and hands the rest of the line to the
 * matching handler through a shared string_view. INCLUDE recurses into parseCmdFile at once.
 */
#include <cstdio>
#include <memory>

#include "linker/src/Parser.h"
#include "linker/src/ParserDetail.h"
#include "objfile/UtMisc.h"
#include "platform/Path.h"

namespace {

// Longest line, without its line end, that a command file may hold.
constexpr size_t kMaxLine = 1023;

enum class Kind { LibPath, LkrPath, Files, Include, Region, Section, Stack, Heap };

struct Directive {
  const char* keyword;
  Kind kind;
  MemType type;
  // Set only for the four region keywords; parseLine calls it on the client with the Memory that
  // parseMemory builds.
  bool (ParserClient::*addRegion)(const Memory&, std::string&);
};

// Keywords match case-sensitively and in full; type is read only for regions, where CODEPAGE gets
// rom and the banks ram.
const Directive kDirectives[] = {
    {"LIBPATH", Kind::LibPath, ram, nullptr},
    {"LKRPATH", Kind::LkrPath, ram, nullptr},
    {"FILES", Kind::Files, ram, nullptr},
    {"INCLUDE", Kind::Include, ram, nullptr},
    {"CODEPAGE", Kind::Region, rom, &ParserClient::AddCodePage},
    {"DATABANK", Kind::Region, ram, &ParserClient::AddDataBank},
    {"SHAREBANK", Kind::Region, ram, &ParserClient::AddShareBank},
    {"ACCESSBANK", Kind::Region, ram, &ParserClient::AddAccessBank},
    {"SECTION", Kind::Section, ram, nullptr},
    {"STACK", Kind::Stack, ram, nullptr},
    {"HEAP", Kind::Heap, ram, nullptr},
};

const Directive* findDirective(const std::string& word) {
  for (const auto& d : kDirectives)
    if (word == d.keyword) return &d;
  return nullptr;
}

enum class LineRead { line, end, tooLong, failed };

// The next line of `in`, without its line end. Reading stops as soon as a line is
// known to be too long, so a file without line ends, or a device that never ends,
// costs no more than one line.
LineRead readLine(std::FILE* in, std::string& line) {
  line.clear();
  int c;
  while ((c = std::getc(in)) != EOF && c != '\n') {
    line += char(c);
    // With kMaxLine at 1023, a line that reaches 1025 characters would still hold 1024 after a
    // trailing CR is stripped.
    if (line.size() > kMaxLine + 1) return LineRead::tooLong;  // not even a CR can end it in time
  }
  if (c == EOF && std::ferror(in)) return LineRead::failed;
  // Only EOF with nothing read ends the file; a last line without a line end is still returned,
  // and an empty line ended by '\n' comes back empty.
  if (c == EOF && line.empty()) return LineRead::end;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line.size() > kMaxLine ? LineRead::tooLong : LineRead::line;
}

struct CloseFile {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

bool readable(const std::string& candidate) {
  return platform::fileExists(platform::resolveExisting(platform::toNativePath(candidate)));
}

}  // namespace

void Parser::eatComments(std::string& line) {
  auto pos = line.find("//");
  if (pos != std::string::npos) line.erase(pos);
}

std::string Parser::findCmdFile(const std::string& name) const {
  // A name with a directory part is taken as it stands.
  if (platform::lastSeparator(name) != std::string::npos) return readable(name) ? name : "";
  // The current directory is searched first, and lkrPaths grows as LKRPATH lines are read, so
  // later lookups see more directories.
  std::list<std::string> dirs{"."};
  dirs.insert(dirs.end(), lkrPaths.begin(), lkrPaths.end());
  for (const auto& dir : dirs) {
    std::string candidate =
        dir.empty() || platform::isSeparator(dir.back()) ? dir + name : dir + "/" + name;
    if (readable(candidate)) return candidate;
  }
  return "";
}

void Parser::parseCmdFile(const std::string& name, ParserClient& client) {
  std::string file = findCmdFile(name);
  if (file.empty()) usage("Could not find linker command file '" + name + "'.");
  std::string why;
  std::unique_ptr<std::FILE, CloseFile> in(platform::openRegularFile(file, why));
  if (!in) usage("Could not open '" + file + "'. " + why + ".");
  // Paths are compared as the located text, and cmdFiles keeps every file for the whole run, so a
  // file included twice from anywhere, or including itself, is refused.
  for (const auto& seen : cmdFiles)
    if (seen == file) usage("Multliple inclusion of linker command file '" + file + "' ");
  cmdFiles.push_back(file);

  std::string line;
  for (int number = 1;; ++number) {
    LineRead read = readLine(in.get(), line);
    if (read == LineRead::end) break;
    if (read == LineRead::failed) usage("Could not open '" + file + "'");
    std::string location = file + ":" + std::to_string(number);
    // Reading on after a cut line would lose the rest of the file unnoticed.
    if (read == LineRead::tooLong)
      usage("Line longer than " + std::to_string(kMaxLine) + " characters in '" + location + "'");
    eatComments(line);
    // The view points into line, which the next readLine overwrites, so parseLine must be done
    // with it first; a nested INCLUDE reads into its own line.
    std::string_view rest(line);
    parseLine(rest, location, file, number, client);
  }
}

void Parser::parsePathList(std::string_view& in, const std::string& location, bool libPath,
                           ParserClient& client) {
  using parser_detail::accept;
  std::string error = libPath ? "Illegal <libpath> for LIBPATH in '" + location + "'"
                              : "Illegal <lkrpath> for LKRPATH in '" + location + "'";
  std::string token, message;
  // Only one token is read, so any words after it go back to parseLine as further directives.
  if (!extractToken(in, token)) usage(error);
  parser_detail::forEachDir(token, error, [&](const std::string& dir) {
    if (libPath) accept(client.AddLibPath(dir, message), message);
    else lkrPaths.push_back(dir);
  });
}

namespace {

// The next file name of a list; false at its end (the line's end, or "").
// A quote never closed is an error: taking it as the list's end would drop
// the file it holds without a word.
bool nextFileName(std::string_view& in, std::string& token, const std::string& error) {
  if (extractToken(in, token)) return true;
  if (!token.empty()) Parser::usage(error);
  return false;
}

}  // namespace

void Parser::parseFiles(std::string_view& in, const std::string& location, ParserClient& client) {
  using parser_detail::accept;
  std::string error = "Illegal <filename> for FILES in '" + location + "'";
  std::string token, message;
  bool any = false;
  // Names are taken until the list ends, so FILES uses the rest of the line; each must be an
  // object or library file, and at least one is required.
  while (nextFileName(in, token, error)) {
    any = true;
    if (isObjectFile(token)) accept(client.AddObjectFile(token, message), message);
    else if (isLibraryFile(token)) accept(client.AddLibraryFile(token, message), message);
    else usage(error);
  }
  if (!any) usage(error);
}

void Parser::parseIncludes(std::string_view& in, const std::string& location, ParserClient& client) {
  std::string error = "Illegal <filename> for INCLUDE in '" + location + "'";
  std::string token;
  bool any = false;
  while (nextFileName(in, token, error)) {
    any = true;
    if (!isCmdFile(token)) usage(error);
    // Each included file is read completely before the next name on this line is looked at.
    parseCmdFile(token, client);
  }
  if (!any) usage(error);
}

void Parser::parseLine(std::string_view& in, const std::string& location, const std::string& file,
                       int line, ParserClient& client) {
  using parser_detail::accept;
  std::string message;
  std::string word;
  // Region, SECTION, STACK and HEAP handlers read attributes to the line's end, as FILES and
  // INCLUDE read names, so only after LIBPATH or LKRPATH can another directive follow on the same
  // line.
  while (extractWord(in, word)) {
    const Directive* d = findDirective(word);
    if (!d) usage("Unrecognized input in '" + location + "': " + word);
    switch (d->kind) {
      case Kind::LibPath:
      case Kind::LkrPath:
        parsePathList(in, location, d->kind == Kind::LibPath, client);
        break;
      case Kind::Files:
        parseFiles(in, location, client);
        break;
      case Kind::Include:
        parseIncludes(in, location, client);
        break;
      case Kind::Region:
        // Goes through the table's member pointer, so the four region keywords differ only in the
        // client method and memory type.
        accept((client.*(d->addRegion))(parseMemory(in, word, file, line, d->type), message),
               message);
        break;
      case Kind::Section:
        accept(client.AddSectionDesc(parseSection(in, file, line), message), message);
        break;
      case Kind::Stack:
        accept(client.AddStackDesc(parseStack(in, file, line), message), message);
        break;
      case Kind::Heap:
        accept(client.AddMinHeapSize(parseHeap(in, file, line), message), message);
        break;
    }
  }
}
