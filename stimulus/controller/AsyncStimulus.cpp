#include "stimulus/controller/AsyncStimulus.h"

#include <cctype>

#include "stimulus/controller/ControllerScl.h"
#include "stimulus/controller/ControllerTexts.h"
#include "stimulus/controller/PacketFile.h"

namespace ravelin {

namespace {

unsigned gDirectCounter = 0;
unsigned gFileCounter = 0;

// Empty lines, comments and the simulator's own packet-file statements part packets.
bool IsSeparator(const std::string& line) {
  return line.empty() || line.rfind("//", 0) == 0 || line.rfind("wait ", 0) == 0 ||
         line.rfind("rand ", 0) == 0;
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

}  // namespace

std::string DoubleQuotes(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    out += c;
    if (c == '"') out += '"';
  }
  return out;
}

void WritePinActionProcess(std::string& text, const RowCells& row) {
  const std::string& n = row.name;
  const std::string comment = DoubleQuotes(row.comment);
  SclLine(text, "process is");
  SclLine(text, "begin");
  if (!comment.empty())
    SclLine(text, "report \"Asynchronous Stimulus " + n + ": " + comment + " fired.\";");
  else
    SclLine(text, "report \"Asynchronous Stimulus " + row.action + " " + n + " fired.\";");
  auto pulse = [&](const char* from, const char* to) {
    const std::string unit = row.units == "cyc" ? "ic" : row.units;
    SclLine(text, "if " + n + " == '" + from + "' then");
    SclLine(text, n + " <= '" + to + "';");
    SclLine(text, "wait for " + row.width + " " + unit + ";");
    SclLine(text, n + " <= '" + from + "';");
    SclLine(text, "end if;");
  };
  if (row.action == kSetLow) SclLine(text, n + " <= '0';");
  else if (row.action == kSetHigh) SclLine(text, n + " <= '1';");
  else if (row.action == kToggle) SclLine(text, n + " <= not " + n + ";");
  else if (row.action == kPulseHigh) pulse("0", "1");
  else if (row.action == kPulseLow) pulse("1", "0");
  SclLine(text, "wait;");
  SclLine(text, "end process;");
}

void WriteDirectMessageProcess(std::string& text, const std::string& reg, const std::string& rawMessage) {
  // The placeholder is compared as shown: doubling its quotes would let it through.
  if (rawMessage.empty() || rawMessage == kDirectPlaceholder) return;
  const std::string message = DoubleQuotes(rawMessage);
  const std::string v = "packet_" + reg + "_async_" + "_md_" + std::to_string(++gDirectCounter);
  SclLine(text, "process is");
  SclLine(text, "variable " + v + " : string := " + Quoted(message) + ";");
  SclLine(text, "begin");
  SclLine(text, "packetin(" + v + ", " + reg + ", false); // new packet");
  SclLine(text, "report \"Asynchronous Stimulus to " + reg + " fired : " + message + "\";");
  SclLine(text, "wait;");
  SclLine(text, "end process;");
  SclLine(text, "");
}

void WriteFileMessageProcess(std::string& text, const std::string& reg, PacketFile* file,
                             const std::string& comment) {
  if (!file) return;
  const std::string v = "packet_" + reg + "_async_" + "_mf_" + std::to_string(++gFileCounter);
  SclLine(text, "process is");
  SclLine(text, "variable " + v + " : string;");
  SclLine(text, "begin");
  std::string sent;
  std::string line;
  for (;;) {  // the first line of the packet
    if (!file->readLine(line)) {
      file->rewind();
      break;
    }
    if (IsSeparator(line)) continue;
    const std::string l = DoubleQuotes(line);
    SclLine(text, v + " := " + Quoted(l) + ";");
    SclLine(text, "packetin(" + v + ", " + reg + ", false); // new packet");
    sent += l + " ";
    break;
  }
  for (;;) {  // the rest of the packet, up to a separator
    if (!file->readLine(line)) {
      file->rewind();
      break;
    }
    if (IsSeparator(line)) break;
    const std::string l = DoubleQuotes(line);
    SclLine(text, v + " := " + Quoted(l) + ";");
    SclLine(text, "packetin(" + v + ", " + reg + ", true); // append packet");
    sent += l + " ";
  }
  const std::string c = DoubleQuotes(comment);
  SclLine(text, "report \"Asynchronous Stimulus to " + reg + " fired : " + (c.empty() ? sent : c) + "\";");
  SclLine(text, "wait;");
  SclLine(text, "end process;");
  SclLine(text, "");
}

std::string AsyncTestbench(const std::string& deviceName, const std::string& process) {
  std::string device = deviceName;
  for (char& c : device) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::string text;
  SclLine(text, "testbench for " + Quoted(device) + " is");
  SclLine(text, "begin");
  text += process;
  SclLine(text, "end testbench;");
  return text;
}

std::string RowProcess(const RowCells& row, int code, PacketFile* file) {
  std::string text;
  if (code == RowCodeDirectMessage) WriteDirectMessageProcess(text, row.name, row.comment);
  else if (code == RowCodeFileMessage) WriteFileMessageProcess(text, row.name, file, row.comment);
  else WritePinActionProcess(text, row);
  return text;
}

}  // namespace ravelin
