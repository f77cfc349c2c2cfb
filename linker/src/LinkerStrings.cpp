// One string table for the whole link, shared by the output and every module.
#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "linker/src/Linker.h"
#include "linker/src/LinkerDetail.h"
#include "objfile/UtDebug.h"
#include "platform/TraceOutput.h"

void Linker::mergeStringTbls() {
  // Views into the modules' tables, in bytewise order (as std::string compares).
  std::vector<std::string_view> strings;
  for (const auto& module : cCoff)
    for (const auto& entry : module->cStrTbl) strings.emplace_back(entry.second);
  std::sort(strings.begin(), strings.end());
  strings.erase(std::unique(strings.begin(), strings.end()), strings.end());
  // The offsets are keyed by the merged table's own strings, which outlive the
  // modules' tables replaced below.
  StringOffsets offsets;
  offsets.reserve(strings.size());
  cOutput.cStrTbl.clear();
  int32_t offset = 4;
  for (std::string_view text : strings) {
    cOutput.cStrTbl.append(offset, text);
    offsets.emplace(cOutput.cStrTbl.rbegin()->second, offset);
    offset += static_cast<int32_t>(text.size()) + 1;
  }
  if (Debug("Linker::mergeStringTbls")) {
    platform::traceOutput() << "Linker::mergeStringTbls() - cOutput=\n";
    cOutput.print(platform::traceOutput());
    platform::traceOutput() << "\n";
  }
  for (const auto& module : cCoff) replaceStringTbl(*module, cOutput.cStrTbl, offsets);
}

void Linker::replaceStringTbl(Coff& module, const Coff::StrTbl& merged,
                              const StringOffsets& offsets) {
  // The text at a field's offset in the module's own table, looked up without a copy.
  auto textAt = [&](uint32_t field, auto getName) {
    return linker_detail::textAt(field, module.cStrTbl, getName);
  };
  auto newOffset = [&](std::string_view text, uint32_t& field) {
    auto it = offsets.find(text);
    if (it != offsets.end()) field = static_cast<uint32_t>(it->second);
  };
  // A plain reference, not a structured binding: clang 14 cannot capture one in a lambda.
  for (auto& entry : module.cScnHdr) {
    auto& header = entry.second;
    if (Coff::needsString(header))
      newOffset(textAt(header._s_offset, [&] { Coff::getName(header, module.cStrTbl); }),
                header._s_offset);
  }
  linker_detail::forEachPrimary(module, [&](syment& s, size_t index) {
    std::string_view text;
    bool isFile;
    if (Coff::needsString(s)) {
      text = textAt(s._n_offset, [&] { Coff::getName(s, module.cStrTbl); });
      isFile = text == ".file";
    } else {
      isFile = std::strncmp(s._n_name, ".file", 8) == 0;
    }
    if (isFile) {
      // A ".file" entry without its auxiliary entry has no file name to move.
      syment* next = firstAux(module.cSymTbl, index);
      if (next == nullptr) return;
      auto aux = auxAs<aux_file>(*next);
      newOffset(textAt(aux.x_offset, [&] { Coff::getName(aux, module.cStrTbl); }), aux.x_offset);
      *next = auxEntry(aux);
    } else if (Coff::needsString(s)) {
      newOffset(text, s._n_offset);
    }
  });
  module.cStrTbl = merged;
}
