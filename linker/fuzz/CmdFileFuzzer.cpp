// libFuzzer target: the input is a linker command file, read with a client that
// accepts every item. A fatal report unwinds back here.
#include <cstdint>
#include <cstdio>

#include "linker/src/Parser.h"
#include "objfile/UtError.h"
#include "platform/OutputFile.h"

namespace {

// Every callback returns true, stores nothing and leaves the error text alone, so the parser never
// meets a client refusal and only its own reading of the command file can stop it.
class AcceptAll : public ParserClient {
 public:
  bool AddMinHeapSize(uint32_t, std::string&) override { return true; }
  bool AddMapFile(const std::string&, std::string&) override { return true; }
  bool AddOutputFile(const std::string&, std::string&) override { return true; }
  bool AddObjectFile(const std::string&, std::string&) override { return true; }
  bool AddLibraryFile(const std::string&, std::string&) override { return true; }
  bool AddCodePage(const Memory&, std::string&) override { return true; }
  bool AddDataBank(const Memory&, std::string&) override { return true; }
  bool AddShareBank(const Memory&, std::string&) override { return true; }
  bool AddAccessBank(const Memory&, std::string&) override { return true; }
  bool AddSectionDesc(const SectionDesc&, std::string&) override { return true; }
  bool AddStackDesc(const StackDesc&, std::string&) override { return true; }
  bool AddLibPath(const std::string&, std::string&) override { return true; }
  bool AddStrip(bool, std::string&) override { return true; }
};

}  // namespace

// The two Error switches come first so that a fatal report during parsing is thrown as
// Error::Terminated and caught below, instead of ending the fuzzing process. The input is written
// to a temporary file because parseCmdFile reads from a path.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Error::quiet(true);
  Error::throwOnTerminate(true);
  platform::TempFile file;
  // When no temporary file can be made, the input is skipped.
  if (!file.create()) return 0;
  std::fwrite(data, 1, size, file.file());
  // Closed before the parser opens the same file by its path.
  file.close();
  AcceptAll client;
  Parser parser;
  try {
    // The parser's result is ignored; only an unwinding fatal report needs handling.
    parser.parseCmdFile(file.path(), client);
  } catch (const Error::Terminated&) {
  }
  return 0;
}
