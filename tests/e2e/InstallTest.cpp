// The installed suite: `cmake --install` into a fresh prefix, then every
// program run from there, in a folder that holds nothing of the suite, finds
// its libraries, modules and data beside its own executable.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/TestKit.h"

namespace fs = std::filesystem;

namespace {

class Installed : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    fPrefix = new testkit::TempDir;
    auto r = testkit::run(KV_CMAKE, {"--install", KV_BUILD_DIR, "--prefix", fPrefix->path()},
                          fPrefix->path());
    fInstallStatus = r.status;
    fInstallLog = r.out + r.err;
  }
  static void TearDownTestSuite() {
    delete fPrefix;
    fPrefix = nullptr;
  }
  void SetUp() override { ASSERT_EQ(fInstallStatus, 0) << fInstallLog; }

  static std::string at(const std::string& relative) { return fPrefix->path() + "/" + relative; }
  // Runs an installed program in an empty folder with its own settings and registry.
  testkit::RunResult runInstalled(const std::string& program, const std::vector<std::string>& args) {
    return testkit::run(at("bin/" + program), args, fWork.path(),
                        {{"KORVID_REGISTRY", fWork.file("registry")},
                         {"XDG_CONFIG_HOME", fWork.path()},
                         {"DISPLAY", ""},
                         {"WAYLAND_DISPLAY", ""}});
  }

  static testkit::TempDir* fPrefix;
  static int fInstallStatus;
  static std::string fInstallLog;
  testkit::TempDir fWork;
};

testkit::TempDir* Installed::fPrefix = nullptr;
int Installed::fInstallStatus = -1;
std::string Installed::fInstallLog;

}  // namespace

TEST_F(Installed, LaysOutTheSuite) {
  std::vector<std::string> files = {
      "bin/brevikwin", "bin/tolvane", "bin/sarnic", "bin/dorrit", "bin/pellam", "bin/stimhost",
      "bin/stimreg", "bin/vesperine", "lib/korvid/stimhost-main.so", "lib/korvid/stimreg-main.so",
      "lib/korvid/Quillet.so", "lib/korvid/libkvcom.so",
      "share/korvid/lkr/km535t.lkr", "share/korvid/signals/km535t.signals",
      "share/korvid/READMES/brevikwin.txt", "share/korvid/help/brevikwin.html",
      "share/applications/korvid-quillet.desktop", "share/applications/korvid-vesperine.desktop",
      "share/icons/hicolor/scalable/apps/korvid-brevikwin.svg"};
  // A build without the window toolkit has no window modules to install.
  if (KV_WINDOWS_BUILT)
    files.insert(files.end(), {"lib/korvid/libplatform_ui_wx.so", "lib/korvid/brevikwin-window",
                               "lib/korvid/brevikwin-window-main.so", "lib/korvid/stimhost-window.so",
                               "lib/korvid/vesperine-window.so"});
  for (const std::string& file : files) EXPECT_TRUE(fs::is_regular_file(at(file))) << file;
}

TEST_F(Installed, ViewerListsTheInstalledDocuments) {
  auto r = runInstalled("vesperine", {"--list"});
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string data = fs::canonical(at("share/korvid")).string();
  EXPECT_NE(r.out.find(data + "/READMES/brevikwin.txt"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(data + "/help/quillet.html"), std::string::npos) << r.out;
}

TEST_F(Installed, HostFindsTheComponentAndTheSignals) {
  const std::string scl = fWork.file("out.scl");
  auto r = runInstalled("stimhost", {"--device", "KM535T", "--generate", scl, "quillet"});
  EXPECT_EQ(r.status, 1) << r.err;  // the component answers: nothing to generate, no file
  EXPECT_NE(r.err.find("Nothing to generate"), std::string::npos) << r.err;
  r = runInstalled("stimhost", {"quillet"});  // no display: a message, status 1
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("no display"), std::string::npos) << r.err;
}

TEST_F(Installed, ToolchainRunsFromAnyFolder) {
  testkit::writeFile(fWork.file("t.asm"), "  list p=km535t\n  org 0\n  goto 0\n  end\n");
  auto r = runInstalled("brevikwin", {"t.asm", "/q"});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_TRUE(testkit::exists(fWork.file("t.HEX")));
  // The whole road from the installed tree: object, library, link with the
  // installed command file, hex and COD.
  testkit::writeFile(fWork.file("m.asm"), "  processor km535t\nmain code 0\n  goto $\n  end\n");
  r = runInstalled("brevikwin", {"m.asm", "/o=m.o", "/q"});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  r = runInstalled("sarnic", {"/c", "m.lib", "m.o"});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  r = runInstalled("tolvane", {at("share/korvid/lkr/km535t.lkr"), "m.o", "/o", "m.out"});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  r = runInstalled("pellam", {"m.out"});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  r = runInstalled("dorrit", {"m.out"});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  for (const char* out : {"m.lib", "m.hex", "m.cod", "m.lst"}) EXPECT_TRUE(testkit::exists(fWork.file(out))) << out;
  r = runInstalled("brevikwin", {});  // no arguments and no display: the options, status 1
  EXPECT_EQ(r.status, 1);
  r = runInstalled("stimreg", {"--dump"});
  EXPECT_EQ(r.status, 0) << r.err;
}

namespace {

uint64_t le(const std::string& bytes, size_t at, int width) {
  uint64_t v = 0;
  for (int i = width; i-- > 0;) v = v << 8 | uint8_t(bytes[at + size_t(i)]);
  return v;
}

constexpr uint64_t kRpath = 15, kRunpath = 29;

// The texts a 64-bit little-endian ELF file names in its dynamic section under
// the given tags (looked up in the string table the section links to); none
// for any other file.
std::vector<std::string> elfDynamicTexts(const std::string& file, std::initializer_list<uint64_t> tags) {
  const std::string bytes = testkit::readFile(file);
  std::vector<std::string> out;
  const bool elf64le = bytes.size() >= 64 && bytes.compare(0, 4, "\x7f" "ELF") == 0 &&
                       bytes[4] == 2 && bytes[5] == 1;
  if (!elf64le) return out;
  const uint64_t shoff = le(bytes, 0x28, 8), shentsize = le(bytes, 0x3A, 2),
                 shnum = le(bytes, 0x3C, 2);
  auto section = [&](uint64_t k, size_t field, int width) {
    return le(bytes, size_t(shoff + k * shentsize + field), width);
  };
  if (shentsize < 64 || shoff > bytes.size() || shnum * shentsize > bytes.size() - shoff)
    return out;
  for (uint64_t k = 0; k < shnum; ++k) {
    if (section(k, 4, 4) != 6) continue;  // not the dynamic section
    const uint64_t at = section(k, 0x18, 8), size = section(k, 0x20, 8);
    const uint64_t link = section(k, 0x28, 4);
    if (link >= shnum || at > bytes.size() || size > bytes.size() - at) return out;
    const uint64_t strings = section(link, 0x18, 8);
    for (uint64_t e = at; e + 16 <= at + size; e += 16) {
      const uint64_t tag = le(bytes, size_t(e), 8), value = le(bytes, size_t(e + 8), 8);
      if (tag == 0) break;
      if (std::find(tags.begin(), tags.end(), tag) != tags.end() && strings + value < bytes.size())
        out.emplace_back(bytes.c_str() + strings + value);
    }
  }
  return out;
}

// Library search paths (RPATH and RUNPATH entries).
std::vector<std::string> elfSearchPaths(const std::string& file) {
  return elfDynamicTexts(file, {kRpath, kRunpath});
}

// The library search path of every program and library under `root` (bin/ and
// lib/korvid/): "file: path" pairs, none for a file without one.
std::vector<std::pair<std::string, std::string>> searchPaths(const std::string& root) {
  std::vector<std::pair<std::string, std::string>> out;
  for (const char* dir : {"bin", "lib/korvid"}) {
    if (!fs::is_directory(root + "/" + dir)) continue;
    for (const auto& entry : fs::directory_iterator(root + "/" + dir)) {
      if (!entry.is_regular_file()) continue;
      for (const std::string& path : elfSearchPaths(entry.path().string()))
        out.emplace_back(entry.path().string(), path);
    }
  }
  return out;
}

}  // namespace

// An empty entry in a library search path makes the loader look in the current
// folder: running a tool in a folder holding a library of a wanted name would
// load it. Every entry is absolute or relative to the program itself, in the
// build tree as in the installed one.
TEST_F(Installed, NoLibrarySearchInTheCurrentFolder) {
  int checked = 0;
  for (const std::string& root : {std::string(KV_BUILD_DIR), fPrefix->path()}) {
    for (const auto& [file, path] : searchPaths(root)) {
      ++checked;
      size_t start = 0;
      while (true) {
        size_t end = path.find(':', start);
        std::string entry = path.substr(start, end == std::string::npos ? end : end - start);
        EXPECT_TRUE(entry.rfind("$ORIGIN", 0) == 0 || entry.rfind("/", 0) == 0)
            << file << ": library search path \"" << path << "\"";
        if (end == std::string::npos) break;
        start = end + 1;
      }
    }
  }
  EXPECT_GT(checked, 0) << "no program with a library search path found";
}
