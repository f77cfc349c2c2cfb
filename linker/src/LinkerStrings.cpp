// One string table for the whole link, shared by the output and every module.
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "linker/src/Linker.h"
#include "linker/src/LinkerDetail.h"
#include "objfile/UtDebug.h"
#include "platform/Assert.h"
#include "platform/TraceOutput.h"

void Linker::mergeStringTbls() {
  // Every module's strings copied into one block as the modules are walked, and
  // sorted there: sorting views into thousands of separate tables read each
  // string from a cold block again at every comparison.
  struct Item {
    uint32_t at;    // in `pool`
    uint32_t size;
    uint32_t slot;  // the entry's place in the walk: the modules' entries in turn
  };
  std::string pool;
  std::vector<Item> items;
  for (const auto& module : cCoff)
    for (const auto& entry : module->cStrTbl) {
      items.push_back({static_cast<uint32_t>(pool.size()), static_cast<uint32_t>(entry.second.size()),
                       static_cast<uint32_t>(items.size())});
      pool.append(entry.second);
    }
  auto text = [&](const Item& item) { return std::string_view(pool.data() + item.at, item.size); };
  // In bytewise order, as std::string compares.
  std::sort(items.begin(), items.end(), [&](const Item& a, const Item& b) { return text(a) < text(b); });
  // Each entry's offset in the merged table, by its slot.
  std::vector<int32_t> moved(items.size());
  cOutput.cStrTbl.clear();
  int32_t offset = 4;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i > 0 && text(items[i]) == text(items[i - 1])) {
      moved[items[i].slot] = moved[items[i - 1].slot];
      continue;
    }
    cOutput.cStrTbl.append(offset, text(items[i]));
    moved[items[i].slot] = offset;
    offset += static_cast<int32_t>(items[i].size) + 1;
  }
  if (Debug("Linker::mergeStringTbls")) {
    platform::traceOutput() << "Linker::mergeStringTbls() - cOutput=\n";
    cOutput.print(platform::traceOutput());
    platform::traceOutput() << "\n";
  }
  const int32_t* next = moved.data();
  for (const auto& module : cCoff) {
    const size_t entries = module->cStrTbl.size();
    replaceStringTbl(*module, cOutput.cStrTbl, next);
    next += entries;
  }
}

void Linker::replaceStringTbl(Coff& module, const Coff::StrTbl& merged, const int32_t* moved) {
  // The entry of the module's own table at a field's offset; an offset the table
  // lacks goes through `report` (Coff::getName, which reports it and ends the run).
  auto entryAt = [&](uint32_t field, auto report) {
    auto it = field <= 0x7FFFFFFFu ? module.cStrTbl.find(static_cast<int32_t>(field)) : module.cStrTbl.end();
    if (it == module.cStrTbl.end()) {
      report();
      KV_CANNOT_HAPPEN("the report of a missing name returned");
    }
    return it;
  };
  auto newOffset = [&](Coff::StrTbl::const_iterator it, uint32_t& field) {
    field = static_cast<uint32_t>(moved[it - module.cStrTbl.begin()]);
  };
  // A plain reference, not a structured binding: clang 14 cannot capture one in a lambda.
  for (auto& entry : module.cScnHdr) {
    auto& header = entry.second;
    if (Coff::needsString(header))
      newOffset(entryAt(header._s_offset, [&] { Coff::getName(header, module.cStrTbl); }),
                header._s_offset);
  }
  linker_detail::forEachPrimary(module, [&](syment& s, size_t index) {
    Coff::StrTbl::const_iterator named = module.cStrTbl.end();
    bool isFile;
    if (Coff::needsString(s)) {
      named = entryAt(s._n_offset, [&] { Coff::getName(s, module.cStrTbl); });
      isFile = named->second == ".file";
    } else {
      isFile = std::strncmp(s._n_name, ".file", 8) == 0;
    }
    if (isFile) {
      // A ".file" entry without its auxiliary entry has no file name to move.
      syment* next = firstAux(module.cSymTbl, index);
      if (next == nullptr) return;
      auto aux = auxAs<aux_file>(*next);
      newOffset(entryAt(aux.x_offset, [&] { Coff::getName(aux, module.cStrTbl); }), aux.x_offset);
      *next = auxEntry(aux);
    } else if (named != module.cStrTbl.end()) {
      newOffset(named, s._n_offset);
    }
  });
  module.cStrTbl = merged;
}
