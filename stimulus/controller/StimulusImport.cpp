/*
 * Converts the older stimulus files (.sti, .ssti, .psti, .fsti) and merges other SCL files into
 * one SCL file. Each converter builds process blocks as text and passes them to WriteMergedScl. On
 * the first block, that call opens the sink: either a new file with a preamble, or the attached
 * file with its end cut off and its old content kept. Each later block is written as it comes, and
 * a final call appends "end testbench;" and commits. Asynchronous .psti entries bypass the file
 * and become grid rows through the import context, which also supplies the device name, the
 * attached path, replace confirmations and messages. The sink fields are reset before each import;
 * once a write fails, every later write is refused.
 */
#include "stimulus/controller/StimulusImport.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Clock.h"
#include "platform/OutputFile.h"
#include "platform/Path.h"
#include "platform/RunFiles.h"
#include "platform/Text.h"
#include "platform/com/TaskMemory.h"
#include "stimulus/controller/ControllerScl.h"
#include "stimulus/controller/ControllerTexts.h"
#include "stimulus/shared/ModuleVersion.h"
#include "stimulus/shared/StimFileKinds.h"
#include "stimulus/shared/TextLines.h"

namespace ravelin {

using oldstim::ExtensionAt;
using platform::ui::BoxIcon;

namespace {

// Any step other than kStepWrite closes the sink.
constexpr int kStepWrite = 2;
constexpr int kStepClose = 0;
constexpr const char* kEndTestbench = "end testbench;";

// Only the first "%s" is replaced, and a format without one comes back as it is.
std::string Format(const char* format, const std::string& value) {
  std::string out = format;
  const auto at = out.find("%s");
  if (at != std::string::npos) out.replace(at, 2, value);
  return out;
}

// Example: "after %d records." with 100 gives "after 100 records.".
std::string Format(const char* format, size_t value) {
  std::string out = format;
  const auto at = out.find("%d");
  if (at != std::string::npos) out.replace(at, 2, std::to_string(value));
  return out;
}

// The blanks of the C locale, which separate a line's words.
bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The blank-separated words of `line` into `words` (emptied first; a reader
// keeps one for all its lines).
void Words(std::string_view line, std::vector<std::string_view>& words) {
  // The words are views into `line`, valid only while its text is. Example: "  a\tbc " gives "a"
  // and "bc".
  words.clear();
  size_t i = 0;
  for (;;) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    if (i == line.size()) return;
    const size_t start = i;
    while (i < line.size() && !IsBlank(line[i])) ++i;
    words.push_back(line.substr(start, i - start));
  }
}

// Empty fields are kept and the result always has at least one field. Example: "a;;b;" gives "a",
// "", "b", "".
std::vector<std::string> SplitAt(const std::string& line, char sep) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (;;) {
    const size_t at = line.find(sep, start);
    fields.push_back(line.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) break;
    start = at + 1;
  }
  return fields;
}

// A 32-bit number the way the C library reads it (saturating).
uint32_t Number(const std::string& text, int base) {
  // Text that does not parse gives 0. Values above 32 bits saturate, so "1FFFFFFFF" in base 16
  // gives 0xFFFFFFFF.
  const unsigned long long v = std::strtoull(text.c_str(), nullptr, base);
  return v > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(v);
}

// A decimal number the way the C library reads it (leading blanks, a sign,
// digits up to the first other character), held to 32 bits.
long Integer(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long magnitude = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    magnitude = std::min(magnitude * 10 + (text[i] - '0'), 1LL << 32);
  return static_cast<long>(std::clamp<long long>(negative ? -magnitude : magnitude, -2147483647LL - 1, 2147483647LL));
}

std::string Trimmed(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r\n");
  // An all-blank line gives an empty string.
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

}  // namespace

StimulusImporter::StimulusImporter(ImportContext& context) : fContext(context) {}

std::string StimulusImporter::FailureText(const char* format, const std::string& path) const {
  const std::string text = Format(format, path);
  // The sink's error, when one was recorded, is appended after ": ".
  return fSinkError.empty() ? text : text + ": " + fSinkError;
}
StimulusImporter::~StimulusImporter() = default;

void StimulusImporter::Warn(const std::string& text, BoxIcon icon, bool withOwner) {
  fContext.ImportMessage(text, icon, withOwner);
}

bool StimulusImporter::Read(const std::string& path, std::string& text, const char* failureFormat) {
  const std::string native = platform::resolveExisting(platform::toNativePath(path));
  // The path is made native and resolved to an existing file before reading. A failure is reported
  // with the path as it was given.
  if (!platform::readTextFile(native, text, {path})) {
    Warn(Format(failureFormat, path));
    return false;
  }
  return true;
}

bool StimulusImporter::ConvertOldStimulus(const std::string& path) {
  // A file of no old kind returns false without a message. The part before the extension names the
  // new .scl file. The sink state is reset so that a failure from an earlier import does not block
  // this one.
  const OldStimulusKind kind = OldStimulusKindOf(path);
  if (kind == OldStimulusKind::None) return false;
  const size_t dot = ExtensionAt(path);
  const std::string source = path.substr(0, dot);
  const std::string ext = path.substr(dot);
  fSink.reset();
  fSinkFailed = false;
  fSinkRefused = false;
  fSinkError.clear();
  switch (kind) {
    case OldStimulusKind::Sti: return ConvertSti(source, ext);
    case OldStimulusKind::Ssti: return ConvertSsti(source, ext);
    case OldStimulusKind::Psti: return ConvertPsti(source, ext);
    case OldStimulusKind::Fsti: return ConvertFsti(source, ext);
    case OldStimulusKind::None: break;
  }
  return false;
}

// --- the sink --------------------------------------------------------------------

std::string StimulusImporter::Preamble(const std::string& newPath, const std::string& ext) {
  // The preamble opens the testbench without closing it; CloseSink writes the matching end. The
  // device name is lower-cased, the same form MergeSclFile compares against. The timestamp is
  // month/day/year.
  std::string t;
  SclLine(t, "//  " + newPath);
  if (IsSclFile(newPath))
    SclLine(t, "//  Converted Stimulus file from " + newPath.substr(0, ExtensionAt(newPath)) + ext);
  SclLine(t, "//  Generated by Stimulus Control dialog ver. " + ModuleVersionText(kModuleFileName));
  const std::tm tm = platform::localTime(platform::now());
  char when[64];
  std::snprintf(when, sizeof when, "%d/%d/%d  %02d:%02d:%02d", tm.tm_mon + 1, tm.tm_mday, tm.tm_year + 1900,
                tm.tm_hour, tm.tm_min, tm.tm_sec);
  SclLine(t, std::string("//  ") + when);
  SclLine(t, "");
  const std::string device = platform::lowerCase(fContext.DeviceName());
  SclLine(t, "configuration for \"" + device + "\" is");
  SclLine(t, "end configuration;");
  SclLine(t, "");
  SclLine(t, "testbench for \"" + device + "\" is");
  SclLine(t, "begin");
  return t;
}

bool StimulusImporter::OpenSink(const std::string& source, const std::string& ext) {
  auto out = std::make_unique<platform::OutputFile>();
  const std::string attached = fContext.AttachedSclPath();
  std::string head;
  // With no attached file the conversion goes to the source's name with ".scl"; otherwise it goes
  // into the attached file.
  const std::string target = attached.empty() ? source + ".scl" : attached;
  fSinkFile = target;
  // The file converted, read already, never takes the place of its
  // conversion: the run's list refuses a link, or an attached file, that
  // would make them one.
  auto opened = [&](const std::string& native) {
    if (out->open(native, stimkinds::kScl, target)) return true;
    fSinkError = out->error();
    fSinkRefused = out->failedStep() == platform::OutputFile::Step::clash;
    return false;
  };
  if (attached.empty()) {
    const std::string native = platform::toNativePath(target);
    // A target the run's file list refuses is rejected before anything is read or written, and it
    // marks the failure as refused.
    const std::string clash = platform::runFiles().clashOf(native, target, stimkinds::kScl);
    if (!clash.empty()) {
      fSinkError = clash;
      fSinkRefused = true;
      return false;
    }
    // An existing file is replaced only when the user (or the batch caller) says so.
    if (platform::fileExists(native) && !fContext.ConfirmReplace(target)) return false;
    head = Preamble(target, ext);
    if (!opened(native)) return false;
  } else {
    std::string old;
    const std::string native = platform::resolveExisting(platform::toNativePath(target));
    // Merged into: what it held is written back under the same kind.
    if (!platform::readTextFile(native, old, {target, stimkinds::kScl})) return false;
    const size_t end = old.find(kEndTestbench);
    if (end != std::string::npos) old.resize(end);
    head = old;
    head.append(scl::kLineEnd);
    SclLine(head, "//Merged data from " + source);
    if (!opened(native)) return false;
  }
  // A failed write of the head records the error and leaves no sink open.
  if (!out->write(head)) return fSinkError = out->error(), false;
  fSink = std::move(out);
  // A newly created file becomes the attached file, so later imports merge into it.
  if (attached.empty()) fContext.SetAttachedSclPath(target);
  return true;
}

bool StimulusImporter::CloseSink() {
  // With no sink the result depends only on whether an earlier write failed. This covers a close
  // with nothing written.
  if (!fSink) return !fSinkFailed;
  // The sink is moved out so that it is gone whether the end and commit succeed or not.
  std::unique_ptr<platform::OutputFile> out = std::move(fSink);
  std::string end;
  SclLine(end, kEndTestbench);
  if (out->write(end) && out->commit()) return true;
  fSinkError = out->error();
  return false;
}

bool StimulusImporter::WriteMergedScl(const std::string& source, const std::string& ext,
                                      const std::string& text, int step) {
  // After one failure every later block and the close are refused without retrying the open.
  if (fSinkFailed) return false;
  if (!fSink && !OpenSink(source, ext)) {
    fSinkFailed = true;
    return false;
  }
  if (step == kStepWrite) {
    if (fSink->write(text)) return true;
    fSinkError = fSink->error();
    fSink.reset();  // the temporary file goes; the old file stays as it was
    fSinkFailed = true;
    return false;
  }
  return CloseSink();
}

// --- .sti: a table of pin values by cycle ------------------------------------------

bool StimulusImporter::ConvertSti(const std::string& source, const std::string& ext) {
  const std::string path = source + ext;
  std::string data;
  if (!Read(path, data, "Error opening file %s for import.")) return false;
  TextLineReader in(data);
  std::string_view line;
  if (!in.next(line)) return false;
  std::vector<std::string_view> header;
  Words(line, header);
  // The header's first word must be "cycle" in any case. Its following words up to one holding ';'
  // name the columns, at most kMaxColumns of them.
  if (header.empty() || platform::lowerCase(std::string(header[0])) != "cycle") return false;
  std::vector<std::string_view> columns;
  bool truncated = false;
  for (size_t i = 1; i < header.size() && header[i].find(';') == std::string::npos; ++i) {
    if (columns.size() == kMaxColumns) {
      truncated = true;
      break;
    }
    columns.push_back(header[i]);
  }
  bool anyValue = false, sent = false, ok = true;
  std::vector<std::string_view> words;
  while (in.next(line)) {
    // The comment keeps its ';', so "; x" is written as "//; x".
    const size_t semi = line.find(';');
    const std::string_view comment = semi == std::string_view::npos ? std::string_view() : line.substr(semi);
    // Values are counted before the comment, so that its words cannot stand in for them.
    Words(line.substr(0, semi), words);
    // A line with only blanks is skipped. A line with only a comment has too few words, and counts
    // as corrupted.
    if (words.empty() && comment.empty()) continue;
    if (words.size() < columns.size() + 1) {
      Warn("Corrupted stimulus file: missing column(s) for a line.");
      ok = false;
      break;
    }
    // A file whose header names no columns returns false, even though its processes were written.
    anyValue = anyValue || !columns.empty();
    const long c = Integer(words[0]);
    std::string p;
    SclLine(p, "\tprocess is");
    SclLine(p, "\tbegin");
    // The file's cycles start at 1. Example: "cycle P1 P2" followed by "5 1 0" gives "wait for 4
    // ic;" and then P1 <= '1' and P2 <= '0'. A cycle of 0 or below waits 0.
    p.append("\t\twait for ").append(std::to_string(c > 1 ? c - 1 : 0)).append(" ic;");
    if (!comment.empty()) p.append("//").append(comment);
    SclLine(p, {});
    for (size_t i = 0; i < columns.size(); ++i) {
      p.append("\t\t").append(columns[i]).append(" <= '").append(words[i + 1]);
      SclLine(p, "';");
    }
    SclLine(p, "\t\twait;");
    SclLine(p, "\tend process;");
    if (!WriteMergedScl(source, ext, p, kStepWrite)) return false;
    sent = true;
  }
  // A conversion that stopped on a corrupted line still closes what it wrote.
  if (sent && !WriteMergedScl(source, ext, {}, kStepClose)) return false;
  if (truncated) Warn(Format("Read truncated to Maximum allowable columns (%d)", kMaxColumns));
  return ok && anyValue;
}

// --- .ssti: pin values and register injections -------------------------------------

namespace {

struct SstiRegister {
  std::string name, file;
  // The name is upper-cased and the file and address are taken as read.
  uint32_t address;
};
struct SstiPin {
  std::string pin;
  // The cycle is stored already less one, as a wait from the start.
  long value, cycle;
};
struct SstiEntries {
  std::vector<SstiRegister> registers;
  std::vector<SstiPin> pins;
  bool malformed = false;
};

// One line "count;PC|Cycles;moment;x;name;value;..." with `count` name and
// value pairs; "*_*" as the moment is a line to skip.
void ReadSstiLine(const std::string& line, SstiEntries& entries) {
  // Example: "2;Cycles;10;x;Pin:A;1;B;0" gives pins A=1 and B=0 at cycle 9. "1;PC;0x20;x;r;f.hex"
  // gives register R fed from f.hex at address 32.
  const std::vector<std::string> f = SplitAt(line, ';');
  if (f.size() < 3 || (f[1] != "PC" && f[1] != "Cycles")) {
    entries.malformed = true;
    return;
  }
  if (f[2] == "*_*") return;
  if (f.size() < 4) {
    entries.malformed = true;
    return;
  }
  const long n = Integer(f[0]);
  const std::string& kind = f[1];
  const size_t pairs = n > 0 ? static_cast<size_t>(n) : 0;
  // Four leading fields come before the pairs. A count of 0 or below reads no pairs.
  if ((f.size() - 4) / 2 < pairs) {  // a missing pair member
    entries.malformed = true;
    return;
  }
  for (size_t i = 0; i < pairs; ++i) {
    const std::string& a = f[4 + 2 * i];
    const std::string& b = f[5 + 2 * i];
    if (kind == "PC") {
      // A moment holding "0x" anywhere is read in base 16; any other is read in base 10.
      const bool hex = f[2].find("0x") != std::string::npos || f[2].find("0X") != std::string::npos;
      entries.registers.push_back({platform::upperCase(a), b, Number(f[2], hex ? 16 : 10)});
    } else {
      // Only a literal "Pin:" goes: a pin named PB0 keeps its name.
      const std::string pin = a.rfind("Pin:", 0) == 0 ? a.substr(4) : a;
      const long k = Integer(f[2]);
      entries.pins.push_back({pin, Integer(b), k > 1 ? k - 1 : 0});
    }
  }
}

SstiEntries ReadSsti(std::string_view data) {
  SstiEntries entries;
  TextLineReader in(data);
  std::string line;
  while (in.next(line)) {
    // Every line is still read, but one empty line makes the whole file rejected.
    if (line.empty()) entries.malformed = true;
    else ReadSstiLine(line, entries);
  }
  return entries;
}

// A register injection: the register fed from its file when the run starts.
std::string SstiRegisterProcess(const SstiRegister& r) {
  std::string p;
  SclLine(p, "//Stimulus File");
  SclLine(p, "\tprocess is");
  SclLine(p, "\tbegin");
  // The address is written in decimal, whatever base it was read in.
  SclLine(p, "\t\ttriggerin(\"" + r.file + "\",hex_mode," + r.name + "," + std::to_string(r.address) + ",true);");
  SclLine(p, "\t\twait;");
  SclLine(p, "\tend process;");
  return p;
}

// The pins set at one cycle, the file's later entries first.
std::string SstiPinProcess(long cycle, const std::vector<const SstiPin*>& pins) {
  std::string p;
  SclLine(p, "\tprocess is");
  SclLine(p, "\tbegin");
  SclLine(p, "\t\twait for " + std::to_string(cycle) + " ic;");
  for (const SstiPin* e : pins) SclLine(p, "\t\t" + e->pin + " <= '" + std::to_string(e->value) + "';");
  SclLine(p, "\t\twait;");
  SclLine(p, "\tend process;");
  return p;
}

// The pin entries by cycle in rising order, each cycle's the file's later
// entries first; at most `limit` cycles (the first ones of the file):
// `truncated` tells that some were left out.
std::map<long, std::vector<const SstiPin*>> SstiCycles(const std::vector<SstiPin>& pins, size_t limit,
                                                       bool& truncated) {
  std::map<long, std::vector<const SstiPin*>> cycles;
  truncated = false;
  for (const SstiPin& e : pins) {
    // The first pass collects the distinct cycles in file order until `limit`; entries of later
    // cycles are dropped. Example: limit 2 and cycles 5, 3, 5, 8 keep 3 and 5, and set
    // `truncated`.
    if (cycles.count(e.cycle)) continue;
    if (cycles.size() == limit) {
      truncated = true;
      break;
    }
    cycles[e.cycle];
  }
  // The second pass walks backward, so each cycle lists the file's later entries first. In the
  // example, cycle 5 lists the third entry before the first.
  for (auto e = pins.rbegin(); e != pins.rend(); ++e)
    if (auto at = cycles.find(e->cycle); at != cycles.end()) at->second.push_back(&*e);
  return cycles;
}

}  // namespace

bool StimulusImporter::ConvertSsti(const std::string& source, const std::string& ext) {
  std::string data;
  if (!Read(source + ext, data, "Error openeing file %s for import.")) return false;
  const SstiEntries entries = ReadSsti(data);
  // A malformed file is rejected whole, before the sink is opened.
  if (entries.malformed) {
    Warn("Bad Pin/Register based File Format", BoxIcon::Error, false);
    return false;
  }
  bool sent = false;
  // Register injections are written first, then one pin process per cycle in rising order.
  for (const SstiRegister& r : entries.registers) {
    if (!WriteMergedScl(source, ext, SstiRegisterProcess(r), kStepWrite)) return false;
    sent = true;
  }
  bool truncated = false;
  const std::map<long, std::vector<const SstiPin*>> cycles = SstiCycles(entries.pins, kMaxCycles, truncated);
  if (truncated)
    Warn(Format("To many Pin Stimulus entries, data truncated, after %d records.", kMaxCycles), BoxIcon::Error,
         false);
  for (const auto& [cycle, pins] : cycles) {
    if (!WriteMergedScl(source, ext, SstiPinProcess(cycle, pins), kStepWrite)) return false;
    sent = true;
  }
  // A file with nothing to write returns false and leaves the sink unopened.
  if (!sent) return false;
  return WriteMergedScl(source, ext, {}, kStepClose);
}

// --- .psti: asynchronous and clock entries -------------------------------------------

bool StimulusImporter::ConvertPsti(const std::string& source, const std::string& ext) {
  const std::string path = source + ext;
  std::string data;
  if (!Read(path, data, "Error opening file %s for import.")) return false;
  // Eight blank-separated words are read, possibly across lines, and the rest of the last word's
  // line is the ninth field. Reading stops when fewer than eight words remain.
  auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  size_t at = 0;
  bool imported = false, sent = false;
  int asyncPlace = 0;
  for (;;) {
    std::string field[9];
    int got = 0;
    for (; got < 8; ++got) {
      while (at < data.size() && isSpace(data[at])) ++at;
      if (at >= data.size()) break;
      const size_t start = at;
      while (at < data.size() && !isSpace(data[at])) ++at;
      field[got] = data.substr(start, at - start);
    }
    if (got < 8) break;
    size_t lineEnd = data.find('\n', at);
    if (lineEnd == std::string::npos) lineEnd = data.size();
    field[8] = data.substr(at, lineEnd - at);
    if (!field[8].empty() && field[8].back() == '\r') field[8].pop_back();
    at = lineEnd;
    for (std::string& f : field)
      if (f.find("*_*") != std::string::npos) f.clear();
    const std::string& pin = field[2];
    if (field[0] == "Asynch") {
      RowCells row;
      row.name = pin;
      row.comment = field[8];
      const std::string& a = field[3];
      // The action is chosen by the first matching word. A pulse gets width 1 in cycles, and a
      // text matching none leaves the action empty.
      if (a.find("Low") != std::string::npos) row.action = kSetLow;
      else if (a.find("High") != std::string::npos) row.action = kSetHigh;
      else if (a.find("Toggle") != std::string::npos) row.action = kToggle;
      else if (a.find("Pulse") != std::string::npos) {
        row.action = kPulseHigh;
        row.width = "1";
        row.units = "cyc";
      }
      // `asyncPlace` carries AddAsyncRow's row from one entry to the next.
      if (fContext.AddAsyncRow(row, asyncPlace)) imported = true;
      continue;
    }
    if (field[1] == "unchecked") continue;
    // Example: field 7 "checked" with fields 4 and 5 of "10" and "20" drives the pin '0' for 10
    // cycles, then '1' for 20, repeating.
    const char l = field[7] == "checked" ? '0' : '1';
    const char m = l == '0' ? '1' : '0';
    std::string p;
    SclLine(p, "\tprocess is");
    SclLine(p, "\tbegin");
    SclLine(p, "\t\tloop");
    SclLine(p, "\t\t\t" + pin + " <= '" + l + "';");
    SclLine(p, "\t\t\twait for " + field[4] + " ic;");
    SclLine(p, "\t\t\t" + pin + " <= '" + m + "';");
    SclLine(p, "\t\t\twait for " + field[5] + " ic;");
    SclLine(p, "\t\tend loop;");
    SclLine(p, "\t\t" + pin + " <= '" + m + "';");
    SclLine(p, "\twait;");
    SclLine(p, "\tend process;");
    if (!WriteMergedScl(source, ext, p, kStepWrite)) return false;
    sent = true;
  }
  if (sent && !WriteMergedScl(source, ext, {}, kStepClose)) return false;
  // The import counts if any grid row was added or any process was written.
  return imported || sent;
}

// --- .fsti: a list of .ssti files -------------------------------------------------------

bool StimulusImporter::ConvertFsti(const std::string& source, const std::string& ext) {
  const std::string path = source + ext;
  std::string data;
  if (!Read(path, data, "Error openeing file %s for import.")) return false;
  // Listed files are found beside the list unless their paths say otherwise.
  const std::string dir = platform::directoryOf(path);
  TextLineReader in(data);
  std::string line;
  bool result = true;
  while (in.next(line)) {
    std::string listed = Trimmed(line);
    // Only lines naming a .ssti file are converted; every other line is skipped.
    if (OldStimulusKindOf(listed) != OldStimulusKind::Ssti) continue;
    const bool absolute = !listed.empty() && (platform::isSeparator(listed[0]) ||
                                              (listed.size() > 1 && listed[1] == ':'));
    if (!absolute && !dir.empty()) listed = dir + "/" + listed;
    const size_t dot = ExtensionAt(listed);
    // Each listed file gets a fresh sink, which it opens and closes itself. When none was
    // attached, the first conversion creates and attaches one, and the later ones merge into it.
    fSink.reset();
    fSinkFailed = false;
    // The result is that of the last listed file. Earlier failures are reported but do not change
    // it.
    result = ConvertSsti(listed.substr(0, dot), listed.substr(dot));
    if (!result) Warn(Format("Failed to convert %s.", listed), BoxIcon::Information);
  }
  return result;
}

// --- SCL merge ----------------------------------------------------------------------------

bool StimulusImporter::MergeSclFile(const std::string& path) {
  // The merged processes go into the attached file only.
  if (!IsSclFile(path) || fContext.AttachedSclPath().empty()) return false;
  fSink.reset();
  fSinkFailed = false;
  fSinkRefused = false;
  fSinkError.clear();
  std::string data;
  if (!Read(path, data, "Error openeing file %s for import.")) return false;
  TextLineReader in(data);
  std::string line;
  // The device is read from the first line that starts a testbench. Example: "testbench for \"m8\"
  // is" gives the word m8", and dropping its last character gives m8.
  const std::string lead = "testbench for \"";
  bool found = false;
  while (in.next(line))
    if (line.rfind(lead, 0) == 0) {
      found = true;
      break;
    }
  if (!found) return false;
  std::string word = line.substr(lead.size());
  word = word.substr(0, word.find_first_of(" \t"));
  if (!word.empty()) word.pop_back();
  // A different device only warns; the merge goes on.
  if (word != platform::lowerCase(fContext.DeviceName())) Warn("configuration testbench's do not match.");
  in.next(line);  // begin
  std::string body;
  while (in.next(line) && line != kEndTestbench) SclLine(body, line);
  if (body.empty()) return false;
  // A merge keeps the merged file's name whole in its "Merged data from" line.
  if (!WriteMergedScl(path, {}, body, kStepWrite)) return false;
  return WriteMergedScl(path, {}, {}, kStepClose);
}

}  // namespace ravelin
