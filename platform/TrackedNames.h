// Names of temporary files that must not outlive the process: removed when
// SIGINT, SIGTERM or SIGHUP ends it (a signal the caller ignores, as under
// nohup, stays ignored) or exit() does. A name is listed before a file is made
// under it and taken off once the file is gone or has its final name, so that
// no moment leaves one behind; listing and taking off cost no system call.
#pragma once

#include <cerrno>
#include <string>

namespace platform::tracked {

// Lists `name` in `folder` (AT_FDCWD: `name` is a path); the entry, or -1
// where the list is full.
int add(int folder, const std::string& name);
// Takes the entry off the list (-1: none), leaving the name as it is.
void drop(int& entry);

// `pattern` with its last six characters made a random choice of letters.
std::string uniqueName(const std::string& pattern);

// Makes a file in `folder` under a unique name made from `pattern`, listed
// while it has it: `make(name)` makes it and returns a value >= 0, or -1 with
// errno (EEXIST: the name is taken, and another is tried). What `make`
// returned, with `name` the name taken and `entry` its entry; -1 with errno
// where no name could be had.
template <typename Make>
int makeListed(int folder, const std::string& pattern, std::string& name, int& entry, Make make) {
  for (int tries = 0; tries < 100; ++tries) {
    name = uniqueName(pattern);
    entry = add(folder, name);
    const int made = make(name.c_str());
    if (made >= 0) return made;
    const int why = errno;
    drop(entry);
    errno = why;
    if (why != EEXIST) return -1;
  }
  return -1;
}

}  // namespace platform::tracked
