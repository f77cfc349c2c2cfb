// Splitting a statement and dispatching it.
#pragma once

#include <string>
#include <string_view>

namespace brevik {

enum StatementKind { KindNone = 0, KindDirective = 1, KindInstruction = 2, KindPseudo = 3,
                     KindAssignment = 4, KindMacroCall = 5 };

struct SplitResult {
  std::string Label;
  // Into the statement (or a fixed text): valid while the statement is handled.
  std::string_view Mnemonic;
  std::string Operands;
  StatementKind Kind = KindNone;
  int Index = 0;
};

bool SplitLine(std::string_view statement, SplitResult& result);
void ProcessStatement(std::string_view listingText, std::string_view statement);
void CompoundAssign(const std::string& name, std::string_view op, const std::string& operands);
bool IsConditionalKeyword(std::string_view mnemonic);

}  // namespace brevik
