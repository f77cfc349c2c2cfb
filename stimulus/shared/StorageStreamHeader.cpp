/*
 * Frames a payload in an IStream behind a header of three little-endian 32-bit words: filler,
 * version and payload length. WriteStorageStream writes the header and then the payload.
 * ReadStorageStream reverses this, treating an empty stream as version emptyVersion and leaving
 * the payload empty for versions that IsAcceptedStreamVersion rejects.
 */
#include "stimulus/shared/StorageStreamHeader.h"

#include <limits>

#include "platform/ByteOrder.h"

void EncodeStreamHeader(const StorageStreamHeader& header, uint8_t out[kStorageStreamHeaderSize]) {
  platform::putLE32(out, header.filler);
  // Signed fields go through uint32_t, so -1 is stored as FFFFFFFF and decodes back to -1.
  platform::putLE32(out + 4, static_cast<uint32_t>(header.version));
  platform::putLE32(out + 8, static_cast<uint32_t>(header.length));
}

StorageStreamHeader DecodeStreamHeader(const uint8_t in[kStorageStreamHeaderSize]) {
  StorageStreamHeader h;
  h.filler = platform::getLE32(in);
  h.version = static_cast<int32_t>(platform::getLE32(in + 4));
  h.length = static_cast<int32_t>(platform::getLE32(in + 8));
  return h;
}

HRESULT WriteStorageStream(IStream* stream, int32_t version, std::string_view payload) {
  if (!stream) return E_POINTER;
  // The length field is signed, so it cannot describe larger payloads.
  if (payload.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
    return E_INVALIDARG;
  StorageStreamHeader h;
  h.version = version;
  h.length = static_cast<int32_t>(payload.size());
  uint8_t bytes[kStorageStreamHeaderSize];
  EncodeStreamHeader(h, bytes);
  HRESULT hr = com::writeAll(stream, bytes, sizeof bytes);
  if (FAILED(hr)) return hr;
  return com::writeAll(stream, payload.data(), static_cast<ULONG>(payload.size()));
}

HRESULT ReadStorageStream(IStream* stream, int32_t emptyVersion, size_t capacity,
                          StorageStreamHeader& header, std::string& payload) {
  payload.clear();
  // Outputs are reset first, so every early return leaves an empty payload and a default header
  // unless one is set below.
  header = StorageStreamHeader{};
  if (!stream) return E_POINTER;
  uint8_t bytes[kStorageStreamHeaderSize];
  ULONG got = 0;
  HRESULT hr = stream->Read(bytes, sizeof bytes, &got);
  if (FAILED(hr)) return hr;
  if (got == 0) {
    header.version = emptyVersion;
    return S_OK;
  }
  if (got != sizeof bytes) return STG_E_READFAULT;
  header = DecodeStreamHeader(bytes);
  // A rejected version still returns S_OK, with the header filled and the payload empty, so
  // callers must check header.version.
  if (!IsAcceptedStreamVersion(header.version)) return S_OK;
  if (header.length < 0 || static_cast<size_t>(header.length) > capacity)
    return STG_E_INVALIDHEADER;
  uint64_t remaining = 0;
  hr = com::streamRemaining(stream, remaining);
  if (FAILED(hr)) return hr;
  // This is checked before allocating: a length of 100 with 40 bytes left fails at once.
  if (static_cast<uint64_t>(header.length) > remaining) return STG_E_READFAULT;
  std::string buffer(static_cast<size_t>(header.length), '\0');
  hr = com::readExact(stream, buffer.data(), static_cast<ULONG>(buffer.size()));
  if (FAILED(hr)) return hr;
  payload = std::move(buffer);
  return S_OK;
}
