// Where a name to write leads, found one name at a time from a folder held
// open, so that what is checked is what is opened: no name is looked up twice
// on trust. Each folder of the path is opened without following a link; a link
// met on the way, a folder's or the last name's, is read from its own
// descriptor and followed only where the system's rule for links in shared
// folders lets a plain open follow it (a link in a sticky folder that others
// may write belongs to the person or to the folder's owner), whatever the
// machine's own setting. A link of /proc names an open file rather than a path
// (/dev/stdout leads to "/proc/self/fd/1", which may read "pipe:[123]"): the
// system follows it.
// The walk ends at the folder that holds the last name, held open, and what the
// last name is there (nothing, or a file looked at through a descriptor of its
// own); openForWriting() then opens that file and refuses another put there
// meanwhile.
#pragma once

#include <string>
#include <sys/stat.h>

namespace platform {

class PathWalk {
 public:
  PathWalk() = default;
  ~PathWalk() { close(); }
  PathWalk(const PathWalk&) = delete;
  PathWalk& operator=(const PathWalk&) = delete;

  // Walks `path` (as the system spells it) to its last name. False, with
  // error(), where it leads to no name a file could be written under: a
  // missing folder, a folder itself, a loop of links, a link the rule refuses.
  bool walk(const std::string& path);

  // The folder that holds the last name (a descriptor that only names it).
  int folder() const { return fDir; }
  // The folder's status, taken once; null where it cannot be taken.
  const struct stat* folderStatus();
  const std::string& name() const { return fName; }
  // A file is there, of status status(); else the name is free.
  bool exists() const { return fExists; }
  const struct stat& status() const { return fStatus; }
  // The last name is a link of /proc, which the open follows.
  bool throughProc() const { return fThroughProc; }

  // Opens the file that exists() for writing, without waiting on anything but
  // a pipe or a device that was there when looked at. -1, with error(), where
  // it cannot be opened for writing or another file has taken its name since.
  // Once only: the look at the file ends with it.
  int openForWriting();
  // Gives back the folder's descriptor too, where nothing more is made in it.
  void leaveFolder() { close(); }

  // Why the walk or the open failed, as a sentence without its full stop
  // ("Permission denied: the link ...").
  const std::string& error() const { return fError; }

  // Gives back every descriptor held.
  void close();

 private:
  bool fail(int error);
  bool fail(const std::string& why);
  void enter(int folder, const std::string& shown);
  bool mayFollow(const struct stat& link);
  bool onProc();
  int openLooked();

  int fDir = -1;
  int fLast = -1;  // the last name's file, a descriptor that only names it
  bool fFolderKnown = false;
  struct stat fFolder = {};
  struct stat fStatus = {};
  std::string fName;
  std::string fShown;  // the folder as the walk spelt it, for messages ("" or ending in "/")
  bool fThroughProc = false;
  bool fExists = false;
  std::string fError;
};

}  // namespace platform
