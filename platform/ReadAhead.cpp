#include "ReadAhead.h"

#include <chrono>
#include <cstring>
#include <new>
#include <system_error>
#include <utility>

#include "Path.h"

namespace platform {

namespace {
constexpr std::chrono::microseconds kPatience(50);
}  // namespace

ReadAhead::ReadAhead(size_t budget, unsigned threads) : fBudget(budget == 0 ? 1 : budget) {
  if (threads == 0) return;
  try {
    fFirst = std::thread([this, threads] {
      startOthers(threads - 1);
      work();
    });
  } catch (const std::system_error&) {
    // take reads every file itself
  }
}

ReadAhead::~ReadAhead() {
  fStop = true;
  wake();
  if (fFirst.joinable()) fFirst.join();
  for (std::thread& t : fOthers) t.join();
}

void ReadAhead::startOthers(unsigned count) {
  fOthers.reserve(count);
  for (unsigned k = 0; k < count && !fStop; ++k) {
    try {
      fOthers.emplace_back([this] { work(); });
    } catch (const std::system_error&) {
      break;  // the readers started do the work
    }
  }
}

// Whoever waits on fChanged checks its condition under fLock: taking the lock
// before notifying means the change is seen either by that check or by the
// wake-up.
void ReadAhead::wake() {
  { std::lock_guard<std::mutex> hold(fLock); }
  fChanged.notify_all();
}

void ReadAhead::read(const std::vector<std::string_view>& paths) {
  {
    std::lock_guard<std::mutex> hold(fLock);
    if (fListed) return;
    fSlots = std::make_unique<Slot[]>(paths.size());
    fPool.reset(new (std::nothrow) char[fBudget]);
    fPoolSize = fPool ? fBudget : 0;
    size_t length = 0;
    for (std::string_view path : paths) length += path.size();
    fNames.reserve(length);
    fPaths.reserve(paths.size());
    for (std::string_view path : paths) {
      fPaths.emplace_back(fNames.data() + fNames.size(), path.size());
      fNames += path;
    }
    fListed = true;
  }
  fChanged.notify_all();
}

bool ReadAhead::waitForList() {
  std::unique_lock<std::mutex> hold(fLock);
  fChanged.wait(hold, [&] { return fStop || fListed; });
  return !fStop;
}

void ReadAhead::work() {
  if (!waitForList()) return;
  Folder folder;  // the files of a listing mostly share a folder
  std::string text;  // each file is read here first, into room kept from file to file
  const size_t count = fPaths.size();
  for (;;) {
    if (fHeld >= fBudget) {
      // Woken once half the budget is taken, not once per file.
      std::unique_lock<std::mutex> hold(fLock);
      ++fReadersWaiting;
      fChanged.wait(hold, [&] { return fStop || fHeld < fBudget / 2; });
      --fReadersWaiting;
    }
    if (fStop) return;
    size_t i = fNext++;
    if (i >= count) return;
    Slot& slot = fSlots[i];
    uint8_t expected = waiting;
    if (!slot.state.compare_exchange_strong(expected, reading)) continue;  // take read it
    slot.ok = readRegularFile(std::string(fPaths[i]), text, &folder) == ReadResult::read;
    keep(slot, text);
    // Counted before it is shown, so that take never counts it off first.
    const size_t held = text.size();
    fHeld += held;
    expected = reading;
    if (!slot.state.compare_exchange_strong(expected, ready)) {
      fHeld -= held;  // take gave up waiting and read it itself
      slot.bytes = std::string();
      slot.kept = std::string_view();
    }
  }
}

// Into a string of its own: a reader that was reading the file too may still
// let its slot's bytes go.
bool ReadAhead::readHere(size_t index, std::string_view& bytes) {
  std::string& text = fReadHere.emplace_back();
  const bool ok = readRegularFile(std::string(fPaths[index]), text) == ReadResult::read;
  bytes = text;
  return ok;
}

bool ReadAhead::take(size_t index, std::string_view& bytes) {
  // fPaths and fSlots change only in read, on the taker's own thread.
  if (index >= fPaths.size()) return false;
  Slot& slot = fSlots[index];
  uint8_t state = waiting;
  if (slot.state.compare_exchange_strong(state, taken)) {
    // No reader has come this far: read here, and the readers go on after it.
    size_t next = fNext;
    while (next <= index && !fNext.compare_exchange_weak(next, index + 1)) {
    }
    return readHere(index, bytes);
  }
  if (state == reading) {
    // A reader takes microseconds for a file, unless the system has taken its
    // processor away: then the file is read here. It is waited for awake: a
    // thread that sleeps may wait milliseconds for its turn on a busy machine.
    const auto giveUp = std::chrono::steady_clock::now() + kPatience;
    while ((state = slot.state) == reading && std::chrono::steady_clock::now() < giveUp) {
    }
    if (state == reading && slot.state.compare_exchange_strong(state, taken))
      return readHere(index, bytes);
  }
  slot.state = taken;
  if (state != ready) return readHere(index, bytes);
  release(slot, bytes);
  return slot.ok;
}

void ReadAhead::drop(size_t index) {
  if (index >= fPaths.size()) return;
  Slot& slot = fSlots[index];
  // A reader that is reading it finds it taken and lets the bytes go itself.
  uint8_t state = slot.state;
  while (state == waiting || state == reading)
    if (slot.state.compare_exchange_weak(state, taken)) return;
  slot.state = taken;
  if (state != ready) return;
  std::string_view unused;
  release(slot, unused);
  std::string().swap(slot.bytes);
}

// A file's bytes in the pool while it has room, else in the slot's own string.
void ReadAhead::keep(Slot& slot, const std::string& text) {
  if (!text.empty() && fPool) {
    const size_t at = fPoolUsed.fetch_add(text.size());
    if (at <= fPoolSize && text.size() <= fPoolSize - at) {
      std::memcpy(fPool.get() + at, text.data(), text.size());
      slot.kept = std::string_view(fPool.get() + at, text.size());
      return;
    }
  }
  slot.bytes = text;
}

// The bytes of a ready slot, taken out of the held count; readers waiting for
// room are woken once half the budget is free.
void ReadAhead::release(Slot& slot, std::string_view& bytes) {
  bytes = slot.kept.data() != nullptr ? slot.kept : std::string_view(slot.bytes);
  size_t held = fHeld -= bytes.size();
  if (fReadersWaiting > 0 && held < fBudget / 2) wake();
}

}  // namespace platform
