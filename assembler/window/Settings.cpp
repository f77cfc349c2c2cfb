/*
 * Reads and writes the window's settings as the keys of one profile section. ReadSettings fetches
 * the section once, and KeyReader turns each value into text, an integer, a group item or an
 * on/off switch, falling back to a default when a key is missing or unreadable. WriteSettings
 * writes the same keys back as decimal numbers and ON/OFF. An empty path means there is no
 * settings folder: reading then gives every fallback, and writing fails with a message.
 */
#include "assembler/window/Settings.h"

#include <charconv>
#include <optional>

#include "platform/Profile.h"

namespace brevik {

namespace {

constexpr const char* kSection = "BREVIKWIN";
// A value is read into a buffer of 250 characters, terminator included.
constexpr size_t kMaxValue = 249;

class KeyReader {
 public:
  explicit KeyReader(platform::ProfileSection keys) : fKeys(std::move(keys)) {}

  std::optional<std::string> Find(const std::string& key) const {
    return platform::profileValue(fKeys, key);
  }
  std::string Text(const std::string& key, const std::string& fallback) const {
    return Find(key).value_or(fallback);
  }
  int Integer(const std::string& key, int fallback) const {
    std::optional<std::string> text = Find(key);
    // Accepts only a whole decimal number, with an optional leading + or -. "12" gives 12 and "+7"
    // gives 7. "12x", a lone "+", " 5" and numbers too large for int all give the fallback,
    // because from_chars skips no spaces and must consume every character.
    if (!text || text->empty()) return fallback;
    int value = 0;
    const char* first = text->data();
    const char* last = first + text->size();
    if (*first == '+') ++first;
    auto [end, ec] = std::from_chars(first, last, value);
    return ec == std::errc() && end == last && first != last ? value : fallback;
  }
  // Item of a group of `count` items: a number outside the group reads as "Default".
  int Item(const std::string& key, size_t count) const {
    // For example, with a count of 4, "3" stays 3, while "4", "-1" or "x" all read as item 0.
    int item = Integer(key, 0);
    return item >= 0 && size_t(item) < count ? item : 0;
  }
  bool Switch(const std::string& key, bool fallback) const {
    std::optional<std::string> text = Find(key);
    // Only the exact text "ON" reads as true: "on", "1" and an empty value all read as false. Only
    // a missing key gives the fallback.
    return text ? *text == "ON" : fallback;
  }

 private:
  platform::ProfileSection fKeys;
};

std::string OnOff(bool on) { return on ? "ON" : "OFF"; }

}  // namespace

std::string SettingsFilePath() {
  std::string folder = platform::userSettingsDirectory();
  // The file name is appended directly, so the folder text must already end in a separator. An
  // empty folder gives an empty path, which both ReadSettings and WriteSettings treat as having no
  // settings file.
  return folder.empty() ? "" : folder + "KORVID.INI";
}

WindowSettings ReadSettings(const std::string& path) {
  KeyReader keys(path.empty() ? platform::ProfileSection()
                              : platform::readProfileSection(path, kSection, kMaxValue));
  WindowSettings s;
  WindowChoices& c = s.Choices;
  c.SourceFile = keys.Text("SourceFile", "");
  c.Radix = keys.Item("Radix", kRadixItems.size());
  c.WarningLevel = keys.Item("WarningLevel", kWarningLevelItems.size());
  c.HexOutput = keys.Item("HexOutput", kHexOutputItems.size());
  c.ErrorFile = keys.Switch("ErrorFile", true);
  c.ListFile = keys.Switch("ListFile", true);
  c.CrossReferenceFile = keys.Switch("XrefFile", false);
  c.ObjectFile = keys.Switch("ObjectFile", false);
  c.CaseSensitive = keys.Switch("CaseSensitive", true);
  c.EnhancedMode = keys.Switch("EnhancedMode", false);
  c.MacroExpansion = keys.Item("MacroExpansion", kMacroExpansionItems.size());
  c.Processor = keys.Text("Processor", "Default");
  // Tab size is taken as read, with no check against the spin edit's range.
  c.TabSize = keys.Integer("TabSize", 8);
  c.ExtraOptions = keys.Text("ExtraOptions", "");
  // -1 is the fallback that TFormMain::ReadSettings takes to mean "centre the window".
  s.Top = keys.Integer("Top", -1);
  s.Left = keys.Integer("Left", -1);
  return s;
}

bool WriteSettings(const std::string& path, const WindowSettings& s, std::string& error) {
  if (path.empty()) {
    error = "no settings folder (neither XDG_CONFIG_HOME nor HOME is set)";
    return false;
  }
  const WindowChoices& c = s.Choices;
  // These keys use the same spellings ReadSettings reads, including XrefFile for the cross
  // reference box, so every choice written here is read back under the same key.
  platform::ProfileSection keys = {
      {"SourceFile", c.SourceFile},
      {"Radix", std::to_string(c.Radix)},
      {"WarningLevel", std::to_string(c.WarningLevel)},
      {"HexOutput", std::to_string(c.HexOutput)},
      {"ErrorFile", OnOff(c.ErrorFile)},
      {"ListFile", OnOff(c.ListFile)},
      {"XrefFile", OnOff(c.CrossReferenceFile)},
      {"ObjectFile", OnOff(c.ObjectFile)},
      {"CaseSensitive", OnOff(c.CaseSensitive)},
      {"EnhancedMode", OnOff(c.EnhancedMode)},
      {"MacroExpansion", std::to_string(c.MacroExpansion)},
      {"Processor", c.Processor},
      {"TabSize", std::to_string(c.TabSize)},
      {"ExtraOptions", c.ExtraOptions},
      {"Top", std::to_string(s.Top)},
      {"Left", std::to_string(s.Left)},
  };
  return platform::writeProfileSection(path, kSection, keys, error);
}

}  // namespace brevik
