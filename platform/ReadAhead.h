// Whole files read on a thread of their own, in the order the program will ask
// for them, while it does its other work: a listing that reads one source file
// per module otherwise waits on each file's system calls in turn.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace platform {

class ReadAhead {
 public:
  // Starts the reader, which waits for its list: a thread started on a busy
  // machine may wait milliseconds for its first turn, so it is best started
  // well before the list is known. The reader pauses while the files read and
  // not yet taken hold `budget` bytes or more, until they hold half of it.
  // Without a thread (none could be started) take reads every file itself.
  explicit ReadAhead(size_t budget = 8u << 20);
  ~ReadAhead();  // stops the reader and waits for it
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;

  // Hands the reader `paths`, read in this order; once. The names they show
  // must outlive the reader.
  void read(std::vector<std::string_view> paths);

  // The bytes of file `index` of the list as readWholeFile reads them; false
  // when it cannot be opened or read. Each file is taken once. A file the
  // reader has not finished, or anything but a regular file, is read here,
  // without waiting.
  bool take(size_t index, std::string& out);

 private:
  enum class State { waiting, reading, ready, readHere, taken };
  struct Slot {
    State state = State::waiting;
    bool ok = false;
    std::string bytes;
  };
  void work();

  std::vector<std::string_view> fPaths;  // set once by read, before fListed
  std::vector<Slot> fSlots;  // state: under fLock; ok and bytes: the reader's while reading
  size_t fBudget;
  std::mutex fLock;
  std::condition_variable fChanged;
  bool fListed = false;
  size_t fHeld = 0;  // bytes of the ready slots
  bool fReaderWaits = false;
  bool fStop = false;
  std::thread fThread;  // last: started once everything else is ready
};

}  // namespace platform
