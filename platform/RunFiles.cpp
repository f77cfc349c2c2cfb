#include "RunFiles.h"

#include <utility>
#include <sys/stat.h>

#include "Path.h"
#include "PathWalk.h"

namespace platform {

size_t FileIdentityHash::operator()(const FileIdentity& id) const {
  const size_t h = std::hash<uint64_t>()(uint64_t(id.ino)) * 31 + std::hash<uint64_t>()(uint64_t(id.dev));
  return id.name.empty() ? h : h ^ std::hash<std::string>()(id.name);
}

bool identityOfInput(const std::string& path, FileIdentity& id) {
  struct stat st;
  const std::string native = toNativePath(path);
  if (native.empty()) return false;
  if (::stat(native.c_str(), &st) != 0 && ::stat(resolveExisting(native).c_str(), &st) != 0) return false;
  id = {st.st_dev, st.st_ino, ""};
  return true;
}

std::string RunFiles::addInput(const FileIdentity& id, const std::string& shown, const std::string& kind) {
  if (!fInRun) return "";
  auto [at, added] = fFiles.try_emplace(id, Entry{shown, kind, Role::input});
  if (added) return "";
  Entry& e = at->second;
  // What the run writes it does not read back: it would be read half made,
  // or (a log) written over while the run still uses what it read.
  if (e.role == Role::output && (kind.empty() || e.kind != kind)) {
    const std::string refusal = "Input file '" + shown + "' is the output file '" + e.shown + "'.";
    if (fRefusedRead.empty()) fRefusedRead = refusal;
    return refusal;
  }
  // A file read for two purposes is held to the stricter of them.
  if (e.kind != kind) e.kind.clear();
  // An output reserved and then read (an assembly's include) is an input
  // from now on: checked again where it opens, it is refused.
  if (e.role == Role::reserved) {
    e.role = Role::input;
    e.shown = shown;
  }
  return "";
}

std::string RunFiles::takeRefusedRead() { return std::exchange(fRefusedRead, std::string()); }

void RunFiles::readAsPlain(const FileIdentity& id) {
  if (auto found = fFiles.find(id); found != fFiles.end()) found->second.kind.clear();
}

std::string RunFiles::clashOf(const FileIdentity& at, const std::string& shown, const std::string& kind) const {
  auto found = fFiles.find(at);
  if (found == fFiles.end()) return "";
  const Entry& e = found->second;
  if (!kind.empty() && e.kind == kind) return "";
  return "Output file '" + shown + "' would replace the " + (e.role == Role::input ? "input" : "output") + " file '" + e.shown + "'.";
}

void RunFiles::addOutput(const FileIdentity& at, const std::string& shown, const std::string& kind) {
  if (!fInRun) return;
  auto [entry, added] = fFiles.try_emplace(at, Entry{shown, kind, Role::output});
  if (added) return;
  if (entry->second.kind != kind) entry->second.kind.clear();
  if (entry->second.role == Role::reserved) entry->second.role = Role::output;
}

std::string RunFiles::reserveOutput(const std::string& path, const std::string& shown, const std::string& kind) {
  FileIdentity at;
  if (!fInRun || !identityOfOutput(path, at)) return "";
  std::string clash = clashOf(at, shown, kind);
  if (clash.empty()) fFiles.try_emplace(at, Entry{shown, kind, Role::reserved});
  return clash;
}

void RunFiles::landed(const FileIdentity& at, const FileIdentity& made, const std::string& shown,
                      const std::string& kind) {
  if (!fInRun) return;
  Entry entry{shown, kind, Role::output};
  if (auto old = fFiles.find(at); old != fFiles.end()) {
    entry.kind = old->second.kind;  // as strict as what it replaced
    fFiles.erase(old);
  }
  // Whatever was known by the new file's number was a file gone before it was made.
  fFiles.insert_or_assign(made, std::move(entry));
}

void RunFiles::begin() {
  fFiles.clear();
  fRefusedRead.clear();
  fInRun = true;
}

void RunFiles::end() {
  fFiles.clear();
  fRefusedRead.clear();
  fInRun = false;
}

std::string RunFiles::clashOf(const std::string& path, const std::string& shown, const std::string& kind) const {
  FileIdentity at;
  if (!fInRun || !identityOfOutput(path, at)) return "";
  return clashOf(at, shown.empty() ? path : shown, kind);
}

void PlannedFiles::input(const std::string& path, const std::string& kind) {
  FileIdentity id;
  if (identityOfInput(path, id)) fFiles.addInput(id, path, kind);
}

std::string PlannedFiles::output(const std::string& path, const std::string& shown, const std::string& kind) {
  FileIdentity at;
  if (!identityOfOutput(path, at)) return "";
  std::string clash = runFiles().clashOf(at, shown, kind);
  if (clash.empty()) clash = fFiles.clashOf(at, shown, kind);
  if (clash.empty()) fFiles.addOutput(at, shown, kind);
  return clash;
}

}  // namespace platform

// The process's list lives in the component platform's shared library where a
// program maps it, so that the host and the component modules it loads, each
// with its own copy of this layer, keep one list; a program without it (a
// console tool) keeps its own.
extern "C" platform::RunFiles* kvProcessRunFiles() __attribute__((weak));

platform::RunFiles& platform::runFiles() {
  if (kvProcessRunFiles) return *kvProcessRunFiles();
  static RunFiles own;
  return own;
}
