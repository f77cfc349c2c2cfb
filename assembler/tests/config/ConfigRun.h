// Runs brevikwin on one source in a fresh folder and collects what the
// configuration tests compare: the error file, the object file's sections as
// tests/tools/cofftool.py reads them, and the bytes of an Intel HEX file.
#pragma once

#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/TestKit.h"

namespace brevik {

struct ConfigRun {
  bool ObjectMode = false;
  std::string Errors;
  std::string Listing;
  std::string Sections;  // "name flags address data" per section, "" without an object file
  std::map<uint32_t, uint8_t> Hex;
};

// Intel HEX records: data (00) and extended linear address (04).
inline std::map<uint32_t, uint8_t> ReadIntelHex(const std::string& text) {
  std::map<uint32_t, uint8_t> bytes;
  uint32_t upper = 0;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.size() < 11 || line[0] != ':') continue;
    auto byteAt = [&](size_t i) { return uint32_t(std::stoul(line.substr(1 + 2 * i, 2), nullptr, 16)); };
    uint32_t count = byteAt(0), offset = byteAt(1) * 256 + byteAt(2), type = byteAt(3);
    if (type == 4) upper = (byteAt(4) * 256 + byteAt(5)) << 16;
    if (type != 0) continue;
    for (uint32_t i = 0; i < count; ++i) bytes[upper + offset + i] = uint8_t(byteAt(4 + i));
  }
  return bytes;
}

inline const char* kSectionLister =
    "import json,subprocess,sys\n"
    "d=json.loads(subprocess.run([sys.executable,sys.argv[1],'dump',sys.argv[2]],"
    "capture_output=True,check=True).stdout)\n"
    "for s in d['sections']:\n"
    "  print(s['name'],hex(s['s_flags']),hex(s['paddr']),s['data'])\n";

inline ConfigRun AssembleConfigSource(const std::string& source,
                                      const std::vector<std::string>& options) {
  testkit::TempDir dir;
  testkit::writeFile(dir.file("t.asm"), source);
  std::vector<std::string> args = options;
  args.push_back("./t.asm");
  testkit::run(testkit::toolPath("brevikwin"), args, dir.path());
  ConfigRun run;
  for (const std::string& o : options) run.ObjectMode = run.ObjectMode || o == "/o";
  if (testkit::exists(dir.file("t.ERR"))) run.Errors = testkit::readFile(dir.file("t.ERR"));
  if (testkit::exists(dir.file("t.LST"))) run.Listing = testkit::readFile(dir.file("t.LST"));
  if (testkit::exists(dir.file("t.HEX"))) run.Hex = ReadIntelHex(testkit::readFile(dir.file("t.HEX")));
  if (run.ObjectMode && testkit::exists(dir.file("t.O"))) {
    testkit::RunResult dump = testkit::run(
        KV_PYTHON3, {"-c", kSectionLister, testkit::sourcePath("tests/tools/cofftool.py"), dir.file("t.O")},
        dir.path());
    run.Sections = dump.out;
  }
  return run;
}

}  // namespace brevik
