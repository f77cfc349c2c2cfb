// The texts of the source files a listing shows, one per name: a name listed
// again (a header every module includes) is listed from the text read first.
// The names are views, kept as they are given; each text stays in place while
// the table grows.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <utility>

#include "codconv/src/NameIndex.h"

class SourceTexts {
 public:
  // Empties the table, made ready for about `names` names.
  void clear(size_t names);

  // The text kept under `name`, and whether the name is new; a new name gets
  // an empty text to fill.
  std::pair<std::string*, bool> add(std::string_view name);

  // Takes back the name just added (its file could not be read), before any other.
  void removeLast();

 private:
  NameIndex fNames;
  std::deque<std::string> fTexts;  // by the names' positions
};
