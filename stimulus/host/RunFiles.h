// The files a run reads and writes, gathered from its options and its
// scripts' steps before anything runs: a run whose output would land on one
// of its inputs, or on another of its outputs, is refused before it writes.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace stimhost {

struct HostOptions;

// What one step does with a file.
struct FileUse {
  enum Kind {
    Read,   // an input: symbols, signals, a script, an imported file
    Open,   // an input that becomes the open document
    Write,  // an output: a generated file, the SCL log
    Save,   // an output that becomes the open document
    New,    // the open document goes (a new one, or the component's exit)
    Answer,      // the next file dialog's answer ("": cancel)
    OpenDialog,  // a new document, then the open dialog
    SaveDialog,  // the document saved: under its own name, else the save dialog's
  };
  Kind kind;
  std::string path;
  std::string where;  // "s.txt:3" for a script's step, "" for an option
};

// The run's uses in the order they happen: the options, then each action,
// the steps of a script in its place. `scripts` holds the text of each
// script action read, by its index among the actions.
std::vector<FileUse> fileUsesOf(const HostOptions& options, const std::map<size_t, std::string>& scripts = {});

// "" when no output is one of the run's inputs or an earlier output; else the
// message ("Output file 'o' would replace the input file 'i'."), after the
// step's place when a script names it. Saving the open document under its
// own name is the ordinary Save, no clash with the file it was read from.
std::string clashOf(const std::vector<FileUse>& uses);

}  // namespace stimhost
