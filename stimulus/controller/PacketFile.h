// The packet file of a File Message row: a text file read line by line, one
// packet per firing, starting over after its last packet.
#pragma once

#include <fstream>
#include <memory>
#include <string>

namespace ravelin {

class PacketFile {
 public:
  // Nothing when the file cannot be opened for reading.
  static std::unique_ptr<PacketFile> open(const std::string& path);

  // The next line without its line end (LF or CR LF); a line longer than
  // kMaxLine characters comes in pieces of that length. False at the end.
  bool readLine(std::string& line);
  void rewind();
  const std::string& path() const { return fPath; }

  static constexpr size_t kMaxLine = 1024;

 private:
  std::ifstream fIn;
  std::string fPath;
  std::string fPending;  // the rest of an overlong line
  bool fHasPending = false;
};

}  // namespace ravelin
