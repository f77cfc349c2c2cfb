// The instruction and pseudo-instruction tables of every core, the selection of
// the current core's tables and the dispatch of a statement to a row's encoder.
// Indexes are 1-based table positions; 0 means "not found".
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "assembler/CoreOps.h"
#include "assembler/NewTypes.h"
#include "assembler/TableSearch.h"

namespace brevik {

// Operand kind of an instruction row.
enum InstructionOperand : uint8_t { OperandsRequired = 0, NoOperands = 1, OperandsOptional = 2 };

struct OpcodeEntry {
  const char* Mnemonic;  // upper case, at most 13 characters
  int32_t Opcode;
  Encoder Encode;
  uint8_t OperandKind;   // InstructionOperand
  bool ExtendedOnly;     // exists only while the extended instruction set is on
};

struct PseudoOpEntry {
  const char* Name;      // upper case, at most 6 characters
  int32_t Prefix;        // a whole word emitted before the encoder runs; -1 none
  int32_t Opcode;        // -1: the encoder builds its own words
  Encoder Encode;
  bool NeedsOperand;
};

// The tables of a core type (empty when the core has none).
std::span<const OpcodeEntry> InstructionTableOf(int coreType);
std::span<const PseudoOpEntry> PseudoTableOf(int coreType);

// Selects the tables of a core type; start of an assembly: no core selected.
void SelectCore(int coreType);
void ResetCoreTables();
// A name's rows in the selected core's tables and in the directive table (0: not
// there), found by one look-up whatever the name's case. An extended-only
// instruction counts only while ExtendedMode is 1. The index stores the same
// rows, with ExtendedOnly set on such an instruction.
struct KeywordRows {
  int16_t Instruction = 0;
  int16_t Pseudo = 0;
  int16_t Directive = 0;
  bool ExtendedOnly = false;
};

// The index behind FindKeyword (inline: every label and mnemonic of every line
// passes here).
// Its capacity holds the most names of a core: the enhanced core's 85
// instructions and the directives.
constexpr size_t kKeywordCapacity = 85 + 84;
using KeywordIndex = NameIndex<KeywordRows, kKeywordCapacity>;
namespace keywords_detail {
extern const KeywordIndex* Installed;  // the directives' alone until SelectCore
}  // namespace keywords_detail

[[gnu::always_inline]] inline KeywordRows FindKeyword(std::string_view name) {
  const KeywordRows* rows = keywords_detail::Installed->Find(name);
  if (!rows) return {};
  KeywordRows found = *rows;
  if (found.ExtendedOnly && Options.ExtendedMode != 1) found.Instruction = 0;
  return found;
}
int FindInstruction(std::string_view mnemonic);        // extended-only rows need ExtendedMode 1
int FindPseudoInstruction(std::string_view name);
int InstructionOperandRule(int index);                   // 0 required, 1 none, 2 optional
bool PseudoNeedsOperand(int index);
// Run the row's encoder (Error 131 when no processor is selected).
void DoInstruction(int index, const std::string& operands);
void DoPseudoInstruction(int index, const std::string& operands);

}  // namespace brevik
