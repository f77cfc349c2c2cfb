// Reading only the sections: the same sections, contents and reports as a whole
// read, on valid images and on damaged ones.
#include <cstdlib>
#include <string>
#include <vector>

#include "objfile/tests/CoffTestUtil.h"

namespace {

struct Image {
  std::string what;
  std::string json;
};

// Both ways of reading print the same and end alike; the sections-only read
// keeps nothing else (the probe ends with status 3 if it did).
void expectSameReads(const Image& image) {
  testkit::TempDir dir;
  if (!image.json.empty()) cofftest::build(dir, "x.o", image.json);
  auto all = cofftest::probe(dir, {"sections", "all", "x.o"});
  auto only = cofftest::probe(dir, {"sections", "sections", "x.o"});
  EXPECT_EQ(only.status, all.status) << image.what;
  EXPECT_EQ(only.out, all.out) << image.what;
  EXPECT_EQ(only.err, "") << image.what;
}

TEST(CoffSectionsRead, SameSectionsAsAWholeRead) {
  const Image kImages[] = {
      {"sections in reverse name order, an unstored one and an empty one",
       R"({"sections": [{"name": "c3", "flags": 32, "data": "0102", "paddr": 7},
                        {"name": "c2", "flags": 32, "data": "03"},
                        {"name": "u1", "flags": 128, "size": 3},
                        {"name": "e0", "flags": 32},
                        {"name": "c1", "flags": 256, "data": "0405060708"}],
           "symbols": [{"name": "x"}]})"},
      {"names from the string table, of eight and nine characters, sharing a prefix",
       R"({"sections": [{"name": "abcdefghi", "flags": 32, "data": "01"},
                        {"name": "abcdefgh", "flags": 32, "data": "02"},
                        {"name": "abcdefghh", "flags": 32, "data": "03"},
                        {"name": "abcdefg", "flags": 32, "data": "04"},
                        {"name": "a_long_section_name", "flags": 64, "data": "05"}],
           "symbols": [{"name": "a_long_symbol_name"}]})"},
      {"bytes above 0x7F order after the others",
       R"({"sections": [{"name": "\u00e9t\u00e9", "flags": 32, "data": "01"},
                        {"name": "zz", "flags": 32, "data": "02"},
                        {"name": "\u00e9", "flags": 32, "data": "03"}],
           "symbols": [{"name": "x"}]})"},
      {"three sections of one name: the last header and contents win",
       R"({"sections": [{"name": "twin", "flags": 32, "data": "0102", "lines": [[0, 1, 0, 0, 0]]},
                        {"name": "other", "flags": 32, "data": "09"},
                        {"name": "twin", "flags": 32, "data": "030405"},
                        {"name": "twin", "flags": 32, "paddr": 3},
                        {"name": "a_long_twin_name", "flags": 32, "data": "06"},
                        {"name": "a_long_twin_name", "flags": 32, "data": "07"}],
           "symbols": [{"name": "x"}]})"},
      {"relocations and line numbers are checked but not kept",
       R"({"sections": [{"name": "c", "flags": 32, "data": "0102", "relocs": [[0, 0, 0, 1]],
                         "lines": [[0, 1, 0, 0, 0], [0, 2, 1, 0, 0]]}],
           "symbols": [{"name": "x"}]})"},
      {"the old layout", R"({"old": true,
           "sections": [{"name": ".text", "flags": 32, "data": "0011", "lines": [[5, 9]]},
                        {"name": "a_long_name", "flags": 32, "data": "22"}],
           "symbols": [{"name": ".file", "scnum": -2, "sclass": 103,
                        "aux": [{"kind": "file", "inline": "a.asm"}]}]})"},
  };
  for (const Image& image : kImages) expectSameReads(image);
}

// A file read in pieces as its tables are asked for: contents, headers and the
// string table lying in different pieces and across their borders, and contents
// that span several pieces none of which was read yet (150,000 bytes).
TEST(CoffSectionsRead, LargeImagesReadInPieces) {
  std::string big;
  for (int i = 0; i < 300000; ++i) big += "0123456789abcdef"[(i * 7) % 16];
  big += big.size() % 2 ? "0" : "";
  const std::string json = R"({"sections": [{"name": "first", "flags": 32, "data": ")" + big +
                           R"("}, {"name": "a_long_second_name", "flags": 32, "data": ")" + big +
                           R"("}, {"name": "third", "flags": 32, "data": "0102"}],
      "symbols": [{"name": "x"}, {"name": "another_long_name"}], "tail": ")" +
                           std::string(2 * 70000, 'e') + R"("})";
  expectSameReads({"three pieces and more", json});
  // The same from the file held whole.
  testkit::TempDir dir;
  cofftest::build(dir, "x.o", json);
  auto whole = cofftest::probe(dir, {"sections", "whole", "x.o"});
  auto all = cofftest::probe(dir, {"sections", "all", "x.o"});
  EXPECT_EQ(whole.status, 0);
  EXPECT_EQ(whole.out, all.out);
  EXPECT_EQ(whole.err, all.err);
  EXPECT_NE(whole.out.find("third = 1 2\n"), std::string::npos);
}

// Section names found by string-table offset: a string of the run must start
// there; the run ends at the first empty string and leaves out bytes that no
// zero byte closes.
TEST(CoffSectionsRead, NamesByOffsetAsTheWholeReadFindsThem) {
  // "abc\0def\0\0ghi\0jk": strings at 4 and 8; the run ends at 12.
  const std::vector<std::string> kOffsets = {
      "4", "8", "5", "0", "3", "12", "13", "17", "19", "100", "\"0x80000004\"", "\"0xFFFFFFFF\""};
  for (const std::string& offset : kOffsets) {
    std::string json = R"({"sections": [{"name": "first", "flags": 32, "data": "01"},
                                         {"name_offset": )" +
                       offset + R"(, "flags": 32, "data": "02"}],
                       "symbols": [{"name": "x"}], "strtab_raw": "616263006465660000676869006a6b"})";
    expectSameReads({"offset " + offset, json});
  }
  // No string table at all, and one of length 4.
  for (const char* length : {"0", "4"}) {
    std::string json = std::string(R"({"sections": [{"name_offset": 4, "flags": 32}],
                                       "symbols": [{"name": "x"}], "strtab_length": )") +
                       length + "}";
    expectSameReads({"empty table", json});
  }
}

TEST(CoffSectionsRead, DamagedImagesReportAlike) {
  const Image kImages[] = {
      {"no file at all", ""},
      {"short file header", R"({"truncate": 10})"},
      {"bad magic", R"({"magic": 0, "symbols": [{"name": "a"}]})"},
      {"out-of-date magic", R"({"magic": "0x1234", "symbols": [{"name": "a"}]})"},
      {"short optional header", R"({"truncate": 30})"},
      {"string table length beyond the file", R"({"symbols": [{"name": "a"}], "symptr": 1000})"},
      {"string table cut short", R"({"symbols": [{"name": "a"}], "strtab_length": 1000})"},
      {"no symbols", R"({"symptr": 38})"},
      {"symbol count beyond the file", R"({"symbols": [{"name": "a"}], "nsyms": 3})"},
      {"section header beyond the file",
       R"({"sections": [{"name": "a", "flags": 32}], "symbols": [{"name": "x"}], "nscns": 2})"},
      {"raw data beyond the file",
       R"({"sections": [{"name": "a", "data": "0102", "scnptr": 5000}],
           "symbols": [{"name": "x"}]})"},
      {"a bad name before bad raw data",
       R"({"sections": [{"name_offset": 99, "flags": 32, "data": "01"},
                        {"name": "b", "data": "0102", "scnptr": 5000}],
           "symbols": [{"name": "x"}]})"},
      {"bad raw data before a bad name",
       R"({"sections": [{"name": "b", "data": "0102", "scnptr": 5000},
                        {"name_offset": 99, "flags": 32, "data": "01"}],
           "symbols": [{"name": "x"}]})"},
      {"line numbers beyond the file",
       R"({"sections": [{"name": "a", "data": "01", "lnnoptr": 5000, "nlnno": 1}],
           "symbols": [{"name": "x"}]})"},
      {"relocations beyond the file",
       R"({"sections": [{"name": "a", "data": "01", "relptr": 100, "nreloc": 2}],
           "symbols": [{"name": "x"}]})"},
      {"one block for every section's line numbers",
       R"({"sections": [{"name": "a", "data": "01", "lnnoptr": 20, "nlnno": 4000},
                        {"name": "b", "data": "01", "lnnoptr": 20, "nlnno": 4000}],
           "symbols": [{"name": "x"}], "tail": ")" +
           std::string(2 * 64000, '0') + R"("})"},
      {"uninitialised sections of more than 16 MB",
       R"({"sections": [{"name": "a", "flags": 128, "size": "0x00800000"},
                        {"name": "b", "flags": 128, "size": "0x00800001"}],
           "symbols": [{"name": "x"}]})"},
  };
  for (const Image& image : kImages) expectSameReads(image);
}

// A file larger than memory can hold (a sparse one claims any size) is refused
// with an error, as an object file and as a library, rather than ending the
// reader with an uncaught allocation failure: where it can be mapped, its
// zeros are no valid file; where it cannot, it is unreadable.
TEST(CoffSectionsRead, FileTooLargeToHoldIsUnreadable) {
  testkit::TempDir dir;
  testkit::HugeFile file(dir, "huge.o");
  const std::string& huge = file.path();
  if (huge.empty()) GTEST_SKIP() << "no file system here holds a sparse file of a terabyte (tried "
                                 << dir.path() << " and /dev/shm)";
  // A sanitizer build's allocator ends the process on such a request unless told
  // to fail it as the ordinary one does.
  const char* given = std::getenv("ASAN_OPTIONS");
  const std::string options =
      (given && *given ? std::string(given) + ":" : std::string()) + "allocator_may_return_null=1";
  std::vector<const char*> ways = {"read", "sections", "lib"};
#ifdef __SANITIZE_ADDRESS__
  ways.pop_back();  // its allocator ends the process on a failed new that may throw
#endif
  for (const char* as : ways) {
    std::vector<std::string> args{as, huge};
    if (std::string(as) == "sections") args.insert(args.begin() + 1, "sections");
    auto result = testkit::run(testkit::testProgramPath("coff_probe"), args, dir.path(),
                               {{"ASAN_OPTIONS", options}});
    EXPECT_EQ(result.status, 1) << as << ": " << result.err;
    const bool refused = result.out.find("ould not read") != std::string::npos ||
                         result.out.find("not a valid") != std::string::npos ||
                         result.out.find("not appear to be a valid") != std::string::npos;
    EXPECT_TRUE(refused) << as << ": " << result.out;
  }
}

}  // namespace
