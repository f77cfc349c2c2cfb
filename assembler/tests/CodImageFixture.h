// Runs the COD memory image and the hex writers inside the test process: a fresh
// assembly state in pass 2 with an error file, a COD file and a hex base name in a
// temporary folder; the outputs are read back with the independent COD reader and
// with srecord. ShortDir serves the runs of the real program.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "assembler/Brevik.h"
#include "assembler/CodWriterInternal.h"
#include "assembler/Diagnostics.h"
#include "assembler/NewTypes.h"
#include "assembler/tests/tables/InProcess.h"
#include "tests/support/TestKit.h"

namespace brevik {

// A temporary folder directly under /tmp, whatever TMPDIR says: the COD file holds
// source paths of at most 62 characters.
class ShortDir {
 public:
  ShortDir() {
    std::string pattern = "/tmp/kvaXXXXXX";
    if (!mkdtemp(pattern.data())) std::abort();
    fPath = pattern;
  }
  ~ShortDir() {
    std::error_code ignored;
    std::filesystem::remove_all(fPath, ignored);
  }
  ShortDir(const ShortDir&) = delete;
  ShortDir& operator=(const ShortDir&) = delete;
  const std::string& path() const { return fPath; }
  std::string file(const std::string& name) const { return fPath + "/" + name; }

 private:
  std::string fPath;
};

// Program bytes by address.
using ByteImage = std::map<uint32_t, uint32_t>;

// "ADDRESS BYTE" lines (codtool image) or "@ADDRESS BYTE BYTE ..." lines (srecord's
// VMEM output) as a byte image.
inline ByteImage ParseImage(const std::string& text) {
  ByteImage image;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string first;
    if (!(words >> first) || first.rfind("/*", 0) == 0) continue;
    bool vmem = first[0] == '@';
    uint32_t address = uint32_t(std::stoul(vmem ? first.substr(1) : first, nullptr, 16));
    for (std::string byte; words >> byte;) image[address++] = uint32_t(std::stoul(byte, nullptr, 16));
  }
  return image;
}

class CodImageTest : public InProcessTest {
 protected:
  void SetUp() override {
    InProcessTest::SetUp();
    fDump.clear();
    fImage.clear();
    UseCore(2);
    Options.HexFormat = FormatInhx32;
    ASSERT_TRUE(OpenCodFile(CodPath()));
    SetHexBaseName(fDir.file("t"));
  }

  // Core 2 and 1 address words, 7 bytes, 5 and 6 are the EEPROM pseudo-devices.
  void UseCore(int core) {
    brevik::Run.CoreType = uint8_t(core);
    brevik::Run.Processor.AddressingMode = core == 7 ? 2 : (core == 5 || core == 6) ? 0 : 1;
    brevik::Run.Processor.RomLimit = 0x7FFFFFFF;
  }

  std::string CodPath() const { return fDir.file("t.COD"); }

  void Words(uint32_t byteAddress, std::initializer_list<uint32_t> words) {
    Pass.LocationCounter = byteAddress;
    for (uint32_t word : words) StoreCodeWord(word);
  }

  // `count` bytes of value (address & 0xFF) from `byteAddress` on.
  void Bytes(uint32_t byteAddress, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
      Pass.LocationCounter = byteAddress + i;
      StoreCodeByte(uint8_t(byteAddress + i));
    }
  }

  // The output-building steps of the driver that concern the COD file.
  void Finish() {
    FlushCodImage();
    ChainCodDirectories();
    CompleteCodFile();
    CloseCodFile();
  }

  // The reader's output for the finished file; each command runs once per file.
  std::string CodTool(const std::string& command) {
    std::string& cached = command == "dump" ? fDump : fImage;
    if (cached.empty()) cached = RunCodTool(command);
    return cached;
  }

  std::string RunCodTool(const std::string& command) {
    testkit::RunResult r = testkit::run(KV_PYTHON3, {testkit::sourcePath("tests/tools/codtool.py"),
                                                    command, CodPath()},
                                        fDir.path());
    EXPECT_EQ(r.status, 0) << r.err;
    return r.out;
  }

  // Lines of the codtool dump that start with `keyword`.
  std::vector<std::string> DumpLines(const std::string& keyword) {
    std::vector<std::string> lines;
    std::istringstream in(CodTool("dump"));
    for (std::string line; std::getline(in, line);)
      if (line.rfind(keyword + " ", 0) == 0) lines.push_back(line);
    return lines;
  }

  std::string Field(const std::string& directoryLine, const std::string& name) {
    size_t at = directoryLine.find(" " + name + "=");
    if (at == std::string::npos) return "?";
    size_t start = at + name.size() + 2;
    return directoryLine.substr(start, directoryLine.find(' ', start) - start);
  }

  // A hex file read by srecord, as a byte image.
  ByteImage ReadBySrecord(const std::vector<std::string>& input) {
    std::vector<std::string> args = input;
    args.insert(args.end(), {"-o", "-", "-vmem", "8"});
    testkit::RunResult r = testkit::run("/usr/bin/srec_cat", args, fDir.path());
    EXPECT_EQ(r.status, 0) << r.err;
    return ParseImage(r.out);
  }

  std::string fDump, fImage;
};

}  // namespace brevik
