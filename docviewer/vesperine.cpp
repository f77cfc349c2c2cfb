// The document viewer: lists the suite's release notes and help files and shows
// them as plain text. "--list" and "--show FILE" do the same without a window.
#include <cstdio>
#include <iostream>
#include <string>

#include "docviewer/Batch.h"
#include "docviewer/DocScan.h"
#include "docviewer/WindowFace.h"
#include "platform/Environment.h"
#include "platform/StandardOutput.h"

namespace {

constexpr const char* kUsage = "usage: vesperine [--root DIR] [--list | --show FILE]\n";

int usage() {
  std::fprintf(stderr, "%s", kUsage);
  return 1;
}

// Help asked for is no failure: on standard output, status 0.
int help() {
  std::fputs(kUsage, stdout);
  return platform::checkStandardOutput("vesperine: ") ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::string root = docviewer::defaultStartFolder();
  std::string showFile;
  bool list = false, show = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") return help();
    if (arg == "--root" && i + 1 < argc) {
      root = argv[++i];
    } else if (arg == "--list") {
      list = true;
    } else if (arg == "--show" && i + 1 < argc) {
      show = true;
      showFile = argv[++i];
    } else {
      return usage();
    }
  }
  if (list && show) return usage();
  if (list || show) {
    int status = list ? docviewer::listDocuments(root, std::cout) : docviewer::showDocument(showFile, std::cout);
    return platform::checkStandardOutput("vesperine: ") ? status : 1;
  }
  if (!platform::displayNamed()) {
    std::fprintf(stderr, "vesperine: no display; --list and --show work without one\n");
    return 1;
  }
  std::string error;
  void* entry = platform::loadModuleEntry(
      platform::programDirectory() + "../lib/korvid/" + docviewer::kWindowModule,
      docviewer::kWindowEntry, error);
  if (!entry) {
    std::fprintf(stderr, "vesperine: the window could not be loaded: %s; --list and --show work\n",
                 error.c_str());
    return 1;
  }
  return reinterpret_cast<docviewer::WindowEntry>(entry)(argv[0], root.c_str());
}
