/*
 * Runs the COD reader and the external codtool.py script for tests, and filters their text output.
 * readBytes reads an in-memory image under the name t.cod, captures what the reader prints and
 * counts the errors it added.
 */
#include "codconv/tests/CodTestSupport.h"

#include "objfile/UtError.h"

namespace codtest {

ReadResult readBytes(const std::string& bytes) {
  ReadResult r;
  int before = Error::errors();
  testing::internal::CaptureStdout();
  r.cod = Cod::read(bytes, "t.cod");
  r.out = testing::internal::GetCapturedStdout();
  // The error counter is global, so only the rise during this read is reported.
  r.errors = Error::errors() - before;
  return r;
}

std::string codtool(const std::string& command, const std::string& path) {
  testkit::RunResult r = testkit::run(
      KV_PYTHON3, {testkit::sourcePath("tests/tools/codtool.py"), command, path}, "");
  EXPECT_EQ(r.status, 0) << r.err;
  return r.out;
}

std::vector<std::string> linesOf(const std::string& dump, const std::string& keyword) {
  std::vector<std::string> out;
  std::istringstream in(dump);
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(keyword + " ", 0) == 0) out.push_back(line);
  return out;
}

}  // namespace codtest
