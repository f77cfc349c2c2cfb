/*
 * Classifies paths by the extension of their last component, compared in lower case, and derives
 * the SCL name that converting an older stimulus file produces.
 */
#include "stimulus/shared/OldStimulus.h"

#include "platform/Path.h"
#include "platform/Text.h"

namespace oldstim {

size_t ExtensionAt(const std::string& path) {
  const size_t dot = path.rfind('.');
  if (dot == std::string::npos) return dot;
  const size_t sep = platform::lastSeparator(path);
  // A dot before the last separator belongs to a directory, so "old.v2/run" has no extension. A
  // name like ".sti" does count, with its dot at 0.
  if (sep != std::string::npos && sep > dot) return std::string::npos;
  return dot;
}

OldStimulusKind OldStimulusKindOf(const std::string& path) {
  const size_t dot = ExtensionAt(path);
  if (dot == std::string::npos) return OldStimulusKind::None;
  const std::string ext = platform::lowerCase(path.substr(dot));
  if (ext == ".sti") return OldStimulusKind::Sti;
  if (ext == ".ssti") return OldStimulusKind::Ssti;
  if (ext == ".psti") return OldStimulusKind::Psti;
  if (ext == ".fsti") return OldStimulusKind::Fsti;
  return OldStimulusKind::None;
}

bool IsSclFile(const std::string& path) {
  const size_t dot = ExtensionAt(path);
  return dot != std::string::npos && platform::lowerCase(path.substr(dot)) == ".scl";
}

std::optional<std::string> ConvertedSclName(const std::string& path) {
  const OldStimulusKind kind = OldStimulusKindOf(path);
  if (kind == OldStimulusKind::None || kind == OldStimulusKind::Fsti) return std::nullopt;
  // The stem is kept and only the extension is replaced: "work/A.SSTI" gives "work/A.scl".
  return path.substr(0, ExtensionAt(path)) + ".scl";
}

}  // namespace oldstim
