// What the assembler frame calls in the directive table, the processor table, the
// instruction tables and encoders, the bank and page words and the memory maps.
// Indexes are 1-based table positions; 0 means "not found".
#pragma once

#include <cstdint>
#include <string>

namespace brevik {

// Directive table and dispatch.
// operandRule: 0 an operand is required, 1 no operand, 2 optional.
int FindDirective(const std::string& name, int& operandRule);
std::string DirectiveName(int index);
bool DirectiveEmitsCode(int index);
// Applies the row's label rule (Error 121) and runs its handler.
void DoDirective(int index, const std::string& label, const std::string& operands);

// Processor table: 1 selected, 0 unknown name, -1 another core type already selected.
int SelectProcessor(const std::string& name);

// Instruction tables and core selection.
void SelectCore(int coreType);
void ResetCoreTables();  // start of an assembly: no core selected
int FindInstruction(const std::string& mnemonic);        // extended-only rows need ExtendedMode 1
int FindPseudoInstruction(const std::string& name);
int InstructionOperandRule(int index);                   // 0 required, 1 none, 2 optional
bool PseudoNeedsOperand(int index);
// Run the row's encoder (Error 131 when no processor is selected).
void DoInstruction(int index, const std::string& operands);
void DoPseudoInstruction(int index, const std::string& operands);

// Bank and page selection words.
void EmitIndirectBankSelect(int32_t address);
void EmitBankSelect(int32_t address, int32_t bankCount);
void EmitPageSelect(int32_t address, int32_t pageCount, bool throughW);

// Program-memory and RAM maps.
void MarkProgramByte(uint32_t byteAddress);
bool IsAddressUsed(uint32_t byteAddress);
bool IsSpanUsed(uint32_t start, uint32_t count);
bool IsMapByteEmpty(uint32_t byteAddress);
bool IsMapByteFull(uint32_t byteAddress);
void ClearProgramMap();
// Start of an assembly: nothing used, no valid RAM, no bad ROM ranges.
void ResetMemoryMaps();
void CheckRamAddress(int32_t address);
void CheckRomAddress(int32_t address);
void SetAllRamValid();
void MarkRamInvalid(int32_t address);
void AddBadRomRange(int32_t low, int32_t high);
void ClearBadRomRanges();

}  // namespace brevik
