// Where a name to write leads, found one name at a time from a folder held
// open, so that what is checked is what is opened: no name is looked up twice
// on trust. Each folder of the path is opened without following a link; a link
// met on the way, a folder's or the last name's, is read from its own
// descriptor and followed only where the system's rule for links in shared
// folders lets a plain open follow it (a link in a sticky folder that others
// may write belongs to the person or to the folder's owner), whatever the
// machine's own setting. A pipe there is held to the matching rule: one that
// belongs to neither is refused, never opened. A link of /proc names an open
// file rather than a path (/dev/stdout leads to "/proc/self/fd/1", which may
// read "pipe:[123]"): the system follows it.
// The walk ends at the folder that holds the last name, held open, and what the
// last name is there (nothing, a regular file looked at by its name, or another
// file looked at through a descriptor of its own); openForWriting() then opens that file, or makes the free name, and
// refuses another put there meanwhile. A test shows that by changing the file
// system between walk() and openForWriting().
#pragma once

#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "RunFiles.h"

namespace platform {

class PathWalk {
 public:
  PathWalk() = default;
  ~PathWalk() { close(); }
  PathWalk(const PathWalk&) = delete;
  PathWalk& operator=(const PathWalk&) = delete;

  // Walks `path` (as the system spells it) to its last name. False, with
  // error(), where it leads to no name a file could be written under: a
  // missing folder, a folder itself, a loop of links, a link or a pipe the
  // rule refuses.
  bool walk(const std::string& path) { return walkTo(path, false); }
  // Walks to the folder `path` and holds it, as walk() holds the last name's.
  bool walkFolder(const std::string& path) { return walkTo(path, true); }

  // The folder that holds the last name (a descriptor that only names it).
  int folder() const { return fDir; }
  // The folder's status, taken once; null where it cannot be taken.
  const struct stat* folderStatus();
  const std::string& name() const { return fName; }
  // A file is there, of status status(); else the name is free.
  bool exists() const { return fExists; }
  const struct stat& status() const { return fStatus; }
  // The last name is a link of /proc, which the open follows; its status is
  // the file's once it is opened.
  bool throughProc() const { return fThroughProc; }

  // Where writing the name lands, as the run's list knows files: the regular
  // file there, or the free name in its folder. Nothing for a device or a pipe
  // (which keep no output), nor where it cannot be told.
  std::optional<FileIdentity> landing();

  // What a plain name in the folder held is, looked at once from the folder:
  // for a program that writes many files into one folder, which looks at each
  // before it writes any and writes each without looking again (take()).
  struct Look {
    std::string name;
    int error = 0;  // ENOENT: the name is free; another: nothing could be seen
    struct stat status = {};  // else what has the name, a link not followed
  };
  Look look(const std::string& name) const;
  // Where writing the name looked at lands, as landing() tells it; a link
  // there is walked by every rule.
  std::optional<FileIdentity> landingOf(const Look& look);
  // Ends this walk at the name `look` saw in the folder `folder` holds, as if
  // it had walked there: openForWriting() opens what the look saw, or nothing.
  // False, taking nothing, where the look leaves the walk to decide (a link,
  // a pipe, anything but a regular file or a free name). The folder is
  // borrowed, not opened again: `folder` holds it until this walk is done.
  bool take(PathWalk& folder, const Look& look);

  // Opens the file that exists() for writing, without waiting on anything but
  // a pipe or a device that was there when looked at; where the name is free,
  // makes a file under it, which nobody else may have made meanwhile. -1, with
  // error(), where it cannot be opened for writing or another file has taken
  // its name since. Once only: the look at the file ends with it.
  int openForWriting();
  // Gives back the folder's descriptor too, where nothing more is made in it.
  void leaveFolder() { close(); }

  // Why the walk or the open failed, as a sentence without its full stop
  // ("Permission denied: the link ...").
  const std::string& error() const { return fError; }

  // Gives back every descriptor held.
  void close();

 private:
  // What a name of the path turned out to be.
  enum class Met { folder, link, end, failed };

  bool fail(int error);
  bool fail(const std::string& why);
  Met failed(int error);
  Met refusedInShared(const char* what, const std::string& name);
  bool walkTo(const std::string& path, bool toFolder);
  bool start(const std::string& path, std::vector<std::string>& pending);
  void enter(int folder, const std::string& shown);
  Met pass(const std::string& name, bool last, int& link, struct stat& linkStatus);
  Met arrive(const std::string& name, int& link, struct stat& linkStatus);
  Met follow(int link, const struct stat& linkStatus, const std::string& name, bool last,
             std::vector<std::string>& pending);
  std::optional<FileIdentity> landingOnFree(const std::string& name);
  bool ownedHere(uid_t owner);
  bool onProc();
  int openLooked();
  int makeNamed();

  int fDir = -1;
  bool fOwnsDir = true;  // else borrowed from another walk (take())
  int fLast = -1;  // the last name's file, a descriptor that only names it
  bool fFolderKnown = false;
  struct stat fFolder = {};
  struct stat fStatus = {};
  std::string fName;
  std::string fShown;  // the folder as the walk spelt it, for messages ("" or ending in "/")
  bool fThroughProc = false;
  bool fExists = false;
  bool fOpened = false;  // openForWriting() took the status of what it opened
  std::string fError;
};

// Where writing `path` would land (PathWalk::landing); false where it lands on
// no file of the run (a device, a pipe) or cannot be told.
bool identityOfOutput(const std::string& path, FileIdentity& at);

}  // namespace platform
