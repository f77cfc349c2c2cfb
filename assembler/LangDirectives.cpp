/*
 * Handles the directives that change reading and language state, and keeps their state in the
 * shared Pass record. Each IF level has a slot in Pass.IfActive and Pass.ElseAllowed indexed by
 * IfDepth, plus a NestStack entry that ENDIF removes with CloseNestLevel. WHILE reads its whole
 * body at once through GetLineView into a WhileLevel record, which the line reader replays until
 * the condition turns zero; ENDW then clears that record. INCLUDE makes a found file the innermost
 * source, and the list directives share one parser, DefineSymbolList, that differs only by symbol
 * type.
 */
#include "assembler/LangDirectives.h"

#include "assembler/Diagnostics.h"
#include "assembler/Expr.h"
#include "assembler/Lex.h"
#include "assembler/Lister.h"
#include "assembler/Macro.h"
#include "assembler/NewTypes.h"
#include "assembler/ObjFile.h"
#include "assembler/SourceFiles.h"
#include "assembler/SymTab.h"
#include "assembler/ToolBox.h"
#include "platform/Environment.h"
#include "platform/Path.h"

namespace brevik {

namespace {

// Any operand text is reported with error 127, and the directive is still carried out.
void NoOperand(const std::string& operands) {
  if (!operands.empty()) ReportError(127, operands);
}

// If PushNesting fails, no level opens and IfDepth stays as it was. Otherwise the new slot allows
// one ELSE.
void OpenIfLevel(bool active) {
  if (!PushNesting(NestIf)) return;
  ++Pass.IfDepth;
  Pass.ElseAllowed[size_t(Pass.IfDepth)] = true;
  Pass.IfActive[size_t(Pass.IfDepth)] = active;
}

void IfdefCommon(const std::string& operands, bool wantDefined) {
  if (!IsValidSymbolName(operands, kMaxName, false)) {
    ReportError(121, operands);
    return;
  }
  if (Pass.IfDepth >= kMaxIfDepth) {
    ReportError(142);
    return;
  }
  bool active = false;
  // The symbol is looked up only while assembling is active; otherwise the level opens inactive.
  // For IFNDEF X with X undefined, Defined gives false, which equals wantDefined (false), so the
  // level is active.
  if (AssemblingActive()) active = Run.Symbols.Defined(operands) == wantDefined;
  OpenIfLevel(active);
}

// Removes the innermost entry of `kind` after popping what stands above it.
void CloseNestLevel(NestKind kind, const char* name) {
  // On a mismatch the error is reported and PopNesting removes the entries above the innermost
  // `kind`. The check below then drops that entry only if it is now on top.
  if (InnermostNesting() != kind) {
    ReportError(143, name);
    PopNesting(kind);
  }
  if (Pass.NestDepth > 0 && Pass.NestStack[size_t(Pass.NestDepth)].Kind == kind) --Pass.NestDepth;
}

// +1 for a line that opens a loop (WHILE), -1 for one that closes it (ENDW), else 0;
// compared in place, whatever the case: every line of a loop body passes here.
int LoopNesting(const std::string& line) {
  size_t first = 0;
  while (first < line.size() && (line[first] == ' ' || line[first] == '\t')) ++first;
  // Most body lines start with neither word: no need to look for their comment.
  if (first == line.size()) return 0;
  switch (line[first]) {
    case 'W': case 'w': case 'E': case 'e': case '.': break;
    default: return 0;
  }
  // CommentStart is 1-based (size+1 when there is no ';'), so subtracting 1 gives the code length.
  // For "  ENDW ; x" it returns 8, the code is "  ENDW ", and the trimmed words are "ENDW", which
  // gives -1.
  std::string_view words = TrimmedView(std::string_view(line).substr(0, CommentStart(line) - 1));
  // The word must be followed by a blank or the end of the line, so "WHILEX" does not open a loop.
  auto is = [&](std::string_view word) {
    return platform::startsIgnoringCase(words, word) &&
           (words.size() == word.size() || words[word.size()] == ' ' || words[word.size()] == '\t');
  };
  if (is("WHILE") || is(".WHILE")) return 1;
  if (is("ENDW") || is(".ENDW")) return -1;
  return 0;
}

// A label is required (error 111). The listing shows the value as eight hex digits.
void DefineSymbolDirective(const std::string& label, const std::string& operands, int type) {
  if (label.empty()) {
    ReportError(111);
    return;
  }
  int32_t v = Evaluate(operands, false);
  if (ListTextWanted()) Pass.ListCodeText.assign("  ").append(Hex8(uint32_t(v)));
  Run.Symbols.Define(label, type, v);
}

enum class ListKind { Constant, Variable, Local, Extern, Global };

// The next item of a comma-separated list, blanks trimmed; `pos` is 1-based, as
// NextFieldQuoted's. Without quotes in the list, an item is the text up to the next
// comma: no copy is made.
std::string_view NextListItem(const std::string& operands, bool quoted, size_t& pos,
                              std::string& buffer) {
  // A quoted item is copied into `buffer`, so the returned view is valid only until the next call.
  if (quoted) {
    buffer = NextFieldQuoted(operands, pos, ",");
    return buffer;
  }
  size_t start = pos - 1;
  size_t comma = operands.find(',', start);
  size_t end = comma == std::string::npos ? operands.size() : comma;
  // This moves past the comma. For "A,B": pos 1 gives "A" and sets pos to 3; pos 3 gives "B" and
  // sets pos to 5, which ends the caller's loop.
  pos = end + 2;
  return TrimmedView(std::string_view(operands).substr(start, end - start)).substr(0, kMaxLine);
}

void DefineSymbolList(const std::string& operands, ListKind kind) {
  // The choice between quoted and plain splitting is made once for the whole list.
  const bool quoted =
      operands.find('\'') != std::string::npos || operands.find('"') != std::string::npos;
  std::string buffer, name;
  size_t pos = 1;
  bool first = true;
  // Empty operands define nothing. After a trailing comma pos already exceeds the size, so no
  // empty last item is read; the check after the loop reports it.
  while (pos <= operands.size()) {
    std::string_view item = NextListItem(operands, quoted, pos, buffer);
    size_t eq = item.find('=');
    name.assign(TrimmedView(item.substr(0, eq)).substr(0, kMaxName));
    int32_t v = 0;
    // EXTERN and GLOBAL names take no value: an item with '=' is reported and skipped.
    bool scope = kind == ListKind::Extern || kind == ListKind::Global;
    if (eq != std::string::npos && scope) {
      ReportError(127, "external \"" + name + "\"");
      continue;
    }
    if (eq != std::string::npos) {
      std::string_view value = TrimmedView(item.substr(eq + 1));
      if (value.empty()) {
        ReportError(128);
        continue;
      }
      v = Evaluate(value, false);
    } else if (kind == ListKind::Constant) {
      ReportError(128, "value for \"" + name + "\"");
      continue;
    }
    int type = kind == ListKind::Constant ? SymConstant
               : kind == ListKind::Variable ? SymVarLabel
               : kind == ListKind::Extern   ? SymExtern
               : kind == ListKind::Global   ? SymGlobal : SymLocal;
    if (kind == ListKind::Local)
      name = ("_" + std::to_string(CurrentExpansionNumber()) + name).substr(0, kMaxName);
    Run.Symbols.Define(name, type, v);
    // Only the first item's value goes into the listing, as four hex digits.
    if (first && ListTextWanted()) Pass.ListCodeText.assign("  ").append(Hex4(uint32_t(v)));
    first = false;
  }
  if (operands.size() > 1 && operands.back() == ',') ReportError(128);
}

// The name is first tried as given; if found and it has no directory, the current directory is
// prefixed. A name that has a directory but is not found fails. Otherwise the main source's
// directory and then the program directory are tried, skipping empty ones. `name` is rewritten to
// the path that was found.
bool FindIncludeFile(std::string& name) {
  SplitPathResult parts = SplitPath(name);
  auto exists = [](const std::string& path) {
    return platform::isRegularFile(platform::resolveExisting(platform::toNativePath(path)));
  };
  if (exists(name)) {
    if (parts.Directory.empty()) name = CurrentDirectory() + name;
    return true;
  }
  if (!parts.Directory.empty()) return false;
  for (const std::string& dir : {SplitPath(Options.SourceFileName).Directory,
                                 platform::programDirectory()}) {
    if (dir.empty() || !exists(dir + name)) continue;
    name = dir + name;
    return true;
  }
  return false;
}

}  // namespace

void DirIf(const std::string&, const std::string& operands) {
  if (Pass.IfDepth >= kMaxIfDepth) {
    ReportError(142);
    return;
  }
  // Inside an inactive region the expression is not evaluated, so it gives no diagnostics, and the
  // level opens inactive.
  int32_t v = AssemblingActive() ? Evaluate(operands, false) : 0;
  OpenIfLevel(v != 0);
}

void DirIfdef(const std::string&, const std::string& operands) { IfdefCommon(operands, true); }
void DirIfndef(const std::string&, const std::string& operands) { IfdefCommon(operands, false); }

void DirElse(const std::string&, const std::string& operands) {
  NoOperand(operands);
  // ELSE flips the level once. ElseAllowed is then cleared, so a second ELSE at the same level is
  // reported as error 125.
  if (Pass.IfDepth > 0 && Pass.ElseAllowed[size_t(Pass.IfDepth)]) {
    Pass.ElseAllowed[size_t(Pass.IfDepth)] = false;
    Pass.IfActive[size_t(Pass.IfDepth)] = !Pass.IfActive[size_t(Pass.IfDepth)];
  } else {
    ReportError(125);
  }
}

void DirEndif(const std::string&, const std::string& operands) {
  NoOperand(operands);
  if (Pass.IfDepth <= 0) {
    ReportError(125, "ENDIF");
    return;
  }
  // The slot is left as it is; OpenIfLevel overwrites it when the next level opens.
  --Pass.IfDepth;
  CloseNestLevel(NestIf, "ENDIF");
}

void DirWhile(const std::string&, const std::string& operands) {
  if (Pass.WhileDepth >= kMaxWhileDepth) {
    ReportError(141);
    return;
  }
  // The body lines are consumed from the source here, not assembled. The reader replays them from
  // the record later; CollectingWhile keeps listing substitution off while they are read.
  Pass.CollectingWhile = true;
  uint32_t savedLine = Pass.ListLineNumber;
  // Filled in place: the level above the innermost one is free while the body is
  // collected (only the running levels are read meanwhile).
  WhileLevel& level = Pass.WhileRecords[size_t(Pass.WhileDepth + 1)];
  level = WhileLevel();
  level.Condition.assign(operands, 0, size_t(kMaxLine));
  level.LineNumber = Pass.ListLineNumber;
  level.FileNumber = Pass.ListFileNumber;
  int depth = 1;
  bool matched = false, tooLong = false;
  // The body is kept as listing lines; the statement of each (read for the
  // diagnostics its substitution may give) is not needed, so it is not copied out.
  std::string listing, scratch;
  while (!Run.AbortAssembly) {
    GetLineView(listing, scratch);
    if (Pass.EndOfSource || Pass.EndSeen) break;
    int nesting = LoopNesting(listing);
    // Nested WHILE/ENDW pairs are counted so that only the ENDW that brings depth back to 0 ends
    // the body.
    depth += nesting > 0 ? 1 : 0;
    if (nesting < 0 && --depth == 0) {
      matched = true;
      level.EndwLine = listing;
      break;
    }
    if (tooLong) {
      level.EndwLine = listing;
      continue;
    }
    level.Body.push_back(listing);
    // Past kMaxWhileLines the condition becomes "0", so the loop never runs. Later lines are still
    // read up to ENDW, but only the newest is kept in EndwLine.
    if (level.Body.size() > size_t(kMaxWhileLines)) {
      ReportError(139);
      level.Condition = "0";
      level.Body.pop_back();
      tooLong = true;
    }
  }
  bool pushed = false;
  if (!Run.AbortAssembly) {
    // A missing ENDW is reported only when the source ran out. After END, the level is pushed as
    // collected.
    if (!matched && Pass.EndOfSource) {
      ReportError(129, "ENDW");
    } else if (PushNesting(NestWhile)) {
      ++Pass.WhileDepth;
      pushed = true;
    }
  }
  if (!pushed) {
    level = WhileLevel();
  } else if (WhileLevel& target = Pass.WhileRecords[size_t(Pass.WhileDepth)]; &target != &level) {
    // A running loop closed while the body was read: the level moves down.
    target = std::move(level);
    level = WhileLevel();
  }
  // Reading the body advanced the listing line number, so it is set back to the WHILE line.
  Pass.ListLineNumber = savedLine;
  Pass.CollectingWhile = false;
}

void DirEndw(const std::string&, const std::string& operands) {
  NoOperand(operands);
  if (Pass.WhileDepth <= 0) {
    ReportError(125, "ENDW");
    return;
  }
  WhileLevel& level = Pass.WhileRecords[size_t(Pass.WhileDepth)];
  if (!level.Ran) {
    uint32_t endwLine = Pass.ListLineNumber;
    std::string saved = Pass.ListCodeText;
    Pass.ListCodeText.clear();
    for (size_t i = 0; i < level.Body.size(); ++i) {
      Pass.ListLineNumber = uint32_t(level.LineNumber + i + 1);
      WriteListLine(level.Body[i]);
    }
    Pass.ListLineNumber = endwLine;
    Pass.ListCodeText = saved;
  }
  // The record is cleared so the slot is free for the next WHILE collected at this depth.
  level = WhileLevel();
  --Pass.WhileDepth;
  CloseNestLevel(NestWhile, "ENDW");
}

void DirInclude(const std::string&, const std::string& operands) {
  if (Pass.IncludeDepth >= kMaxIncludeDepth) {
    ReportError(138);
    return;
  }
  std::string name = operands;
  // The delimiters are stripped only when both ends match, as "name" or <name>.
  if (name.size() >= 2 && ((name.front() == '"' && name.back() == '"') ||
                           (name.front() == '<' && name.back() == '>')))
    name = name.substr(1, name.size() - 2);
  if (HasNoExtension(name)) name += ".ASM";
  if (!FindIncludeFile(name)) {
    ReportError(105, "Include File \"" + name + "\" not found");
    return;
  }
  SourceFileEntry* entry = nullptr;
  ++Pass.SourceFileCounter;
  // Pass one registers the file. Later passes must find the entry registered then, otherwise the
  // include is reported.
  if (Run.InPassOne) {
    entry = AddSourceFile(Pass.SourceFileCounter, name);
  } else {
    entry = FindSourceFile(name);
    if (!entry) {
      ReportError(105, "Include File \"" + name + "\"");
      return;
    }
  }
  if (!OpenSourceFile(*entry, "Include File")) return;
  // Line counting restarts so the file's listing numbers begin at 1 on every pass.
  entry->LineCounter = 0;
  if (!PushNesting(NestInclude)) {
    // The nesting push failed, so the file just opened is closed again and reading stays in the
    // current source.
    CloseSourceFile(*entry);
    return;
  }
  ++Pass.IncludeDepth;
  Pass.SourceFiles[size_t(Pass.IncludeDepth)] = entry;
  // In object mode, pass one writes a file symbol here, and the reader writes the matching
  // end-of-file symbol when the file runs out.
  if (Run.InPassOne && Options.ObjectMode) WriteFileSymbol(name);
}

void DirEnd(const std::string&, const std::string& operands) {
  // EndSeen also stops the collection of a WHILE body. An open CBLOCK or WHILE is reported as an
  // error; an open IF only as a warning.
  Pass.EndSeen = true;
  NoOperand(operands);
  if (Pass.InCblock) ReportError(129, "ENDC");
  if (Pass.WhileDepth > 0) ReportError(129, "ENDW");
  if (Pass.IfDepth > 0) ReportWarning(212, "ENDIF");
}

void DirMacro(const std::string& label, const std::string& operands) {
  // The label names the macro; without one, error 135 is reported and nothing is defined.
  if (label.empty()) {
    ReportError(135);
    return;
  }
  DefineMacro(label, operands);
}

void DirEndm(const std::string&, const std::string& operands) {
  NoOperand(operands);
  // ENDM without EndmSeen is reported, and the defining state is cleared either way.
  if (!Pass.EndmSeen) ReportError(145);
  Pass.DefiningMacro = false;
  Pass.MacroBeingDefined = nullptr;
  Pass.EndmSeen = false;
}

void DirExitm(const std::string&, const std::string& operands) {
  NoOperand(operands);
  // Outside a macro expansion EXITM is reported. Otherwise the nesting is popped down to the macro
  // and its expansion ends.
  if (Pass.MacroDepth <= 0) {
    ReportError(146);
    return;
  }
  PopNesting(NestMacro);
  EndMacroExpansion();
  Pass.ExitmSeen = true;
}

void DirDefine(const std::string&, const std::string& operands) {
  // The name ends at the first blank, tab or '('. For "SQ(a) a*a" the name is "SQ", the parameters
  // are "a" and the text is "a*a".
  size_t end = operands.find_first_of(" \t(");
  std::string name = operands.substr(0, end).substr(0, kMaxName);
  std::string rest = end == std::string::npos ? "" : operands.substr(end);
  std::string parameters;
  bool hasParameters = false;
  if (!rest.empty() && rest[0] == '(') {
    hasParameters = true;
    size_t close = rest.find(')');
    // With no ')' the error is reported and everything after '(' becomes the parameters. The text
    // is then empty, so error 128 follows too.
    if (close == std::string::npos) {
      ReportError(109);
      parameters = rest.substr(1);
      rest.clear();
    } else {
      parameters = rest.substr(1, close - 1);
      rest = rest.substr(close + 1);
    }
  }
  std::string text = TrimBlanks(rest).substr(0, kMaxLine);
  // A define with parameters needs text; a plain define may have none.
  if (hasParameters && text.empty()) {
    ReportError(128);
    return;
  }
  DefineText(name, parameters, text, true, hasParameters);
}

void DirUndefine(const std::string&, const std::string& operands) {
  Run.Symbols.RecordReference(operands, 2);
  UndefineText(operands);
}

void DirEqu(const std::string& label, const std::string& operands) {
  DefineSymbolDirective(label, operands, SymConstant);
}

void DirSet(const std::string& label, const std::string& operands) {
  DefineSymbolDirective(label, operands, SymVarLabel);
}

void DirVariable(const std::string&, const std::string& operands) {
  DefineSymbolList(operands, ListKind::Variable);
}

void DirConstant(const std::string&, const std::string& operands) {
  DefineSymbolList(operands, ListKind::Constant);
}

void DirLocal(const std::string&, const std::string& operands) {
  DefineSymbolList(operands, ListKind::Local);
}

void DefineScopeList(const std::string& operands, int symbolType) {
  // Any type other than SymExtern is treated as GLOBAL.
  DefineSymbolList(operands, symbolType == SymExtern ? ListKind::Extern : ListKind::Global);
}

void DirErrorlevel(const std::string&, const std::string& operands) {
  uint8_t savedRadix = Pass.Radix;
  // The radix is 0 while the items are evaluated and is restored after the loop.
  Pass.Radix = 0;
  size_t pos = 1;
  while (pos <= operands.size()) {
    std::string item = NextField(operands, pos, ",");
    // "+n" enables and "-n" disables message n. A plain item sets the warning level, unless a
    // level was given on the command line, in which case message 308 shows that level instead.
    if (!item.empty() && (item[0] == '+' || item[0] == '-')) {
      int32_t number = Evaluate(item.substr(1), false);
      if (item[0] == '+') EnableMessage(number);
      else DisableMessage(number);
    } else if (Options.WarningLevelFromCommandLine) {
      ReportMessage(308, std::to_string(Options.StartWarningLevel));
    } else {
      int32_t level = Evaluate(item, false);
      // Only 0, 1 and 2 are accepted; any other value is reported and 0 is used.
      if (level < 0 || level > 2) {
        ReportError(124, "expected 0, 1, 2, or +|-<message number>");
        level = 0;
      }
      Pass.CurrentWarningLevel = level;
    }
  }
  if (!operands.empty() && operands.back() == ',') ReportWarning(210);
  Pass.Radix = savedRadix;
}

}  // namespace brevik
