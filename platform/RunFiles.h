// The files one run works on, as one list. Whatever reads a file of the run (a
// source, a command file, a script, a workbook, an attached file) adds it as it
// opens it; every output checks itself against the list where it opens
// (OutputFile::open does), whatever asked for it: an option, a script step, a
// button, a question. A file is known by its identity, taken once (device and
// inode; for a file not yet made, its folder's and its own name), so that any
// spelling, link or hard link of one file is that file, and a check costs a
// look-up however many files the run has met.
//
// An output may not land on an input, nor on another output of the run, with
// one exception: outputs of one kind (`kind`, say "document") may land where
// that kind was read or written before. That is the ordinary Save of an open
// document, and a file generated again; an empty kind is an output of its own.
//
// A program keeps the list from the start of a run (begin()) to its end; a
// window that runs again (an assembly per command) begins each run anew.
// Outside a run nothing is recorded or refused (a unit test that calls a
// writer by itself).
//
// The list belongs to the process: component modules that carry their own copy
// of this code share the host's list (runFiles()).
#pragma once

#include <cstdint>
#include <string>
#include <sys/types.h>
#include <unordered_map>

namespace platform {

// Where a file is, or where a new one would be made.
struct FileIdentity {
  dev_t dev = 0;
  ino_t ino = 0;
  std::string name;  // empty for an existing file; else its name in the folder dev/ino
  bool operator==(const FileIdentity&) const = default;
};

struct FileIdentityHash {
  size_t operator()(const FileIdentity& id) const;
};

// The identity of the existing file `path` (links followed), looked up as an
// input is opened (ignoring case where its name is missing); false when it is
// none.
bool identityOfInput(const std::string& path, FileIdentity& id);

class RunFiles {
 public:
  // Records `path` (`shown` as the person named it; `path` itself when empty)
  // as a file the run reads. A name that is no file is left out: reading it
  // fails anyway. A file the run has opened as an output is an input from
  // then on, so that the output, checked again before it is committed
  // (clashOf), is refused.
  void addInput(const std::string& path, const std::string& shown = "", const std::string& kind = "");
  void addInput(const FileIdentity& id, const std::string& shown, const std::string& kind = "");

  // "" when an output of `kind` that the person named `shown` may land at
  // `at`; else why not: "Output file 'o' would replace the input file 'i'."
  // or "... the output file 'e'.".
  std::string clashOf(const FileIdentity& at, const std::string& shown, const std::string& kind = "") const;
  // As clashOf() for the output `path`, before it is opened; "" too where it
  // cannot be told (the open will say why it cannot be written).
  std::string clashOf(const std::string& path, const std::string& shown = "", const std::string& kind = "") const;

  // Records an output that lands at `at`.
  void addOutput(const FileIdentity& at, const std::string& shown, const std::string& kind = "");
  // Reserves the output `path` ahead of its open, for a program that opens
  // its outputs one by one yet must refuse them all before it writes any: ""
  // when it is recorded (or cannot be told: the open will say why), else
  // clashOf's sentence. Its open, of the same `kind`, passes.
  std::string reserveOutput(const std::string& path, const std::string& shown, const std::string& kind);

  // Starts a run: forgets every file met before, and keeps them from now on.
  void begin();
  // Ends the run: nothing is kept or refused until the next begin().
  void end();
  bool inRun() const { return fInRun; }

 private:
  struct Entry {
    std::string shown;
    std::string kind;  // "" for an output: its own kind
    bool output = false;
  };
  std::unordered_map<FileIdentity, Entry, FileIdentityHash> fFiles;
  bool fInRun = false;
};

// The list of this process.
RunFiles& runFiles();

// Keeps the process's list for one run, from its construction to its end.
class RunScope {
 public:
  RunScope() { runFiles().begin(); }
  ~RunScope() { runFiles().end(); }
  RunScope(const RunScope&) = delete;
  RunScope& operator=(const RunScope&) = delete;
};

}  // namespace platform
