// Runs the command-language parser with a client that prints every call it gets,
// so that tests see the calls, the messages and the exit status of a real process.
// A call whose item text equals $PROBE_REFUSE is refused with "refused <item>".
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>

#include "linker/src/Parser.h"
#include "objfile/UtError.h"
#include "objfile/UtMisc.h"

namespace {

class RecordingClient : public ParserClient {
 public:
  bool AddMinHeapSize(uint32_t size, std::string& m) override {
    return record("AddMinHeapSize", std::to_string(size), m);
  }
  bool AddMapFile(const std::string& n, std::string& m) override { return record("AddMapFile", n, m); }
  bool AddOutputFile(const std::string& n, std::string& m) override {
    return record("AddOutputFile", n, m);
  }
  bool AddObjectFile(const std::string& n, std::string& m) override {
    return record("AddObjectFile", n, m);
  }
  bool AddLibraryFile(const std::string& n, std::string& m) override {
    return record("AddLibraryFile", n, m);
  }
  bool AddCodePage(const Memory& r, std::string& m) override { return record("AddCodePage", text(r), m); }
  bool AddDataBank(const Memory& r, std::string& m) override { return record("AddDataBank", text(r), m); }
  bool AddShareBank(const Memory& r, std::string& m) override {
    return record("AddShareBank", text(r), m);
  }
  bool AddAccessBank(const Memory& r, std::string& m) override {
    return record("AddAccessBank", text(r), m);
  }
  bool AddSectionDesc(const SectionDesc& s, std::string& m) override {
    std::ostringstream os;
    s.print(os);
    return record("AddSectionDesc", os.str().substr(0, os.str().size() - 1), m);
  }
  bool AddStackDesc(const StackDesc& s, std::string& m) override {
    std::ostringstream os;
    s.print(os);
    return record("AddStackDesc", os.str().substr(0, os.str().size() - 1), m);
  }
  bool AddLibPath(const std::string& d, std::string& m) override { return record("AddLibPath", d, m); }
  bool AddStrip(bool s, std::string& m) override { return record("AddStrip", s ? "1" : "0", m); }

 private:
  static std::string text(const Memory& r) {
    return "name=" + r.getName() + " start=" + hexPrint(r.getPhysicalStart(), 4) +
           " end=" + hexPrint(r.getPhysicalEnd(), 4) + " type=" + (r.type() == rom ? "rom" : "ram") +
           " protected=" + (r.isProtected() ? "1" : "0") + " hasFill=" + (r.hasFill() ? "1" : "0") +
           " fill=" + r.getFill();
  }
  static bool record(const char* op, const std::string& item, std::string& message) {
    std::printf("%s(%s)\n", op, item.c_str());
    const char* refuse = std::getenv("PROBE_REFUSE");
    if (refuse && item == refuse) {
      message = "refused " + item;
      return false;
    }
    return true;
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (Error::quietRequested(argc, argv)) Error::quiet(true);
  RecordingClient client;
  Parser parser;
  parser.parse(argc, argv, client);
  std::printf("parsed\n");
  return 0;
}
