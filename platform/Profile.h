// Settings files of the programs: KORVID.INI in the user's settings folder, one
// section per program, read and written as "key=value" lines.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// The user's settings folder with a trailing separator: $XDG_CONFIG_HOME/korvid/,
// else $HOME/.config/korvid/; "" when neither variable is set.
std::string userSettingsDirectory();

// The keys of one section in file order; section and key names ignore case.
using ProfileSection = std::vector<std::pair<std::string, std::string>>;

// The value of `key` (ignoring case), or nothing when the section lacks it.
std::optional<std::string> profileValue(const ProfileSection& keys, const std::string& key);

// The keys of `section`, values trimmed of blanks and cut to `maxValue` characters.
// A missing or unreadable file, or a missing section, gives no keys.
ProfileSection readProfileSection(const std::string& path, const std::string& section,
                                  size_t maxValue);

// Rewrites `section` with `keys` in the order given; other sections, and keys of
// the section that `keys` does not name, are kept. The folder is created when
// needed and the file replaced atomically. False with `error` set on failure.
bool writeProfileSection(const std::string& path, const std::string& section,
                         const ProfileSection& keys, std::string& error);

}  // namespace platform
