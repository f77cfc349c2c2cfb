// sarnic end to end: object files from the object-file test builder, the
// program's standard output and status, and every library checked byte by byte
// by tests/tools/libcheck.py (through the test reader cofftool.py).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "objfile/Version.h"
#include "tests/support/TestKit.h"

namespace {

namespace fs = std::filesystem;

const std::string kBanner =
    std::string("Sarnic 4.01, Librarian\n") + Version::notice() + "\n\n";
const std::string kHelp =
    "Syntax:   sarnic [/q] /{ctdrxh} LIBRARY [MEMBER...]  \n"
    "  /q      : quiet mode                       \n"
    "  /c      : create library LIBRARY           \n"
    "  /t      : list library LIBRARY             \n"
    "  /d      : delete MEMBER from LIBRARY       \n"
    "  /r      : add or replace MEMBER in LIBRARY \n"
    "  /x      : extract MEMBER from LIBRARY      \n"
    "  /h, /?  : show this help screen            \n\n";
const std::string kDone = "Errors    : 0\n\n";
const std::string kFailed = "Errors    : 1\n\n";
// Member lines of the fixtures, as "/t" lists them (TZ=UTC).
const std::string kAlphaLine =
    "Member: 'alpha.o'                  Size: 106    Date: Tue Nov 14 22:13:20 2023 \n";
const std::string kAlpha2Line =
    "Member: 'alpha.o'                  Size: 150    Date: Wed Nov 15 00:13:20 2023 \n";
const std::string kBetaLine =
    "Member: 'beta.o'                   Size: 130    Date: Tue Nov 14 23:13:20 2023 \n";
const std::string kGammaLine =
    "Member: 'gamma.o'                  Size: 106    Date: Wed Nov 15 01:13:20 2023 \n";

class Sarnic : public testing::Test {
 protected:
  // Builds hexconv-independent fixtures: librarian/tests/data/<fixture>.json as `file`.
  void build(const std::string& fixture, const std::string& file) {
    fs::create_directories(fs::path(dir.file(file)).parent_path());
    auto r = testkit::run(KV_PYTHON3,
                          {testkit::sourcePath("tests/tools/cofftool.py"), "build",
                           testkit::sourcePath("librarian/tests/data/" + fixture + ".json"),
                           dir.file(file)},
                          dir.path());
    ASSERT_EQ(r.status, 0) << r.out << r.err;
  }

  testkit::RunResult sarnic(const std::vector<std::string>& args, const std::string& cwd = "") {
    return testkit::run(testkit::toolPath("sarnic"), args, cwd.empty() ? dir.path() : dir.file(cwd));
  }

  // The library holds exactly these members (name=file), byte for byte.
  testing::AssertionResult holds(const std::string& lib, const std::vector<std::string>& members) {
    std::vector<std::string> args = {testkit::sourcePath("librarian/tests/tools/libcheck.py"), lib};
    args.insert(args.end(), members.begin(), members.end());
    auto r = testkit::run(KV_PYTHON3, args, dir.path());
    if (r.status == 0) return testing::AssertionSuccess();
    return testing::AssertionFailure() << r.out << r.err;
  }

  std::vector<std::string> files() const {
    std::vector<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(dir.path()))
      if (e.is_regular_file()) names.push_back(fs::relative(e.path(), dir.path()).string());
    std::sort(names.begin(), names.end());
    return names;
  }

  testkit::TempDir dir;
};

TEST_F(Sarnic, CommandLine) {
  build("alpha", "a.o");
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string out;
  };
  const Case cases[] = {
      {{}, 1, kBanner + kHelp},
      {{"/q"}, 1, ""},
      {{"/q", "/z"}, 1, kHelp},
      {{"-?"}, 1, kBanner + kHelp},
      {{"/H"}, 1, kBanner + kHelp},
      {{"a.o", "/c", "x.lib"}, 1, kBanner + kHelp},
      {{"/C", ".lib"}, 1, kBanner + "Error - library filename is required\n" + kFailed},
      {{"/c", "x.lib", ".o"}, 1, kBanner + "Error - invalid object filename\n" + kFailed},
      {{"/c", "x.lib", "a.o", "-Q"}, 1, ""},
      {{"/t", "none.lib"}, 1,
       kBanner + "Error - Could not open library file 'none.lib' for reading.\n" + kFailed},
      {{"/r", "none.lib", "a.o"}, 1,
       kBanner + "Error - Could not open library file 'none.lib' for reading.\n" + kFailed},
      {{"/c", "x.lib", "none.o"}, 1,
       kBanner + "Error - Could not open Coff file 'none.o' for reading.\n" + kFailed},
  };
  for (const auto& c : cases) {
    auto r = sarnic(c.args);
    EXPECT_EQ(r.status, c.status) << testing::PrintToString(c.args);
    EXPECT_EQ(r.out, c.out) << testing::PrintToString(c.args);
    EXPECT_EQ(files(), std::vector<std::string>{"a.o"}) << testing::PrintToString(c.args);
  }
}

TEST_F(Sarnic, CreateListReplaceDeleteExtract) {
  build("alpha", "alpha.o");
  build("beta", "beta.o");
  build("alpha2", "new/alpha.o");
  build("gamma", "gamma.o");

  auto r = sarnic({"/c", "t.lib", "alpha.o", "beta.o"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, kBanner + kDone);
  EXPECT_TRUE(holds("t.lib", {"alpha.o=alpha.o", "beta.o=beta.o"}));

  r = sarnic({"/T", "t.lib", "ignored.o"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, kBanner + kAlphaLine + kBetaLine + kDone);
  EXPECT_EQ(sarnic({"/q", "/t", "t.lib"}).out, "");

  // Replace keeps the member's place; a new member goes to the end.
  r = sarnic({"/r", "t.lib", "new/alpha.o", "gamma.o"});
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(holds("t.lib", {"alpha.o=new/alpha.o", "beta.o=beta.o", "gamma.o=gamma.o"}));
  EXPECT_EQ(sarnic({"/t", "t.lib"}).out, kBanner + kAlpha2Line + kBetaLine + kGammaLine + kDone);

  // One absent name: nothing changes.
  const std::string before = testkit::readFile(dir.file("t.lib"));
  r = sarnic({"/d", "t.lib", "beta.o", "absent.o"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, kBanner + "Error - 'absent.o' is not a member of library 't.lib'.\n" + kFailed);
  EXPECT_EQ(testkit::readFile(dir.file("t.lib")), before);
  r = sarnic({"/d", "t.lib", "beta.o", "beta.o"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(testkit::readFile(dir.file("t.lib")), before);

  fs::create_directories(dir.file("out"));
  r = sarnic({"/x", "../t.lib", "gamma.o", "beta.o", "absent.o", "zeta.o"}, "out");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, kBanner + "Error - 'absent.o' is not a member of library '../t.lib'.\n" +
                       "Error - 'zeta.o' is not a member of library '../t.lib'.\n" +
                       "Errors    : 2\n\n");
  r = sarnic({"/x", "../t.lib"}, "out");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, kBanner + "Extracting member 'alpha.o'.\nExtracting member 'beta.o'.\n" +
                       "Extracting member 'gamma.o'.\n" + kDone);
  EXPECT_EQ(testkit::readFile(dir.file("out/alpha.o")), testkit::readFile(dir.file("new/alpha.o")));
  EXPECT_EQ(testkit::readFile(dir.file("out/beta.o")), testkit::readFile(dir.file("beta.o")));
  EXPECT_EQ(testkit::readFile(dir.file("out/gamma.o")), testkit::readFile(dir.file("gamma.o")));

  r = sarnic({"/d", "t.lib", "beta.o"});
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(holds("t.lib", {"alpha.o=new/alpha.o", "gamma.o=gamma.o"}));
  EXPECT_EQ(testkit::readFile(dir.file("t.lib")).size(), before.size() - 280 - 130);
  EXPECT_EQ(sarnic({"/d", "t.lib"}).status, 0);  // rewrites the same members
  EXPECT_TRUE(holds("t.lib", {"alpha.o=new/alpha.o", "gamma.o=gamma.o"}));
  EXPECT_EQ(files(), (std::vector<std::string>{"alpha.o", "beta.o", "gamma.o", "new/alpha.o",
                                               "out/alpha.o", "out/beta.o", "out/gamma.o",
                                               "t.lib"}));
}

TEST_F(Sarnic, EmptyLibrary) {
  EXPECT_EQ(sarnic({"/c", "e.lib"}).status, 0);
  EXPECT_EQ(testkit::readFile(dir.file("e.lib")), "!<arch>\n");
  auto r = sarnic({"/t", "e.lib"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, kBanner + kDone);
}

TEST_F(Sarnic, ListColumns) {
  build("alpha", "abcdefghijklmnopqrstu.o");       // 23 characters fill the column
  build("gamma", "abcdefghijklmnopqrstuvwxy.o");   // longer ones push the line right
  ASSERT_EQ(sarnic({"/c", "l.lib", "abcdefghijklmnopqrstu.o", "abcdefghijklmnopqrstuvwxy.o"}).status, 0);
  EXPECT_EQ(sarnic({"/t", "l.lib"}).out,
            kBanner +
                "Member: 'abcdefghijklmnopqrstu.o'  Size: 106    Date: Tue Nov 14 22:13:20 2023 \n"
                "Member: 'abcdefghijklmnopqrstuvwxy.o'  Size: 106    Date: Wed Nov 15 01:13:20 2023 \n" +
                kDone);
}

TEST_F(Sarnic, DuplicateDefinitionsWriteNothing) {
  build("alpha", "alpha.o");
  build("alphadup", "dup.o");
  build("beta", "beta.o");
  testkit::writeFile(dir.file("d.lib"), "old");
  auto r = sarnic({"/c", "d.lib", "alpha.o", "dup.o"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, kBanner + "Error - Symbol 'alpha' has multiple external definitions.\n" + kFailed);
  EXPECT_EQ(testkit::readFile(dir.file("d.lib")), "old");

  ASSERT_EQ(sarnic({"/c", "t.lib", "alpha.o", "beta.o"}).status, 0);
  const std::string before = testkit::readFile(dir.file("t.lib"));
  EXPECT_EQ(sarnic({"/r", "t.lib", "dup.o"}).status, 1);
  EXPECT_EQ(testkit::readFile(dir.file("t.lib")), before);
}

// Members are stored under their file name, whatever directory they came from.
TEST_F(Sarnic, MembersFromDirectories) {
  build("alpha", "sub/alpha.o");
  build("beta", "sub/beta.o");
  ASSERT_EQ(sarnic({"/c", "lib/t.lib", "sub/alpha.o", "sub\\beta.o"}).status, 1);  // no lib/ yet
  fs::create_directories(dir.file("lib"));
  ASSERT_EQ(sarnic({"/c", "lib\\t.lib", "sub/alpha.o", "sub\\beta.o"}).status, 0);
  EXPECT_TRUE(holds("lib/t.lib", {"alpha.o=sub/alpha.o", "beta.o=sub/beta.o"}));
  EXPECT_EQ(sarnic({"/t", "lib/t.lib"}).out, kBanner + kAlphaLine + kBetaLine + kDone);
  EXPECT_EQ(sarnic({"/d", "lib/t.lib", "sub/beta.o"}).status, 0);
  EXPECT_TRUE(holds("lib/t.lib", {"alpha.o=sub/alpha.o"}));
  auto r = sarnic({"/x", "lib/t.lib", "sub/alpha.o"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, kBanner + "Extracting member 'alpha.o'.\n" + kDone);
  EXPECT_EQ(testkit::readFile(dir.file("alpha.o")), testkit::readFile(dir.file("sub/alpha.o")));
}

TEST_F(Sarnic, CraftedMemberNamesStayInTheDirectory) {
  build("alpha", "alpha.o");
  build("beta", "beta.o");
  fs::create_directories(dir.file("work"));
  auto library = [&](const std::string& lib, const std::vector<std::string>& names) {
    std::string json = "{\"members\": [";
    for (size_t i = 0; i < names.size(); ++i) {
      std::string escaped;
      for (char ch : names[i]) escaped += ch == '\\' ? std::string("\\\\") : std::string(1, ch);
      json += (i ? ", " : "") + std::string("{\"name\": \"") + escaped + "\", \"file\": \"" +
              dir.file(i % 2 ? "beta.o" : "alpha.o") + "\"}";
    }
    testkit::writeFile(dir.file("lib.json"), json + "]}");
    auto r = testkit::run(KV_PYTHON3, {testkit::sourcePath("tests/tools/cofftool.py"), "build",
                                       dir.file("lib.json"), dir.file(lib)},
                          dir.path());
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    fs::remove(dir.file("lib.json"));
  };

  // Names that leave no plain file name refuse the whole extraction.
  library("work/up.lib", {"../up.o", dir.file("abs.o")});
  auto r = sarnic({"/x", "up.lib"}, "work");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, kBanner +
                       "Error - Member '..' of library 'up.lib' has no plain file name to extract to.\n"
                       "Error - Member '' of library 'up.lib' has no plain file name to extract to.\n" +
                       "Errors    : 2\n\n");

  // Directory parts and drive prefixes are dropped.
  library("work/dir.lib", {"..\\alpha.o", "C:\\x\\beta.o"});
  r = sarnic({"/x", "dir.lib"}, "work");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, kBanner + "Extracting member '..\\alpha.o'.\nExtracting member 'C:\\x\\beta.o'.\n" +
                       kDone);
  EXPECT_EQ(testkit::readFile(dir.file("work/alpha.o")), testkit::readFile(dir.file("alpha.o")));
  EXPECT_EQ(testkit::readFile(dir.file("work/beta.o")), testkit::readFile(dir.file("beta.o")));
  EXPECT_EQ(files(), (std::vector<std::string>{"alpha.o", "beta.o", "work/alpha.o", "work/beta.o",
                                               "work/dir.lib", "work/up.lib"}));
}

// A file-size limit of one block lets the messages through and makes the
// library's writes fail, as a full disk would.
TEST_F(Sarnic, FailedWriteKeepsTheOldLibrary) {
  build("alpha", "alpha.o");
  build("beta", "beta.o");
  build("gamma", "gamma.o");
  ASSERT_EQ(sarnic({"/c", "t.lib", "alpha.o", "beta.o", "gamma.o"}).status, 0);
  const std::string before = testkit::readFile(dir.file("t.lib"));
  for (const std::vector<std::string>& command :
       {std::vector<std::string>{"/d", "t.lib", "gamma.o"},
        std::vector<std::string>{"/r", "t.lib", "beta.o"}}) {
    std::vector<std::string> args = {"-c", "trap '' XFSZ; ulimit -f 1; exec \"$0\" \"$@\"",
                                     testkit::toolPath("sarnic")};
    args.insert(args.end(), command.begin(), command.end());
    auto r = testkit::run("/bin/sh", args, dir.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, kBanner + "Error - Could not close library file 't.lib'.\n" + kFailed);
    EXPECT_EQ(testkit::readFile(dir.file("t.lib")), before);
    EXPECT_EQ(files(), (std::vector<std::string>{"alpha.o", "beta.o", "gamma.o", "t.lib"}));
  }
}

}  // namespace
