// The first phases of a link: object files, libraries and the library members
// that define what the modules still reference.
#include <algorithm>

#include "linker/src/LibrarySearch.h"
#include "linker/src/Linker.h"
#include "objfile/UtDebug.h"
#include "platform/Path.h"
#include "platform/RunFiles.h"
#include "platform/TraceOutput.h"

namespace {

bool readable(const std::string& path) {
  return platform::fileExists(platform::resolveExisting(platform::toNativePath(path)));
}

}  // namespace

std::string Linker::findFile(const std::string& name, bool searchCurrentDir) const {
  // A name with a directory part is taken as it stands.
  if (platform::lastSeparator(name) != std::string::npos) return readable(name) ? name : "";
  std::list<std::string> dirs;
  if (searchCurrentDir) dirs.push_back(".");
  dirs.insert(dirs.end(), cLibPath.begin(), cLibPath.end());
  for (const auto& dir : dirs) {
    std::string candidate = dir.empty() || dir.back() == '/' ? dir + name : dir + "/" + name;
    if (readable(candidate)) return candidate;
  }
  return "";
}

bool Linker::findInputs(std::string& error) {
  if (cObjectFile.empty()) {
    error = "no input object files specified.";
    return false;
  }
  for (auto* names : {&cObjectFile, &cLibraryFile}) {
    for (auto& name : *names) {
      std::string found = findFile(name, names == &cObjectFile);
      if (found.empty()) {
        error = "could not find file '" + name + "'.";
        return false;
      }
      name = found;
    }
  }
  return true;
}

bool Linker::reserveOutputs(std::string& error) const {
  for (const auto& [name, kind] : {std::pair{&cOutputFile, kExecutableKind}, std::pair{&cMapFile, kMapKind}}) {
    if (name->empty()) continue;
    error = platform::runFiles().reserveOutput(*name, *name, kind);
    if (!error.empty()) return false;
  }
  return true;
}

bool Linker::buildCoffs(std::string& /*error*/) {
  for (const auto& name : cObjectFile) {
    std::unique_ptr<Coff> module = Coff::make(platform::toNativePath(name), Coff::Contents::all, {name});
    if (!module) return false;
    module->cName = name;
    if (!module->verify()) return false;
    cCoff.push_back(std::move(module));
  }
  return true;
}

bool Linker::buildLibs(std::string& /*error*/) {
  for (const auto& name : cLibraryFile) {
    std::unique_ptr<Archive> library = Archive::make(platform::toNativePath(name), {name});
    if (!library) return false;
    library->cName = name;
    // Checked while the members just read are still in the cache: by the time
    // a link of thousands is imported they were not.
    // A faulty member is told of only if it is imported.
    for (const auto& member : library->cMembers)
      if (!member->isSound()) cUnsoundMembers.push_back(member.get());
    cArchives.push_back(std::move(library));
  }
  return true;
}

bool Linker::importLibraryMembers(std::string& /*error*/) {
  LibrarySearch search(cArchives);
  for (const auto& module : cCoff) search.take(*module);
  const bool trace = static_cast<bool>(Debug("Linker::importLibraryMembers"));
  LibrarySearch::Found found;
  while (search.next(found)) {
    // A member is checked as an object file is: the later phases rely on it.
    if (std::find(cUnsoundMembers.begin(), cUnsoundMembers.end(), found.source) != cUnsoundMembers.end() &&
        !found.member->verify())
      return false;
    if (trace)
      platform::traceOutput() << "Linker::importLibraryMembers() - imported library '"
                              << found.library->cName << "', member '" << found.member->cName
                              << "' for symbol '" << found.name << "'.\n";
    cCoff.push_back(std::move(found.member));
    search.take(*cCoff.back());
  }
  return true;
}
