/*
 * Writes SCL statements as text lines to a TextWriter, each function emitting one statement or one
 * half of a block at a given indentation level. Block helpers such as SclProcess and SclLoop write
 * the opening line, call the body with level + 1 and write the closing line, so nesting comes from
 * levels alone. Literal helpers return strings instead of writing, for use as values in SclAssign
 * and similar calls.
 */
#include "stimulus/shared/Scl.h"

#include <algorithm>

namespace scl {

std::string Indent(int level) {
  // Clamping keeps the width between 0 and 36 blanks: level 12 gives 36, and level -1 gives none.
  return std::string(static_cast<size_t>(std::clamp(level, 0, kMaxLevel)) * 4, ' ');
}

void SclLine(platform::TextWriter& out, int level, std::string_view text) {
  out << Indent(level) << text << kLineEnd;
}

void SclEmptyLine(platform::TextWriter& out) { out << kLineEnd; }

void SclComment(platform::TextWriter& out, int level, std::string_view text) {
  out << Indent(level) << "// " << text << kLineEnd;
}

void SclProcessHead(platform::TextWriter& out, int level, std::string_view label) {
  out << Indent(level);
  // An empty label writes no "label: " prefix, and SclProcessEnd omits it the same way, so both
  // ends of a process match.
  if (!label.empty()) out << label << ": ";
  out << "process is" << kLineEnd;
}

void SclProcessBegin(platform::TextWriter& out, int level) { SclLine(out, level, "begin"); }

void SclProcessEnd(platform::TextWriter& out, int level, std::string_view label) {
  out << Indent(level) << "end process";
  if (!label.empty()) out << ' ' << label;
  // The second line end leaves an empty line after each process.
  out << ';' << kLineEnd << kLineEnd;
}

void SclProcess(platform::TextWriter& out, int level, const std::function<void(int)>& body,
                std::string_view label) {
  SclProcessHead(out, level, label);
  SclProcessBegin(out, level);
  // The body gets its own level so that statements written inside it nest one step deeper, and
  // nested blocks pass level + 1 on again.
  body(level + 1);
  SclProcessEnd(out, level, label);
}

std::string_view SclUnit(std::string_view workbookUnit) {
  if (workbookUnit == "cyc") return kUnitCycles;
  if (workbookUnit == "h:m:s") return kUnitSeconds;
  return workbookUnit;
}

void SclWaitFor(platform::TextWriter& out, int level, std::string_view value, std::string_view unit) {
  out << Indent(level) << "wait for " << value << ' ' << unit << ';' << kLineEnd;
}

void SclWaitForTime(platform::TextWriter& out, int level, std::string_view duration) {
  out << Indent(level) << "wait for " << duration << ';' << kLineEnd;
}

void SclWaitForever(platform::TextWriter& out, int level) { SclLine(out, level, "wait;"); }

void SclWaitUntil(platform::TextWriter& out, int level, std::string_view condition) {
  out << Indent(level) << "wait until " << condition << ';' << kLineEnd;
}

void SclWaitUntilFor(platform::TextWriter& out, int level, std::string_view condition,
                     std::string_view value, std::string_view unit) {
  out << Indent(level) << "wait until " << condition << " for " << value << ' ' << unit << ';'
      << kLineEnd;
}

void SclReport(platform::TextWriter& out, int level, std::string_view text) {
  out << Indent(level) << "report \"" << text << "\";" << kLineEnd;
}

std::string DoubleQuotes(std::string_view text) {
  std::string out;
  // Reserving the input size is only a lower bound, since each quote adds one more character: say
  // "hi" becomes say ""hi"".
  out.reserve(text.size());
  for (char c : text) {
    out += c;
    if (c == '"') out += '"';
  }
  return out;
}

void SclAssign(platform::TextWriter& out, int level, std::string_view signal, std::string_view value) {
  out << Indent(level) << signal << " <= " << value << ';' << kLineEnd;
}

std::string SclBitLiteral(char bit) { return std::string("'") + bit + "'"; }

std::string SclFieldLiteral(std::string_view bits) {
  return "B\"" + std::string(bits) + "\"";
}

std::string SclRegisterLiteral(std::string_view hexDigits) {
  return "16#" + std::string(hexDigits) + "#";
}

std::string SclSignalLiteral(SignalClass kind, std::string_view value) {
  switch (kind) {
    case SignalClass::Bit:
      // A bit takes only the last character of the value, so "01" gives '1', and an empty value
      // gives '0'.
      return SclBitLiteral(value.empty() ? '0' : value.back());
    case SignalClass::BitField:
      return SclFieldLiteral(value);
    case SignalClass::Register:
      // Register leaves the switch so that it, and any value outside the enum, ends in the
      // register literal.
      break;
  }
  return SclRegisterLiteral(value);
}

void SclVariable(platform::TextWriter& out, int level, std::string_view name, std::string_view type,
                 std::string_view initial, std::string_view separator) {
  out << Indent(level) << "variable " << name << separator << type;
  // An empty initial value writes no ":=" part.
  if (!initial.empty()) out << " := " << initial;
  out << ';' << kLineEnd;
}

void SclSetVariable(platform::TextWriter& out, int level, std::string_view name, std::string_view value) {
  out << Indent(level) << name << ":= " << value << ';' << kLineEnd;
}

void SclLoopBegin(platform::TextWriter& out, int level, std::string_view whileCondition) {
  // An empty condition writes a plain "loop", which is left through an SclExitWhen in its body.
  if (whileCondition.empty())
    SclLine(out, level, "loop");
  else
    out << Indent(level) << "while " << whileCondition << " loop" << kLineEnd;
}

void SclLoopEnd(platform::TextWriter& out, int level) { SclLine(out, level, "end loop;"); }

void SclExitWhen(platform::TextWriter& out, int level, std::string_view condition) {
  out << Indent(level) << "exit when " << condition << ';' << kLineEnd;
}

void SclLoop(platform::TextWriter& out, int level, const std::function<void(int)>& body,
             std::string_view whileCondition) {
  SclLoopBegin(out, level, whileCondition);
  body(level + 1);
  SclLoopEnd(out, level);
}

void SclIf(platform::TextWriter& out, int level, std::string_view condition) {
  // SclIf, SclElsif and SclElse write only their opening lines. The caller writes the branch
  // bodies at a deeper level and closes with SclEndIf.
  out << Indent(level) << "if " << condition << " then" << kLineEnd;
}

void SclElsif(platform::TextWriter& out, int level, std::string_view condition) {
  out << Indent(level) << "elsif " << condition << " then" << kLineEnd;
}

void SclElse(platform::TextWriter& out, int level) { SclLine(out, level, "else"); }

void SclEndIf(platform::TextWriter& out, int level) { SclLine(out, level, "end if;"); }

}  // namespace scl
