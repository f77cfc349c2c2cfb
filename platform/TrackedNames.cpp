#include "TrackedNames.h"

#include <atomic>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <unistd.h>

namespace platform::tracked {

namespace {

// A fixed table, so that a signal handler, which may run on any thread of a
// window program, reads it without taking a lock or a memory allocation: an
// entry's name is written before it is marked listed. The table is all zeros
// and an entry's room for a name is made when the entry is first used, kept
// for the process's life (a handler may still be reading it): a table of the
// names themselves was a quarter of a megabyte written before main, most of
// the page faults of a small run of any tool.
struct Entry {
  std::atomic<bool> listed{false};
  int folder = 0;
  char* name = nullptr;  // PATH_MAX bytes
};
static_assert(std::atomic<bool>::is_always_lock_free);

constexpr int kEntries = 64;
Entry gEntries[kEntries];
const int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

void removeListed() {
  for (Entry& e : gEntries)
    if (e.listed.load(std::memory_order_acquire)) ::unlinkat(e.folder, e.name, 0);
}

extern "C" void removeListedAndDie(int signal) {
  removeListed();
  struct sigaction dflt = {};
  dflt.sa_handler = SIG_DFL;
  sigemptyset(&dflt.sa_mask);
  ::sigaction(signal, &dflt, nullptr);
  ::raise(signal);  // delivered with the default action once the handler returns
}

// A run that a fatal error ends with exit() unwinds no stack.
extern "C" void removeListedAtExit() {
  removeListed();
  for (Entry& e : gEntries) e.listed.store(false, std::memory_order_release);
}

void installHandlers() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  std::atexit(removeListedAtExit);
  for (int signal : kSignals) {
    struct sigaction old = {};
    if (::sigaction(signal, nullptr, &old) != 0 || old.sa_handler != SIG_DFL) continue;
    struct sigaction mine = {};
    mine.sa_handler = removeListedAndDie;
    sigemptyset(&mine.sa_mask);
    ::sigaction(signal, &mine, nullptr);
  }
}

}  // namespace

int add(int folder, const std::string& name) {
  installHandlers();
  if (name.size() >= PATH_MAX) return -1;
  for (int i = 0; i < kEntries; ++i) {
    Entry& e = gEntries[i];
    if (e.listed.load(std::memory_order_acquire)) continue;
    if (!e.name) e.name = new char[PATH_MAX];
    e.folder = folder;
    std::memcpy(e.name, name.c_str(), name.size() + 1);
    e.listed.store(true, std::memory_order_release);
    return i;
  }
  return -1;
}

void drop(int& entry) {
  if (entry < 0) return;
  gEntries[entry].listed.store(false, std::memory_order_release);
  entry = -1;
}

std::string uniqueName(const std::string& pattern) {
  static std::mt19937 chance{std::random_device{}()};
  static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::string name = pattern;
  for (size_t at = name.size() < 6 ? 0 : name.size() - 6; at < name.size(); ++at)
    name[at] = kLetters[chance() % (sizeof kLetters - 1)];
  return name;
}

}  // namespace platform::tracked
