// The document viewer: lists the suite's release notes and help files and shows
// them as plain text. "--list" and "--show FILE" do the same without a window.
#include <cstdio>
#include <iostream>
#include <string>

#include "docviewer/Batch.h"
#include "docviewer/DocScan.h"
#include "platform/StandardOutput.h"
#ifndef VESPERINE_NO_WINDOW
#include "docviewer/ViewerDialog.h"
#include "platform/ui/wx/WxUi.h"
#endif

namespace {

int usage() {
  std::fprintf(stderr, "usage: vesperine [--root DIR] [--list | --show FILE]\n");
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::string root = docviewer::defaultStartFolder();
  std::string showFile;
  bool list = false, show = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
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
#ifdef VESPERINE_NO_WINDOW
  std::fprintf(stderr, "vesperine: built without a window; --list and --show work\n");
  return 1;
#else
  // The toolkit sees no arguments: the viewer's own are not its business.
  int toolkitArgc = 1;
  platform::ui::wx::Toolkit toolkit(toolkitArgc, argv);
  if (!toolkit.ok()) {
    std::fprintf(stderr, "vesperine: no display; --list and --show work without one\n");
    return 1;
  }
  platform::ui::wx::WxUi ui;
  platform::ui::setCurrent(&ui);
  return docviewer::runViewer(ui, root);
#endif
}
