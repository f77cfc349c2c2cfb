/*
 * Opens named streams as BufferedStream objects, each working on a private copy of the stored
 * bytes taken at open. Writes change only that copy; the storage's publish hands it to store on
 * the stream's Commit or, when changed, on its destruction. The storage's faults() flags can make
 * reads, writes, opens, creates or publishing fail. The storage tracks open names so each stream
 * is open only once, and streamClosed keeps the first failure seen at destruction for the
 * storage's next Commit. The free helpers measure what remains in a stream and read or write an
 * exact byte count.
 */
#include "platform/com/StreamStorage.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "platform/com/TaskMemory.h"

namespace com {

namespace {

// A stream working on its own copy of the bytes; hands them back to its storage
// on Commit and, when changed, on its last Release.
class BufferedStream final : public Object<BufferedStream, IStream> {
 public:
  // `dirty` is true for a newly created stream, so it is stored at release even if never written.
  BufferedStream(StreamStorage* storage, std::string name, std::vector<uint8_t> bytes,
                 uint32_t mode, bool dirty)
      : fStorage(storage), fName(std::move(name)), fBytes(std::move(bytes)), fMode(mode),
        fDirty(dirty) {}

  // A poisoned stream stores nothing and reports a write fault; a dirty one publishes its copy.
  // Either way streamClosed frees the name and records any failure. fStorage is still alive here
  // because members are destroyed after the body.
  ~BufferedStream() {
    HRESULT hr = S_OK;
    if (fPoisoned) hr = STG_E_WRITEFAULT;
    else if (fDirty) hr = fStorage->publish(fName, fBytes);
    fStorage->streamClosed(fName, hr);
  }

  HRESULT Read(void* buffer, ULONG size, ULONG* done) override {
    if (done) *done = 0;
    if (!buffer && size) return STG_E_INVALIDPOINTER;
    if (fStorage->faults().read) return STG_E_READFAULT;
    // A position past the end, reachable through Seek, reads nothing with S_OK. Example: 10 bytes,
    // position 8, size 5 copies 2.
    uint64_t available = fPosition < fBytes.size() ? fBytes.size() - fPosition : 0;
    ULONG n = static_cast<ULONG>(std::min<uint64_t>(size, available));
    if (n) std::memcpy(buffer, fBytes.data() + fPosition, n);
    fPosition += n;
    if (done) *done = n;
    return S_OK;
  }

  HRESULT Write(const void* bytes, ULONG size, ULONG* done) override {
    if (done) *done = 0;
    if (!bytes && size) return STG_E_INVALIDPOINTER;
    // The low two mode bits hold the access, and STGM_READ is 0.
    if ((fMode & 3) == STGM_READ) return STG_E_ACCESSDENIED;
    if (fStorage->faults().write) {
      // Once poisoned, every later Commit and the release report STG_E_WRITEFAULT and the copy is
      // never published, even after later writes succeed.
      fPoisoned = true;  // the stored bytes must stay as they were
      return STG_E_WRITEFAULT;
    }
    // Writing past the end grows the copy and zero-fills any gap left by a seek. The size stays at
    // most UINT32_MAX, the same limit Seek keeps.
    if (fPosition + size > fBytes.size()) {
      if (fPosition + size > std::numeric_limits<uint32_t>::max()) return STG_E_MEDIUMFULL;
      fBytes.resize(fPosition + size);
    }
    if (size) std::memcpy(fBytes.data() + fPosition, bytes, size);
    fPosition += size;
    fDirty = true;
    if (done) *done = size;
    return S_OK;
  }

  HRESULT Seek(int64_t move, uint32_t origin, uint64_t* newPosition) override {
    int64_t base;
    switch (origin) {
      case STREAM_SEEK_SET: base = 0; break;
      case STREAM_SEEK_CUR: base = static_cast<int64_t>(fPosition); break;
      case STREAM_SEEK_END: base = static_cast<int64_t>(fBytes.size()); break;
      default: return STG_E_INVALIDFUNCTION;
    }
    // The new position must lie in 0..UINT32_MAX; seeking past the end is allowed. Example:
    // SEEK_CUR by -5 at position 3 fails and leaves the position unchanged.
    if ((move < 0 && base + move < 0) ||
        (move > 0 && move > std::numeric_limits<uint32_t>::max() - base))
      return STG_E_INVALIDFUNCTION;
    fPosition = static_cast<uint64_t>(base + move);
    if (newPosition) *newPosition = fPosition;
    return S_OK;
  }

  HRESULT SetSize(uint64_t size) override {
    if ((fMode & 3) == STGM_READ) return STG_E_ACCESSDENIED;
    if (size > std::numeric_limits<uint32_t>::max()) return STG_E_MEDIUMFULL;
    // Shrinking can leave the position past the new end, where reads return nothing; growing
    // zero-fills.
    fBytes.resize(size);
    fDirty = true;
    return S_OK;
  }

  HRESULT CopyTo(IStream*, uint64_t, uint64_t*, uint64_t*) override { return E_NOTIMPL; }

  HRESULT Commit(uint32_t) override {
    if (fPoisoned) return STG_E_WRITEFAULT;
    if (!fDirty) return S_OK;
    HRESULT hr = fStorage->publish(fName, fBytes);
    // Clearing fDirty keeps the release from publishing the same bytes again.
    if (SUCCEEDED(hr)) fDirty = false;
    return hr;
  }

  HRESULT Revert() override { return S_OK; }  // direct mode: nothing to undo
  HRESULT LockRegion(uint64_t, uint64_t, uint32_t) override { return STG_E_INVALIDFUNCTION; }
  HRESULT UnlockRegion(uint64_t, uint64_t, uint32_t) override { return STG_E_INVALIDFUNCTION; }

  HRESULT Stat(STATSTG* stat, uint32_t flags) override {
    if (!stat) return STG_E_INVALIDPOINTER;
    *stat = STATSTG{};
    if (!(flags & STATFLAG_NONAME)) {
      stat->pwcsName = taskStringFromUtf8(fName);
      if (!stat->pwcsName) return STG_E_INSUFFICIENTMEMORY;
    }
    stat->type = STGTY_STREAM;
    // The size of this stream's copy, including writes not yet published.
    stat->cbSize = fBytes.size();
    stat->grfMode = fMode;
    return S_OK;
  }

  HRESULT Clone(IStream**) override { return E_NOTIMPL; }

 private:
  ComPtr<StreamStorage> fStorage;
  std::string fName;
  std::vector<uint8_t> fBytes;
  uint64_t fPosition = 0;
  uint32_t fMode;
  bool fDirty;
  bool fPoisoned = false;
};

}  // namespace

bool isValidStreamName(std::u16string_view name) {
  // Example: "Contents" passes; "", ".x", "a/b" and a 32-unit name fail. Length counts UTF-16 code
  // units.
  if (name.empty() || name.size() > 31 || name[0] == u'.') return false;
  for (char16_t c : name)
    if (c < 0x20 || c == u'/' || c == u'\\' || c == 0x7F) return false;
  return true;
}

HRESULT StreamStorage::openCommon(LPCOLESTR name, uint32_t mode, bool create,
                                  IStream** stream) {
  if (!stream) return STG_E_INVALIDPOINTER;
  *stream = nullptr;
  if (!name) return STG_E_INVALIDPOINTER;
  if (!isValidStreamName(oleView(name))) return STG_E_INVALIDNAME;
  std::string key = toUtf8(oleView(name));
  if (create ? fFaults.create : fFaults.open) return STG_E_ACCESSDENIED;
  // One open stream per name; streamClosed removes the entry when that stream is destroyed.
  if (fOpen.count(key)) return STG_E_ACCESSDENIED;  // share-exclusive

  std::vector<uint8_t> bytes;
  bool dirty = false;
  if (create) {
    // Creating needs write access. With STGM_CREATE an existing stream's bytes are replaced by the
    // new, empty copy.
    if ((mode & 3) == STGM_READ) return STG_E_INVALIDFUNCTION;
    if (!(mode & STGM_CREATE) && contains(key)) return STG_E_FILEALREADYEXISTS;
    dirty = true;  // a created stream exists once released, even when left empty
  } else {
    HRESULT hr = load(key, bytes);
    if (FAILED(hr)) return hr;
  }
  auto* s = new BufferedStream(this, key, std::move(bytes), mode, dirty);
  // The name is marked open only once the stream exists; QueryInterface then gives the caller its
  // reference.
  fOpen.insert(key);
  return s->QueryInterface(IStream::iid, reinterpret_cast<void**>(stream));
}

HRESULT StreamStorage::CreateStream(LPCOLESTR name, uint32_t mode, uint32_t, uint32_t,
                                    IStream** stream) {
  return openCommon(name, mode, true, stream);
}

HRESULT StreamStorage::OpenStream(LPCOLESTR name, void*, uint32_t mode, uint32_t,
                                  IStream** stream) {
  return openCommon(name, mode, false, stream);
}

HRESULT StreamStorage::publish(const std::string& name, const std::vector<uint8_t>& bytes) {
  if (fFaults.commit) return STG_E_MEDIUMFULL;
  return store(name, bytes);
}

void StreamStorage::streamClosed(const std::string& name, HRESULT flushResult) {
  fOpen.erase(name);
  // Only the first failure is kept until Commit collects it.
  if (FAILED(flushResult) && SUCCEEDED(fPendingFailure)) fPendingFailure = flushResult;
}

HRESULT StreamStorage::Commit(uint32_t) {
  // Returns and clears the pending failure. It does not flush open streams, which publish only
  // through their own Commit or release.
  HRESULT hr = fPendingFailure;
  fPendingFailure = S_OK;
  return hr;
}

HRESULT StreamStorage::DestroyElement(LPCOLESTR name) {
  if (!name) return STG_E_INVALIDPOINTER;
  if (!isValidStreamName(oleView(name))) return STG_E_INVALIDNAME;
  std::string key = toUtf8(oleView(name));
  if (fOpen.count(key)) return STG_E_ACCESSDENIED;
  if (!contains(key)) return STG_E_FILENOTFOUND;
  return remove(key);
}

HRESULT StreamStorage::Stat(STATSTG* stat, uint32_t flags) {
  if (!stat) return STG_E_INVALIDPOINTER;
  *stat = STATSTG{};
  if (!(flags & STATFLAG_NONAME)) {
    stat->pwcsName = taskStringFromUtf8(fDisplayName);
    if (!stat->pwcsName) return STG_E_INSUFFICIENTMEMORY;
  }
  stat->type = STGTY_STORAGE;
  stat->clsid = fClass;
  return S_OK;
}

HRESULT StreamStorage::SetClass(const CLSID& clsid) {
  fClass = clsid;
  return S_OK;
}

// Operations the components never call.
HRESULT StreamStorage::CreateStorage(LPCOLESTR, uint32_t, uint32_t, uint32_t, IStorage**) {
  return STG_E_INVALIDFUNCTION;
}
HRESULT StreamStorage::OpenStorage(LPCOLESTR, IStorage*, uint32_t, void*, uint32_t,
                                   IStorage**) {
  return STG_E_INVALIDFUNCTION;
}
HRESULT StreamStorage::CopyTo(uint32_t, const IID*, void*, IStorage*) { return E_NOTIMPL; }
HRESULT StreamStorage::MoveElementTo(LPCOLESTR, IStorage*, LPCOLESTR, uint32_t) {
  return E_NOTIMPL;
}
HRESULT StreamStorage::Revert() { return S_OK; }
HRESULT StreamStorage::EnumElements(uint32_t, void*, uint32_t, IUnknown**) { return E_NOTIMPL; }
HRESULT StreamStorage::RenameElement(LPCOLESTR, LPCOLESTR) { return E_NOTIMPL; }
HRESULT StreamStorage::SetElementTimes(LPCOLESTR, const void*, const void*, const void*) {
  return S_OK;
}
HRESULT StreamStorage::SetStateBits(uint32_t, uint32_t) { return S_OK; }

// Stream helpers -------------------------------------------------------------

HRESULT streamRemaining(IStream* stream, uint64_t& remaining) {
  remaining = 0;
  if (!stream) return E_POINTER;
  uint64_t position = 0;
  HRESULT hr = stream->Seek(0, STREAM_SEEK_CUR, &position);
  if (FAILED(hr)) return hr;
  STATSTG st;
  hr = stream->Stat(&st, STATFLAG_NONAME);
  if (FAILED(hr)) return hr;
  // A position past the end counts as 0 remaining.
  remaining = st.cbSize > position ? st.cbSize - position : 0;
  return S_OK;
}

HRESULT readExact(IStream* stream, void* buffer, ULONG size) {
  uint64_t remaining = 0;
  HRESULT hr = streamRemaining(stream, remaining);
  if (FAILED(hr)) return hr;
  // A short stream fails before Read is called, so no bytes are consumed.
  if (remaining < size) return STG_E_READFAULT;
  ULONG done = 0;
  hr = stream->Read(buffer, size, &done);
  if (FAILED(hr)) return hr;
  return done == size ? S_OK : STG_E_READFAULT;
}

HRESULT writeAll(IStream* stream, const void* bytes, ULONG size) {
  if (!stream) return E_POINTER;
  ULONG done = 0;
  HRESULT hr = stream->Write(bytes, size, &done);
  if (FAILED(hr)) return hr;
  // A short count is a fault even when Write itself succeeded.
  return done == size ? S_OK : STG_E_WRITEFAULT;
}

}  // namespace com
