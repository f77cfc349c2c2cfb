// sarnic: creates, lists and edits object libraries.
#include <cstdio>

#include "librarian/ArParser.h"
#include "librarian/Archiver.h"
#include "objfile/UtError.h"
#include "objfile/Version.h"

int main(int argc, char** argv) {
  Archiver archiver;
  ArParser parser;
  if (Error::quietRequested(argc, argv)) Error::quiet(true);
  if (!Error::isQuiet()) std::printf("%s\n%s\n\n", Version::librarian(), Version::notice());

  parser.parse(argc, argv, archiver);
  Error::terminate(archiver.run() ? 0 : 1);
}
