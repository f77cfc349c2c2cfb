// The entry points that the fuzz targets and the corpus replay share: every
// input goes through the readers and, when it reads, through the other operations.
#pragma once

#include <cstddef>
#include <cstdint>

void fuzzCoffImage(const uint8_t* data, size_t size);
void fuzzArchiveImage(const uint8_t* data, size_t size);
