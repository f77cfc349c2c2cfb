// Writes outputs as a tool does, for the count of system calls per output
// (OutputCostTest): `write_outputs FOLDER COUNT` writes FOLDER/o1.bin to
// FOLDER/oCOUNT.bin in one run, new files or over the files there.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/OutputFile.h"
#include "platform/RunFiles.h"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const std::string folder = argv[1];
  const int count = std::atoi(argv[2]);
  platform::RunScope run;
  for (int i = 1; i <= count; ++i) {
    const std::string name = "o" + std::to_string(i) + ".bin";
    platform::OutputFile out;
    if (!out.open(folder + "/" + name) || !out.write("bytes") || !out.commit()) {
      std::fprintf(stderr, "%s\n", out.failureText("file '" + name + "'").c_str());
      return 1;
    }
  }
  return 0;
}
