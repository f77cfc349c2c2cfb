// The statement forms of the stimulus control language (SCL) that the workbook
// and the controller write. Every statement is one line: the indentation of its
// level (4 blanks per level, levels 0 to 9), the text, and the line end of the
// suite's text files (CR LF). The components build their processes from these
// forms so that both write the language the same way.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/TextWriter.h"

namespace scl {

inline constexpr std::string_view kLineEnd = "\r\n";
inline constexpr int kMaxLevel = 9;

// 4 x level blanks; levels outside 0..9 are taken as the nearest of them.
std::string Indent(int level);

// One line: indentation, text, line end. An empty text with level 0 is an empty line.
void SclLine(platform::TextWriter& out, int level, std::string_view text);
void SclEmptyLine(platform::TextWriter& out);

// "// " and the text.
void SclComment(platform::TextWriter& out, int level, std::string_view text);

// A process: "[label: ]process is", "begin", the body one level deeper,
// "end process[ label];" and an empty line. The simulator runs a process again
// from its top when it reaches its end; a final SclWaitForever runs it once.
// The begin and end halves are separate for processes that declare variables
// between "process is" and "begin".
void SclProcessHead(platform::TextWriter& out, int level, std::string_view label = {});
void SclProcessBegin(platform::TextWriter& out, int level);
void SclProcessEnd(platform::TextWriter& out, int level, std::string_view label = {});
void SclProcess(platform::TextWriter& out, int level, const std::function<void(int bodyLevel)>& body,
                std::string_view label = {});

// Time units of SclWaitFor, and the workbook's names for them.
inline constexpr std::string_view kUnitCycles = "ic";    // the workbook's "cyc"
inline constexpr std::string_view kUnitSeconds = "sec";  // the workbook's "h:m:s" in seconds
// The SCL unit of a workbook unit: "cyc" -> "ic", "h:m:s" -> "sec", the others as they are.
std::string_view SclUnit(std::string_view workbookUnit);

// "wait for <value> <unit>;"
void SclWaitFor(platform::TextWriter& out, int level, std::string_view value, std::string_view unit);
// "wait for <duration>;" for a time written as an expression ("clk_1_end - now()").
void SclWaitForTime(platform::TextWriter& out, int level, std::string_view duration);
// "wait;"
void SclWaitForever(platform::TextWriter& out, int level);
// "wait until <condition>;"
void SclWaitUntil(platform::TextWriter& out, int level, std::string_view condition);
// "wait until <condition> for <value> <unit>;": until the condition holds, at most that long.
void SclWaitUntilFor(platform::TextWriter& out, int level, std::string_view condition,
                     std::string_view value, std::string_view unit);
// report "<text>"; the text as SCL quotes it (DoubleQuotes) where it may hold quotes.
void SclReport(platform::TextWriter& out, int level, std::string_view text);
// A text for between double quotes: every double quote in it doubled.
std::string DoubleQuotes(std::string_view text);
// "<signal> <= <value>;"
void SclAssign(platform::TextWriter& out, int level, std::string_view signal, std::string_view value);

// Signal literals: one bit '0' / '1'; a bit field B"0101"; a whole register 16#A5#.
std::string SclBitLiteral(char bit);
std::string SclFieldLiteral(std::string_view bits);
std::string SclRegisterLiteral(std::string_view hexDigits);
// The literal of a value for a signal of the given class (0 register, 1 bit field, 2 one bit/pin).
enum class SignalClass { Register = 0, BitField = 1, Bit = 2 };
std::string SclSignalLiteral(SignalClass kind, std::string_view value);

// "variable <name><separator><type>[ := <initial>];" where separator is the
// spacing and colon that the caller's process lays out (": " by default).
void SclVariable(platform::TextWriter& out, int level, std::string_view name, std::string_view type,
                 std::string_view initial = {}, std::string_view separator = ": ");
// "<name>:= <value>;", a variable set inside a process body.
void SclSetVariable(platform::TextWriter& out, int level, std::string_view name, std::string_view value);

// "loop" or "while <condition> loop" ... "end loop;", and "exit when <condition>;".
void SclLoopBegin(platform::TextWriter& out, int level, std::string_view whileCondition = {});
void SclLoopEnd(platform::TextWriter& out, int level);
void SclExitWhen(platform::TextWriter& out, int level, std::string_view condition);
void SclLoop(platform::TextWriter& out, int level, const std::function<void(int bodyLevel)>& body,
             std::string_view whileCondition = {});

// "if <c> then", "elsif <c> then", "else", "end if;".
void SclIf(platform::TextWriter& out, int level, std::string_view condition);
void SclElsif(platform::TextWriter& out, int level, std::string_view condition);
void SclElse(platform::TextWriter& out, int level);
void SclEndIf(platform::TextWriter& out, int level);

}  // namespace scl
