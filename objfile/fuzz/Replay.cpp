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
  if (kind != "coff" && kind != "archive") return 2;
  // A fatal report unwinds as in the fuzz targets, so leaks on that path show too.
  Error::throwOnTerminate(true);
  try {
    if (kind == "coff")
      fuzzCoffImage(data, bytes.size());
    else
      fuzzArchiveImage(data, bytes.size());
  } catch (const Error::Terminated& fatal) {
    return fatal.status;
  }
  return 0;
}
