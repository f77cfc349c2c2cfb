// The directive table: one row per directive, sorted by name in byte order and
// searched by halving. FindDirective, DoDirective and DirectiveEmitsCode are in
// Seams.h; the rows are visible here for the table's own checks.
#pragma once

#include <cstdint>
#include <span>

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

}  // namespace brevik
