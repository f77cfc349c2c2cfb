// libFuzzer target of the link: the input is linked as tolvane links it (the
// command line read by the Parser, the phases run by Linker::run) with the KM535T
// command file, into an executable and a map in a scratch folder; first as the
// one object file, then as a library that a fixed module (uses-start.o, which
// references `start`) draws its members from. The readers' own faults are the
// object and archive targets'; this one reaches what the link does with what they
// accepted. A fatal report unwinds back here.
#include <cstdint>
#include <new>
#include <string>
#include <vector>

#include "linker/src/Linker.h"
#include "linker/src/Parser.h"
#include "objfile/UtError.h"
#include "objfile/fuzz/FuzzScratch.h"

namespace {

// One run of tolvane with these inputs, writing `out` and its map beside it.
// Each run starts from a new Linker and Parser, as each process of tolvane does;
// the only state they share between runs is the diagnostics' counts.
void tolvane(std::vector<const char*> inputs, const std::string& out, const std::string& map) {
  std::vector<const char*> argv = {"tolvane", "/q", KV_LINK_SCRIPT};
  argv.insert(argv.end(), inputs.begin(), inputs.end());
  argv.insert(argv.end(), {"/o", out.c_str(), "/m", map.c_str()});
  Linker linker;
  Parser parser;
  try {
    parser.parse(static_cast<int>(argv.size()), argv.data(), linker);
    std::string error;
    linker.run(error);
  } catch (const Error::Terminated&) {
  } catch (const std::bad_alloc&) {
    // tolvane reports this as "out of memory." and fails the link.
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Full paths throughout, and the current folder stays as it is: libFuzzer
  // reads and writes its corpus by the paths it was given.
  static const std::string folder = fuzz::scratchFolder() + "/";
  static const std::string object = folder + "f.o", library = folder + "f.lib",
                           out = folder + "f.out", map = folder + "f.map";
  Error::throwOnTerminate(true);
  if (!fuzz::storeFile(object, data, size) || !fuzz::storeFile(library, data, size)) return 0;
  tolvane({object.c_str()}, out, map);
  tolvane({KV_LINK_USER, library.c_str()}, out, map);
  return 0;
}
