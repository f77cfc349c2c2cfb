// Whole files read on threads of their own, in the order the program will ask
// for them, while it does its other work: a listing that reads one source file
// per module otherwise waits on each file's system calls in turn.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace platform {

class ReadAhead {
 public:
  // Starts `threads` readers, which wait for their list: a thread started on a
  // busy machine may wait milliseconds for its first turn, so they are best
  // started well before the list is known. The readers take the files of the
  // list in its order, each the next one no reader has claimed, and pause
  // while the files read and not yet taken hold `budget` bytes or more, until
  // they hold half of it. Without a thread (none could be started) take reads
  // every file itself.
  explicit ReadAhead(size_t budget = 8u << 20, unsigned threads = 4);
  ~ReadAhead();  // stops the readers and waits for them
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;

  // Hands the readers `paths`, read in this order; once. The names are
  // copied: what they show may go before the reader does.
  void read(const std::vector<std::string_view>& paths);

  // The bytes of file `index` of the list as readRegularFile reads them; false
  // when it is no regular file (a pipe or a device would make the reader wait,
  // or never end) or cannot be opened or read. Each file is taken once; its
  // bytes stay with the reader, in place, until it goes. A file no reader has
  // claimed yet is read here, without waiting. A file a reader is reading is
  // waited for up to 50 us without sleeping (a reader that has its processor
  // needs microseconds), then read here too.
  bool take(size_t index, std::string_view& bytes);

  // File `index` will not be taken (a name listed twice, say): not read if no
  // reader has claimed it, and not held if one has read it.
  void drop(size_t index);

 private:
  enum State : uint8_t { waiting, reading, ready, taken };
  struct Slot {
    std::atomic<uint8_t> state{waiting};
    bool ok = false;        // the reader's while reading, the taker's once ready
    std::string bytes;      // likewise
    std::string_view kept;  // likewise: the bytes, when they are in the pool
  };
  void work();
  void startOthers(unsigned count);
  bool waitForList();
  void wake();
  void keep(Slot& slot, const std::string& text);
  void release(Slot& slot, std::string_view& bytes);
  bool readHere(size_t index, std::string_view& bytes);

  std::string fNames;                    // the names of the list, end to end
  std::vector<std::string_view> fPaths;  // in fNames; set once by read, before fListed
  std::unique_ptr<Slot[]> fSlots;        // likewise
  size_t fBudget;
  // Room for the files read, as large as the budget, taken from the front
  // and never given back; made with the list, by the thread that hands it
  // over. A reader's own blocks come from fresh pages of a heap of its own,
  // each a fault: these come from wherever the taker's heap has room.
  std::unique_ptr<char[]> fPool;
  size_t fPoolSize = 0;
  std::atomic<size_t> fPoolUsed{0};
  std::deque<std::string> fReadHere;  // the files take read itself, in place
  // The first file of the list no reader has claimed; take moves it past a
  // file it claims itself.
  std::atomic<size_t> fNext{0};
  std::atomic<size_t> fHeld{0};  // bytes of the ready files
  std::atomic<unsigned> fReadersWaiting{0};
  std::atomic<bool> fStop{false};
  std::mutex fLock;
  std::condition_variable fChanged;
  bool fListed = false;  // under fLock
  // Starting a thread costs its starter tens of microseconds: the first reader
  // starts the others, which only it touches until it is joined.
  std::vector<std::thread> fOthers;
  std::thread fFirst;  // last: started once everything else is ready
};

}  // namespace platform
