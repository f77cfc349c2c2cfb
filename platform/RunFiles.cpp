#include "RunFiles.h"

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

void RunFiles::addInput(const std::string& path, const std::string& shown, const std::string& kind) {
  if (!fInRun) return;
  FileIdentity id;
  if (identityOfInput(path, id)) addInput(id, shown.empty() ? path : shown, kind);
}

void RunFiles::addInput(const FileIdentity& id, const std::string& shown, const std::string& kind) {
  if (!fInRun) return;
  auto [at, added] = fFiles.try_emplace(id, Entry{shown, kind, false});
  if (added) return;
  Entry& e = at->second;
  // A file read for two purposes is held to the stricter of them.
  if (e.kind != kind) e.kind.clear();
  // An output the run reads after opening it (an assembly's include) is an
  // input from now on: checked again before it is committed, it is refused.
  if (e.output) {
    e.output = false;
    e.shown = shown;
  }
}

std::string RunFiles::clashOf(const FileIdentity& at, const std::string& shown, const std::string& kind) const {
  auto found = fFiles.find(at);
  if (found == fFiles.end()) return "";
  const Entry& e = found->second;
  if (!kind.empty() && e.kind == kind) return "";
  return "Output file '" + shown + "' would replace the " + (e.output ? "output" : "input") + " file '" + e.shown + "'.";
}

void RunFiles::addOutput(const FileIdentity& at, const std::string& shown, const std::string& kind) {
  if (!fInRun) return;
  auto [entry, added] = fFiles.try_emplace(at, Entry{shown, kind, true});
  if (added) return;
  if (entry->second.kind != kind) entry->second.kind.clear();
}

std::string RunFiles::reserveOutput(const std::string& path, const std::string& shown, const std::string& kind) {
  FileIdentity at;
  if (!fInRun || !identityOfOutput(path, at)) return "";
  std::string clash = clashOf(at, shown, kind);
  if (clash.empty()) addOutput(at, shown, kind);
  return clash;
}

void RunFiles::begin() {
  fFiles.clear();
  fInRun = true;
}

void RunFiles::end() {
  fFiles.clear();
  fInRun = false;
}

std::string RunFiles::clashOf(const std::string& path, const std::string& shown, const std::string& kind) const {
  FileIdentity at;
  if (!fInRun || !identityOfOutput(path, at)) return "";
  return clashOf(at, shown.empty() ? path : shown, kind);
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
