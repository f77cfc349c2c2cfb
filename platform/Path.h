// Paths as the tools see them: both "/" and "\" separate directories.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <memory>
#include <utility>
#include <vector>

namespace platform {

struct FileIdentity;

// Elements made without a value are left uninitialised: a buffer that a read is
// about to fill is not cleared first (a source of tens of megabytes).
template <typename T>
struct UninitialisedAllocator : std::allocator<T> {
  template <typename U>
  struct rebind {
    using other = UninitialisedAllocator<U>;
  };
  UninitialisedAllocator() = default;
  template <typename U>
  UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept {}
  template <typename U, typename... Args>
  void construct(U* p, Args&&... args) {
    if constexpr (sizeof...(Args) == 0)
      ::new (static_cast<void*>(p)) U;
    else
      ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};

// A file's bytes as readWholeFile reads them into it.
using FileBytes = std::vector<char, UninitialisedAllocator<char>>;

bool isSeparator(char c);

// Position of the last separator, or npos.
std::string::size_type lastSeparator(std::string_view path);

// Text before the last separator (empty when there is none) and after it.
std::string directoryOf(const std::string& path);
std::string fileNameOf(const std::string& path);

// The path as the file system here opens it: every "\" becomes "/".
std::string toNativePath(const std::string& path);

// `path` made absolute against the current folder, with "." and "name/.."
// steps and repeated "/" taken out by the text alone (links are not followed);
// one that names a folder by its last step ends in "/".
std::string absoluteNormalPath(const std::string& path);

// The name to open for reading: the path itself when it exists, else the one entry
// of its directory whose name matches ignoring letter case, else the path unchanged.
std::string resolveExisting(const std::string& path);

// The size of the regular file that resolveExisting finds for `path`; false
// when there is none. One status call where the name is exact.
bool regularFileSize(const std::string& path, uint64_t& size);

bool fileExists(const std::string& path);       // any kind of entry
bool isRegularFile(const std::string& path);
bool directoryExists(const std::string& path);

// An argument that starts with "/" is a path, not an option, when it holds a
// second "/" and the part before its last "/" is an existing directory.
bool looksLikeAbsolutePath(const std::string& arg);

// No tool reads a file of more bytes than this (their formats count in 32 bits):
// a larger one (a sparse file claims any size) is refused by its size, EFBIG,
// before anything is allocated. Below it, memory that runs out is out of memory
// (std::bad_alloc), never a file that cannot be read.
constexpr uint64_t kLargestReadableFile = uint64_t(1) << 32;

// What a file read is to the run's list of files (RunFiles): the name the
// person gave it (the path read where empty), and its kind. Each reader below
// opens its file through openInput (InputFile.h), which records it so and
// refuses a file the run writes.
struct ReadAs {
  ReadAs() = default;
  ReadAs(std::string shownName, std::string kindOfFile = "")
      : shown(std::move(shownName)), kind(std::move(kindOfFile)) {}
  std::string shown;
  std::string kind;
};

// Reads a whole file; false when it cannot be opened or read.
bool readWholeFile(const std::string& path, std::string& out, const ReadAs& as = {});
// The same into a buffer that is not cleared before the read fills it.
bool readWholeFile(const std::string& path, FileBytes& out, const ReadAs& as = {});

// readWholeFile for a regular file only; anything else (a pipe would make the
// reader wait), as openRegularFile tells it, is left unread, and so is a file of more than `limit` bytes. With
// `error`, the system's reason when the file fails to open or read (ENOENT,
// EMFILE, EFBIG for a file too large to hold...), else 0. `refused`: a file
// the run writes (RunFiles::takeRefusedRead tells which).
enum class ReadResult { read, failed, notRegular, tooLarge, refused };
ReadResult readRegularFile(const std::string& path, std::string& out, size_t limit = SIZE_MAX,
                           int* error = nullptr, const ReadAs& as = {});

// readRegularFile that keeps the first `limit` bytes of a longer file (one
// that never ends, a sparse one of any size) rather than refusing it.
ReadResult readRegularFileStart(const std::string& path, std::string& out, size_t limit,
                                int* error = nullptr, const ReadAs& as = {});

// Opens a regular file to read (looked up as readRegularFile looks it up),
// without waiting: a pipe would wait for its writer, and a pipe, a device, a
// folder or a file of the system's own that is sized 0 yet reads on (in /proc)
// is no input file. The stream, or null with the reason in the
// system's words ("No such file or directory", "Is a directory", "Not a
// regular file", or why the run may not read it) in `why`. The stream reads
// in binary; the caller closes it.
std::FILE* openRegularFile(const std::string& path, std::string& why, const ReadAs& as = {});
// True when openRegularFile opens `path`.
bool isInputFile(const std::string& path);

// The most that a reader of the components' text files takes in (a workbook,
// a scenario, a registry, a script): far more than any of them holds, and a
// size every machine keeps in memory.
inline constexpr size_t kMaxTextFileSize = size_t(64) << 20;

// A regular file of at most kMaxTextFileSize bytes, read whole; false for
// anything else, at once. With `read`, the identity of the file read, for a
// reader that finds it is not the kind it read it as (RunFiles::readAsPlain).
bool readTextFile(const std::string& path, std::string& out, const ReadAs& as = {}, FileIdentity* read = nullptr);
// Why readTextFile refuses `path`, in the system's words ("Is a directory").
std::string textFileFailure(const std::string& path);

// Reads at most `limit` bytes from the start of a regular file; false when it is no
// regular file (a pipe would stall the reader) or cannot be opened or read.
bool readFileStart(const std::string& path, size_t limit, std::string& out);

// The lines of a text: each ends at LF, and a CR before the LF belongs to the line end.
std::vector<std::string> splitLines(const std::string& text);

}  // namespace platform
