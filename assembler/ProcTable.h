// The assembler's processor table, compiled from the master device list, and the
// processor selection over it.
#pragma once

#include <span>
#include <string>

#include "DivuzuroVizeZoveda/mgprocAsm.h"

namespace brevik {

// The brand prefix that a processor name may carry ("VARO" upper-cased).
constexpr const char* kBrandPrefix = "VARO";

std::span<const ProcessorEntry> ProcessorTable();
// The first row named exactly `name` (upper case, no prefix), or nullptr.
const ProcessorEntry* FindProcessor(const std::string& name);
// One of the four generic rows of a core family.
bool IsGenericProcessor(const ProcessorEntry& row);

// 1 selected, 0 unknown name, -1 another core type already selected.
int SelectProcessor(const std::string& name);
// The PROCESSOR directive.
void DirProcessor(const std::string& label, const std::string& operands);

}  // namespace brevik
