// Checked file output. Every write and the close are checked. An output is
// written as a new file in its target's folder and put in the target's place
// only by commit(), so that a failure leaves the old file as it was. The new
// file has no name until then where the system makes such files (else a
// unique temporary name, removed should a signal or exit() end the run), so
// that a run killed outright leaves nothing behind. A new target is given its
// name without replacing anything: a name made meanwhile by someone else is
// left alone and the output refused ("File exists"). A replacement is linked
// in beside the target and renamed over it at once; it takes the old file's
// owner and group, its mode and its extended attributes, its ACL among them
// (TakeOver.h). The rename gives the name a new file: another hard link to the
// old one keeps the old text, which is the price of keeping the old file whole
// until the new one is complete.
// A replaced file is refused where opening it for writing would be (with that
// reason). A file in a folder that takes no new file, that the rename could
// not replace (another's file in a sticky folder), or whose owner and group the
// new file could not be given (another's file the person may write), is
// written in place, as opening it for writing would: that is decided at
// open(), and the file is cut short only at the first write, so a run that
// fails before it leaves the file whole. One that fails after it leaves the
// file cut short, and its message says so.
// Where the output lands is walked one name at a time (PathWalk.h): a link on
// the way, a folder's or the last name's, is written through, and one in a
// sticky folder that others may write is followed only where it belongs to the
// person or to the folder's owner; any other, and a pipe there that belongs to
// neither, is refused at open(). The file opened is the one looked at: another
// put under its name meanwhile is refused.
// A target that exists and is not a regular file (a device, a pipe) is written
// directly and never replaced. Files are opened close-on-exec.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <vector>

#include "PathWalk.h"
#include "RunFiles.h"

namespace platform {

class OutputFile {
 public:
  // The step that failed first; `clash` an output the run's list of files
  // refuses (RunFiles), with the whole sentence as error().
  enum class Step { none, open, clash, write, replace };

  OutputFile() = default;
  ~OutputFile();  // removes the temporary file unless committed
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Starts writing `target`; false (with error() set) when the target may not be
  // written, cannot be replaced (a directory), no temporary file can be made,
  // or the run's list of files refuses it (Step::clash): it would land on a
  // file the run reads or writes otherwise. `kind` and `shown` as
  // RunFiles::clashOf takes them (`shown` is `target` where empty).
  bool open(const std::string& target, const std::string& kind = "", const std::string& shown = "");
  // As open(), where the last name of `target` has been looked at already in
  // the folder that `folder` holds (PathWalk::look): for a program that looks
  // at all its outputs before it writes any. What is opened is what was seen.
  // `folder` lends its folder, and holds it until this output is committed or
  // discarded.
  bool open(const std::string& target, PathWalk& folder, const PathWalk::Look& look, const std::string& kind,
            const std::string& shown = "");
  // Starts a log at `target`: the file itself, made new under its name or
  // written in place, with the same rules for links, owners and the run's
  // files as open(); each write is an entry, which reaches the file at once,
  // so that a reader sees every entry as it is written and a killed run leaves
  // what it logged, and whole: one that fails partway (a full disk) is taken
  // back, and the log ends with the entry before.
  // commit() closes it; discard() leaves what was written.
  bool openLog(const std::string& target, const std::string& kind = "", const std::string& shown = "");
  bool isOpen() const { return fFd >= 0; }
  // The file that a log opened by openLog() writes, as the run's list knows
  // it; none outside a run, nor where the log goes to a device or a pipe.
  std::optional<FileIdentity> logFile() const;

  // Writes beyond `bytes` in all fail as a full file would (0: no limit).
  void setSizeLimit(uint64_t bytes) { fLimit = bytes; }
  // Each write goes to the system at once: for a caller that gathers its own
  // large pieces, which a buffer would only split in two. Before any write.
  void setUnbuffered();

  bool write(const void* bytes, size_t n);
  bool write(std::string_view text) { return write(text.data(), text.size()); }
  bool putByte(uint8_t b) { return write(&b, 1); }

  // Flushes, closes and renames over the target. False when anything failed so far.
  bool commit();
  // Closes and removes the temporary file; the target stays as it was.
  void discard();

  bool failed() const { return fFailed; }
  Step failedStep() const { return fStep; }
  // The system's reason for the first failure ("No space left on device").
  const std::string& error() const { return fError; }
  // A sentence naming the step that failed, `what` the file as the user knows it:
  // "Could not write hex file 'a.hex': No space left on device." A failure to open
  // reads "Could not open hex file 'a.hex' for writing. Permission denied."
  // A file written in place that a write failed adds "The file was written in
  // place and is incomplete."
  std::string failureText(const std::string& what) const;
  // `text`, then the reason for the first failure as a sentence of its own
  // (and the sentence on a file written in place, as failureText()).
  std::string withReason(const std::string& text) const;
  const std::string& target() const { return fTarget; }

 private:
  // Where the bytes go and how the target gets them, chosen at open().
  enum class Landing {
    none,      // nothing open
    named,     // a new file, given the target's free name by commit()
    renamed,   // a new file, renamed over the target by commit()
    cutFirst,  // the target itself, a regular file, cut short at the first write
    inPlace,   // the target itself, cut short or made new: no longer as it was
    direct,    // a device or a pipe, which takes the bytes as they come
  };

  bool start(const std::string& target, const std::string& kind, const std::string& shown, bool log);
  void begin(const std::string& target, const std::string& kind, const std::string& shown, bool log);
  bool openWalked();
  void fail(Step step, const std::string& why);
  bool admit(const std::optional<FileIdentity>& at);
  bool openExisting();
  bool openNew();
  bool openThroughProc();
  int makeFile();
  bool knowMade(int fd);
  void dropFile();
  bool useFile(int fd, Landing landing);
  bool useTarget(int fd, Landing landing);
  bool startInPlace();
  void takeBack();
  bool land();
  bool giveName(unsigned how);
  std::string linkIn(unsigned how, int& entry);
  bool flushBuffer();
  bool closeFile();
  std::string damage() const;

  PathWalk fWalk;  // where the output lands, its folder held open
  std::string fKind;  // the output's kind for the run's list
  FileIdentity fAt;  // where the run's list has it until it lands (a log: where it is)
  std::string fShown;

  int fFd = -1;  // where the bytes go
  Landing fLanding = Landing::none;
  bool fLog = false;  // written as it grows, each write whole or not at all (openLog)
  std::string fTarget;
  std::string fTemp;  // the new file's temporary name in the folder, where it has one
  int fEntry = -1;  // its entry on the list of names removed at a signal
  struct stat fMade;  // the new file's status, where fMadeKnown
  bool fMadeKnown = false;
  std::string fError;
  Step fStep = Step::none;
  bool fFailed = false;
  uint64_t fLimit = 0;
  uint64_t fWritten = 0;
  bool fBuffered = true;
  size_t fFill = 0;  // bytes waiting in fBuffer
  char fBuffer[4096];
};

// Writes a whole file safely (temporary file and rename), an output of `kind`
// (OutputFile::open). False with `error` set on failure.
bool writeWholeFile(const std::string& path, std::string_view bytes, std::string& error, const std::string& kind = "");

// A unique temporary file, removed when the object goes. Used for scratch data of a run.
class TempFile {
 public:
  TempFile() = default;
  ~TempFile();
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  // Creates the file in `dir` (the system temporary folder when empty).
  bool create(const std::string& dir = "");
  const std::string& path() const { return fPath; }
  std::FILE* file() const { return fFile; }
  void close();
  void remove();

 private:
  std::string fPath;
  std::FILE* fFile = nullptr;
  int fEntry = -1;
};

}  // namespace platform
