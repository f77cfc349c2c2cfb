// The packet file of a File Message row: a text file read line by line, one
// packet per firing, starting over after its last packet. A row keeps only the
// path and its place in the file: the file is read when the row fires, so a
// scenario of many rows holds no file open.
#pragma once

#include <memory>
#include <string>

namespace ravelin {

class PacketFile {
 public:
  // Nothing when the file cannot be read.
  static std::unique_ptr<PacketFile> open(const std::string& path);

  // The next line without its line end (LF or CR LF); a line longer than
  // kMaxLine characters comes in pieces of that length. False at the end, and
  // when the file can no longer be read.
  bool readLine(std::string& line);
  void rewind();
  // Lets go of the file's text until the next readLine; the place is kept.
  void release();
  const std::string& path() const { return fPath; }

  static constexpr size_t kMaxLine = 1024;

 private:
  bool load();

  std::string fPath;
  std::string fNative;   // the file that the path named when the row got it
  std::string fText;     // while a firing reads it
  bool fLoaded = false;
  size_t fAt = 0;        // where the next line starts
  std::string fPending;  // the rest of an overlong line
  bool fHasPending = false;
};

}  // namespace ravelin
