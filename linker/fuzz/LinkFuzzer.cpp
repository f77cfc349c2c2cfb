// libFuzzer target of the link: the input is one object file, linked as tolvane
// links it (the command line read by the Parser, the phases run by Linker::run)
// with the KM535T command file, into an executable and a map in a scratch folder.
// The reader's own faults are the object target's; this one reaches what the
// link does with an object the reader accepted. A fatal report unwinds back here.
#include <cstdint>
#include <new>
#include <string>

#include "linker/src/Linker.h"
#include "linker/src/Parser.h"
#include "objfile/UtError.h"
#include "tests/support/FuzzKit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Full paths throughout, and the current folder stays as it is: libFuzzer
  // reads and writes its corpus by the paths it was given.
  static const fuzzkit::ScratchDir dir("tolvane");
  static const std::string object = dir.file("f.o"), out = dir.file("f.out"),
                           map = dir.file("f.map");
  Error::throwOnTerminate(true);
  if (!fuzzkit::store(object, data, size)) return 0;
  const char* argv[] = {"tolvane", "/q",        KV_LINK_SCRIPT, object.c_str(),
                        "/o",      out.c_str(), "/m",           map.c_str()};
  // Each run starts from a new Linker and Parser, as each process of tolvane does;
  // the only state they share between runs is the diagnostics' counts.
  Linker linker;
  Parser parser;
  try {
    parser.parse(sizeof argv / sizeof argv[0], argv, linker);
    std::string error;
    linker.run(error);
  } catch (const Error::Terminated&) {
  } catch (const std::bad_alloc&) {
    // tolvane reports this as "out of memory." and fails the link.
  }
  return 0;
}
