// Every assembler directive as one row of a fixed table sorted by name.
#include "assembler/DirectiveTable.h"

#include <algorithm>
#include <array>
#include <string>

#include "assembler/Diagnostics.h"
#include "platform/Assert.h"
#include "assembler/NewTypes.h"
#include "assembler/TableSearch.h"
#include "assembler/ToolBox.h"

namespace brevik {

namespace {

// Maps a 1-based table position to its row; 0, a negative index or one past the last row gives
// nullptr, which DirectiveName turns into an empty view.
const DirectiveEntry* Row(int index) {
  if (index < 1 || index > int(kDirectiveRows.size())) return nullptr;
  return &kDirectiveRows[size_t(index - 1)];
}

}  // namespace

std::span<const DirectiveEntry> DirectiveTable() { return kDirectiveRows; }

int FindDirective(std::string_view name, int& operandRule) {
  // Built once at compile time; each name maps to its position plus one, so a found value is never
  // 0 and 0 is free to mean "not found".
  static constexpr NameIndex<int, kDirectiveCount> kIndex = [] {
    NameIndex<int, kDirectiveCount> built;
    for (size_t i = 0; i < kDirectiveRows.size(); ++i) built.Add(kDirectiveRows[i].Name) = int(i + 1);
    return built;
  }();
  // Only the first kMaxName characters are looked up, so a longer spelling matches the row named
  // by that prefix.
  const int* found = kIndex.Find(name.substr(0, size_t(kMaxName)));
  if (!found) return 0;
  // operandRule is written only on a hit; on a miss the caller's variable keeps whatever it held.
  operandRule = kDirectiveRows[size_t(*found - 1)].OperandRule;
  return *found;
}

std::string_view DirectiveName(int index) {
  const DirectiveEntry* row = Row(index);
  return row ? row->Name : std::string_view();
}

// Passed by DoDirective in place of the statement's label to handlers of rows that take none,
// after Error 121 has been reported for a label that was given.
const std::string kNoDirectiveLabel;

void RefuseDirectiveLabel(const std::string& label) { ReportError(121, label); }

void RefuseMissingOperand() { ReportError(128); }

}  // namespace brevik
