// libFuzzer target of the librarian's commands: the input is taken as a library
// (listed and extracted; the extracted members then make a new library, replace
// themselves in it and are deleted from it) and as an object file (a library
// created from it), each command read and run as sarnic runs it. The
// readers' own faults are the object and archive targets'; this one reaches
// what the commands do with what they accepted. A fatal report unwinds back here.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "librarian/ArParser.h"
#include "librarian/Archiver.h"
#include "objfile/UtError.h"
#include "objfile/fuzz/FuzzScratch.h"

namespace {

// One run of sarnic with the arguments after its name.
void sarnic(std::vector<const char*> args) {
  args.insert(args.begin(), {"sarnic", "/q"});
  Archiver archiver;
  ArParser parser;
  try {
    parser.parse(static_cast<int>(args.size()), args.data(), archiver);
    archiver.run();
  } catch (const Error::Terminated&) {
  }
}

// The object files extracted into the current folder, in name order.
std::vector<std::string> extracted() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator("."))
    if (entry.path().extension() == ".o") names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The members a run extracts go with its folder. (A finding during a command
  // lands there unless -artifact_prefix is a full path.)
  static const std::filesystem::path work = fuzz::scratchFolder() + "/work";
  std::error_code ignored;
  std::filesystem::remove_all(work, ignored);
  if (!std::filesystem::create_directories(work, ignored)) return 0;
  Error::throwOnTerminate(true);
  fuzz::WorkIn in(work.string());
  if (!fuzz::storeFile("in.lib", data, size)) return 0;
  sarnic({"/t", "in.lib"});
  sarnic({"/x", "in.lib"});
  const std::vector<std::string> members = extracted();
  for (const char* command : {"/c", "/r", "/d"}) {
    std::vector<const char*> args = {command, command[1] == 'c' ? "new.lib" : "in.lib"};
    for (const auto& name : members) args.push_back(name.c_str());
    sarnic(args);
  }
  if (!fuzz::storeFile("in.o", data, size)) return 0;
  sarnic({"/c", "obj.lib", "in.o"});
  return 0;
}
