/*
 * Keeps the texts in a deque indexed by the positions NameIndex hands out, so both grow and shrink
 * together.
 */
#include "codconv/src/SourceTexts.h"

void SourceTexts::clear(size_t names) {
  fNames.clear(names);
  fTexts.clear();
}

std::pair<std::string*, bool> SourceTexts::add(std::string_view name) {
  auto [at, added] = fNames.add(name);
  if (added) fTexts.emplace_back();
  return {&fTexts[at], added};
}

void SourceTexts::removeLast() {
  fNames.removeLast();
  fTexts.pop_back();
}
