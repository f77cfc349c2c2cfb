#include "platform/ui/KeyHold.h"

#include <algorithm>

namespace platform::ui {

bool KeyHold::typed(const Key& key, Millis now) {
  // An Escape typed while a dialog shows it is busy with a Return reaches it
  // at once: the person gives up on what may never end.
  if (key.press && key.escape)
    for (const Answer& a : fAnswers)
      if (a.stage == Stage::Name && fWindows.shown(a.dialog) && fWindows.busy(a.dialog)) return false;
  if (fWaiting.empty() && !holding(now)) return false;
  fWaiting.push_back(key);
  return true;
}

void KeyHold::opening(Window w, Millis now) {
  if (std::none_of(fOpening.begin(), fOpening.end(), [w](const Wait& o) { return o.window == w; }))
    fOpening.push_back({w, now + kWindowBound});
}

void KeyHold::going(Window w, Millis now) {
  std::erase_if(fGoing, [w](const Wait& g) { return g.window == w; });
  fGoing.push_back({w, now + kWindowBound});
}

unsigned KeyHold::delivering(const Key& key) {
  ++fDelivered;
  if (!key.modifier)
    for (Answer& a : fAnswers)
      if (a.stage == Stage::Box) {
        a.stage = Stage::BoxAnswered;
        a.awaited = fDelivered;
      }
  return fDelivered;
}

void KeyHold::returnOnName(Window dialog, Millis now) {
  for (Answer& a : fAnswers)
    if (a.dialog == dialog) {
      a.awaited = fDelivered;
      a.until = now + kAnswerBound;
      return;
    }
  fAnswers.push_back({dialog, Stage::Name, fWindows.folder(dialog), 0, fDelivered, now + kAnswerBound});
}

void KeyHold::handled(unsigned press) {
  for (Answer& a : fAnswers)
    if (a.awaited == press) a.awaited = 0;
}

void KeyHold::boxAnswered(Window box, bool accepted) {
  for (Answer& a : fAnswers) {
    if (a.box != box || a.stage == Stage::Done) continue;
    a.stage = accepted ? Stage::Name : Stage::Done;
    a.folder = fWindows.folder(a.dialog);
  }
}

void KeyHold::lookAtRest(Millis now) {
  updateAnswers(now);
  for (Answer& a : fAnswers) {
    if (a.awaited) continue;
    if (a.stage == Stage::Name && fWindows.atRest(a.dialog))
      a.stage = Stage::Done;
    else if (a.stage == Stage::BoxAnswered)
      a.stage = !fWindows.shown(a.box) ? Stage::Done : fWindows.atRest(a.box) ? Stage::Box : a.stage;
  }
  updateAnswers(now);
}

KeyHold::Window KeyHold::route(const Key& key) {
  auto at = std::find_if(fPressed.begin(), fPressed.end(), [&key](const Pressed& p) { return p.code == key.code; });
  Window to = 0;
  if (!key.press && at != fPressed.end()) {
    to = fWindows.shown(at->window) ? at->window : 0;
  } else {
    to = key.window;
    for (int hops = 0; hops < 8 && !fWindows.shown(to); ++hops) to = fWindows.behind(to);
    to = fWindows.shown(to) ? fWindows.modalOver(to) : 0;
  }
  if (at != fPressed.end()) fPressed.erase(at);
  if (to && key.press) fPressed.push_back({key.code, to});
  return to;
}

std::optional<KeyHold::Key> KeyHold::next(Millis now, Millis& after) {
  after = -1;
  if (fWaiting.empty() || holding(now)) return std::nullopt;
  const Key key = fWaiting.front();
  fWaiting.pop_front();
  if (!fWaiting.empty()) {
    const std::uint32_t typed = key.typedAt, following = fWaiting.front().typedAt;
    after = following > typed ? std::min<Millis>(following - typed, kMostBetweenKeys) : 0;
  }
  return key;
}

bool KeyHold::held(Millis now) { return !fWaiting.empty() || holding(now); }

bool KeyHold::keepsWindows() const {
  return !fWaiting.empty() || !fAnswers.empty() || !fOpening.empty() || !fGoing.empty() || !fPressed.empty();
}

KeyHold::Millis KeyHold::boundAt() const {
  Millis first = -1;
  auto earliest = [&first](Millis until) { first = first < 0 ? until : std::min(first, until); };
  for (const Answer& a : fAnswers) earliest(a.until);
  for (const Wait& w : fOpening) earliest(w.until);
  for (const Wait& w : fGoing) earliest(w.until);
  return first;
}

bool KeyHold::wantsRestLook() const {
  return std::any_of(fAnswers.begin(), fAnswers.end(), [](const Answer& a) {
    return !a.awaited && (a.stage == Stage::Name || a.stage == Stage::BoxAnswered);
  });
}

// Where a dialog's answer to its Return stands now: still answering (keys
// wait), showing a box (keys go to it), its box given a key and still at it
// (keys wait); the dialog gone, another folder opened, a box gone with no key
// of ours answering it or the bound passed end it.
void KeyHold::updateAnswers(Millis now) {
  for (Answer& a : fAnswers) {
    if (a.stage == Stage::Done || now >= a.until || !fWindows.shown(a.dialog)) {
      a.stage = Stage::Done;
      continue;
    }
    if (a.stage == Stage::Name) {
      if (fWindows.folder(a.dialog) != a.folder) {
        a.stage = Stage::Done;
        continue;
      }
      if (Window box = fWindows.boxOver(a.dialog, a.box)) {
        a.box = box;
        a.stage = Stage::Box;
      }
    }
    if (a.stage == Stage::Box && !fWindows.shown(a.box)) a.stage = Stage::Done;
  }
  std::erase_if(fAnswers, [](const Answer& a) { return a.stage == Stage::Done; });
}

bool KeyHold::holding(Millis now) {
  updateAnswers(now);
  std::erase_if(fOpening, [&](const Wait& o) { return now >= o.until || fWindows.shown(o.window); });
  // Off the screen first: the window manager may still give the going window
  // the keyboard while it shows.
  std::erase_if(fGoing, [&](const Wait& g) {
    return now >= g.until || (!fWindows.shown(g.window) && fWindows.keyboardOurs(g.window));
  });
  const bool answering = std::any_of(fAnswers.begin(), fAnswers.end(), [](const Answer& a) {
    return a.stage == Stage::Name || a.stage == Stage::BoxAnswered;
  });
  return answering || !fOpening.empty() || !fGoing.empty();
}

}  // namespace platform::ui
