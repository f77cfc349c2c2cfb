// The lines of a text held whole in memory, LF or CR LF, read without a C++
// stream (and the locale a stream starts).
#pragma once

#include <string>
#include <string_view>

namespace platform {

class TextLineReader {
 public:
  explicit TextLineReader(std::string_view text) : fRest(text) {}
  // The next line without its end (a trailing CR dropped); false at the end.
  // A text that ends with a line end has no empty line after it.
  bool next(std::string_view& line);
  // The same, copied into `text` (left empty at the end).
  bool next(std::string& text);

 private:
  std::string_view fRest;
};

}  // namespace platform
