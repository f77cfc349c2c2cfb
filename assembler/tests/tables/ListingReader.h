// Readers of the assembler's list and error files for end-to-end tests: the
// words listed per source line and the diagnostics per source line.
#pragma once

#include <cctype>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace brevik {

inline std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

inline bool IsWordToken(const std::string& token) {
  if (token.size() != 4) return false;
  for (char c : token)
    if (!std::isxdigit(static_cast<unsigned char>(c)) && c != '?') return false;
  return true;
}

// Words of the object-code column by source line number: a statement line holds
// the location, up to three words and the five-digit line number at column 23;
// a continuation line holds further words after seven blanks.
inline std::map<int, std::vector<std::string>> ListedWords(const std::string& listing) {
  std::map<int, std::vector<std::string>> words;
  int last = -1;
  for (const std::string& line : SplitLines(listing)) {
    bool statement = line.size() >= 28 && line[27] == ' ';
    for (size_t i = 22; statement && i < 27; ++i)
      statement = std::isdigit(static_cast<unsigned char>(line[i])) != 0;
    std::string code;
    if (statement) {
      last = std::stoi(line.substr(22, 5));
      words[last];
      code = line.substr(7, 15);
    } else if (last >= 0 && line.size() > 7 && line.size() <= 22 && line.compare(0, 7, "       ") == 0) {
      code = line.substr(7);
    } else {
      continue;
    }
    std::istringstream tokens(code);
    for (std::string token; tokens >> token;) {
      if (IsWordToken(token)) words[last].push_back(token);
    }
  }
  return words;
}

// "Kind[NNN] text" per error-file line, by source line number.
inline std::map<int, std::vector<std::string>> DiagnosticsByLine(const std::string& errors) {
  std::map<int, std::vector<std::string>> result;
  for (const std::string& line : SplitLines(errors)) {
    size_t bracket = line.find(']');
    size_t colon = line.find(" : ");
    if (bracket == std::string::npos || colon == std::string::npos) continue;
    size_t space = line.rfind(' ', colon - 1);
    int number = std::stoi(line.substr(space + 1, colon - space - 1));
    result[number].push_back(line.substr(0, bracket + 1) + " " + line.substr(colon + 3));
  }
  return result;
}

inline std::vector<std::string> Tokens(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> tokens;
  for (std::string token; in >> token;) tokens.push_back(token);
  return tokens;
}

inline std::string Trim(const std::string& text) {
  size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The trimmed parts of a source annotation "words ! diagnostic ! diagnostic".
inline std::vector<std::string> AnnotationParts(const std::string& note) {
  std::vector<std::string> parts;
  for (size_t start = 0;;) {
    size_t bang = note.find(" ! ", start);
    parts.push_back(Trim(note.substr(start, bang == std::string::npos ? std::string::npos : bang - start)));
    if (bang == std::string::npos) break;
    start = bang + 3;
  }
  return parts;
}

}  // namespace brevik
