// The program's symbols as the host hands them to the components: read from a
// COD file or an executable that this toolchain wrote.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace stimhost {

struct ProgramSymbol {
  std::string name;
  uint8_t flags = 0;
  int32_t kind = 0;
};

// Kinds handed out: a label (program memory) is kind 6, a variable (data
// memory, or a COD constant) kind 1; flags are 0.
constexpr int32_t kLabelKind = 6;
constexpr int32_t kVariableKind = 1;

// A ".cod" file is read as COD, anything else as an executable; false with a
// message when the file cannot be read as either.
bool readProgramSymbols(const std::string& path, std::vector<ProgramSymbol>& out,
                        std::string& error);

}  // namespace stimhost
