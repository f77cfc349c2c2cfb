// Checked file output. Every write and the close are checked; a file is written
// under a unique temporary name in its own directory and renamed over the target
// only by commit(), so a failure never leaves a half-written or damaged file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile();  // removes the temporary file unless committed
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Starts writing `target`; false (with error() set) when no temporary file can be made.
  bool open(const std::string& target);
  bool isOpen() const { return fFile != nullptr; }

  bool write(const void* bytes, size_t n);
  bool write(std::string_view text) { return write(text.data(), text.size()); }
  bool putByte(uint8_t b) { return write(&b, 1); }
  // Seek and tell on the temporary file (for formats that patch earlier blocks).
  bool seek(long offset);
  long tell();

  // Flushes, closes and renames over the target. False when anything failed so far.
  bool commit();
  // Closes and removes the temporary file; the target stays as it was.
  void discard();

  bool failed() const { return fFailed; }
  const std::string& error() const { return fError; }
  const std::string& target() const { return fTarget; }

 private:
  void fail(const std::string& what);

  std::FILE* fFile = nullptr;
  std::string fTarget;
  std::string fTemp;
  std::string fError;
  bool fFailed = false;
};

// Writes a whole file safely (temporary file and rename). False with `error` set on failure.
bool writeWholeFile(const std::string& path, std::string_view bytes, std::string& error);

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
};

}  // namespace platform
