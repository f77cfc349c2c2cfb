/*
 * Turns one fired grid row into SCL text: a process that drives a pin, one that injects a direct
 * message into a register, or one that feeds the next packet of a packet file. Each process ends
 * in an endless wait, so it runs once per firing. RowProcess picks the writer from the row code,
 * and AsyncTestbench wraps the result in a testbench for the lower-cased device name. The two
 * message writers share module-level counters that give every packet variable a distinct name.
 */
#include "stimulus/controller/AsyncStimulus.h"

#include "platform/Text.h"
#include "platform/TextWriter.h"
#include "stimulus/controller/ControllerScl.h"
#include "stimulus/controller/ControllerTexts.h"
#include "stimulus/controller/PacketFile.h"

namespace ravelin {

namespace {

// Pre-incremented before use, so the first name ends in 1; never reset, so two firings at the same
// register always get different variable names.
unsigned gDirectCounter = 0;
unsigned gFileCounter = 0;

// Empty lines, comments and the simulator's own packet-file statements part packets.
bool IsSeparator(const std::string& line) {
  // rfind(x, 0) == 0 is a prefix test: "wait 10" separates, but a line that only starts with
  // "wait" and has no following space does not.
  return line.empty() || line.rfind("//", 0) == 0 || line.rfind("wait ", 0) == 0 ||
         line.rfind("rand ", 0) == 0;
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

}  // namespace

void WritePinActionProcess(std::string& text, const RowCells& row) {
  const std::string& n = row.name;
  const std::string comment = DoubleQuotes(row.comment);
  platform::TextWriter o;
  scl::SclProcessHead(o, 0);
  scl::SclProcessBegin(o, 0);
  if (!comment.empty()) scl::SclReport(o, 0, "Asynchronous Stimulus " + n + ": " + comment + " fired.");
  else scl::SclReport(o, 0, "Asynchronous Stimulus " + row.action + " " + n + " fired.");
  // The pulse acts only when the pin already holds `from`: it sets `to`, waits Width in Units,
  // then restores `from`; Pulse High on a pin at '1' writes only the report.
  auto pulse = [&](char from, char to) {
    scl::SclIf(o, 0, n + " == " + scl::SclBitLiteral(from));
    scl::SclAssign(o, 0, n, scl::SclBitLiteral(to));
    scl::SclWaitFor(o, 0, row.width, scl::SclUnit(row.units));
    scl::SclAssign(o, 0, n, scl::SclBitLiteral(from));
    scl::SclEndIf(o, 0);
  };
  // An action matching none of these writes no assignment, only the report and the wait.
  if (row.action == kSetLow) scl::SclAssign(o, 0, n, scl::SclBitLiteral('0'));
  else if (row.action == kSetHigh) scl::SclAssign(o, 0, n, scl::SclBitLiteral('1'));
  else if (row.action == kToggle) scl::SclAssign(o, 0, n, "not " + n);
  else if (row.action == kPulseHigh) pulse('0', '1');
  else if (row.action == kPulseLow) pulse('1', '0');
  // Without the endless wait the process would loop and fire again.
  scl::SclWaitForever(o, 0);
  scl::SclLine(o, 0, "end process;");  // the testbench ends right after it
  text += o.text();
}

void WriteDirectMessageProcess(std::string& text, const std::string& reg, const std::string& rawMessage) {
  // The placeholder is compared as shown: doubling its quotes would let it through.
  if (rawMessage.empty() || rawMessage == kDirectPlaceholder) return;
  const std::string message = DoubleQuotes(rawMessage);
  // For register "PORTA" the first direct firing gives "packet_PORTA_async__md_1"; the two
  // literals produce the double underscore.
  const std::string v = "packet_" + reg + "_async_" + "_md_" + std::to_string(++gDirectCounter);
  platform::TextWriter o;
  scl::SclProcessHead(o, 0);
  scl::SclVariable(o, 0, v, "string", Quoted(message), " : ");
  scl::SclProcessBegin(o, 0);
  scl::SclLine(o, 0, "packetin(" + v + ", " + reg + ", false); // new packet");
  scl::SclReport(o, 0, "Asynchronous Stimulus to " + reg + " fired : " + message);
  scl::SclWaitForever(o, 0);
  scl::SclProcessEnd(o, 0);
  text += o.text();
}

void WriteFileMessageProcess(std::string& text, const std::string& reg, PacketFile* file,
                             const std::string& comment) {
  if (!file) return;
  // The "_mf_" tag keeps file names apart from direct-message names even when both counters hold
  // the same value.
  const std::string v = "packet_" + reg + "_async_" + "_mf_" + std::to_string(++gFileCounter);
  platform::TextWriter o;
  scl::SclProcessHead(o, 0);
  scl::SclVariable(o, 0, v, "string", {}, " : ");
  scl::SclProcessBegin(o, 0);
  std::string sent;
  // Every line gets its own assignment and packetin; the first passes false to start a packet and
  // later lines pass true to append; `sent` gathers the quoted lines, space-separated, for the
  // report.
  auto packetLine = [&](const std::string& line, bool append) {
    const std::string l = DoubleQuotes(line);
    scl::SclLine(o, 0, v + " := " + Quoted(l) + ";");
    scl::SclLine(o, 0, "packetin(" + v + ", " + reg + (append ? ", true); // append packet" : ", false); // new packet"));
    sent += l + " ";
  };
  std::string line;
  // Leading separators are skipped; at end of file the file is rewound, so this firing sends
  // nothing and the next one starts again from the top.
  for (;;) {  // the first line of the packet
    if (!file->readLine(line)) {
      file->rewind();
      break;
    }
    if (IsSeparator(line)) continue;
    packetLine(line, false);
    break;
  }
  // The separator that ends the packet is consumed here, so the next firing starts just after it.
  for (;;) {  // the rest of the packet, up to a separator
    if (!file->readLine(line)) {
      file->rewind();
      break;
    }
    if (IsSeparator(line)) break;
    packetLine(line, true);
  }
  // Only the text is dropped; the read position stays, and the next readLine reloads the file and
  // continues from there.
  file->release();
  const std::string c = DoubleQuotes(comment);
  // The row's comment, when present, replaces the list of sent lines in the report.
  scl::SclReport(o, 0, "Asynchronous Stimulus to " + reg + " fired : " + (c.empty() ? sent : c));
  scl::SclWaitForever(o, 0);
  scl::SclProcessEnd(o, 0);
  text += o.text();
}

std::string AsyncTestbench(const std::string& deviceName, const std::string& process) {
  const std::string device = platform::lowerCase(deviceName);
  std::string text;
  SclLine(text, "testbench for " + Quoted(device) + " is");
  SclLine(text, "begin");
  text += process;
  SclLine(text, "end testbench;");
  return text;
}

std::string RowProcess(const RowCells& row, int code, PacketFile* file) {
  std::string text;
  // 102 selects the direct writer and 101 the file writer; any other code, 0 included, writes a
  // pin action.
  if (code == RowCodeDirectMessage) WriteDirectMessageProcess(text, row.name, row.comment);
  else if (code == RowCodeFileMessage) WriteFileMessageProcess(text, row.name, file, row.comment);
  else WritePinActionProcess(text, row);
  return text;
}

}  // namespace ravelin
