/*
 * Splits the held text in place: each call cuts one line off the front of the rest, and only the
 * string overload copies anything.
 */
#include "platform/TextLineReader.h"

namespace platform {

bool TextLineReader::next(std::string_view& line) {
  if (fRest.empty()) return false;
  const size_t end = fRest.find('\n');
  line = fRest.substr(0, end);
  // npos means the last line had no end, so the rest empties and the next call returns false.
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

}  // namespace platform
