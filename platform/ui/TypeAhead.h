// The item that letters typed into a list choose, as a list box chooses it: a
// letter typed within kTypeAheadPauseMs of the one before extends what was
// typed, otherwise (or once the selection moved by other means: an arrow, a
// button that chose the next item) starts anew; the first item from the selected one on whose
// text begins with it (case ignored) is chosen. One letter typed again and
// again steps through the items that begin with it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform::ui {

inline constexpr int64_t kTypeAheadPauseMs = 1000;

class TypeAhead {
 public:
  // The item that `letter`, typed at `nowMs` (milliseconds of any steady
  // clock), chooses among `items` while `current` is selected (-1: none);
  // -1 when no item begins with what was typed.
  int choose(const std::vector<std::string>& items, int current, char letter, int64_t nowMs);

 private:
  int matchTyped(const std::vector<std::string>& items, int current, char letter) const;
  std::string fTyped;
  int64_t fLastMs = 0;
  std::string fChosen;  // the item the letters chose last
};

}  // namespace platform::ui
