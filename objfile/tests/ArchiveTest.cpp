// Object libraries: header bytes, member layout, the index, reading errors and
// safe rewriting.
#include <algorithm>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include "objfile/ArFile.h"
#include "objfile/tests/CoffTestUtil.h"

namespace {

// An object that defines `symbol`; `pad` bytes of code make its length odd or even.
std::string objectJson(const std::string& symbol, int timdat, int pad) {
  // Data is hex text, so 2*pad 'c' characters make pad bytes of 0xCC; "ref" has no section number
  // and is only referenced.
  return R"({"timdat": )" + std::to_string(timdat) +
         R"(, "sections": [{"name": ".code", "flags": 32, "data": ")" +
         std::string(2 * pad, 'c') + R"("}], "symbols": [{"name": ")" + symbol +
         R"(", "scnum": 1, "sclass": 2}, {"name": "ref", "sclass": 2}]})";
}

std::string field(const std::string& bytes, size_t at, size_t n) { return bytes.substr(at, n); }

TEST(Archive, LibraryBytes) {
  testkit::TempDir dir;
  std::string a = cofftest::build(dir, "a.o", objectJson("alpha", 1234, 3));
  std::string b = cofftest::build(dir, "b.o", objectJson("beta_function", 0, 4));
  std::string aBytes = testkit::readFile(a), bBytes = testkit::readFile(b);
  ASSERT_EQ(aBytes.size() % 2, 1u);  // odd: the next header follows without padding
  auto r = cofftest::probe(dir, {"mklib", "x.lib", "a.o", "b.o"});
  ASSERT_EQ(r.status, 0) << r.out;
  std::string lib = testkit::readFile(dir.file("x.lib"));
  // An 8-byte magic, then a 280-byte header before each member's own bytes, with no padding after
  // the odd-sized first member.
  ASSERT_EQ(lib.size(), 8 + 280 + aBytes.size() + 280 + bBytes.size());
  EXPECT_EQ(lib.substr(0, 8), "!<arch>\n");
  // The 256-byte name field holds the name and a slash, padded with spaces.
  EXPECT_EQ(field(lib, 8, 256), "a.o/" + std::string(252, ' '));
  EXPECT_EQ(field(lib, 264, 12), std::string("1234l\0\0\0\0\0\0\0", 12));
  // The 10-byte size field is the decimal size, an 'l' and NULs to fill; a 300-byte member gives
  // "300l" and six NULs.
  EXPECT_EQ(field(lib, 276, 10),
            std::to_string(aBytes.size()) + "l" + std::string(9 - std::to_string(aBytes.size()).size(), '\0'));
  // 256 + 12 + 10 + 2 bytes make the 280-byte header, so the first member starts at 8 + 280 = 288.
  EXPECT_EQ(field(lib, 286, 2), "`\n");
  EXPECT_EQ(field(lib, 288, aBytes.size()), aBytes);
  size_t second = 288 + aBytes.size();
  EXPECT_EQ(field(lib, second, 4), "b.o/");
  EXPECT_EQ(field(lib, second + 256, 12), std::string("0l\0\0\0\0\0\0\0\0\0\0", 12));
  EXPECT_EQ(field(lib, second + 280, bBytes.size()), bBytes);

  r = cofftest::probe(dir, {"lib", "x.lib"});
  EXPECT_EQ(r.status, 0);
  // The listing gives each member's name, date and size, then each defined symbol with its member;
  // ref, being only referenced, is not indexed.
  EXPECT_EQ(r.out, "a.o 1234 " + std::to_string(aBytes.size()) + "\nb.o 0 " +
                       std::to_string(bBytes.size()) +
                       "\nalpha -> a.o\nbeta_function -> b.o\nErrors    : 0\n\n");

  r = cofftest::probe(dir, {"extract", "x.lib", "b.o", "b-again.o"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(testkit::readFile(dir.file("b-again.o")), bBytes);
}

TEST(Archive, EmptyLibraryIsTheMagicAlone) {
  testkit::TempDir dir;
  Archive empty;
  empty.cName = dir.file("e.lib");
  // An archive with no members writes only the magic and reads back with no members and an empty
  // index.
  ASSERT_TRUE(empty.write());
  EXPECT_EQ(testkit::readFile(empty.cName), "!<arch>\n");
  auto back = Archive::make(empty.cName);
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->cMembers.empty());
  EXPECT_TRUE(back->cSymbols.empty());
}

TEST(Archive, DuplicateDefinitions) {
  testkit::TempDir dir;
  for (const char* n : {"a.o", "b.o", "c.o"}) cofftest::build(dir, n, objectJson("main", 0, 1));
  auto r = cofftest::probe(dir, {"mklib", "x.lib", "a.o", "b.o", "c.o"});
  // Three definitions of main give two errors, one per repeat, along with status 1 and no library
  // file.
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out,
            "Error - Symbol 'main' has multiple external definitions.\n"
            "Error - Symbol 'main' has multiple external definitions.\nErrors    : 2\n\n");
  EXPECT_FALSE(testkit::exists(dir.file("x.lib")));

  // A library that holds them anyway still reads; the index keeps the first.
  cofftest::build(dir, "dup.lib", R"({"members": [{"name": "a.o", "file": "a.o"},
                                                  {"name": "b.o", "file": "b.o"}]})");
  // Reading the library tells the repeat once yet ends with status 0; the index maps main to a.o,
  // the first member.
  r = cofftest::probe(dir, {"lib", "dup.lib"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            "Error - Symbol 'main' has multiple external definitions.\n"
            "a.o 0 " + std::to_string(testkit::readFile(dir.file("a.o")).size()) + "\nb.o 0 " +
                std::to_string(testkit::readFile(dir.file("b.o")).size()) +
                "\nmain -> a.o\nErrors    : 1\n\n");
}

TEST(Archive, RepeatedDefinitionsAreToldInMemberOrder) {
  // Names out of name order: the index is built sorted, the reports follow the members.
  testkit::TempDir dir;
  const std::pair<const char*, const char*> members[] = {
      {"z1.o", "zeta"}, {"a1.o", "alpha"}, {"z2.o", "zeta"}, {"a2.o", "alpha"}};
  std::string list;
  for (const auto& [file, symbol] : members) {
    cofftest::build(dir, file, objectJson(symbol, 0, 1));
    // Joins the member descriptions with commas, in the order listed above.
    list += std::string(list.empty() ? "" : ", ") + R"({"name": ")" + file + R"(", "file": ")" + file + R"("})";
  }
  cofftest::build(dir, "dup.lib", R"({"members": [)" + list + "]}");
  auto r = cofftest::probe(dir, {"lib", "dup.lib"});
  EXPECT_EQ(r.status, 0);
  const std::string size = std::to_string(testkit::readFile(dir.file("z1.o")).size());
  // Errors follow member order, so zeta's repeat in z2.o comes before alpha's in a2.o. The index
  // lists names sorted, each with its first definer.
  EXPECT_EQ(r.out,
            "Error - Symbol 'zeta' has multiple external definitions.\n"
            "Error - Symbol 'alpha' has multiple external definitions.\n"
            "z1.o 0 " + size + "\na1.o 0 " + size + "\nz2.o 0 " + size + "\na2.o 0 " + size +
                "\nalpha -> a1.o\nzeta -> z1.o\nErrors    : 2\n\n");
}

// Each name that an earlier one had is told once for each time it comes again,
// in the names' own order; many names, and names that share a start, are told
// alike.
TEST(Archive, CheckDefinitionsTellsEachRepeatedName) {
  std::vector<std::string> many;
  for (int i = 0; i < 3000; ++i) many.push_back("symbol_" + std::to_string(i));
  // Takes names by value, so many is left unchanged for the other cases.
  auto with = [&](std::vector<std::string> names, const std::vector<std::string>& more) {
    names.insert(names.end(), more.begin(), more.end());
    return names;
  };
  const std::string told = "Error - Symbol '";
  const std::string twice = "' has multiple external definitions.\n";
  const struct {
    const char* what;
    std::vector<std::string> names;
    std::string out;
  } cases[] = {
      {"none", {}, ""},
      {"one", {"main"}, ""},
      {"names that share a start", {"ab", "abc", "a", "abcdefghij", "abcdefghi", ""}, ""},
      {"thousands, each once", many, ""},
      {"thousands, the first again last", with(many, {"symbol_0"}), told + "symbol_0" + twice},
      {"three of one name", {"x", "y", "x", "x"}, told + "x" + twice + told + "x" + twice},
      {"told in the names' order", with(many, {"symbol_2999", "symbol_5", "symbol_2999"}),
       told + "symbol_2999" + twice + told + "symbol_5" + twice + told + "symbol_2999" + twice},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // checkDefinitions takes views; these point into the case's strings, which outlive the call.
    const std::vector<std::string_view> names(c.names.begin(), c.names.end());
    bool passed = false;
    const std::string out = cofftest::captured([&] { passed = Archive::checkDefinitions(names); });
    EXPECT_EQ(out, c.out);
    // It returns true exactly when nothing was printed.
    EXPECT_EQ(passed, c.out.empty());
  }
}

struct MakeCase {
  const char* what;
  std::string bytes;  // library contents; empty: no file
  std::string out;
};

TEST(Archive, ReadingErrors) {
  testkit::TempDir dir;
  std::string good = testkit::readFile(cofftest::build(dir, "a.o", objectJson("alpha", 0, 1)));
  ar_hdr h;
  Archive::setName(h, "a.o");
  Archive::setDate(h, 0);
  Archive::setSize(h, 1);  // never used to step: members are stepped by their own size
  Archive::setMagic(h);
  // The header's raw bytes, placed after the magic in the cases below.
  std::string header(reinterpret_cast<const char*>(&h), sizeof h);
  // A carriage return breaks the magic. Thirty bytes of a member hold the file header but not the
  // optional one, and a header alone holds neither.
  const MakeCase cases[] = {
      {"no file", "", "Error - Could not open library file 'x.lib' for reading. No such file or directory.\n"},
      {"short magic", "!<arch", "Error - Could not read archive magic string in library file 'x.lib'.\n"},
      {"carriage return", "!<arch>\r",
       "Error - File 'x.lib' is not a valid library file.\n"},
      {"member cut short", "!<arch>\n" + header + good.substr(0, 30),
       "Error - Coff file 'a.o' could not read optional file header.\n"
       "Error - Could not build member 'a.o' in library file 'x.lib'. \n"},
      {"header with no member", "!<arch>\n" + header,
       "Error - Coff file 'a.o' could not read file header.\n"
       "Error - Could not build member 'a.o' in library file 'x.lib'. \n"},
  };
  for (const auto& c : cases) {
    testkit::TempDir d;
    // An empty byte string writes no file, which gives the open failure.
    if (!c.bytes.empty()) testkit::writeFile(d.file("x.lib"), c.bytes);
    auto r = cofftest::probe(d, {"lib", "x.lib"});
    EXPECT_EQ(r.status, 1) << c.what;
    // Each expected error is one line, so the count of newlines is the summary's count; the
    // two-message cases expect 2.
    EXPECT_EQ(r.out, c.out + "Errors    : " +
                         std::to_string(std::count(c.out.begin(), c.out.end(), '\n')) + "\n\n")
        << c.what;
  }
  // A remainder shorter than a header after the last member is ignored.
  testkit::TempDir d;
  // 279 bytes are one short of a header, so after the member they are skipped.
  testkit::writeFile(d.file("x.lib"), "!<arch>\n" + header + good + std::string(279, 'z'));
  auto r = cofftest::probe(d, {"lib", "x.lib"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "a.o 0 " + std::to_string(good.size()) + "\nalpha -> a.o\nErrors    : 0\n\n");
}

TEST(Archive, HeaderFields) {
  ar_hdr h;
  Archive::setName(h, std::string(300, 'n'));
  // A 300-character name is cut to 255 so that the slash still fits in the 256 bytes.
  EXPECT_EQ(std::string(h.ar_name, 256), std::string(255, 'n') + "/");
  EXPECT_EQ(Archive::getName(h), std::string(255, 'n'));
  Archive::setName(h, "dir/name.o");
  // getName stops at the first slash, so a name with its own slash reads back cut there.
  EXPECT_EQ(Archive::getName(h), "dir");
  Archive::setSize(h, 100000000);
  EXPECT_EQ(std::string(h.ar_size, 10), std::string("100000000\0", 10));
  Archive::setSize(h, 1000000000);
  // Ten digits don't fit alongside the NUL, so 1000000000 keeps its first nine digits, which read
  // as 100000000.
  EXPECT_EQ(std::string(h.ar_size, 10), std::string("100000000\0", 10));
  Archive::setSize(h, 4321);
  EXPECT_EQ(Archive::getSize(h), 4321u);
  Archive::setDate(h, -1);
  // -1 is stored as its unsigned 32-bit value, ten digits, then 'l' and a NUL, filling all 12
  // bytes.
  EXPECT_EQ(std::string(h.ar_date, 12), std::string("4294967295l\0", 12));
  std::memset(h.ar_date, 'x', sizeof h.ar_date);
  // A date field with no digits reads as 0.
  EXPECT_EQ(Archive::getDate(h), 0);
}

TEST(Archive, CopiesAndLookUp) {
  testkit::TempDir dir;
  cofftest::build(dir, "a.o", objectJson("alpha", 0, 2));
  cofftest::build(dir, "b.o", objectJson("beta", 0, 2));
  ASSERT_EQ(cofftest::probe(dir, {"mklib", "x.lib", "a.o", "b.o"}).status, 0);
  auto lib = Archive::make(dir.file("x.lib"));
  ASSERT_TRUE(lib);
  EXPECT_TRUE(lib->hasExtDefinition("beta"));
  EXPECT_FALSE(lib->hasExtDefinition("ref"));  // a reference, not a definition
  EXPECT_EQ(lib->getCoff("gamma"), nullptr);
  // Each getCoff call returns a separate copy, so a change to one shows neither in the other nor
  // in the library's member.
  auto one = lib->getCoff("beta"), two = lib->getCoff("beta");
  ASSERT_TRUE(one && two);
  EXPECT_EQ(one->cName, "b.o");
  one->cRawData[".code"].bytes()[0] = 0x55;
  EXPECT_EQ(two->cRawData[".code"].bytes()[0], 0xCC);
  EXPECT_EQ(lib->cMembers.back()->cRawData[".code"].bytes()[0], 0xCC);

  Archive copy(*lib);
  ASSERT_EQ(copy.cMembers.size(), 2u);
  // The copy owns new members, and its index points at them rather than at the source's.
  EXPECT_NE(copy.cMembers.front().get(), lib->cMembers.front().get());
  EXPECT_EQ(copy.cSymbols.at("alpha"), copy.cMembers.front().get());
  Archive& self = copy;
  // Self-assignment through a reference must keep both members.
  copy = self;
  EXPECT_EQ(copy.cMembers.size(), 2u);
}

TEST(Archive, FailedRewriteKeepsTheOldLibrary) {
  testkit::TempDir dir;
  cofftest::build(dir, "a.o", objectJson("alpha", 0, 1500));
  testkit::writeFile(dir.file("x.lib"), "!<arch>\n");
  // SIGXFSZ is ignored and the file size capped small, so writing the library fails with "File too
  // large" instead of killing the process.
  auto r = testkit::run("/bin/sh",
                        {"-c", "trap '' XFSZ; ulimit -f 2; exec \"$0\" \"$@\"",
                         testkit::testProgramPath("coff_probe"), "mklib", "x.lib", "a.o"},
                        dir.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "Error - Could not write library file 'x.lib': File too large.\nErrors    : 1\n\n");
  // x.lib keeps its old contents after the failed write.
  EXPECT_EQ(testkit::readFile(dir.file("x.lib")), "!<arch>\n");
  auto opened = cofftest::probe(dir, {"mklib", "no/such/dir/x.lib", "a.o"});
  // A missing directory fails at opening, with the system's message appended.
  EXPECT_EQ(opened.out,
            "Error - Could not open library file 'no/such/dir/x.lib' for writing. No such file or directory.\n"
            "Errors    : 1\n\n");
}

}  // namespace

namespace {

TEST(Archive, OldLayoutMemberIsLaidOutWhenWritten) {
  testkit::TempDir dir;
  cofftest::build(dir, "old.o", R"({"old": true, "timdat": 77,
      "sections": [{"name": ".text", "flags": 32, "data": "0011", "relocs": [[0, 1]],
                    "lines": [[0, 0], [0, 5]]}],
      "symbols": [{"name": "entry", "scnum": 1, "sclass": 2, "type": 64,
                   "aux": [{"kind": "fcn"}]}]})");
  cofftest::build(dir, "new.o", objectJson("alpha", 5, 1));
  auto r = cofftest::probe(dir, {"mklib", "x.lib", "old.o", "new.o"});
  EXPECT_EQ(r.status, 0);
  // The old-layout member draws one error for its missing optional header, yet mklib ends with
  // status 0 and writes both members.
  EXPECT_EQ(r.out, "Error - Coff file 'old.o' missing optional file header.\nErrors    : 1\n\n");
  auto lib = Archive::make(dir.file("x.lib"));
  ASSERT_TRUE(lib);
  ASSERT_EQ(lib->cMembers.size(), 2u);
  const Coff& old = *lib->cMembers.front();
  // Once written into the library, the member gains an OPTHSZ optional header and keeps its
  // timestamp.
  EXPECT_EQ(old.cFileHdr.f_opthdr, OPTHSZ);
  EXPECT_EQ(old.cFileHdr.f_timdat, 77u);
  EXPECT_EQ(old.cRelocs.at(".text").front().r_type, RELOCT_LOW);
  EXPECT_EQ(old.cLineNums.at(".text").front().l_lnno, 5);
  // Entry 1, read as a function aux entry, points at the section's line numbers, so that offset
  // was set when the member was written.
  EXPECT_EQ(auxAs<aux_fcn>(old.cSymTbl[1]).x_lnnoptr, old.cScnHdr.at(".text").s_lnnoptr);
  EXPECT_EQ(lib->cMembers.back()->cName, "new.o");
  // Definitions from both the old-layout member and the new one are indexed.
  EXPECT_TRUE(lib->hasExtDefinition("alpha") && lib->hasExtDefinition("entry"));
}

}  // namespace
