// sarnic end to end: the real program on object files built by the test-side
// builder, libraries checked byte by byte by the test-side reader.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "objfile/Version.h"
#include "tests/support/TestKit.h"

namespace {

namespace fs = std::filesystem;
using testkit::RunResult;

const char* const kObjects[] = {"alpha", "beta", "gamma", "big", "alpha2", "alphadup", "local"};

std::string banner() {
  return std::string(Version::librarian()) + "\n" + Version::notice() + "\n\n";
}

std::string expected(const std::string& name) {
  return testkit::readFile(testkit::sourcePath("librarian/tests/expected/" + name));
}

std::string summary(int errors) { return "Errors    : " + std::to_string(errors) + "\n\n"; }

std::set<std::string> entries(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

// A file built at build time by the test-side builder from tests/data/<fixture>.json.
void copyFixture(const std::string& fixture, const std::string& to) {
  fs::copy_file(std::string(LIBRARIAN_FIXTURE_DIR) + "/" + fixture + ".bin", to);
}

class Sarnic : public testing::Test {
 protected:
  // Every object fixture as <name>.o in the test's directory.
  void SetUp() override {
    for (const char* name : kObjects) copyFixture(name, dir.file(std::string(name) + ".o"));
  }

  RunResult sarnic(const std::vector<std::string>& args, const std::string& sub = "") {
    return testkit::run(testkit::toolPath("sarnic"), args, sub.empty() ? dir.path() : dir.file(sub));
  }

  // The library holds exactly these members ("name=file", files relative to the
  // test's directory), each header and image as the format says.
  testing::AssertionResult holds(const std::string& lib, const std::vector<std::string>& members) {
    std::vector<std::string> args = {testkit::sourcePath("librarian/tests/tools/libcheck.py"), lib};
    args.insert(args.end(), members.begin(), members.end());
    RunResult r = testkit::run(KV_PYTHON3, args, dir.path());
    if (r.status == 0) return testing::AssertionSuccess();
    return testing::AssertionFailure() << r.out << r.err;
  }

  testkit::TempDir dir;
};

struct LineCase {
  std::vector<std::string> args;
  int status;
  std::string out;  // after the banner, unless the run is quiet
  bool quiet;
};

TEST_F(Sarnic, CommandLine) {
  const std::string help = expected("help.txt");
  const LineCase cases[] = {
      {{}, 1, help, false},
      {{"/q"}, 1, "", true},
      {{"/q", "/z"}, 1, help, true},  // the help screen ignores quiet
      {{"-?"}, 1, help, false},
      {{"/?"}, 1, help, false},
      {{"-H"}, 1, help, false},
      {{"alpha.o", "/c", "x.lib"}, 1, help, false},
      {{"/c"}, 1, "Error - library filename is required\n" + summary(1), false},
      {{"/c", ".lib"}, 1, "Error - library filename is required\n" + summary(1), false},
      {{"/c", "x.lib", ".o"}, 1, "Error - invalid object filename\n" + summary(1), false},
      {{"/c", "x.lib", "alpha.o", "/t"}, 1, "Error - invalid object filename\n" + summary(1), false},
      {{"/c", "x.lib", "alpha.o", "-Q"}, 1, "", true},
  };
  for (const auto& c : cases) {
    RunResult r = sarnic(c.args);
    const std::string what = testing::PrintToString(c.args);
    EXPECT_EQ(r.status, c.status) << what;
    EXPECT_EQ(r.out, (c.quiet ? "" : banner()) + c.out) << what;
    EXPECT_EQ(r.err, "") << what;
    EXPECT_FALSE(testkit::exists(dir.file("x.lib"))) << what;
  }
}

TEST_F(Sarnic, SwitchesAndExtensionsInEitherCase) {
  RunResult r = sarnic({"/C", "x.LIB", "ALPHA.O"});  // ALPHA.O is found as alpha.o
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out, banner() + summary(0));
  EXPECT_TRUE(holds("x.LIB", {"ALPHA.O=alpha.o"}));
  r = sarnic({"-Q", "-T", "x.LIB"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
}

// Create, list, replace in place, append, a refused delete, extract and delete.
TEST_F(Sarnic, EditsALibrary) {
  RunResult r = sarnic({"/c", "x.lib", "alpha.o", "beta.o"});
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out, banner() + summary(0));
  EXPECT_TRUE(holds("x.lib", {"alpha.o=alpha.o", "beta.o=beta.o"}));

  r = sarnic({"/t", "x.lib", "ignored.o"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, banner() + expected("list-two.txt"));

  // A member given with a directory is stored under its file name.
  fs::create_directory(dir.file("new"));
  fs::copy_file(dir.file("alpha2.o"), dir.file("new/alpha.o"));
  r = sarnic({"/r", "x.lib", "new/alpha.o"});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(holds("x.lib", {"alpha.o=new/alpha.o", "beta.o=beta.o"}));

  r = sarnic({"/r", "x.lib", "gamma.o"});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(holds("x.lib", {"alpha.o=new/alpha.o", "beta.o=beta.o", "gamma.o=gamma.o"}));

  const std::string before = testkit::readFile(dir.file("x.lib"));
  r = sarnic({"/d", "x.lib", "beta.o", "absent.o"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, banner() + "Error - 'absent.o' is not a member of library 'x.lib'.\n" +
                       summary(1));
  EXPECT_EQ(testkit::readFile(dir.file("x.lib")), before);

  r = sarnic({"/t", "x.lib"});
  EXPECT_EQ(r.out, banner() + expected("list-three.txt"));

  fs::create_directory(dir.file("out"));
  r = sarnic({"/x", "../x.lib"}, "out");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, banner() +
                       "Extracting member 'alpha.o'.\n"
                       "Extracting member 'beta.o'.\n"
                       "Extracting member 'gamma.o'.\n" +
                       summary(0));
  EXPECT_EQ(entries(dir.file("out")), (std::set<std::string>{"alpha.o", "beta.o", "gamma.o"}));
  EXPECT_EQ(testkit::readFile(dir.file("out/alpha.o")), testkit::readFile(dir.file("new/alpha.o")));
  EXPECT_EQ(testkit::readFile(dir.file("out/beta.o")), testkit::readFile(dir.file("beta.o")));
  EXPECT_EQ(testkit::readFile(dir.file("out/gamma.o")), testkit::readFile(dir.file("gamma.o")));
  EXPECT_EQ(testkit::readFile(dir.file("x.lib")), before);

  r = sarnic({"/d", "x.lib", "sub\\beta.o"});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(holds("x.lib", {"alpha.o=new/alpha.o", "gamma.o=gamma.o"}));

  r = sarnic({"/d", "x.lib"});  // rewrites the same members
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(holds("x.lib", {"alpha.o=new/alpha.o", "gamma.o=gamma.o"}));
}

TEST_F(Sarnic, ExtractsNamedMembers) {
  ASSERT_EQ(sarnic({"/q", "/c", "x.lib", "alpha.o", "beta.o", "gamma.o"}).status, 0);
  fs::create_directory(dir.file("out"));

  RunResult r = sarnic({"/x", "../x.lib", "gamma.o", "absent.o", "other.o"}, "out");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, banner() +
                       "Error - 'absent.o' is not a member of library '../x.lib'.\n"
                       "Error - 'other.o' is not a member of library '../x.lib'.\n" +
                       summary(2));
  EXPECT_TRUE(entries(dir.file("out")).empty());

  // A directory in the name finds the member but never leaves this directory.
  r = sarnic({"/x", "../x.lib", "gamma.o", "dir/beta.o"}, "out");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, banner() +
                       "Extracting member 'gamma.o'.\n"
                       "Extracting member 'beta.o'.\n" +
                       summary(0));
  EXPECT_EQ(entries(dir.file("out")), (std::set<std::string>{"beta.o", "gamma.o"}));
  EXPECT_EQ(testkit::readFile(dir.file("out/beta.o")), testkit::readFile(dir.file("beta.o")));
}

// Many members, each named on the command line: found in any order, a name
// given twice, a name with a directory, a name the library lacks.
TEST_F(Sarnic, ManyNamedMembers) {
  const int kCount = 400;
  auto member = [](int n) {
    char name[16];
    std::snprintf(name, sizeof name, "n%03d.o", n);
    return std::string(name);
  };
  std::vector<std::string> create = {"/q", "/c", "x.lib", "gamma.o"};
  std::vector<std::string> stored = {"gamma.o=gamma.o"};
  for (int n = 0; n < kCount; ++n) {
    fs::copy_file(dir.file("local.o"), dir.file(member(n)));
    create.push_back(member(n));
    stored.push_back(member(n) + "=local.o");
  }
  ASSERT_EQ(sarnic(create).status, 0);
  ASSERT_TRUE(holds("x.lib", stored));
  fs::create_directory(dir.file("out"));

  struct Case {
    const char* what;
    std::vector<std::string> names;
    int status;
    std::vector<std::string> lines;  // after the banner, before the summary
    std::set<std::string> files;     // in out/ afterwards
  };
  std::vector<std::string> everyBackwards, extractedBackwards;
  std::set<std::string> all;
  for (int n = kCount - 1; n >= 0; --n) {
    everyBackwards.push_back(member(n));
    extractedBackwards.push_back("Extracting member '" + member(n) + "'.");
    all.insert(member(n));
  }
  const Case cases[] = {
      {"in the order given", {"n399.o", "gamma.o", "n000.o", "n200.o"}, 0,
       {"Extracting member 'n399.o'.", "Extracting member 'gamma.o'.", "Extracting member 'n000.o'.",
        "Extracting member 'n200.o'."},
       {"n399.o", "gamma.o", "n000.o", "n200.o"}},
      {"a name twice, one with a directory", {"n007.o", "sub/n007.o", "n008.o"}, 0,
       {"Extracting member 'n007.o'.", "Extracting member 'n007.o'.", "Extracting member 'n008.o'."},
       {"n007.o", "n008.o"}},
      {"names missing among many", {"n001.o", "n400.o", "n002.o", "absent.o"}, 1,
       {"Error - 'n400.o' is not a member of library '../x.lib'.",
        "Error - 'absent.o' is not a member of library '../x.lib'."},
       {}},
      {"every member, backwards", everyBackwards, 0, extractedBackwards, all},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir.file("out"));
    fs::create_directory(dir.file("out"));
    std::vector<std::string> args = {"/x", "../x.lib"};
    args.insert(args.end(), c.names.begin(), c.names.end());
    RunResult r = sarnic(args, "out");
    EXPECT_EQ(r.status, c.status);
    std::string lines;
    for (const std::string& line : c.lines) lines += line + "\n";
    EXPECT_EQ(r.out, banner() + lines + summary(c.status == 0 ? 0 : static_cast<int>(c.lines.size())));
    EXPECT_EQ(entries(dir.file("out")), c.files);
    for (const std::string& file : c.files)
      EXPECT_EQ(testkit::readFile(dir.file("out/" + file)),
                testkit::readFile(dir.file(file == "gamma.o" ? "gamma.o" : "local.o")));
  }

  // Many members deleted and replaced by name: the others keep their places,
  // a new one goes to the end.
  std::vector<std::string> remove = {"/q", "/d", "x.lib"};
  for (int n = 1; n < kCount; n += 2) remove.push_back(member(n));
  ASSERT_EQ(sarnic(remove).status, 0);
  std::vector<std::string> replace = {"/q", "/r", "x.lib", "beta.o"};
  for (int n = 0; n < kCount; n += 4) {
    fs::create_directories(dir.file("new"));
    fs::copy_file(dir.file("local.o"), dir.file("new/" + member(n)));
    replace.push_back("new/" + member(n));
  }
  ASSERT_EQ(sarnic(replace).status, 0);
  std::vector<std::string> left = {"gamma.o=gamma.o"};
  for (int n = 0; n < kCount; n += 2) left.push_back(member(n) + (n % 4 == 0 ? "=new/" + member(n) : "=local.o"));
  left.push_back("beta.o=beta.o");
  EXPECT_TRUE(holds("x.lib", left));
}

// A library with two members of one name: a name finds the first, and the
// second once the first is gone.
TEST_F(Sarnic, TwoMembersOfOneName) {
  fs::create_directories(dir.file("sub"));
  fs::copy_file(dir.file("beta.o"), dir.file("sub/alpha.o"));
  fs::create_directories(dir.file("new"));
  fs::copy_file(dir.file("alpha2.o"), dir.file("new/alpha.o"));
  fs::create_directories(dir.file("out"));
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::vector<std::string> left;  // the library's members afterwards
    std::string extracted;          // the file out/alpha.o is a copy of, if any
  };
  const std::vector<std::string> both = {"alpha.o=alpha.o", "gamma.o=gamma.o", "alpha.o=sub/alpha.o"};
  const Case cases[] = {
      {"the first deleted", {"/d", "x.lib", "alpha.o"}, {"gamma.o=gamma.o", "alpha.o=sub/alpha.o"}, ""},
      {"both deleted", {"/d", "x.lib", "alpha.o", "alpha.o"}, {"gamma.o=gamma.o"}, ""},
      {"the first replaced", {"/r", "x.lib", "new/alpha.o"},
       {"alpha.o=new/alpha.o", "gamma.o=gamma.o", "alpha.o=sub/alpha.o"}, ""},
      {"the first extracted", {"/x", "../x.lib", "alpha.o"}, both, "alpha.o"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(dir.file("x.lib"));
    fs::remove(dir.file("out/alpha.o"));
    ASSERT_EQ(sarnic({"/q", "/c", "x.lib", "alpha.o", "gamma.o", "sub/alpha.o"}).status, 0);
    ASSERT_TRUE(holds("x.lib", both));
    const bool extract = c.args[0] == "/x";
    RunResult r = sarnic(c.args, extract ? "out" : "");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(holds("x.lib", c.left));
    if (extract) {
      EXPECT_EQ(testkit::readFile(dir.file("out/alpha.o")), testkit::readFile(dir.file(c.extracted)));
    }
  }
}

TEST_F(Sarnic, ListsLongNamesAndEmptyLibraries) {
  fs::copy_file(dir.file("alpha.o"), dir.file("name_of_23_characters.o"));
  fs::copy_file(dir.file("beta.o"), dir.file("a_name_of_25_characters.o"));
  ASSERT_EQ(sarnic({"/q", "/c", "x.lib", "name_of_23_characters.o", "a_name_of_25_characters.o"})
                .status,
            0);
  RunResult r = sarnic({"/t", "x.lib"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, banner() + expected("list-long.txt"));

  r = sarnic({"/c", "empty.lib"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(testkit::readFile(dir.file("empty.lib")), "!<arch>\n");
  r = sarnic({"/t", "empty.lib"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, banner() + summary(0));
}

struct IndexCase {
  const char* what;
  std::vector<std::string> parts;  // libraries joined into one, "bad" for alpha.o with a lost name
  std::vector<std::string> args;   // the command line, listing x.lib
  int status;
  std::string out;                 // after the banner; nothing at all when quiet
};

const std::string kMagic = "!<arch>\n";
constexpr size_t kHeader = 280;

// A listing reports what the library's index finds, as every other command
// reads it: a second definition before the lines, and a symbol name its string
// table lacks ends the run, in the order of the members.
TEST_F(Sarnic, ListingReportsWhatTheIndexFinds) {
  ASSERT_EQ(sarnic({"/q", "/c", "ab.lib", "alpha.o", "beta.o"}).status, 0);
  ASSERT_EQ(sarnic({"/q", "/c", "dup.lib", "alphadup.o"}).status, 0);
  ASSERT_EQ(sarnic({"/q", "/c", "a.lib", "alpha.o"}).status, 0);
  std::string bad = testkit::readFile(dir.file("a.lib")).substr(kMagic.size());
  const size_t symptr = kHeader + (uint8_t(bad[kHeader + 8]) | uint8_t(bad[kHeader + 9]) << 8);
  bad.replace(symptr, 8, std::string("\0\0\0\0\x0f\x27\0\0", 8));  // offset 9999
  auto member = [&](const std::string& part) {
    return part == "bad" ? bad : testkit::readFile(dir.file(part + ".lib")).substr(kMagic.size());
  };
  const std::string dupError = "Error - Symbol 'alpha' has multiple external definitions.\n";
  const std::string lostError = "Error - Unable to find symbol name in string table.\n";
  const IndexCase cases[] = {
      {"a second definition", {"ab", "dup"}, {"/t", "x.lib"}, 0,
       dupError +
           "Member: 'alpha.o'                  Size: 106    Date: Tue Nov 14 22:13:20 2023 \n"
           "Member: 'beta.o'                   Size: 145    Date: Tue Nov 14 23:13:20 2023 \n"
           "Member: 'alphadup.o'               Size: 104    Date: Wed Nov 15 02:13:20 2023 \n" +
           summary(1)},
      // Quiet or not, a listing that found a second definition succeeds.
      {"a second definition, quiet", {"ab", "dup"}, {"/q", "/t", "x.lib"}, 0, ""},
      // After the library a quiet switch is a member name, and the command line is refused.
      {"a second definition, quiet switch as a member", {"ab", "dup"}, {"/t", "x.lib", "/q"}, 1, ""},
      {"a lost name", {"dup", "bad", "ab"}, {"/t", "x.lib"}, 1, lostError + summary(1)},
      {"a lost name, quiet", {"dup", "bad", "ab"}, {"/q", "/t", "x.lib"}, 1, ""},
      {"a second definition, then a lost name", {"ab", "dup", "bad"}, {"/t", "x.lib"}, 1,
       dupError + lostError + summary(2)},
      // Extracting reports what a listing does, before the member is written.
      {"a second definition, extracted", {"ab", "dup"}, {"/x", "x.lib", "beta.o"}, 0,
       dupError + "Extracting member 'beta.o'.\n" + summary(1)},
      {"a second definition, then a lost name, extracted", {"ab", "dup", "bad"}, {"/x", "x.lib", "beta.o"}, 1,
       lostError + summary(1)},
      // A library edited is checked as read, and again as it would be written.
      {"a second definition, its first replaced", {"ab", "dup"}, {"/r", "x.lib", "alpha.o"}, 1,
       dupError + dupError + summary(2)},
      {"a second definition, its second replaced by one without it", {"ab", "dup"},
       {"/r", "x.lib", "fix/alphadup.o"}, 0, dupError + summary(1)},
      {"a second definition, a member added", {"ab", "dup"}, {"/r", "x.lib", "gamma.o"}, 1,
       dupError + dupError + summary(2)},
      {"a second definition, its second deleted", {"ab", "dup"}, {"/d", "x.lib", "alphadup.o"}, 0,
       dupError + summary(1)},
      {"a second definition, its first deleted", {"dup", "ab"}, {"/d", "x.lib", "alpha.o"}, 0,
       dupError + summary(1)},
      {"a second definition, another deleted", {"ab", "dup"}, {"/d", "x.lib", "beta.o"}, 1,
       dupError + dupError + summary(2)},
      {"a second definition, a lost name put in", {"ab", "dup"}, {"/r", "x.lib", "lost.o"}, 1,
       dupError + lostError + summary(2)},
      {"a second definition deleted, then a lost name", {"ab", "dup", "bad"}, {"/d", "x.lib", "alphadup.o"}, 1,
       lostError + summary(1)},
  };
  testkit::writeFile(dir.file("lost.o"), bad.substr(kHeader));
  fs::create_directories(dir.file("fix"));
  fs::copy_file(dir.file("gamma.o"), dir.file("fix/alphadup.o"));
  for (const auto& c : cases) {
    std::string bytes = kMagic;
    for (const auto& part : c.parts) bytes += member(part);
    testkit::writeFile(dir.file("x.lib"), bytes);
    RunResult r = sarnic(c.args);
    EXPECT_EQ(r.status, c.status) << c.what;
    const bool quiet = std::find(c.args.begin(), c.args.end(), "/q") != c.args.end();
    EXPECT_EQ(r.out, quiet ? "" : banner() + c.out) << c.what;
  }
}

// Members are stored under their file name, whatever directory they came from,
// and are found again under that name with or without the directory.
TEST_F(Sarnic, MembersFromDirectories) {
  fs::create_directories(dir.file("sub"));
  fs::create_directories(dir.file("lib"));
  fs::copy_file(dir.file("alpha.o"), dir.file("sub/alpha.o"));
  fs::copy_file(dir.file("beta.o"), dir.file("sub/beta.o"));
  ASSERT_EQ(sarnic({"/c", "lib\\t.lib", "sub/alpha.o", "sub\\beta.o"}).status, 0);
  EXPECT_TRUE(holds("lib/t.lib", {"alpha.o=alpha.o", "beta.o=beta.o"}));
  EXPECT_EQ(sarnic({"/t", "lib/t.lib"}).out, banner() + expected("list-two.txt"));
  EXPECT_EQ(sarnic({"/d", "lib/t.lib", "other\\beta.o"}).status, 0);
  EXPECT_TRUE(holds("lib/t.lib", {"alpha.o=alpha.o"}));
  RunResult r = sarnic({"/x", "../lib/t.lib", "sub/alpha.o"}, "sub");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, banner() + "Extracting member 'alpha.o'.\n" + summary(0));
  EXPECT_EQ(entries(dir.file("sub")), (std::set<std::string>{"alpha.o", "beta.o"}));
  EXPECT_EQ(testkit::readFile(dir.file("sub/alpha.o")), testkit::readFile(dir.file("alpha.o")));
}

struct FailCase {
  const char* what;
  std::vector<std::string> args;
  std::string error;  // the run's one error line
};

// Each failure is reported, ends with status 1, and leaves x.lib (alpha.o) as it was.
TEST_F(Sarnic, FailuresChangeNothing) {
  ASSERT_EQ(sarnic({"/q", "/c", "x.lib", "alpha.o"}).status, 0);
  const std::string before = testkit::readFile(dir.file("x.lib"));
  testkit::writeFile(dir.file("plain"), "a file, not a directory");
  const FailCase cases[] = {
      {"create, a member missing", {"/c", "y.lib", "beta.o", "missing.o"},
       "Could not open Coff file 'missing.o' for reading. No such file or directory."},
      {"create, one symbol twice", {"/c", "y.lib", "alpha.o", "alphadup.o"},
       "Symbol 'alpha' has multiple external definitions."},
      {"create, over an existing library", {"/c", "x.lib", "beta.o", "missing.o"},
       "Could not open Coff file 'missing.o' for reading. No such file or directory."},
      {"create below a file", {"/c", "plain/y.lib", "beta.o"},
       "Could not open library file 'plain/y.lib' for writing. Not a directory."},
      {"replace, no library", {"/r", "y.lib", "beta.o"},
       "Could not open library file 'y.lib' for reading. No such file or directory."},
      {"replace, a member missing", {"/r", "x.lib", "beta.o", "missing.o"},
       "Could not open Coff file 'missing.o' for reading. No such file or directory."},
      {"replace, one symbol twice", {"/r", "x.lib", "alphadup.o"},
       "Symbol 'alpha' has multiple external definitions."},
      {"delete, twice the same", {"/d", "x.lib", "alpha.o", "alpha.o"},
       "'alpha.o' is not a member of library 'x.lib'."},
      {"list, no library", {"/t", "y.lib"}, "Could not open library file 'y.lib' for reading. No such file or directory."},
      {"list, not a library", {"/t", "alpha.lib"}, "File 'alpha.lib' is not a valid library file."},
      // Folders open for reading; they must be refused, not sized and read.
      {"list, a folder", {"/t", "folder.lib"}, "Could not open library file 'folder.lib' for reading. Is a directory."},
      {"create, a folder as a member", {"/c", "y.lib", "beta.o", "folder.o"},
       "Could not open Coff file 'folder.o' for reading. Is a directory."},
      {"extract, no library", {"/x", "y.lib"}, "Could not open library file 'y.lib' for reading. No such file or directory."},
  };
  fs::copy_file(dir.file("alpha.o"), dir.file("alpha.lib"));
  fs::create_directory(dir.file("folder.lib"));
  fs::create_directory(dir.file("folder.o"));
  const std::set<std::string> files = entries(dir.path());
  for (const auto& c : cases) {
    RunResult r = sarnic(c.args);
    EXPECT_EQ(r.status, 1) << c.what;
    EXPECT_EQ(r.out, banner() + "Error - " + c.error + "\n" + summary(1)) << c.what;
    EXPECT_EQ(testkit::readFile(dir.file("x.lib")), before) << c.what;
    EXPECT_EQ(entries(dir.path()), files) << c.what;
  }
}

// A write that fails part way (the file-size limit holds for every user) leaves
// the old library, and no temporary file, behind.
TEST_F(Sarnic, FailedWriteKeepsTheOldLibrary) {
  ASSERT_EQ(sarnic({"/q", "/c", "x.lib", "alpha.o", "beta.o", "big.o"}).status, 0);
  fs::create_directory(dir.file("new"));
  fs::copy_file(dir.file("alpha2.o"), dir.file("new/alpha.o"));
  const std::string before = testkit::readFile(dir.file("x.lib"));
  const std::set<std::string> files = entries(dir.path());
  const std::vector<std::string> commands[] = {
      {"/d", "x.lib", "beta.o"}, {"/r", "x.lib", "new/alpha.o"}, {"/c", "x.lib", "big.o", "beta.o"}};
  for (const auto& args : commands) {
    // Files may grow to one block (512 or 1024 bytes, by shell): enough for the
    // messages, too little for any of these libraries.
    std::string script = "trap '' XFSZ; ulimit -f 1; exec '" + testkit::toolPath("sarnic") + "'";
    for (const auto& a : args) script += " '" + a + "'";
    RunResult r = testkit::run("/bin/sh", {"-c", script}, dir.path());
    const std::string what = testing::PrintToString(args);
    EXPECT_EQ(r.status, 1) << what << r.err;
    EXPECT_EQ(r.out, banner() + "Error - Could not write library file 'x.lib': File too large.\n" +
                         summary(1))
        << what;
    EXPECT_EQ(testkit::readFile(dir.file("x.lib")), before) << what;
    EXPECT_EQ(entries(dir.path()), files) << what;
  }
}

// A library the person may write, in a folder that takes no new file, is
// rewritten in place, as opening it for writing would.
TEST_F(Sarnic, ReadOnlyDirectoryRewritesTheLibraryInPlace) {
  if (geteuid() == 0) GTEST_SKIP() << "permission bits do not stop root; see FailedWriteKeepsTheOldLibrary";
  fs::create_directory(dir.file("ro"));
  ASSERT_EQ(sarnic({"/q", "/c", "x.lib", "../alpha.o"}, "ro").status, 0);
  const std::string expected = testkit::readFile(dir.file("ro/x.lib"));
  ASSERT_EQ(sarnic({"/q", "/c", "x.lib", "../alpha.o", "../beta.o"}, "ro").status, 0);
  struct stat before, after;
  ASSERT_EQ(::stat(dir.file("ro/x.lib").c_str(), &before), 0);
  fs::permissions(dir.file("ro"), fs::perms::owner_read | fs::perms::owner_exec);
  RunResult r = sarnic({"/d", "x.lib", "beta.o"}, "ro");
  fs::permissions(dir.file("ro"), fs::perms::owner_all);
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(testkit::readFile(dir.file("ro/x.lib")), expected);
  ASSERT_EQ(::stat(dir.file("ro/x.lib").c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
}

struct HostileCase {
  const char* fixture;
  int status;
  std::string out;
  std::set<std::string> written;  // new files in the working directory
};

// Member names from a library never lead a write out of the working directory.
TEST_F(Sarnic, ExtractStaysInTheWorkingDirectory) {
  const HostileCase cases[] = {
      {"escape-lib", 1,
       "Error - Member '..' of library '../hostile.lib' has no plain file name to extract to.\n" +
           summary(1),
       {}},
      {"absolute-lib", 1,
       "Error - Member '' of library '../hostile.lib' has no plain file name to extract to.\n" +
           summary(1),
       {}},
      {"reduced-lib", 0,
       "Extracting member '..\\up.o'.\n"
       "Extracting member 'C:drive.o'.\n"
       "Extracting member 'sub\\in.o'.\n" +
           summary(0),
       {"up.o", "drive.o", "in.o"}},
  };
  for (const auto& c : cases) {
    testkit::TempDir top;
    fs::create_directories(top.file("a/work"));
    copyFixture(c.fixture, top.file("a/hostile.lib"));
    RunResult r = testkit::run(testkit::toolPath("sarnic"), {"/x", "../hostile.lib"}, top.file("a/work"));
    EXPECT_EQ(r.status, c.status) << c.fixture;
    EXPECT_EQ(r.out, banner() + c.out) << c.fixture;
    EXPECT_EQ(entries(top.file("a/work")), c.written) << c.fixture;
    EXPECT_EQ(entries(top.file("a")), (std::set<std::string>{"hostile.lib", "work"})) << c.fixture;
    EXPECT_EQ(entries(top.path()), std::set<std::string>{"a"}) << c.fixture;
  }
}

// Library names up to the file-name limit are written and read back.
TEST_F(Sarnic, LongLibraryNames) {
  for (size_t length : {244u, 250u, 255u}) {
    const std::string lib = std::string(length - 4, 'l') + ".lib";
    RunResult r = sarnic({"/q", "/c", lib, "alpha.o"});
    EXPECT_EQ(r.status, 0) << length << r.out;
    EXPECT_TRUE(holds(lib, {"alpha.o=alpha.o"})) << length;
  }
  EXPECT_EQ(entries(dir.path()).size(), std::size(kObjects) + 3);
}

// Extract never changes the library it reads, however the member's file is
// reached: by the library's own name, or through a link to the library.
TEST_F(Sarnic, ExtractNeverWritesOverTheLibrary) {
  copyFixture("self-lib", dir.file("self.lib"));
  ASSERT_EQ(sarnic({"/q", "/c", "x.lib", "beta.o"}).status, 0);
  fs::remove(dir.file("beta.o"));
  fs::create_symlink("x.lib", dir.file("beta.o"));
  const std::string self = testkit::readFile(dir.file("self.lib"));
  const std::string lib = testkit::readFile(dir.file("x.lib"));
  const std::set<std::string> files = entries(dir.path());
  const std::string refused = "' would be extracted over the library itself.\n";
  const struct {
    std::vector<std::string> args;
    std::string out;
  } cases[] = {
      {{"/x", "self.lib"}, "Error - Member 'self.lib' of library 'self.lib" + refused},
      {{"/x", "x.lib"}, "Error - Member 'beta.o' of library 'x.lib" + refused},
      {{"/x", "x.lib", "beta.o"}, "Error - Member 'beta.o' of library 'x.lib" + refused},
  };
  for (const auto& c : cases) {
    RunResult r = sarnic(c.args);
    const std::string what = testing::PrintToString(c.args);
    EXPECT_EQ(r.status, 1) << what;
    EXPECT_EQ(r.out, banner() + c.out + summary(1)) << what;
    EXPECT_EQ(testkit::readFile(dir.file("self.lib")), self) << what;
    EXPECT_EQ(testkit::readFile(dir.file("x.lib")), lib) << what;
    EXPECT_EQ(entries(dir.path()), files) << what;
    EXPECT_TRUE(fs::is_symlink(dir.file("beta.o"))) << what;
  }
  // From another directory the member's file is another file: it is extracted.
  fs::create_directory(dir.file("sub"));
  RunResult r = sarnic({"/q", "/x", "../self.lib"}, "sub");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(entries(dir.file("sub")), (std::set<std::string>{"good.o", "self.lib"}));
}

}  // namespace
