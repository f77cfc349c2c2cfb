#include "stimulus/shared/Scl.h"

#include <algorithm>

namespace scl {

std::string Indent(int level) {
  return std::string(static_cast<size_t>(std::clamp(level, 0, kMaxLevel)) * 4, ' ');
}

void SclLine(std::ostream& out, int level, std::string_view text) {
  out << Indent(level) << text << kLineEnd;
}

void SclEmptyLine(std::ostream& out) { out << kLineEnd; }

void SclComment(std::ostream& out, int level, std::string_view text) {
  out << Indent(level) << "// " << text << kLineEnd;
}

void SclProcessHead(std::ostream& out, int level, std::string_view label) {
  out << Indent(level);
  if (!label.empty()) out << label << ": ";
  out << "process is" << kLineEnd;
}

void SclProcessBegin(std::ostream& out, int level) { SclLine(out, level, "begin"); }

void SclProcessEnd(std::ostream& out, int level, std::string_view label) {
  out << Indent(level) << "end process";
  if (!label.empty()) out << ' ' << label;
  out << ';' << kLineEnd << kLineEnd;
}

void SclProcess(std::ostream& out, int level, const std::function<void(int)>& body,
                std::string_view label) {
  SclProcessHead(out, level, label);
  SclProcessBegin(out, level);
  body(level + 1);
  SclProcessEnd(out, level, label);
}

std::string_view SclUnit(std::string_view workbookUnit) {
  if (workbookUnit == "cyc") return kUnitCycles;
  if (workbookUnit == "h:m:s") return kUnitSeconds;
  return workbookUnit;
}

void SclWaitFor(std::ostream& out, int level, std::string_view value, std::string_view unit) {
  out << Indent(level) << "wait for " << value << ' ' << unit << ';' << kLineEnd;
}

void SclWaitForTime(std::ostream& out, int level, std::string_view duration) {
  out << Indent(level) << "wait for " << duration << ';' << kLineEnd;
}

void SclWaitForever(std::ostream& out, int level) { SclLine(out, level, "wait;"); }

void SclWaitUntil(std::ostream& out, int level, std::string_view condition) {
  out << Indent(level) << "wait until " << condition << ';' << kLineEnd;
}

void SclWaitUntilFor(std::ostream& out, int level, std::string_view condition,
                     std::string_view value, std::string_view unit) {
  out << Indent(level) << "wait until " << condition << " for " << value << ' ' << unit << ';'
      << kLineEnd;
}

void SclReport(std::ostream& out, int level, std::string_view text) {
  out << Indent(level) << "report \"" << text << "\";" << kLineEnd;
}

std::string DoubleQuotes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    out += c;
    if (c == '"') out += '"';
  }
  return out;
}

void SclAssign(std::ostream& out, int level, std::string_view signal, std::string_view value) {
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
      return SclBitLiteral(value.empty() ? '0' : value.back());
    case SignalClass::BitField:
      return SclFieldLiteral(value);
    case SignalClass::Register:
      break;
  }
  return SclRegisterLiteral(value);
}

void SclVariable(std::ostream& out, int level, std::string_view name, std::string_view type,
                 std::string_view initial, std::string_view separator) {
  out << Indent(level) << "variable " << name << separator << type;
  if (!initial.empty()) out << " := " << initial;
  out << ';' << kLineEnd;
}

void SclSetVariable(std::ostream& out, int level, std::string_view name, std::string_view value) {
  out << Indent(level) << name << ":= " << value << ';' << kLineEnd;
}

void SclLoopBegin(std::ostream& out, int level, std::string_view whileCondition) {
  if (whileCondition.empty())
    SclLine(out, level, "loop");
  else
    out << Indent(level) << "while " << whileCondition << " loop" << kLineEnd;
}

void SclLoopEnd(std::ostream& out, int level) { SclLine(out, level, "end loop;"); }

void SclExitWhen(std::ostream& out, int level, std::string_view condition) {
  out << Indent(level) << "exit when " << condition << ';' << kLineEnd;
}

void SclLoop(std::ostream& out, int level, const std::function<void(int)>& body,
             std::string_view whileCondition) {
  SclLoopBegin(out, level, whileCondition);
  body(level + 1);
  SclLoopEnd(out, level);
}

void SclIf(std::ostream& out, int level, std::string_view condition) {
  out << Indent(level) << "if " << condition << " then" << kLineEnd;
}

void SclElsif(std::ostream& out, int level, std::string_view condition) {
  out << Indent(level) << "elsif " << condition << " then" << kLineEnd;
}

void SclElse(std::ostream& out, int level) { SclLine(out, level, "else"); }

void SclEndIf(std::ostream& out, int level) { SclLine(out, level, "end if;"); }

}  // namespace scl
