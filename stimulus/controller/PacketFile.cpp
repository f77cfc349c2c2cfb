/*
 * Reads a packet file on demand. open proves the file loads and then releases its text. readLine
 * reloads the text when needed and cuts it into lines from offset fAt. It hands out overlong lines
 * in kMaxLine pieces through fPending. rewind resets the position; release drops the text but
 * keeps the position.
 */
#include "stimulus/controller/PacketFile.h"

#include "platform/Path.h"

namespace ravelin {

std::unique_ptr<PacketFile> PacketFile::open(const std::string& path) {
  auto file = std::unique_ptr<PacketFile>(new PacketFile);
  file->fPath = path;
  // Resolved once here; every later load reads this native file.
  file->fNative = platform::resolveExisting(platform::toNativePath(path));
  if (!file->load()) return nullptr;
  file->release();
  return file;
}

bool PacketFile::load() {
  if (fLoaded) return true;
  fLoaded = platform::readTextFile(fNative, fText, {fPath});
  return fLoaded;
}

bool PacketFile::readLine(std::string& line) {
  if (!fHasPending) {
    if (!load() || fAt >= fText.size()) return false;
    size_t end = fText.find('\n', fAt);
    if (end == std::string::npos) end = fText.size();
    fPending.assign(fText, fAt, end - fAt);
    // After a last line with no newline fAt becomes size + 1, so the next call sees fAt >= size
    // and returns false.
    fAt = end + 1;
    if (!fPending.empty() && fPending.back() == '\r') fPending.pop_back();
    fHasPending = true;
  }
  // A 2500-character line comes out as pieces of 1024, 1024 and 452 characters.
  if (fPending.size() > kMaxLine) {
    line = fPending.substr(0, kMaxLine);
    fPending.erase(0, kMaxLine);
  } else {
    line = std::move(fPending);
    fPending.clear();
    fHasPending = false;
  }
  return true;
}

void PacketFile::rewind() {
  fAt = 0;
  fPending.clear();
  fHasPending = false;
}

void PacketFile::release() {
  fText = std::string();
  fLoaded = false;
}

}  // namespace ravelin
