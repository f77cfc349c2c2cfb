// The full map file of a successful link, built from the executable alone.
#pragma once

#include <cstdint>
#include <string>

#include "objfile/CoffFile.h"

class MapFile {
 public:
  // Writes the map of `output` to `name`; false (reported) when it could not be written.
  static bool write(const std::string& name, const Coff& output, uint32_t progMemSize);
};
