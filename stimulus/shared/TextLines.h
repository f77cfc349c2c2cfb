// Line reading of the components' text files (workbooks, scenarios): LF or CR LF.
#pragma once

#include <istream>
#include <ostream>
#include <string_view>
#include <string>

// Reads one line without its end; a trailing CR is dropped. False at the end of
// the input (nothing left) or on a read error.
bool ReadTextLine(std::istream& in, std::string& text);

// Repeats ReadTextLine until a line is not empty; false when the input ends first.
bool ReadNonEmptyLine(std::istream& in, std::string& text);

// The lines of a text held whole in memory, read as ReadTextLine reads them
// from a stream, without a stream (and its locale) to read through.
class TextLineReader {
 public:
  explicit TextLineReader(std::string_view text) : fRest(text) {}
  // The next line without its end (a trailing CR dropped); false at the end.
  bool next(std::string_view& line);
  // The same, copied into `text`.
  bool next(std::string& text);

 private:
  std::string_view fRest;
};

// Writes one line of the suite's text files: the text and CR LF.
void WriteTextLine(std::ostream& out, std::string_view text);
