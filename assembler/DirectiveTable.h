// The directive table: one row per directive, sorted by name in byte order and
// found through a hashed index; the rows are visible here for the table's own checks.
// Indexes are 1-based table positions; 0 means "not found".
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "assembler/DirectiveHandlers.h"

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

std::span<const DirectiveEntry> DirectiveTable();

// operandRule: 0 an operand is required, 1 no operand, 2 optional.
int FindDirective(std::string_view name, int& operandRule);
std::string_view DirectiveName(int index);
int DirectiveOperandRule(int index);
bool DirectiveEmitsCode(int index);
// Applies the row's label rule (Error 121) and runs its handler.
void DoDirective(int index, const std::string& label, const std::string& operands);

}  // namespace brevik
