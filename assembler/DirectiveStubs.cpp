// Empty handlers for the directives whose modules have not landed yet. Whoever
// implements a handler deletes its line here; the file goes when it is empty.
#include <string>

#include "assembler/DirectiveHandlers.h"

namespace brevik {

#define BREVIK_PENDING_DIRECTIVE(name) \
  void name(const std::string&, const std::string&) {}

BREVIK_PENDING_DIRECTIVE(DirConfig)

#undef BREVIK_PENDING_DIRECTIVE

}  // namespace brevik
