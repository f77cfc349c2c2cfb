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

void WriteTextLine(std::ostream& out, std::string_view text) { out << text << "\r\n"; }
