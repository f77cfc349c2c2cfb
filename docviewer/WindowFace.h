// vesperine's window, in a module of its own (<bin>/../lib/korvid) that the
// program loads only when no --list or --show asks for batch use: those load
// no window toolkit.
#pragma once

namespace docviewer {

inline constexpr const char* kWindowModule = "vesperine-window.so";
inline constexpr const char* kWindowEntry = "VesperineRunWindow";

// Opens the viewer on `startFolder` and runs it until it closes; the program's
// exit status. `program` is argv[0], the only argument the toolkit sees.
using WindowEntry = int (*)(char* program, const char* startFolder);

}  // namespace docviewer
