#include "WriteBehind.h"

#include <system_error>
#include <utility>

namespace platform {

WriteBehind::WriteBehind(OutputFile& file, size_t waiting)
    : fFile(file), fWaiting(waiting == 0 ? 1 : waiting) {
  try {
    fThread = std::thread([this] { work(); });
  } catch (const std::system_error&) {
    // put writes every piece itself
  }
}

WriteBehind::~WriteBehind() { finish(); }

void WriteBehind::work() {
  for (;;) {
    {
      std::unique_lock<std::mutex> hold(fLock);
      fHasWork.wait(hold, [&] { return fStop || !fQueue.empty(); });
      if (fQueue.empty()) return;  // stopped, and nothing is left
    }
    writeOldest();
  }
}

// Takes the oldest piece and writes it, under fWriteLock so that whoever takes
// a piece writes it before the next one is taken; false when none waits, or
// when `wait` is false and the lock is held.
bool WriteBehind::writeOldest(bool wait) {
  std::unique_lock<std::mutex> writing(fWriteLock, std::defer_lock);
  if (wait) writing.lock();
  else if (!writing.try_lock()) return false;
  std::string piece;
  {
    std::lock_guard<std::mutex> hold(fLock);
    if (fQueue.empty()) return false;
    piece = std::move(fQueue.front());
    fQueue.pop_front();
  }
  fFile.write(piece);
  piece.clear();
  std::lock_guard<std::mutex> hold(fLock);
  fSpare.push_back(std::move(piece));
  return true;
}

void WriteBehind::put(std::string& piece) {
  size_t waiting;
  {
    std::lock_guard<std::mutex> hold(fLock);
    fQueue.push_back(std::move(piece));
    piece = std::string();
    if (!fSpare.empty()) {
      piece = std::move(fSpare.back());
      fSpare.pop_back();
    }
    waiting = fQueue.size();
  }
  if (!fThread.joinable()) {
    writeOldest();
    return;
  }
  // Woken for two pieces at a time: a wake-up costs about what a piece does.
  if (waiting >= 2) fHasWork.notify_one();
  // The thread has fallen behind: the oldest piece is written here, unless
  // the thread is writing one (it may have lost its processor meanwhile, and
  // its piece is not to be waited for).
  if (waiting > fWaiting) writeOldest(false);
}

void WriteBehind::finish() {
  {
    std::lock_guard<std::mutex> hold(fLock);
    if (fStop) return;
    fStop = true;
  }
  fHasWork.notify_one();
  while (writeOldest()) {
  }
  if (fThread.joinable()) fThread.join();
}

}  // namespace platform
