// What the link knows of one section, under its name. One entry per name holds
// what were separate name-keyed tables (size, type, flags, absolute place, the
// function of an activation record, the region): one search finds them all, and
// an entry costs one tree node. Flags tell which of the fields are known.
#pragma once

#include <cstdint>

#include "linker/src/MemTarg.h"
#include "objfile/CoffFile.h"
#include "objfile/Data.h"
#include "objfile/NameOrder.h"

struct ScnAttribs {
  bool sized = false;      // a module has the section: `size` is its merged size
  bool typed = false;      // `type` is known: sections of the modules, images once placed
  bool described = false;  // `absolute`, `shared`, `access` and `overlay` are known
  uint32_t size = 0;       // bytes; saturates rather than wraps
  Coff::ScnType type{};
  bool absolute = false;
  bool shared = false;
  bool access = false;
  bool overlay = false;
  uint32_t absStart = 0;  // known for a described absolute section
  uint32_t absSize = 0;
  const syment* actRecFcn = nullptr;  // the function whose activation record it holds
  Memory* mem = nullptr;              // the region it was placed in; null until then
  uint32_t start = 0;                 // where it was placed (mem->getAllocatedStart)
  int32_t outNumber = 0;              // its number in the executable; 0 until numbered
  // Its contents in the executable, for buildOutputRawData alone: the entries
  // that phase adds later move them.
  Data* outData = nullptr;

  bool isAbs() const { return described && absolute; }
  bool isShared() const { return described && shared; }
  bool isAccess() const { return described && access; }
  bool isOverlay() const { return described && overlay; }
};

using ScnTable = NameMap<ScnAttribs>;
