// The partial map written when a link stops at or after section allocation: the
// declared regions with the sections placed in them so far.
#include <string>

#include "linker/src/Linker.h"
#include "linker/src/LinkerDetail.h"
#include "objfile/UtError.h"
#include "objfile/Version.h"
#include "platform/Clock.h"
#include "platform/Path.h"

void Linker::writeErrorMapFile() {
  if (cMapFile.empty()) return;
  // A device or a pipe takes one map, not two one after the other: the partial
  // map goes there only when the link fails.
  if (platform::fileExists(cMapFile) && !platform::isRegularFile(cMapFile)) {
    cErrorMapDeferred = true;
    return;
  }
  writeErrorMap();
}

void Linker::writeErrorMap() {
  cErrorMapDeferred = false;
  linker_detail::MapWriter writer(cMapFile);
  std::string& map = writer.text();
  map += Version::linker();
  map += "\nLinker Error Map File - Created ";
  map += platform::ctimeText(platform::now());
  map += "\n"
         "\n*Warning* - This is only a partial map file due to a link time error.\n"
         "   Only sections which were allocated prior to the error are shown below.\n\n";
  const std::pair<const char*, const std::list<Memory>*> groups[] = {
      {"CODEPAGES:", &cCodePage},
      {"SHAREBANKS:", &cShareBanks},
      {"DATABANKS:", &cDataBanks},
      {"ACCESSBANKS:", &cAccessBanks},
  };
  for (const auto& [title, regions] : groups) {
    map += title;
    map += "\n";
    bool first = true;
    for (const Memory& region : *regions) {
      region.display(map, first, [&] { writer.rowDone(); });
      first = false;
    }
    map += "\n";
  }
  cErrorMapFailure = writer.finish();
  if (!cErrorMapFailure.empty()) Error::report(Error::ERROR, "Linker::writeErrorMapFile()", cErrorMapFailure);
}
