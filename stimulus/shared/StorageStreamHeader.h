// The 12-byte header in front of each component's data in the project storage,
// little-endian: filler (ignored), version (signed), payload length in bytes
// (signed). The payload follows directly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/com/Storage.h"

struct StorageStreamHeader {
  uint32_t filler = 0;
  int32_t version = 0;
  int32_t length = 0;
};
inline constexpr size_t kStorageStreamHeaderSize = 12;

inline constexpr int32_t kQuilletStreamVersion = 65000;
inline constexpr int32_t kRavelinStreamVersion = 62000;

// Versions a reader accepts; any other version means "no payload".
constexpr bool IsAcceptedStreamVersion(int32_t version) {
  return version >= 60001 && version <= 69999;
}

void EncodeStreamHeader(const StorageStreamHeader& header, uint8_t out[kStorageStreamHeaderSize]);
StorageStreamHeader DecodeStreamHeader(const uint8_t in[kStorageStreamHeaderSize]);

// Writes the header (version, length = payload size) and the payload. Any
// short or failed write is returned as a failure.
HRESULT WriteStorageStream(IStream* stream, int32_t version, std::string_view payload);

// Reads the header and then the payload it announces into `payload`, taking at
// most `capacity` bytes (the receiving buffer without its terminator).
// - an empty stream reads as version `emptyVersion`, length 0: S_OK, no payload;
// - a version outside 60001..69999: S_OK, no payload (the bytes are not read);
// - a header cut short, or a length beyond the bytes really in the stream:
//   STG_E_READFAULT; a negative length or one above `capacity`:
//   STG_E_INVALIDHEADER. A refused load leaves `payload` empty and never reads
//   past the stream or the buffer.
HRESULT ReadStorageStream(IStream* stream, int32_t emptyVersion, size_t capacity,
                          StorageStreamHeader& header, std::string& payload);
