#include "assembler/Lex.h"

#include <cstring>
#include <string>
#include <string_view>

#include "assembler/Diagnostics.h"
#include "assembler/Expr.h"
#include "assembler/Macro.h"
#include "assembler/NewTypes.h"
#include "assembler/ObjFile.h"
#include "assembler/SourceFiles.h"
#include "assembler/ToolBox.h"

namespace brevik {

namespace {

int64_t gExpandedLinesFloor = kExpandedLinesFloor;
int64_t gExpandedLinesPerSourceLine = kExpandedLinesPerSourceLine;

// Counts a line that a macro or WHILE expansion yields. The first line past the
// budget is reported and ends the pass as END would.
void ChargeExpandedLine() {
  if (Pass.EndSeen) return;
  const int64_t budget = gExpandedLinesFloor + gExpandedLinesPerSourceLine * Pass.SourceLinesRead;
  if (++Pass.ExpandedLines <= budget) return;
  ReportError(179, std::to_string(budget) + " lines");
  Pass.EndSeen = true;
}

// The source kind: the innermost NestStack entry that is not an IF level.
int CurrentSourceKind(int32_t* index = nullptr) {
  for (int32_t i = Pass.NestDepth; i >= 1; --i) {
    NestKind kind = Pass.NestStack[size_t(i)].Kind;
    if (kind != NestIf) {
      if (index) *index = i;
      return kind;
    }
  }
  if (index) *index = 0;
  return NestInclude;
}

void RemoveNestEntry(int32_t index) {
  if (index < 1 || index > Pass.NestDepth) return;
  for (int32_t i = index; i < Pass.NestDepth; ++i)
    Pass.NestStack[size_t(i)] = Pass.NestStack[size_t(i + 1)];
  --Pass.NestDepth;
}

void SetListAddress() {
  uint32_t lc = Pass.LocationCounter;
  Pass.ListAddress = uint16_t(Run.CoreType == kCoreEnhanced ? lc : lc / 2);
  Pass.ListLineFlags = 0x90;
}

const MacroBodyLine* NextMacroLine() {
  uint16_t file = 0;
  int32_t symbol = -1;
  const MacroBodyLine* line = NextMacroBodyLine(file, symbol);
  if (line == nullptr) {
    if (InnermostNesting() != NestMacro) {
      ReportError(143);
      PopNesting(NestMacro);
    }
    EndMacroExpansion();
    return nullptr;
  }
  Pass.ListLineNumber = line->LineNumber;
  SourceFileEntry* current = CurrentSourceFile();
  Pass.ListFileNumber = Options.ObjectMode && current ? current->Number : file;
  Pass.ListSymbolIndex = symbol;
  return line;
}

void NextWhileLine(std::string& line) {
  WhileLevel& level = Pass.WhileRecords[size_t(Pass.WhileDepth)];
  Pass.ListFileNumber = level.FileNumber;
  if (!level.InBody) {
    bool stop = Evaluate(level.Condition, false) == 0;
    if (!stop) {
      ++level.Iterations;
      level.Ran = true;
      if (level.Iterations > kMaxWhileIterations) {
        ReportError(140);
        stop = true;
      }
    }
    if (stop) {
      SetText(line, level.EndwLine);
      Pass.ListLineNumber = uint32_t(level.LineNumber + level.Body.size() + 1);
      level.EndwYielded = true;
      return;
    }
    level.InBody = !level.Body.empty();
    level.NextLine = 0;
    if (!level.InBody) {
      line.clear();
      Pass.ListLineNumber = level.LineNumber;
      return;
    }
  }
  SetText(line, level.Body[level.NextLine]);
  ++level.NextLine;
  Pass.ListLineNumber = uint32_t(level.LineNumber + level.NextLine);
  if (level.NextLine >= level.Body.size()) level.InBody = false;
}

// A loop whose ENDW line was not executed (skipped inside an open IF) ends here,
// so reading always moves on.
void CloseAbandonedWhile(int32_t index) {
  ReportError(143, "ENDW");
  Pass.WhileRecords[size_t(Pass.WhileDepth)] = WhileLevel();
  --Pass.WhileDepth;
  RemoveNestEntry(index);
}

// A physical line of a file: counted, listing position set.
void CountFileLine(SourceFileEntry& file) {
  ++file.LineCounter;
  ++Pass.SourceLinesRead;
  if (!Run.InPassOne && Pass.ListFileOpen) ShowProgress();
  Pass.ListLineNumber = file.LineCounter;
  Pass.ListFileNumber = file.Number;
  Pass.ListSymbolIndex = file.FileSymbolIndex;
}

// A logical line: a view into a file's text (lines without a tab, not cut) or a
// macro's body, else into the caller's buffer. The views come with the positions
// of their comment and first '#', found once.
struct LogicalLine {
  std::string_view Text;
  bool Scanned = false;  // Comment and FirstHash hold
  size_t Comment = 0;
  size_t FirstHash = std::string_view::npos;
  bool NamesNoParameter = false;  // a macro line none of whose names is a parameter
  const MacroBodyLine* Body = nullptr;  // the macro line the text is
};

// The keyword a define or IFDEF line starts with ("#" before it or not), compared
// in place, whatever its case.
enum class LineKeyword { None, Ifdef, Define };

LineKeyword LineKeywordOf(std::string_view words) {
  std::string_view w = words;
  if (!w.empty() && w[0] == '#') w.remove_prefix(1);
  size_t n = 0;
  while (n < w.size() && w[n] != ' ' && w[n] != '\t') ++n;
  const std::string_view word(w.data(), n);
  if (EqualsKeyword(word, "IFDEF") || EqualsKeyword(word, "IFNDEF")) return LineKeyword::Ifdef;
  if (EqualsKeyword(word, "DEFINE") || EqualsKeyword(word, "UNDEFINE")) return LineKeyword::Define;
  return LineKeyword::None;
}

}  // namespace

void SetExpandedLineBudget(int32_t floor, int32_t perSourceLine) {
  gExpandedLinesFloor = floor;
  gExpandedLinesPerSourceLine = perSourceLine;
}

std::string ExpandTabs(const std::string& line) {
  std::string out;
  int width = Options.TabWidth > 0 ? Options.TabWidth : 8;
  for (char c : line) {
    if (c == '\t') {
      size_t column = out.size() + 1;
      out += std::string(size_t(width) - (column - 1) % size_t(width), ' ');
    } else {
      out += c;
    }
    if (out.size() >= size_t(kMaxLine)) break;
  }
  if (out.size() > size_t(kMaxLine)) out.resize(kMaxLine);
  return out;
}

namespace {

// CommentStart of a line that holds neither ';' nor quote before `from` (0-based).
size_t CommentFromQuote(std::string_view line, size_t from) {
  for (size_t p = from + 1; p <= line.size(); ++p) {
    char c = line[p - 1];
    if (c == '\'' || c == '"') {
      p = SkipQuoted(line, p);
      continue;
    }
    if (c == ';') return p;
  }
  return line.size() + 1;
}

}  // namespace

size_t CommentStart(std::string_view line) {
  // Most lines hold no quote before their first ';': three byte searches.
  const void* semi = std::memchr(line.data(), ';', line.size());
  const size_t end = semi == nullptr ? line.size() : size_t(static_cast<const char*>(semi) - line.data());
  if (std::memchr(line.data(), '\'', end) == nullptr && std::memchr(line.data(), '"', end) == nullptr)
    return end + 1;
  return CommentFromQuote(line, 0);
}

namespace {

bool ReadNextLine(std::string& buffer, LogicalLine& out) {
  buffer.clear();
  out = LogicalLine();
  out.Text = buffer;  // at the end of the source too: an empty line, never a null view
  for (;;) {
    SetListAddress();
    int32_t index = 0;
    int kind = CurrentSourceKind(&index);
    if (kind == NestMacro) {
      // A view into the macro's body, which stays in place until the pass ends.
      const MacroBodyLine* line = NextMacroLine();
      if (line == nullptr) continue;
      ChargeExpandedLine();
      out.Text = line->Text;
      out.Scanned = true;
      out.Comment = line->Comment;
      out.FirstHash = line->FirstHash == 0 ? std::string_view::npos : size_t(line->FirstHash - 1);
      out.NamesNoParameter = !line->NamesParameter;
      out.Body = line;
      return true;
    }
    if (kind == NestWhile && Pass.WhileDepth > 0) {
      if (Pass.WhileRecords[size_t(Pass.WhileDepth)].EndwYielded) {
        CloseAbandonedWhile(index);
        continue;
      }
      NextWhileLine(buffer);
      ChargeExpandedLine();
      out.Text = buffer;
      return true;
    }
    SourceFileEntry* file = CurrentSourceFile();
    if (!file) {
      Pass.EndOfSource = true;
      return false;
    }
    SourceLineScan scan;
    if (ScanSourceLine(*file, scan)) {
      CountFileLine(*file);
      if (scan.Simple) {
        out.Text = scan.Line;
        out.Scanned = true;
        // The first ';' starts the comment unless a quote comes first; then the
        // walk that passes over quoted strings finds it, from that quote on.
        if (scan.FirstQuote == std::string_view::npos ||
            (scan.FirstSemicolon != std::string_view::npos && scan.FirstSemicolon < scan.FirstQuote))
          out.Comment = (scan.FirstSemicolon == std::string_view::npos ? scan.Line.size()
                                                                       : scan.FirstSemicolon) + 1;
        else
          out.Comment = CommentFromQuote(scan.Line, scan.FirstQuote);
        out.FirstHash = scan.FirstHash;
      } else {
        SetText(buffer, scan.Line);
        if (std::memchr(buffer.data(), '\t', buffer.size()) != nullptr) buffer = ExpandTabs(buffer);
        out.Text = buffer;
      }
      return true;
    }
    file->LineTotal = file->LineCounter;
    if (Pass.IncludeDepth == 0) {
      Pass.EndOfSource = true;
      return false;
    }
    CloseSourceFile(*file);
    if (Run.InPassOne && Options.ObjectMode) WriteEofSymbol();
    Pass.SourceFiles[size_t(Pass.IncludeDepth)] = nullptr;
    --Pass.IncludeDepth;
    if (kind == NestInclude) RemoveNestEntry(index);
  }
}

// The statement of a line that substitution may change, or of a define or IFDEF
// line: built in `scratch`.
[[gnu::noinline]] std::string_view SubstitutedStatement(std::string_view text, size_t codeEnd,
                                                        bool defineLine, bool ifdefLine,
                                                        std::string& scratch) {
  std::string& statement = scratch;
  if (!defineLine && !ifdefLine) {
    SubstituteLineInto(text.substr(0, codeEnd), kMaxLine + 1, true, statement);
  } else {
    SetText(statement, text.substr(0, codeEnd));
  }
  if (defineLine) {
    statement = SubstituteArguments(statement, kMaxLine, false);
  } else if (ifdefLine) {
    std::string_view trimmed = TrimmedView(statement);
    size_t blank = trimmed.find_first_of(" \t");
    std::string operand =
        blank == std::string::npos ? "" : TrimBlanks(std::string(trimmed.substr(blank)));
    operand = operand.substr(0, operand.find_first_of(" \t"));
    if (IsMacroParameter(operand)) statement = SubstituteLine(statement, kMaxLine + 1, true);
  }
  size_t end = statement.size();
  while (end > 0 && (statement[end - 1] == ' ' || statement[end - 1] == '\t')) --end;
  statement.resize(end);
  return statement;
}

// The listing's line with its macro arguments in place, built in `listing`; the
// statement `view` is moved out of `listing` first where it points into it.
[[gnu::noinline]] std::string_view ListingWithArguments(std::string_view text, size_t comment,
                                                        std::string& listing,
                                                        std::string& scratch,
                                                        std::string_view& view) {
  // A view into a file's text or a macro's body stays as it is.
  if (text.data() != listing.data()) {
    SetText(listing, text);
  } else if (view.data() == listing.data()) {
    SetText(scratch, view);
    view = scratch;
  }
  // The statement's substitution already reported its diagnostics; the listing's
  // copy of the same #v expressions stays quiet.
  bool wasPassOne = Run.InPassOne;
  Run.InPassOne = true;
  bool changed = SubstituteArgumentsInPlace(listing, int(comment), true);
  Run.InPassOne = wasPassOne;
  size_t newComment = changed ? CommentStart(listing) : comment;
  while (newComment > comment && newComment >= 3 && listing[newComment - 2] == ' ' &&
         listing[newComment - 3] == ' ') {
    listing.erase(newComment - 2, 1);
    --newComment;
  }
  return listing;
}

[[gnu::noinline]] std::string_view UpperCasedListing(std::string_view text, size_t comment,
                                                     std::string& listing) {
  if (text.data() != listing.data()) SetText(listing, text);
  listing = UpperOutsideQuotes(listing, comment);
  return listing;
}

}  // namespace

SourceLine ReadStatement(std::string& listing, std::string& scratch) {
  Pass.OperandRelocatable = false;
  LogicalLine line;
  ReadNextLine(listing, line);
  std::string_view text = line.Text;
  const size_t comment = line.Scanned ? line.Comment : CommentStart(text);
  if (!Options.CaseSensitiveSymbols) text = UpperCasedListing(text, comment, listing);
  // The code part without its blanks at either end; leading blanks stay in the
  // statement: the splitter needs the columns of label and mnemonic.
  const size_t codeEnd = comment - 1;
  size_t wordsEnd = codeEnd;
  while (wordsEnd > 0 && (text[wordsEnd - 1] == ' ' || text[wordsEnd - 1] == '\t')) --wordsEnd;
  const size_t wordsStart = SkipBlanks(text.substr(0, wordsEnd), 0);
  const std::string_view words = text.substr(wordsStart, wordsEnd - wordsStart);

  // Both kinds of line start with I, U, D or '#'; most lines start otherwise.
  const char first = words.empty() ? '\0' : platform::upperChar(words[0]);
  const bool keywordLine = first == 'I' || first == 'U' || first == 'D' || first == '#';
  const LineKeyword keyword = keywordLine ? LineKeywordOf(words) : LineKeyword::None;
  const bool ifdefLine = keyword == LineKeyword::Ifdef;
  const bool defineLine = keyword == LineKeyword::Define;
  // A '#' in the code part is one before the comment (it is no blank).
  const bool hashInCode = line.Scanned
                              ? line.FirstHash < codeEnd
                              : std::memchr(words.data(), '#', words.size()) != nullptr;
  // Most lines: nothing to substitute, so the statement is the trimmed code part as
  // it stands. What was found of a macro line when it was captured holds only while
  // its names keep their case.
  const bool asWritten =
      Pass.DefiningMacro ||
      (!ifdefLine && !defineLine &&
       CodeSettledAsWritten(codeEnd, hashInCode, line.NamesNoParameter && Options.CaseSensitiveSymbols));
  std::string_view view;
  if (asWritten) {
    view = text.substr(0, wordsEnd);
  } else if (line.Body != nullptr && !ifdefLine && !defineLine && !hashInCode && Options.CaseSensitiveSymbols &&
             SpliceArguments(*line.Body, text.substr(0, codeEnd), scratch)) {
    // A macro line as captured, its arguments put in place of its parameters.
    size_t end = scratch.size();
    while (end > 0 && (scratch[end - 1] == ' ' || scratch[end - 1] == '\t')) --end;
    scratch.resize(end);
    view = scratch;
  } else {
    view = SubstitutedStatement(text, codeEnd, defineLine, ifdefLine, scratch);
  }

  // The listing's line with its macro arguments in place. Without a list file it is
  // shown nowhere; only a "#v(" (evaluated, with what that records) keeps the work.
  if (!Run.InPassOne && !ifdefLine && !defineLine && !Pass.DefiningMacro && !Pass.CollectingWhile &&
      (Options.MakeListFile || (line.Scanned ? line.FirstHash != std::string_view::npos
                                             : std::memchr(text.data(), '#', text.size()) != nullptr)) &&
      !ArgumentsLeaveUnchanged(text, int(comment)))
    text = ListingWithArguments(text, comment, listing, scratch, view);
  return SourceLine{text, view};
}

std::string_view GetLineView(std::string& listing, std::string& scratch) {
  const SourceLine line = ReadStatement(listing, scratch);
  if (line.Listing.data() != listing.data()) SetText(listing, line.Listing);
  return line.Statement;
}

}  // namespace brevik
