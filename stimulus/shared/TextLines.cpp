#include "stimulus/shared/TextLines.h"

bool ReadTextLine(std::istream& in, std::string& text) {
  text.clear();
  if (!std::getline(in, text)) return false;
  if (!text.empty() && text.back() == '\r') text.pop_back();
  return true;
}

bool ReadNonEmptyLine(std::istream& in, std::string& text) {
  while (ReadTextLine(in, text))
    if (!text.empty()) return true;
  return false;
}

bool TextLineReader::next(std::string_view& line) {
  if (fRest.empty()) return false;
  const size_t end = fRest.find('\n');
  line = fRest.substr(0, end);
  fRest = end == std::string_view::npos ? std::string_view() : fRest.substr(end + 1);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return true;
}

bool TextLineReader::next(std::string& text) {
  std::string_view line;
  if (!next(line)) {
    text.clear();
    return false;
  }
  text.assign(line);
  return true;
}

void WriteTextLine(std::ostream& out, std::string_view text) { out << text << "\r\n"; }
