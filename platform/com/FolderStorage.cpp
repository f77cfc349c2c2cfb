/*
 * Maps each stream name to the file folder/name and turns the platform file calls' outcomes into
 * storage failure codes. open checks or creates the folder before constructing and hands out the
 * object with one reference already taken. Every load and store passes the same kStorageKind.
 */
#include "platform/com/FolderStorage.h"

#include <cstdio>
#include <string_view>

#include "platform/Directory.h"
#include "platform/OutputFile.h"
#include "platform/Path.h"

namespace com {

namespace {

// A project's streams are saved again and again in one run: they are read and
// written as one kind, which may land on no other file of the run.
constexpr char kStorageKind[] = "project storage";

}  // namespace

FolderStorage::FolderStorage(std::string folder)
    : StreamStorage(platform::fileNameOf(folder)), fFolder(std::move(folder)) {}

HRESULT FolderStorage::open(const std::string& folder, bool create, FolderStorage** storage) {
  if (!storage) return STG_E_INVALIDPOINTER;
  *storage = nullptr;
  if (!platform::directoryExists(folder)) {
    if (!create) return STG_E_PATHNOTFOUND;
    int error = 0;
    // Any creation failure becomes STG_E_ACCESSDENIED; the error number is not passed on.
    if (!platform::createDirectories(folder, error)) return STG_E_ACCESSDENIED;
  }
  auto* s = new FolderStorage(folder);
  s->AddRef();
  *storage = s;
  return S_OK;
}

HRESULT FolderStorage::load(const std::string& name, std::vector<uint8_t>& bytes) {
  std::string path = pathOf(name);
  // A missing path, or one naming something other than a regular file, is STG_E_FILENOTFOUND
  // before any read.
  if (!platform::isRegularFile(path)) return STG_E_FILENOTFOUND;
  std::string text;
  if (platform::readRegularFile(path, text, platform::kMaxTextFileSize, nullptr, {path, kStorageKind}) !=
      platform::ReadResult::read)
    return STG_E_READFAULT;
  // The bytes are copied one for one from the text, so an empty file gives an empty vector.
  bytes.assign(text.begin(), text.end());
  return S_OK;
}

HRESULT FolderStorage::store(const std::string& name, const std::vector<uint8_t>& bytes) {
  std::string error;
  std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  return platform::writeWholeFile(pathOf(name), view, error, kStorageKind) ? S_OK : STG_E_WRITEFAULT;
}

HRESULT FolderStorage::remove(const std::string& name) {
  // A missing file also makes std::remove fail, and it is reported as STG_E_ACCESSDENIED.
  return std::remove(pathOf(name).c_str()) == 0 ? S_OK : STG_E_ACCESSDENIED;
}

bool FolderStorage::contains(const std::string& name) {
  return platform::isRegularFile(pathOf(name));
}

}  // namespace com
