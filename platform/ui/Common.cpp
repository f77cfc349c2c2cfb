// Pieces of the window layer that do not depend on a back end.
#include <algorithm>
#include <atomic>

#include "platform/ui/KeyFilter.h"
#include "platform/ui/Services.h"
#include "platform/ui/Ui.h"

namespace platform::ui {

namespace {
std::atomic<Ui*> currentUi{nullptr};
}

Ui* current() { return currentUi.load(); }
void setCurrent(Ui* ui) { currentUi.store(ui); }

int nextTabStop(const std::vector<int>& stops, int current, bool backwards) {
  if (stops.empty()) return -1;
  int n = static_cast<int>(stops.size());
  auto at = std::find(stops.begin(), stops.end(), current);
  int i = at == stops.end() ? -1 : static_cast<int>(at - stops.begin());
  return stops[backwards ? (i <= 0 ? n - 1 : i - 1) : (i + 1) % n];
}

bool takesFocus(ControlKind k) {
  return k != ControlKind::StaticText && k != ControlKind::GroupBox && k != ControlKind::Gauge &&
         k != ControlKind::StatusPanel && k != ControlKind::Picture && k != ControlKind::Panel;
}

bool isTabStop(const ControlState& c) {
  return takesFocus(c.decl.kind) && c.enabled && c.shown && !(c.decl.style & StyleNoTabStop);
}

// A group of radio buttons (a run of them in the order, each StyleGroupStart
// beginning a new one) is one stop, as in the toolkit and the dialog manager:
// its checked button, else its first. Tab lands where the arrows go on from.
std::vector<int> tabStopsIn(const std::vector<int>& order, const ControlStateOf& state) {
  std::vector<int> out;
  constexpr size_t kNone = static_cast<size_t>(-1);
  size_t groupStop = kNone;  // where the current group's stop is in `out`
  bool groupChecked = false;
  for (int id : order) {
    if (id < 0) {
      groupStop = kNone;
      continue;
    }
    const ControlState c = state(id);
    const bool radio = c.decl.kind == ControlKind::RadioButton;
    if (!radio || (c.decl.style & StyleGroupStart)) groupStop = kNone;
    if (!isTabStop(c)) continue;
    if (!radio) {
      out.push_back(id);
    } else if (groupStop == kNone) {
      groupStop = out.size();
      groupChecked = c.checked;
      out.push_back(id);
    } else if (c.checked && !groupChecked) {
      out[groupStop] = id;
      groupChecked = true;
    }
  }
  return out;
}

int stopPast(const std::vector<int>& order, const std::vector<int>& stops, int id, bool backwards) {
  auto at = std::find(order.begin(), order.end(), id);
  if (at == order.end()) return -1;
  const long step = backwards ? -1 : 1;
  for (long i = (at - order.begin()) + step; i >= 0 && i < static_cast<long>(order.size()); i += step)
    if (std::find(stops.begin(), stops.end(), order[i]) != stops.end()) return order[i];
  return -1;
}

bool runDialogKey(int key, int modifiers, const std::vector<int>& order, int focused,
                  const ControlStateOf& state, const std::function<void(int id)>& focus,
                  const std::function<void(int id)>& click, const std::function<bool(bool backwards)>& leave) {
  if (key == KeyTab) {
    const bool backwards = (modifiers & ModShift) != 0;
    const std::vector<int> stops = tabStopsIn(order, state);
    if (stops.empty()) return false;
    const bool inForm = std::find(stops.begin(), stops.end(), focused) != stops.end();
    if (inForm && stopPast(order, stops, focused, backwards) == -1 && leave(backwards)) return true;
    focus(nextTabStop(stops, focused, backwards));
    return true;
  }
  const uint32_t style = key == KeyReturn ? uint32_t{StyleDefault} : key == KeyEscape ? uint32_t{StyleCancel} : 0u;
  if (!style) return false;
  // Return on a focused button presses that button, as the dialog manager and
  // the toolkit both do; elsewhere it presses the default button.
  if (key == KeyReturn && focused != -1) {
    const ControlState c = state(focused);
    if (c.decl.kind == ControlKind::PushButton && c.enabled && c.shown) {
      click(focused);
      return true;
    }
  }
  for (int id : order) {
    const ControlState c = state(id);
    if (c.decl.kind == ControlKind::PushButton && (c.decl.style & style) && c.enabled && c.shown) {
      click(id);
      return true;
    }
  }
  return false;
}

bool KeyFilterChain::install(KeyFilter* filter) {
  if (!filter || isInstalled(filter)) return false;
  fFilters.push_back(filter);
  return true;
}

bool KeyFilterChain::remove(KeyFilter* filter) {
  auto it = std::find(fFilters.begin(), fFilters.end(), filter);
  if (it == fFilters.end()) return false;
  fFilters.erase(it);
  return true;
}

bool KeyFilterChain::isInstalled(const KeyFilter* filter) const {
  return std::find(fFilters.begin(), fFilters.end(), filter) != fFilters.end();
}

bool KeyFilterChain::dispatch(const KeyMessage& message) {
  // A filter may remove itself (or another) while it runs: walk a copy.
  std::vector<KeyFilter*> snapshot = fFilters;
  for (KeyFilter* f : snapshot)
    if (isInstalled(f) && f->filterKey(message)) return true;
  return false;
}

// xorshift32: small, fast and the same on every platform.
uint32_t Random::next() {
  uint32_t x = fState;
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  fState = x;
  return x;
}

int Random::range(int lo, int hi) {
  if (hi < lo) std::swap(lo, hi);
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo) + 1;
  return static_cast<int>(lo + static_cast<int64_t>(next() % span));
}

}  // namespace platform::ui
