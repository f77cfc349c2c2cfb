/*
 * Helpers for the object-file tests. build writes a JSON description next to the target file and
 * has cofftool.py, run with KV_PYTHON3, build the image from it. dump reads a file back with the
 * same tool. probe runs coff_probe inside the temporary directory. image serializes a Coff in
 * memory. symbol makes syment records. If the tool exits nonzero, build and dump fail the current
 * test through EXPECT but still return.
 */
#include "objfile/tests/CoffTestUtil.h"

#include <cstring>

namespace cofftest {

namespace {
std::string tool() { return testkit::sourcePath("tests/tools/cofftool.py"); }
}  // namespace

std::string build(const testkit::TempDir& dir, const std::string& name, const std::string& json) {
  std::string desc = dir.file(name + ".json");
  testkit::writeFile(desc, json);
  // The tool runs with `dir` as its working directory. It gets full paths for the description and
  // for the image to create.
  auto r = testkit::run(KV_PYTHON3, {tool(), "build", desc, dir.file(name)}, dir.path());
  EXPECT_EQ(r.status, 0) << r.err;
  return dir.file(name);
}

std::string dump(const std::string& path) {
  auto r = testkit::run(KV_PYTHON3, {tool(), "dump", path}, "");
  EXPECT_EQ(r.status, 0) << r.err;
  return r.out;
}

testkit::RunResult probe(const testkit::TempDir& dir, const std::vector<std::string>& args) {
  return testkit::run(testkit::testProgramPath("coff_probe"), args, dir.path());
}

std::string captured(const std::function<void()>& action) {
  testing::internal::CaptureStdout();
  action();
  return testing::internal::GetCapturedStdout();
}

std::string image(const Coff& coff) {
  std::string bytes;
  // Every chunk the writer hands over is appended in order. Returning true from each callback is
  // what the writer sees for every chunk.
  coff.write([&bytes](const uint8_t* p, size_t n) {
    bytes.append(reinterpret_cast<const char*>(p), n);
    return true;
  });
  return bytes;
}

syment symbol(const std::string& name, int16_t scnum, int8_t sclass, uint32_t type,
              uint8_t numaux) {
  syment s{};
  // Only the first eight characters are copied. A shorter name keeps the zeros from `s{}` as
  // padding. An eight-character name fills the field with no terminating zero.
  std::memcpy(s._n_name, name.data(), std::min<size_t>(name.size(), 8));
  s.n_scnum = scnum;
  s.n_sclass = sclass;
  s.n_type = type;
  s.n_numaux = numaux;
  return s;
}

}  // namespace cofftest
