// A storage kept in a folder, one file per stream (the file name is the stream
// name). A stream's file is replaced atomically (temporary file and rename), so
// a failed save leaves the old stream intact.
#pragma once

#include "platform/com/StreamStorage.h"

namespace com {

class FolderStorage final : public StreamStorage {
 public:
  // Opens the storage in `folder` (created, with its parents, when `create` is
  // set). STG_E_PATHNOTFOUND when it does not exist and may not be created.
  // `*storage` holds one reference owned by the caller.
  static HRESULT open(const std::string& folder, bool create, FolderStorage** storage);

  const std::string& folder() const { return fFolder; }

 private:
  explicit FolderStorage(std::string folder);
  std::string pathOf(const std::string& name) const { return fFolder + "/" + name; }
  HRESULT load(const std::string& name, std::vector<uint8_t>& bytes) override;
  HRESULT store(const std::string& name, const std::vector<uint8_t>& bytes) override;
  HRESULT remove(const std::string& name) override;
  bool contains(const std::string& name) override;

  std::string fFolder;
};

}  // namespace com
