#include "platform/ui/TypeAhead.h"

#include "platform/Text.h"

namespace platform::ui {

namespace {

// The first item from `from` on, round the end, that begins with `typed`.
int firstFrom(const std::vector<std::string>& items, int from, const std::string& typed) {
  const int n = static_cast<int>(items.size());
  for (int k = 0; k < n; ++k) {
    const int i = ((from + k) % n + n) % n;
    if (startsIgnoringCase(items[i], typed)) return i;
  }
  return -1;
}

bool oneLetterRepeated(const std::string& typed) {
  return typed.find_first_not_of(typed.front()) == std::string::npos;
}

}  // namespace

int TypeAhead::choose(const std::vector<std::string>& items, int current, char letter, int64_t nowMs) {
  // Compared by text: a list may lose items between letters (the picker's
  // added signals), which moves the others' places.
  const bool stillChosen = current >= 0 && size_t(current) < items.size() && items[current] == fChosen;
  const bool soon = !fTyped.empty() && nowMs >= fLastMs && nowMs - fLastMs < kTypeAheadPauseMs && stillChosen;
  fTyped = soon ? fTyped + letter : std::string(1, letter);
  fLastMs = nowMs;
  const int match = matchTyped(items, current, letter);
  if (match >= 0) fChosen = items[match];
  return match;
}

int TypeAhead::matchTyped(const std::vector<std::string>& items, int current, char letter) const {
  if (items.empty()) return -1;
  // A longer text may still fit the selected item; one letter looks past it.
  if (fTyped.size() > 1) {
    const int match = firstFrom(items, current < 0 ? 0 : current, fTyped);
    if (match >= 0 || !oneLetterRepeated(fTyped)) return match;
  }
  return firstFrom(items, current + 1, std::string(1, letter));
}

}  // namespace platform::ui
