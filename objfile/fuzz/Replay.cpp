// Replays one input of the fuzz corpus through the fuzz entry points, without
// libFuzzer: objfile_replay coff|archive FILE. Ends with status 0 whatever the
// readers reported; a fatal report ends it with status 1, a crash otherwise.
#include <string>

#include "objfile/UtError.h"
#include "objfile/fuzz/FuzzEntries.h"
#include "platform/Path.h"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  std::string bytes;
  if (!platform::readWholeFile(argv[2], bytes)) return 3;
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  std::string kind = argv[1];
  if (kind == "coff")
    fuzzCoffImage(data, bytes.size());
  else if (kind == "archive")
    fuzzArchiveImage(data, bytes.size());
  else
    return 2;
  return 0;
}
