#include "assembler/NewTypes.h"

#include "assembler/Diagnostics.h"

namespace brevik {

OptionState Options;
RunState Run;
PassState Pass;

void ResetAllState() {
  Options = OptionState();
  Run = RunState();
  Pass = PassState();
}

bool PushNesting(NestKind kind) {
  // The stack is bounded: a level beyond its slots is refused, never written.
  if (Pass.NestDepth >= kNestSlots) {
    ReportError(143);
    return false;
  }
  ++Pass.NestDepth;
  Pass.NestStack[Pass.NestDepth].Kind = kind;
  return true;
}

NestKind InnermostNesting() {
  return Pass.NestDepth > 0 ? Pass.NestStack[Pass.NestDepth].Kind : NestInclude;
}

}  // namespace brevik
