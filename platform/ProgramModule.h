// A program whose code is a module, <bin>/../lib/korvid/<program>-main.so, that
// a small launcher in <bin> loads and runs (platform/ProgramLauncher.cpp). The
// loader finds a program's libraries from the program's own folder, which it
// learns through /proc before main; a loaded module's folder is that of the
// path it was loaded by. So a program that uses the suite's libraries keeps its
// code in such a module, which finds them beside itself, /proc mounted or not.
#pragma once

namespace platform {

inline constexpr const char* kProgramEntry = "KvProgramMain";

}  // namespace platform

// The module's entry, what main() would be: the program's exit status.
extern "C" __attribute__((visibility("default"))) int KvProgramMain(int argc, char** argv);
