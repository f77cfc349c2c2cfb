#include "platform/Profile.h"

#include <algorithm>
#include <cstring>

#include "platform/Directory.h"
#include "platform/Environment.h"
#include "platform/OutputFile.h"
#include "platform/Path.h"
#include "platform/Text.h"

namespace platform {

namespace {

// A run may save its settings more than once: the file's reads and writes are
// of one kind, which lets it be written again but lands it on no other file
// of the run.
constexpr char kSettingsKind[] = "settings file";

ReadResult readSettings(const std::string& path, std::string& text) {
  return readRegularFile(path, text, kMaxTextFileSize, nullptr, {path, kSettingsKind});
}

std::string trimmed(const std::string& text) {
  size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// The section name of a "[name]" line, or nothing.
bool sectionHeader(const std::string& line, std::string& name) {
  std::string t = trimmed(line);
  if (t.size() < 2 || t.front() != '[' || t.back() != ']') return false;
  name = trimmed(t.substr(1, t.size() - 2));
  return true;
}

// The key of a "key=value" line ("" for comments and other lines).
std::string keyOf(const std::string& line, std::string* value = nullptr) {
  std::string t = trimmed(line);
  if (t.empty() || t[0] == ';') return "";
  size_t eq = t.find('=');
  if (eq == std::string::npos) return "";
  if (value) *value = trimmed(t.substr(eq + 1));
  return trimmed(t.substr(0, eq));
}

// A value never spans lines, whatever the control it came from held.
std::string oneLine(std::string value) {
  std::replace_if(value.begin(), value.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
  return value;
}

}  // namespace

std::string userSettingsDirectory() {
  std::optional<std::string> base = environmentVariable("XDG_CONFIG_HOME");
  if (!base || base->empty()) {
    std::optional<std::string> home = environmentVariable("HOME");
    if (!home || home->empty()) return "";
    base = *home + "/.config";
  }
  return *base + "/korvid/";
}

std::optional<std::string> profileValue(const ProfileSection& keys, const std::string& key) {
  for (const auto& [name, value] : keys)
    if (equalIgnoringCase(name, key)) return value;
  return std::nullopt;
}

ProfileSection readProfileSection(const std::string& path, const std::string& section,
                                  size_t maxValue) {
  ProfileSection keys;
  std::string text;
  if (readSettings(path, text) != ReadResult::read) return keys;
  bool inSection = false;
  for (const std::string& line : splitLines(text)) {
    std::string name, value;
    if (sectionHeader(line, name)) {
      inSection = equalIgnoringCase(name, section);
      continue;
    }
    if (!inSection) continue;
    std::string key = keyOf(line, &value);
    if (!key.empty()) keys.emplace_back(key, value.substr(0, maxValue));
  }
  return keys;
}

bool writeProfileSection(const std::string& path, const std::string& section,
                         const ProfileSection& keys, std::string& error) {
  std::string old;
  // Rewriting a file too large to read would lose all of it but this section.
  if (readSettings(path, old) == ReadResult::tooLarge) {
    error = path + " is larger than a settings file can be";
    return false;
  }
  auto named = [&](const std::string& key) {
    return std::any_of(keys.begin(), keys.end(), [&](const auto& k) { return equalIgnoringCase(k.first, key); });
  };
  std::string out;
  auto put = [&](const std::string& line) { out += line + "\r\n"; };
  auto putKeys = [&] {
    for (const auto& [key, value] : keys) put(key + "=" + oneLine(value));
  };
  bool inSection = false, written = false;
  for (const std::string& line : splitLines(old)) {
    std::string name;
    if (sectionHeader(line, name)) {
      inSection = equalIgnoringCase(name, section);
      put(line);
      if (inSection && !written) {
        putKeys();
        written = true;
      }
      continue;
    }
    if (inSection && named(keyOf(line))) continue;
    put(line);
  }
  if (!written) {
    if (!out.empty() && !out.ends_with("\r\n\r\n")) put("");
    put("[" + section + "]");
    putKeys();
  }
  int failure = 0;
  std::string folder = directoryOf(path);
  if (!folder.empty() && !createDirectories(folder, failure)) {
    error = "cannot create " + folder + ": " + std::strerror(failure);
    return false;
  }
  return writeWholeFile(path, out, error, kSettingsKind);
}

}  // namespace platform
