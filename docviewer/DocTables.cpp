#include "docviewer/DocTables.h"

#include <array>

#include "platform/Path.h"
#include "platform/Text.h"

namespace docviewer {

std::string_view terminated(std::string_view bytes) {
  return bytes.substr(0, bytes.find('\0'));
}

std::string releaseNoteTitle(std::string_view firstBytes) {
  size_t n = 0;
  while (n < firstBytes.size() && n < kMaxFirstLineLength &&
         static_cast<unsigned char>(firstBytes[n]) >= 32 &&
         static_cast<unsigned char>(firstBytes[n]) <= 126)
    ++n;
  std::string_view line = firstBytes.substr(0, n);
  std::string upperLine = platform::upperCase(std::string(line));
  static constexpr std::array<std::string_view, 3> kPrefixes = {
      "RELEASE NOTES FOR KORVID(R) ", "RELEASE NOTES FOR KORVID ", "RELEASE NOTES FOR "};
  for (std::string_view prefix : kPrefixes) {
    size_t at = upperLine.find(prefix);
    if (at != std::string::npos) {
      line.remove_prefix(at + prefix.size());
      break;
    }
  }
  return std::string(line.substr(0, kMaxTitleLength));
}

namespace {

// Where `tag` starts in `text` at or after `from`, ignoring the case of ASCII
// letters; npos when it does not occur.
size_t findTag(std::string_view text, std::string_view tag, size_t from) {
  for (size_t at = text.find(tag.front(), from); at != std::string_view::npos && text.size() - at >= tag.size();
       at = text.find(tag.front(), at + 1))
    if (platform::equalIgnoringCase(text.substr(at, tag.size()), tag)) return at;
  return std::string_view::npos;
}

}  // namespace

// The probe is searched in place, not copied in upper case: listing the
// documents reads the start of every help file.
std::optional<std::string> helpFileTitle(std::string_view firstBytes) {
  std::string_view probe = terminated(firstBytes.substr(0, kHelpProbeLength));
  size_t open = findTag(probe, "<TITLE>", 0);
  if (open == std::string::npos) return std::nullopt;
  open += 7;
  // The closing tag is looked for after the opening one, so a stray "</TITLE>"
  // before it cannot give a title that starts past its end.
  size_t close = findTag(probe, "</TITLE>", open);
  if (close == std::string::npos) return std::nullopt;
  return std::string(probe.substr(open, std::min(close - open, kMaxTitleLength)));
}

void AddReleaseNote(const std::string& path, DocumentTables& tables) {
  if (tables.releaseNotes.size() >= kMaxReleaseNotes || path.size() > kMaxPathLength) return;
  std::string bytes;
  // Only the first line counts, and no more of it than fits.
  if (!platform::readFileStart(path, kMaxFirstLineLength, bytes)) return;
  tables.releaseNotes.push_back({path, releaseNoteTitle(bytes)});
}

void AddHelpFile(const std::string& path, DocumentTables& tables) {
  if (tables.helpFiles.size() >= kMaxHelpFiles || path.size() > kMaxPathLength) return;
  std::string bytes;
  if (!platform::readFileStart(path, kHelpProbeLength, bytes)) return;
  if (auto title = helpFileTitle(bytes)) tables.helpFiles.push_back({path, *title});
}

}  // namespace docviewer
