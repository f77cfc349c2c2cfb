// The pieces of one output file written in order on a thread of their own while
// the caller makes the next ones: a write call copies its piece into the
// system's cache, which for a listing of megabytes is a good part of the run.
// When the thread falls behind (a busy machine may give it no turn), the
// caller writes the oldest piece itself while the thread is not writing one,
// so that pieces pile up only behind a thread stopped in the middle of a write.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "OutputFile.h"

namespace platform {

class WriteBehind {
 public:
  // Writes to `file`, which must stay open until finish; with no thread (none
  // could be started) put writes each piece at once.
  explicit WriteBehind(OutputFile& file, size_t waiting = 4);
  ~WriteBehind();  // finish()
  WriteBehind(const WriteBehind&) = delete;
  WriteBehind& operator=(const WriteBehind&) = delete;

  // Hands `piece` over, to be written after every piece handed before, and
  // gives back an empty string in its place (one written before, so its
  // memory is used again). Failures stay with the file, as for its own writes.
  void put(std::string& piece);

  // Returns once every piece is written, writing those the thread has not
  // begun, and stops the thread.
  void finish();

 private:
  void work();
  bool writeOldest(bool wait = true);

  OutputFile& fFile;
  size_t fWaiting;
  std::mutex fWriteLock;  // held while a piece is taken and written: they go in order
  std::mutex fLock;       // fQueue, fSpare, fStop
  std::condition_variable fHasWork;
  std::deque<std::string> fQueue;
  std::vector<std::string> fSpare;
  bool fStop = false;
  std::thread fThread;  // last: started once everything else is ready
};

}  // namespace platform
