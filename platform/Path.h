// Paths as the tools see them: both "/" and "\" separate directories.
#pragma once

#include <string>
#include <vector>

namespace platform {

bool isSeparator(char c);

// Position of the last separator, or npos.
std::string::size_type lastSeparator(const std::string& path);

// Text before the last separator (empty when there is none) and after it.
std::string directoryOf(const std::string& path);
std::string fileNameOf(const std::string& path);

// The path as the file system here opens it: every "\" becomes "/".
std::string toNativePath(const std::string& path);

// The name to open for reading: the path itself when it exists, else the one entry
// of its directory whose name matches ignoring letter case, else the path unchanged.
std::string resolveExisting(const std::string& path);

bool fileExists(const std::string& path);       // any kind of entry
bool isRegularFile(const std::string& path);
bool directoryExists(const std::string& path);
// True when both names lead to one existing file (through links, whatever the spelling).
bool sameFile(const std::string& a, const std::string& b);

// An argument that starts with "/" is a path, not an option, when it holds a
// second "/" and the part before its last "/" is an existing directory.
bool looksLikeAbsolutePath(const std::string& arg);

// Reads a whole file; false when it cannot be opened or read.
bool readWholeFile(const std::string& path, std::string& out);

// The folder of the last file opened through it, kept open: a file in the same
// folder is opened relative to it, so the folder's path is not walked again
// for each of many files.
class Folder {
 public:
  Folder() = default;
  ~Folder();
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  // Opens `native` (a path with "/" separators) relative to its folder; -1
  // when it does not open that way.
  int open(const std::string& native, int flags);

 private:
  std::string fPath;
  int fFd = -1;
};

// readWholeFile for a regular file only; anything else (a pipe would make the
// reader wait) is left unread. With `folder`, opened through it first.
enum class ReadResult { read, failed, notRegular };
ReadResult readRegularFile(const std::string& path, std::string& out, Folder* folder = nullptr);

// Reads at most `limit` bytes from the start of a regular file; false when it is no
// regular file (a pipe would stall the reader) or cannot be opened or read.
bool readFileStart(const std::string& path, size_t limit, std::string& out);

// The lines of a text: each ends at LF, and a CR before the LF belongs to the line end.
std::vector<std::string> splitLines(const std::string& text);

}  // namespace platform
