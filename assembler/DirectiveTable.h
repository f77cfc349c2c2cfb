// The directive table: one row per directive, sorted by name in byte order and
// found through a hashed index; the rows are visible here for the table's own checks.
// Indexes are 1-based table positions; 0 means "not found".
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "assembler/DirectiveHandlers.h"
#include "platform/Assert.h"

namespace brevik {

// Operand rule of a row.
enum DirectiveOperand : uint8_t { OperandRequired = 0, OperandNone = 1, OperandOptional = 2 };

struct DirectiveEntry {
  const char* Name;         // upper case, at most 10 characters
  uint8_t OperandRule;      // DirectiveOperand
  bool LabelAllowed;        // otherwise a label gives Error 121
  DirectiveHandler Handler;
  bool EmitsCode;           // counts as code for the contiguity of __CONFIG and __IDLOCS
};

// The rows; visible so that the per-statement questions below are answered inline.
constexpr size_t kDirectiveCount = 84;
extern const std::array<DirectiveEntry, kDirectiveCount> kDirectiveRows;

std::span<const DirectiveEntry> DirectiveTable();

// operandRule: 0 an operand is required, 1 no operand, 2 optional.
int FindDirective(std::string_view name, int& operandRule);
std::string_view DirectiveName(int index);

inline int DirectiveOperandRule(int index) {
  KV_ASSERT(index >= 1 && size_t(index) <= kDirectiveCount);
  return kDirectiveRows[size_t(index - 1)].OperandRule;
}

inline bool DirectiveEmitsCode(int index) {
  return index >= 1 && size_t(index) <= kDirectiveCount && kDirectiveRows[size_t(index - 1)].EmitsCode;
}
// What DoDirective reports (out of line: rare).
void RefuseDirectiveLabel(const std::string& label);   // Error 121
void RefuseMissingOperand();                            // Error 128
extern const std::string kNoDirectiveLabel;  // handed to rows that take no label

// Applies the row's label rule (Error 121) and runs its handler; inline, as every
// directive statement passes here.
inline void DoDirective(int index, const std::string& label, const std::string& operands) {
  KV_ASSERT(index >= 1 && size_t(index) <= kDirectiveCount);
  const DirectiveEntry& row = kDirectiveRows[size_t(index - 1)];
  if (!row.LabelAllowed && !label.empty()) RefuseDirectiveLabel(label);
  if (row.OperandRule != OperandRequired || !operands.empty())
    row.Handler(row.LabelAllowed ? label : kNoDirectiveLabel, operands);
  else
    RefuseMissingOperand();
}

}  // namespace brevik
