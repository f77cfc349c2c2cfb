// The common body of the storages here: named streams whose bytes live in a
// back end (memory or a folder). A stream works on its own copy of the bytes
// and hands the whole copy back to the back end when committed or released, so
// a failed save never leaves a stream half written. Failures can be injected
// per storage for tests.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/com/Storage.h"

namespace com {

// Operations that a test makes fail on one storage.
struct StorageFaults {
  bool open = false;    // OpenStream: STG_E_ACCESSDENIED
  bool create = false;  // CreateStream: STG_E_ACCESSDENIED
  bool read = false;    // IStream::Read: STG_E_READFAULT
  bool write = false;   // IStream::Write: STG_E_WRITEFAULT
  bool commit = false;  // handing the bytes back (commit or release): STG_E_MEDIUMFULL
};

class StreamStorage : public Object<StreamStorage, IStorage> {
 public:
  void setFaults(const StorageFaults& faults) { fFaults = faults; }
  const StorageFaults& faults() const { return fFaults; }

  HRESULT CreateStream(LPCOLESTR name, uint32_t mode, uint32_t, uint32_t,
                       IStream** stream) override;
  HRESULT OpenStream(LPCOLESTR name, void*, uint32_t mode, uint32_t,
                     IStream** stream) override;
  HRESULT CreateStorage(LPCOLESTR, uint32_t, uint32_t, uint32_t, IStorage**) override;
  HRESULT OpenStorage(LPCOLESTR, IStorage*, uint32_t, void*, uint32_t, IStorage**) override;
  HRESULT CopyTo(uint32_t, const IID*, void*, IStorage*) override;
  HRESULT MoveElementTo(LPCOLESTR, IStorage*, LPCOLESTR, uint32_t) override;
  HRESULT Commit(uint32_t flags) override;
  HRESULT Revert() override;
  HRESULT EnumElements(uint32_t, void*, uint32_t, IUnknown**) override;
  HRESULT DestroyElement(LPCOLESTR name) override;
  HRESULT RenameElement(LPCOLESTR, LPCOLESTR) override;
  HRESULT SetElementTimes(LPCOLESTR, const void*, const void*, const void*) override;
  HRESULT SetClass(const CLSID& clsid) override;
  HRESULT SetStateBits(uint32_t, uint32_t) override;
  HRESULT Stat(STATSTG* stat, uint32_t flags) override;

  // Used by the streams.
  HRESULT publish(const std::string& name, const std::vector<uint8_t>& bytes);
  void streamClosed(const std::string& name, HRESULT flushResult);

  virtual ~StreamStorage() = default;

 protected:
  explicit StreamStorage(std::string displayName) : fDisplayName(std::move(displayName)) {}

  // The back end. `load` answers STG_E_FILENOTFOUND for a missing stream.
  virtual HRESULT load(const std::string& name, std::vector<uint8_t>& bytes) = 0;
  virtual HRESULT store(const std::string& name, const std::vector<uint8_t>& bytes) = 0;
  virtual HRESULT remove(const std::string& name) = 0;
  virtual bool contains(const std::string& name) = 0;

 private:
  HRESULT openCommon(LPCOLESTR name, uint32_t mode, bool create, IStream** stream);

  std::string fDisplayName;
  StorageFaults fFaults;
  std::set<std::string> fOpen;  // streams are opened share-exclusive
  HRESULT fPendingFailure = S_OK;
  CLSID fClass{};
};

// Stream names: 1 to 31 characters, no "/", "\", control character or leading ".".
bool isValidStreamName(std::u16string_view name);

}  // namespace com
