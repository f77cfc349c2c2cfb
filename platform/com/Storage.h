// Storages and streams: the persistence interfaces a component uses to keep its
// data in the environment's project. A storage holds named streams; a stream is
// a seekable run of bytes. Implementations: MemoryStorage.h and FolderStorage.h.
//
// What every stream here guarantees:
// - Read copies at most `size` bytes into the caller's buffer and never past
//   the stream's end; `*done` says how many it copied (S_OK also at the end).
// - Writes become visible in the storage only when the stream is committed or
//   released; a failed write or commit leaves the stored bytes as they were, and
//   a failure seen at release is returned by the storage's next Commit.
#pragma once

#include <cstdint>

#include "platform/com/OleString.h"
#include "platform/com/Unknown.h"

// Open modes (a subset; "direct" mode only).
enum : uint32_t {
  STGM_READ = 0x0,
  STGM_WRITE = 0x1,
  STGM_READWRITE = 0x2,
  STGM_SHARE_EXCLUSIVE = 0x10,
  STGM_CREATE = 0x1000,
};

enum : uint32_t { STREAM_SEEK_SET = 0, STREAM_SEEK_CUR = 1, STREAM_SEEK_END = 2 };
enum : uint32_t { STATFLAG_DEFAULT = 0, STATFLAG_NONAME = 1 };
enum : uint32_t { STGTY_STORAGE = 1, STGTY_STREAM = 2 };

struct STATSTG {
  LPOLESTR pwcsName = nullptr;  // task-allocated unless STATFLAG_NONAME; caller frees
  uint32_t type = 0;            // STGTY_*
  uint64_t cbSize = 0;
  uint32_t grfMode = 0;
  CLSID clsid{};
};

struct IStream : IUnknown {
  static constexpr IID iid = com::guid("{F886EB00-4FE6-4F8B-BD5C-0291E2CCC5C0}");
  virtual HRESULT Read(void* buffer, ULONG size, ULONG* done) = 0;                  // 3
  virtual HRESULT Write(const void* bytes, ULONG size, ULONG* done) = 0;            // 4
  virtual HRESULT Seek(int64_t move, uint32_t origin, uint64_t* newPosition) = 0;   // 5
  virtual HRESULT SetSize(uint64_t size) = 0;                                       // 6
  virtual HRESULT CopyTo(IStream* to, uint64_t size, uint64_t* read,
                         uint64_t* written) = 0;                                    // 7
  virtual HRESULT Commit(uint32_t flags) = 0;                                       // 8
  virtual HRESULT Revert() = 0;                                                     // 9
  virtual HRESULT LockRegion(uint64_t offset, uint64_t size, uint32_t type) = 0;    // 10
  virtual HRESULT UnlockRegion(uint64_t offset, uint64_t size, uint32_t type) = 0;  // 11
  virtual HRESULT Stat(STATSTG* stat, uint32_t flags) = 0;                          // 12
  virtual HRESULT Clone(IStream** copy) = 0;                                        // 13
};

// Streams by name. Sub-storages are not supported here (STG_E_INVALIDFUNCTION).
struct IStorage : IUnknown {
  static constexpr IID iid = com::guid("{9DE354F5-620F-461B-9C0A-F5BD7B4E6BE7}");
  // STGM_CREATE replaces an existing stream (empty until written); without it an
  // existing stream gives STG_E_FILEALREADYEXISTS.
  virtual HRESULT CreateStream(LPCOLESTR name, uint32_t mode, uint32_t reserved1,
                               uint32_t reserved2, IStream** stream) = 0;  // 3
  // STG_E_FILENOTFOUND when there is no such stream.
  virtual HRESULT OpenStream(LPCOLESTR name, void* reserved1, uint32_t mode,
                             uint32_t reserved2, IStream** stream) = 0;    // 4
  virtual HRESULT CreateStorage(LPCOLESTR name, uint32_t mode, uint32_t reserved1,
                                uint32_t reserved2, IStorage** storage) = 0;  // 5
  virtual HRESULT OpenStorage(LPCOLESTR name, IStorage* priority, uint32_t mode,
                              void* exclude, uint32_t reserved, IStorage** storage) = 0;  // 6
  virtual HRESULT CopyTo(uint32_t excludeCount, const IID* exclude, void* snbExclude,
                         IStorage* to) = 0;                                // 7
  virtual HRESULT MoveElementTo(LPCOLESTR name, IStorage* to, LPCOLESTR newName,
                                uint32_t flags) = 0;                       // 8
  // Returns (and forgets) the first failure of a stream flushed at its release.
  virtual HRESULT Commit(uint32_t flags) = 0;                              // 9
  virtual HRESULT Revert() = 0;                                            // 10
  virtual HRESULT EnumElements(uint32_t reserved1, void* reserved2, uint32_t reserved3,
                               IUnknown** enumerator) = 0;                 // 11
  virtual HRESULT DestroyElement(LPCOLESTR name) = 0;                      // 12
  virtual HRESULT RenameElement(LPCOLESTR oldName, LPCOLESTR newName) = 0;  // 13
  virtual HRESULT SetElementTimes(LPCOLESTR name, const void* created, const void* accessed,
                                  const void* modified) = 0;               // 14
  virtual HRESULT SetClass(const CLSID& clsid) = 0;                        // 15
  virtual HRESULT SetStateBits(uint32_t bits, uint32_t mask) = 0;          // 16
  virtual HRESULT Stat(STATSTG* stat, uint32_t flags) = 0;                 // 17
};

struct IPersist : IUnknown {
  static constexpr IID iid = com::guid("{95163D73-A8CA-41D7-9D92-87201102FF45}");
  virtual HRESULT GetClassID(CLSID* clsid) = 0;  // 3
};

// A component kept in a storage of the environment's project.
struct IPersistStorage : IPersist {
  static constexpr IID iid = com::guid("{D64E2C10-45CD-4F85-8319-BE071632396E}");
  virtual HRESULT IsDirty() = 0;                                // 4: S_OK dirty, S_FALSE not
  virtual HRESULT InitNew(IStorage* storage) = 0;               // 5
  virtual HRESULT Load(IStorage* storage) = 0;                  // 6
  virtual HRESULT Save(IStorage* storage, BOOL sameAsLoad) = 0;  // 7
  virtual HRESULT SaveCompleted(IStorage* newStorage) = 0;      // 8
  virtual HRESULT HandsOffStorage() = 0;                        // 9
};

// A component kept in a single stream.
struct IPersistStreamInit : IPersist {
  static constexpr IID iid = com::guid("{B259790A-8662-40B5-8813-CEAC54F3C75A}");
  virtual HRESULT IsDirty() = 0;                                // 4
  virtual HRESULT Load(IStream* stream) = 0;                    // 5
  virtual HRESULT Save(IStream* stream, BOOL clearDirty) = 0;   // 6
  virtual HRESULT GetSizeMax(uint64_t* size) = 0;               // 7
  virtual HRESULT InitNew() = 0;                                // 8
};

namespace com {

// Bytes between the stream's position and its end (position unchanged).
HRESULT streamRemaining(IStream* stream, uint64_t& remaining);

// Reads exactly `size` bytes, or fails without consuming more than is there:
// STG_E_READFAULT when fewer bytes remain (a truncated stream) or a read fails.
HRESULT readExact(IStream* stream, void* buffer, ULONG size);

// Writes all `size` bytes; STG_E_WRITEFAULT when a write falls short.
HRESULT writeAll(IStream* stream, const void* bytes, ULONG size);

}  // namespace com
