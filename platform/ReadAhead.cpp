#include "ReadAhead.h"

#include <system_error>
#include <utility>

#include "Path.h"

namespace platform {

ReadAhead::ReadAhead(size_t budget) : fBudget(budget == 0 ? 1 : budget) {
  try {
    fThread = std::thread([this] { work(); });
  } catch (const std::system_error&) {
    // take reads every file itself
  }
}

ReadAhead::~ReadAhead() {
  {
    std::lock_guard<std::mutex> hold(fLock);
    fStop = true;
  }
  fChanged.notify_all();
  if (fThread.joinable()) fThread.join();
}

void ReadAhead::read(std::vector<std::string_view> paths) {
  {
    std::lock_guard<std::mutex> hold(fLock);
    if (fListed) return;
    fPaths = std::move(paths);
    fSlots.resize(fPaths.size());
    fListed = true;
  }
  fChanged.notify_all();
}

void ReadAhead::work() {
  {
    std::unique_lock<std::mutex> hold(fLock);
    fChanged.wait(hold, [&] { return fStop || fListed; });
    if (fStop) return;
  }
  Folder folder;  // the files of a listing mostly share a folder
  for (size_t i = 0; i < fPaths.size(); ++i) {
    Slot& slot = fSlots[i];
    {
      std::unique_lock<std::mutex> hold(fLock);
      if (fHeld >= fBudget) {
        // Woken once half the budget is taken, not once per file.
        fReaderWaits = true;
        fChanged.wait(hold, [&] { return fStop || fHeld < fBudget / 2; });
        fReaderWaits = false;
      }
      if (fStop) return;
      if (slot.state != State::waiting) continue;  // take has read it itself
      slot.state = State::reading;
    }
    ReadResult result = readRegularFile(std::string(fPaths[i]), slot.bytes, &folder);
    slot.ok = result == ReadResult::read;
    std::lock_guard<std::mutex> hold(fLock);
    if (slot.state != State::reading) {
      slot.bytes = std::string();  // take read it meanwhile
    } else if (result == ReadResult::notRegular) {
      slot.state = State::readHere;
    } else {
      slot.state = State::ready;
      fHeld += slot.bytes.size();
    }
  }
}

bool ReadAhead::take(size_t index, std::string& out) {
  // fPaths and fSlots change only in read, on the taker's own thread.
  if (index >= fPaths.size()) return false;
  Slot& slot = fSlots[index];
  State state;
  {
    std::lock_guard<std::mutex> hold(fLock);
    state = slot.state;
    slot.state = State::taken;
    if (state == State::ready) {
      fHeld -= slot.bytes.size();
      if (fReaderWaits && fHeld < fBudget / 2) fChanged.notify_all();
    }
  }
  if (state != State::ready) return readWholeFile(std::string(fPaths[index]), out);
  out = std::move(slot.bytes);
  slot.bytes = std::string();
  return slot.ok;
}

}  // namespace platform
