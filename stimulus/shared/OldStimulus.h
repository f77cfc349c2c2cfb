// The older stimulus files (".sti", ".ssti", ".psti", ".fsti") that the
// controller imports, known by their extension, and the SCL file a conversion
// makes. The host checks that file by the same rule before its run writes
// anything.
#pragma once

#include <optional>
#include <string>

namespace oldstim {

enum class OldStimulusKind { None, Sti, Ssti, Psti, Fsti };

// Position of the extension (its "."), npos when the last component has none.
size_t ExtensionAt(const std::string& path);
// The kind of an older stimulus file, by its extension (letter case ignored).
OldStimulusKind OldStimulusKindOf(const std::string& path);
bool IsSclFile(const std::string& path);
// The SCL file that converting `path` makes while no SCL file is attached:
// its name with ".scl" for its extension. Nothing for a list (".fsti"),
// whose files each name their own, nor for a file of no older kind.
std::optional<std::string> ConvertedSclName(const std::string& path);

}  // namespace oldstim
