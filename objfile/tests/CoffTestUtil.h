// Shared helpers of the object-file tests: images made by the independent
// test-side builder, dumps by the independent reader, captured reports.
#pragma once

#include <functional>
#include <string>

#include "objfile/CoffFile.h"
#include "tests/support/TestKit.h"

namespace cofftest {

// Writes `json` beside the image and builds `name` in `dir` with cofftool.py.
std::string build(const testkit::TempDir& dir, const std::string& name, const std::string& json);

// The independent reader's JSON dump of a file.
std::string dump(const std::string& path);

// Runs the probe program in `dir`.
testkit::RunResult probe(const testkit::TempDir& dir, const std::vector<std::string>& args);

// What `action` printed on standard output.
std::string captured(const std::function<void()>& action);

// The bytes that the stream writer produces for `coff`.
std::string image(const Coff& coff);

// A syment with an inline name.
syment symbol(const std::string& name, int16_t scnum, int8_t sclass, uint32_t type = 0,
              uint8_t numaux = 0);

}  // namespace cofftest
