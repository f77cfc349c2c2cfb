// Test inputs of a link: object files and libraries made by the independent
// test-side builder, command files, and runs of the real program.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <string>
#include <vector>

#include "tests/support/TestKit.h"

namespace linktest {

struct Sec {
  std::string name;
  uint32_t flags;
  uint32_t size;
  uint32_t paddr = 0;
  std::string data = "";   // contents in hex instead of zeros
  std::string extra = "";  // more JSON members of the section ("relocs", "lines")
};

struct Sym {
  std::string name;
  int scnum;
  int sclass = 2;
  std::string auxFile = "";  // for ".file": the source name of its aux entry
  uint32_t value = 0;
  std::string extra = "";  // more JSON members of the symbol ("type", "aux")
};

constexpr uint32_t kCode = 0x20, kData = 0x40, kBss = 0x80, kRomData = 0x100, kAbs = 0x1000,
                   kShared = 0x2000, kOverlay = 0x4000, kAccess = 0x8000, kActRec = 0x10000;
// Processor types of the devices the tests link for.
constexpr uint32_t kKM310 = 0x1000, kKM313 = 0x1020, kKB120 = 0x0500, kKE500A = 0x8042;

constexpr uint32_t kGeneric = 0x8000, kExtended = 0x4000;

// The builder's description of one object file.
std::string module(uint32_t procType, uint32_t fileFlags, const std::vector<Sec>& sections,
                   const std::vector<Sym>& symbols, const std::vector<std::string>& strings = {});

using Objects = std::vector<std::pair<std::string, std::string>>;  // file, description

// The "FILES" line naming the objects in order.
std::string filesLine(const Objects& objects);

// Objects and libraries are queued and built together by one run of the builder
// (starting the interpreter is the slow part); build() or tolvane() makes them.
class Fixture {
 public:
  // Queues the file `rel`: an object, or a library from {member name, description} pairs.
  std::string object(const std::string& rel, const std::string& description);
  std::string library(const std::string& rel,
                      const std::vector<std::pair<std::string, std::string>>& members);
  std::string text(const std::string& rel, const std::string& content);
  void build();
  // Queues case `index` of a table of links: its objects and the command file
  // t.lkr in its own folder caseDir(index).
  void linkCase(size_t index, const Objects& objects, const std::string& lkr);
  // Runs the program in the subdirectory `cwd` of the fixture.
  testkit::RunResult tolvane(const std::vector<std::string>& args, const std::string& cwd = "");
  const testkit::TempDir& dir() const { return cDir; }
  // The executable `rel` as the independent reader sees it, a line per header,
  // section (with its line numbers), symbol and auxiliary entry.
  std::string summary(const std::string& rel) const;

 private:
  std::string queue(const std::string& rel, const std::string& json);
  testkit::TempDir cDir;
  std::vector<std::pair<std::string, std::string>> cQueued;  // output path, description
};

// The folder of case `index` of a table of links.
std::string caseDir(size_t index);

// What the program prints first, and what it prints when one error ends the link.
std::string banner();
std::string failure(const std::string& message);

// A link that one error ends.
struct FailureCase {
  const char* name;
  Objects objects;
  std::string lkr;
  std::string message;  // the one "Error - " line
};

// Builds every case in its own folder, runs the program on t.lkr there and checks
// the message, exit status 1 and nothing on standard error.
void checkFailures(const std::vector<FailureCase>& cases);

// One module with unassigned data sections whose name order (a16, b32, c16)
// differs from their size order, unassigned code, SECTION-assigned code and
// absolute code; and its command file: two code pages, the second PROTECTED,
// and three data banks.
std::string layoutModule(const std::vector<Sym>& symbols);
std::string layoutLkr();

}  // namespace linktest
