#include "stimulus/controller/PacketFile.h"

#include "platform/Path.h"

namespace ravelin {

std::unique_ptr<PacketFile> PacketFile::open(const std::string& path) {
  auto file = std::unique_ptr<PacketFile>(new PacketFile);
  const std::string native = platform::resolveExisting(platform::toNativePath(path));
  if (!platform::isRegularFile(native)) return nullptr;
  file->fIn.open(native, std::ios::binary);
  if (!file->fIn) return nullptr;
  file->fPath = path;
  return file;
}

bool PacketFile::readLine(std::string& line) {
  if (!fHasPending) {
    if (!std::getline(fIn, fPending)) return false;
    if (!fPending.empty() && fPending.back() == '\r') fPending.pop_back();
    fHasPending = true;
  }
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
  fIn.clear();
  fIn.seekg(0);
  fPending.clear();
  fHasPending = false;
}

}  // namespace ravelin
