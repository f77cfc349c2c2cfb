// sarnic: creates, lists and edits object libraries.
#include <cstdio>
#include <new>

#include "librarian/ArParser.h"
#include "librarian/Archiver.h"
#include "objfile/UtError.h"
#include "objfile/Version.h"

int main(int argc, char** argv) {
  if (Error::quietRequested(argc, argv)) Error::quiet(true);
  if (!Error::isQuiet()) std::printf("%s\n%s\n\n", Version::librarian(), Version::notice());

  try {
    Archiver archiver;
    ArParser parser;
    parser.parse(argc, argv, archiver);
    // Ends the process with what the command read still held: it goes with
    // the process rather than block by block.
    Error::terminate(archiver.run() ? 0 : 1);
  } catch (const std::bad_alloc&) {
    // The library being rewritten stays as it was: its temporary file went on the way out.
    Error::outOfMemory();
  }
}
