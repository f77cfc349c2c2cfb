// The keyboard pre-dispatch filter chain: filters see every key message of
// the window system's thread before any window does, and may swallow it.
#pragma once

#include <vector>

namespace platform::ui {

class Form;

enum class KeyPhase { Down, Up, Char };

struct KeyMessage {
  KeyPhase phase = KeyPhase::Down;
  int key = 0;        // Key code (KeyDown/KeyUp) or character (Char)
  int modifiers = 0;  // Modifier bits
  Form* form = nullptr;   // the form that holds the focused control, nullptr when none of ours
  int controlId = -1;     // the focused control of that form, -1 for the form itself
};

class KeyFilter {
 public:
  virtual ~KeyFilter() = default;
  // True swallows the message: no later filter and no window sees it.
  virtual bool filterKey(const KeyMessage& message) = 0;
};

// Filters run in the order installed. Installing one filter twice keeps one
// entry, so a single remove takes it out.
class KeyFilterChain {
 public:
  bool install(KeyFilter* filter);  // false when it was installed already
  bool remove(KeyFilter* filter);   // false when it was not installed
  bool isInstalled(const KeyFilter* filter) const;
  bool empty() const { return fFilters.empty(); }
  // Runs the chain; true when a filter swallowed the message.
  bool dispatch(const KeyMessage& message);

 private:
  std::vector<KeyFilter*> fFilters{};
};

}  // namespace platform::ui
