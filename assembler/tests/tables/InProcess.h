// A fixture for running table and encoder operations inside the test process:
// the assembler state is reset to pass 2 with an error file in a temporary folder,
// the emitted words are read from the listing's object-code text and the reported
// diagnostics from the error file.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "assembler/Brevik.h"
#include "assembler/Diagnostics.h"
#include "assembler/NewTypes.h"
#include "tests/support/TestKit.h"

namespace brevik {

class InProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAssembler();
    brevik::Run.InPassOne = false;
    OpenErrorFile(fDir.file("t.err"));
  }
  void TearDown() override { CloseErrorFile(); }

  // "Kind[NNN] text" per diagnostic reported since the last call.
  std::vector<std::string> TakeDiagnostics() {
    CloseErrorFile();
    std::vector<std::string> result;
    std::istringstream in(testkit::readFile(fDir.file("t.err")));
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      size_t bracket = line.find(']');
      size_t colon = line.find(" : ");
      if (bracket == std::string::npos || colon == std::string::npos) continue;
      result.push_back(line.substr(0, bracket + 1) + " " + line.substr(colon + 3));
    }
    OpenErrorFile(fDir.file("t.err"));
    return result;
  }

  // The words emitted since the last call, as the listing shows them.
  std::string TakeWords() {
    std::string words = Pass.ListCodeText;
    Pass.ListCodeText.clear();
    if (!words.empty() && words.back() == ' ') words.pop_back();
    return words;
  }

  testkit::TempDir fDir;
};

}  // namespace brevik
