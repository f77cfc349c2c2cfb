// The linker's program: prints the banner, lets the parser fill the Linker, runs
// the link and turns its outcome into the exit status.
#include <cstdio>
#include <new>

#include "linker/src/Linker.h"
#include "linker/src/Parser.h"
#include "objfile/UtDebug.h"
#include "objfile/UtError.h"
#include "objfile/Version.h"
#include "platform/RunFiles.h"
#include "platform/TraceOutput.h"

namespace {

// The dumps that the master switch "debug" turns on.
const char* const kTraceSwitches[] = {
    "Coff::preWrite", "Linker::mapSections", "Linker::allocateAbsAssigned",
    "Linker::allocateAbsUnassigned", "Linker::allocateRelUnassigned",
    "Linker::allocateActUnassigned", "Linker::allocateRelAssigned", "Linker::relocateSymbols",
    "Linker::relocateLineInfo", "Coff::fixupAuxFcns", "Linker::mergeStringTbls",
    "Linker::replaceStringTbl", "Linker::importLibraryMembers", "Linker::buildExtSymDef",
    "Linker::resolveExternals", "Linker::print", "Linker::patchSections", "Linker::doPatchEnh16",
    "Linker::doPatchHigh16", "Linker::doPatchBase12", "Linker::doPatchMid14",
    "Linker::buildOutputScnNum", "Linker::buildOutputSymbolTbl", "Linker::buildOutputRawData",
    "Linker::buildOutputLineInfo", "Linker::buildOutputHole", "MapFile::write",
    "Linker::buildInterferenceGraph",
};

// Parses the command line and runs the link; ends the process.
[[noreturn]] void runLink(int argc, char** argv, bool debug) {
  platform::RunScope run;  // from the first command file read
  Linker linker;
  Parser parser;
  parser.parse(argc, argv, linker);
  std::string error;
  const bool linked = linker.run(error);
  if (debug) linker.print(platform::traceOutput());
  if (linked) Error::terminate(0);
  if (!error.empty()) Error::report(Error::ERROR, "main()", error);
  Error::terminate(1);
}

}  // namespace

int main(int argc, char** argv) {
  Debug debug("debug", 0);
  if (debug)
    for (const char* name : kTraceSwitches) Debug(name, 1);
  if (Error::quietRequested(argc, argv)) Error::quiet(true);
  if (!Error::isQuiet()) std::printf("%s\n%s\n", Version::linker(), Version::notice());
  if (debug)
    for (int i = 0; i < argc; ++i) std::printf("_tolvane: argv[%d]='%s'\n", i, argv[i]);
  try {
    runLink(argc, argv, bool(debug));
  } catch (const std::bad_alloc&) {
    // A huge region or input (a fill over gigabytes) fails the link instead of
    // aborting the program; the outputs' temporary files went on the way out.
    Error::outOfMemory();
  }
}
