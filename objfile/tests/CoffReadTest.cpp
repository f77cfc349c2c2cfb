// Reading images: the error texts with the real output and exit status, and the
// reader's documented quirks on images made by the independent builder.
#include <cstdio>
#include <cstring>
#include <functional>
#include <span>
#include <unistd.h>

#include "objfile/ArFile.h"
#include "objfile/CoffFile.h"
#include "objfile/UtError.h"
#include "objfile/tests/CoffTestUtil.h"

namespace {

// One read of x.o through the probe process: the exit status it must end with and the only error
// line it must print.
struct ReadCase {
  const char* what;
  const char* json;  // nullptr: no file at all
  int status;
  const char* error;  // the one error line, after "Error - "
};

// One image, one symbol and nothing else unless a case says so.
const ReadCase kReadCases[] = {
    {"open failure", nullptr, 1, "Could not open Coff file 'x.o' for reading. No such file or directory."},
    {"short file header", R"({"truncate": 10})", 1, "Coff file 'x.o' could not read file header."},
    {"bad magic", R"({"magic": 0, "symbols": [{"name": "a"}]})", 1,
     "Coff file 'x.o' does not appear to be a valid COFF file."},
    {"out-of-date magic", R"({"magic": "0x1234", "symbols": [{"name": "a"}]})", 1,
     "Coff file format for 'x.o' is out of date."},
    {"old layout still reads", R"({"old": true, "symbols": [{"name": "a"}]})", 0,
     "Coff file 'x.o' missing optional file header."},
    {"short optional header", R"({"truncate": 30})", 1,
     "Coff file 'x.o' could not read optional file header."},
    {"string table length beyond the file", R"({"symbols": [{"name": "a"}], "symptr": 1000})", 1,
     "Coff file 'x.o' could not read string table length."},
    {"string table cut short", R"({"symbols": [{"name": "a"}], "strtab_length": 1000})", 1,
     "Coff file 'x.o' could not read string table."},
    {"section header beyond the file",
     R"({"sections": [{"name": "a", "flags": 32}], "symbols": [{"name": "x"}], "nscns": 2})", 1,
     "Coff file 'x.o' could not read section header."},
    {"raw data beyond the file",
     R"({"sections": [{"name": "a", "data": "0102", "scnptr": 5000}], "symbols": [{"name": "x"}]})",
     1, "Coff file 'x.o' could not read raw data."},
    {"line numbers beyond the file",
     R"({"sections": [{"name": "a", "data": "01", "lnnoptr": 5000, "nlnno": 1}],
         "symbols": [{"name": "x"}]})",
     1, "Coff file 'x.o' could not read line numbers."},
    {"relocations beyond the file",
     R"({"sections": [{"name": "a", "data": "01", "relptr": 100, "nreloc": 2}],
         "symbols": [{"name": "x"}]})",
     1, "Coff file 'x.o' could not read relocation info."},
    // Sizes from header fields are computed in 64 bits: none of these wraps around.
    {"symbol count whose 32-bit size wraps to 4",
     R"({"symbols": [{"name": "a"}], "nsyms": "0x0CCCCCCD", "symptr": 38})", 1,
     "Coff file 'x.o' could not read string table length."},
    {"section of 4 GB", R"({"sections": [{"name": "a", "s_size": "0xFFFFFFFF", "scnptr": 1}],
                           "symbols": [{"name": "x"}]})",
     1, "Coff file 'x.o' could not read raw data."},
    {"section pointer plus size wraps",
     R"({"sections": [{"name": "a", "s_size": 32, "scnptr": "0xFFFFFFF0"}],
         "symbols": [{"name": "x"}]})",
     1, "Coff file 'x.o' could not read raw data."},
    {"uninitialised section of 4 GB",
     R"({"sections": [{"name": "a", "flags": 128, "size": "0xFFFFFFFF"}],
         "symbols": [{"name": "x"}]})",
     1, "Coff file 'x.o' could not read raw data."},
};

// Each case gets a fresh directory, so the case without a file really has none.
TEST(CoffRead, ErrorTextsAndExitStatus) {
  for (const auto& c : kReadCases) {
    testkit::TempDir dir;
    if (c.json) cofftest::build(dir, "x.o", c.json);
    auto r = cofftest::probe(dir, {"read", "x.o"});
    EXPECT_EQ(r.status, c.status) << c.what;
    // The error line and the count trailer are expected in every case, including the old layout
    // that still reads with status 0. Nothing may go to standard error.
    EXPECT_EQ(r.out, std::string("Error - ") + c.error + "\nErrors    : 1\n\n") << c.what;
    EXPECT_EQ(r.err, "") << c.what;
  }
}

// A fatal report unwinds when asked to (the fuzz targets read many inputs in
// one process): the file being read is closed on the way, the object's and
// the library's alike.
TEST(CoffRead, FatalReportClosesTheFileItUnwindsThrough) {
  testkit::TempDir dir;
  // Name offset 4000 is not in the string table, so reading this object ends in a fatal report
  // while its file is open. The library holds the same object as its one member.
  const std::string object = cofftest::build(
      dir, "x.o", R"({"sections": [{"name_offset": 4000, "data": "01"}], "symbols": [{"name": "x"}]})");
  const std::string library =
      cofftest::build(dir, "x.lib", R"({"members": [{"name": "x.o", "file": ")" + object + R"("}]})");
  // dup returns the lowest unused descriptor; closing it at once leaves that number free for the
  // next open. A descriptor leaked by the reader would make this return a higher number.
  auto lowestFree = [] {
    const int fd = ::dup(0);
    ::close(fd);
    return fd;
  };
  const int before = lowestFree();
  Error::quiet(true);  // capturing the reports would take descriptors of its own
  // With this set, a fatal report throws Error::Terminated instead of ending the process, so the
  // test survives to count descriptors.
  Error::throwOnTerminate(true);
  const std::function<void()> reads[] = {[&] { Coff::make(object); }, [&] { Archive::make(library); }};
  for (const auto& read : reads) {
    bool ended = false;
    try {
      read();
    } catch (const Error::Terminated&) {
      ended = true;
    }
    EXPECT_TRUE(ended);
    // Getting the same lowest free descriptor as before shows the reader closed its file while the
    // exception passed through it.
    EXPECT_EQ(lowestFree(), before);
  }
  // Both switches are put back in the reverse order of setting them, so later tests get the
  // default behaviour.
  Error::throwOnTerminate(false);
  Error::quiet(false);
}

// Builds one image, reads it with Coff::make while capturing what is printed, and returns the
// object. The printed text is handed back only when asked for.
std::unique_ptr<Coff> readBuilt(const std::string& json, std::string* output = nullptr) {
  testkit::TempDir dir;
  std::string path = cofftest::build(dir, "q.o", json);
  std::unique_ptr<Coff> coff;
  std::string out = cofftest::captured([&] { coff = Coff::make(path); });
  if (output) *output = out;
  return coff;
}

// An image without symbols (an executable linked with /s) has its f_symptr 0;
// its string table follows the last block that its section headers count, and
// it reads back into the bytes it was read from.
TEST(CoffRead, ImagesWithoutSymbols) {
  const struct {
    const char* what;
    const char* json;
    Coff::StrTbl strings;
    std::vector<std::string> sections;
  } cases[] = {
      {"nothing at all", R"({})", {}, {}},
      {"f_symptr at the string table", R"({"symptr": 38})", {}, {}},
      {"every block", R"({"sections": [
          {"name": "a_long_section", "flags": 32, "data": "0102030405",
           "relocs": [[0, 0, 0, 1], [2, 0, 0, 1]], "lines": [[0, 1, 0, 0, 0]]},
          {"name": "bss", "flags": 128, "size": 64},
          {"name": "another_long", "flags": 64, "data": "0607", "lines": [[0, 2, 0, 0, 0]]}],
          "strings": ["a_long_section", "src.asm", "another_long"]})",
       {{4, "a_long_section"}, {19, "src.asm"}, {27, "another_long"}},
       {"a_long_section", "bss", "another_long"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testkit::TempDir dir;
    const std::string path = cofftest::build(dir, "q.out", c.json);
    std::unique_ptr<Coff> coff;
    const std::string out = cofftest::captured([&] { coff = Coff::make(path); });
    ASSERT_TRUE(coff) << out;
    EXPECT_EQ(out, "");
    EXPECT_TRUE(coff->cSymTbl.empty());
    // Texts are packed after the 4-byte start: "a_long_section" with its zero byte takes 15 bytes
    // (4 to 19), and "src.asm" takes 8 (19 to 27).
    EXPECT_EQ(coff->cStrTbl, c.strings);
    std::vector<std::string> sections;
    for (const auto& [number, name] : coff->cScnNum) sections.push_back(name);
    EXPECT_EQ(sections, c.sections);
    // Writing the object back must give the file's exact bytes. This shows the string table was
    // found after the last block and nothing was added.
    EXPECT_EQ(cofftest::image(*coff), testkit::readFile(path));
  }
}

// The old layout counts its own record sizes when it finds the string table.
TEST(CoffRead, OldLayoutWithoutSymbols) {
  // The old layout reads but counts as one error, so the error count is taken before the read and
  // compared after it.
  int errors = Error::errors();
  std::string out;
  auto coff = readBuilt(R"({"old": true,
      "sections": [{"name": "long_old_name", "flags": 32, "data": "00112233",
                    "relocs": [[2, 1], [6, 3]], "lines": [[5, 9], [7, 3]]}],
      "strings": ["long_old_name"]})",
                        &out);
  ASSERT_TRUE(coff);
  EXPECT_EQ(out, "Error - Coff file '" + coff->cName + "' missing optional file header.\n");
  EXPECT_EQ(Error::errors(), errors + 1);
  // The long section name is resolved through the string table the old layout locates by its own
  // record sizes.
  EXPECT_EQ(coff->cScnNum, (SectionNumbers{{1, "long_old_name"}}));
  EXPECT_EQ(coff->cRelocs.at("long_old_name").size(), 2u);
  EXPECT_EQ(coff->cLineNums.at("long_old_name").size(), 2u);
}

// Each symbol's numaux decides how many following entries are auxiliary, and every entry gets a
// kind in cAuxKinds.
TEST(CoffRead, AuxiliaryWalk) {
  auto coff = readBuilt(R"({"symbols": [
      {"name": "f", "scnum": -1, "sclass": 2, "type": 64,
       "aux": [{"kind": "fcn"}, {"kind": "calls"}, {"kind": "calls"}]},
      {"name": "plain", "sclass": 2, "numaux": 1},
      {"name": "next", "sclass": 2},
      {"name": ".file", "scnum": -2, "sclass": 103, "numaux": 1}]})");
  ASSERT_TRUE(coff);
  // The plain symbol's count steps over nothing; the last symbol's aux entry
  // would lie beyond the table and is not taken.
  EXPECT_EQ(coff->cAuxKinds, (std::vector<int8_t>{0, 5, 10, 10, 0, 0, 0}));
  // f_nsyms and the table count auxiliary entries too: four symbols plus f's three auxiliary
  // entries make seven.
  EXPECT_EQ(coff->cFileHdr.f_nsyms, 7u);
  EXPECT_EQ(coff->cSymTbl.size(), 7u);
  // The cut-short final symbol is still read as a symbol named .file.
  EXPECT_EQ(Coff::getName(coff->cSymTbl[6], coff->cStrTbl), ".file");
}

// Texts are read from offset 4 as zero-terminated strings, and reading stops at the first empty
// one, so nothing after it is kept.
TEST(CoffRead, StringTableEndsAtTheFirstEmptyString) {
  auto coff = readBuilt(R"({"symbols": [{"name": "a"}], "strtab_raw": "61626300006465660000"})");
  ASSERT_TRUE(coff);
  EXPECT_EQ(coff->cStrTbl, (Coff::StrTbl{{4, "abc"}}));
  // A length of 4 leaves no bytes after the length field, and 0 is smaller still; either way the
  // table comes out empty.
  for (const char* length : {"4", "0"}) {
    auto empty = readBuilt(std::string(R"({"symbols": [{"name": "a"}], "strtab_length": )") +
                           length + "}");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->cStrTbl.empty());
  }
  // Bytes not closed by a zero byte are not taken.
  auto open = readBuilt(R"({"symbols": [{"name": "a"}], "strtab_raw": "6162630064"})");
  ASSERT_TRUE(open);
  EXPECT_EQ(open->cStrTbl, (Coff::StrTbl{{4, "abc"}}));
}

// The size-zero section gets no raw-data entry, and its nonzero relocation and line counts produce
// no entries. The bss section stores nothing in the file but is read as 100 zero bytes.
TEST(CoffRead, SectionsOfSizeZeroAndUnstoredSections) {
  auto coff = readBuilt(R"({"sections": [
      {"name": "empty", "flags": 32, "relptr": 0, "nreloc": 2, "nlnno": 3},
      {"name": "bss", "flags": 128, "size": 100}],
      "symbols": [{"name": "x"}]})");
  ASSERT_TRUE(coff);
  EXPECT_EQ(coff->cScnNum, (SectionNumbers{{1, "empty"}, {2, "bss"}}));
  EXPECT_EQ(coff->cRawData.count("empty"), 0u);
  EXPECT_TRUE(coff->cRelocs.empty());
  EXPECT_TRUE(coff->cLineNums.empty());
  ASSERT_EQ(coff->cRawData.at("bss").size(), 100u);
  EXPECT_EQ(coff->cRawData.at("bss").bytes()[99], 0);
}

// Headers, raw data and relocations are keyed by name, so two sections called twin share one key.
// The header and data of the second replace the first, while cRelocs gathers both relocations.
TEST(CoffRead, TwoSectionsOfOneName) {
  auto coff = readBuilt(R"({"sections": [
      {"name": "twin", "flags": 32, "data": "0102", "relocs": [[0, 0, 0, 1]]},
      {"name": "twin", "flags": 32, "data": "030405", "relocs": [[1, 0, 0, 2]]}],
      "symbols": [{"name": "x"}]})");
  ASSERT_TRUE(coff);
  EXPECT_EQ(coff->cScnHdr.size(), 1u);
  EXPECT_EQ(coff->cScnNum.size(), 2u);
  EXPECT_EQ(coff->cRawData.at("twin").size(), 3u);
  EXPECT_EQ(coff->cRelocs.at("twin").size(), 2u);
  // The size stays the length of what the writer writes for it.
  EXPECT_EQ(coff->size(), cofftest::image(*coff).size());
  // verify reports the mismatch: cScnNum has two numbers but cScnHdr has one header.
  std::string out = cofftest::captured([&] { EXPECT_FALSE(coff->verify()); });
  EXPECT_EQ(out, "Error - Coff file '" + coff->cName + "', cScnHdr.size() != cScnNum.size() . \n");
}

// The size found while an image is read is the one size() counts from the
// tables, which is the length the writer writes: a library steps from member
// to member by it.
TEST(CoffRead, SizeFoundAsReadIsTheWrittenLength) {
  const struct {
    const char* what;
    const char* json;
  } cases[] = {
      {"symbols alone", R"({"symbols": [{"name": "a_long_symbol", "sclass": 2}]})"},
      {"every block", R"({"sections": [
          {"name": "a_long_section", "flags": 32, "data": "0102030405",
           "relocs": [[0, 0, 0, 1], [2, 0, 0, 1]], "lines": [[0, 1, 0, 0, 0]]},
          {"name": "bss", "flags": 128, "size": 64},
          {"name": "another_long", "flags": 64, "data": "0607", "lines": [[0, 2, 0, 0, 0]]}],
          "symbols": [{"name": "x", "scnum": 1, "sclass": 2}],
          "strings": ["a_long_section", "src.asm", "another_long"]})"},
      {"no symbols", R"({"sections": [{"name": "c", "flags": 32, "data": "aabb"}]})"},
      {"empty and unstored sections", R"({"sections": [
          {"name": "empty", "flags": 32, "relptr": 0, "nreloc": 2, "nlnno": 3},
          {"name": "bss", "flags": 128, "size": 100}],
          "symbols": [{"name": "x"}]})"},
      {"two sections of one name", R"({"sections": [
          {"name": "twin", "flags": 32, "data": "0102", "relocs": [[0, 0, 0, 1]]},
          {"name": "twin", "flags": 32, "data": "030405", "relocs": [[1, 0, 0, 2]]}],
          "symbols": [{"name": "x"}]})"},
      {"old layout", R"({"old": true,
          "sections": [{"name": ".text", "flags": 32, "data": "00112233445566778899",
                        "relocs": [[2, 1], [6, 3]], "lines": [[5, 9], [7, 0], [16, 3]]},
                       {"name": ".nolines", "flags": 32, "data": "00", "lines": [[7, 0]]}],
          "symbols": [{"name": ".file", "scnum": -2, "sclass": 103,
                       "aux": [{"kind": "file", "inline": "longname_source.asm"}]}],
          "strings": ["seventeen_chars_x"]})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testkit::TempDir dir;
    const std::string bytes = testkit::readFile(cofftest::build(dir, "q.o", c.json));
    const std::span<const uint8_t> file(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    std::unique_ptr<Coff> coff;
    uint32_t size = 0;
    // The last argument receives the length the reader consumed for this image.
    cofftest::captured([&] { coff = Coff::make(file, 0, "q.o", size); });
    ASSERT_TRUE(coff);
    // It must equal both size() and the written image's length, or a library would step into the
    // middle of the next member.
    EXPECT_EQ(size, coff->size());
    EXPECT_EQ(size, cofftest::image(*coff).size());
  }
}

// The old layout's .file auxiliary entries hold their names inline. Conversion appends each name
// to the string table and stores its offset there instead.
TEST(CoffRead, OldLayoutIsConverted) {
  int errors = Error::errors();
  std::string out;
  auto coff = readBuilt(R"({"old": true,
      "sections": [{"name": ".text", "flags": 32, "data": "00112233445566778899",
                    "relocs": [[2, 1], [6, 3]],
                    "lines": [[5, 9], [7, 0], [16, 3], [18, 4]]}],
      "symbols": [
        {"name": ".file", "scnum": -2, "sclass": 103, "aux": [{"kind": "file", "inline": "a.asm"}]},
        {"name": ".file", "scnum": -2, "sclass": 103,
         "aux": [{"kind": "file", "inline": "b.asm"}]},
        {"name": ".file", "scnum": -2, "sclass": 103,
         "aux": [{"kind": "file", "inline": "longname_source.asm"}]}],
      "strings": ["seventeen_chars_x"]})",
                        &out);
  ASSERT_TRUE(coff);
  EXPECT_EQ(out, "Error - Coff file '" + coff->cName + "' missing optional file header.\n");
  EXPECT_EQ(Error::errors(), errors + 1);
  // The offsets follow from the lengths: 4 + 17 + 1 = 22 for "a.asm", 22 + 5 + 1 = 28 for "b.asm",
  // and 28 + 6 = 34 for the long name.
  EXPECT_EQ(coff->cStrTbl, (Coff::StrTbl{{4, "seventeen_chars_x"},
                                         {22, "a.asm"},
                                         {28, "b.asm"},
                                         {34, "longname_source.asm"}}));
  // Each .file symbol is followed by its auxiliary entry, so entries 1, 3 and 5 belong to the
  // first, second and third.
  aux_file a = auxAs<aux_file>(coff->cSymTbl[1]);
  EXPECT_EQ(a.x_offset, 22u);
  EXPECT_EQ(a.x_incline, 0u);
  EXPECT_EQ(auxAs<aux_file>(coff->cSymTbl[3]).x_offset, 28u);
  // A long inline name leaves no character behind in x_flags or later bytes.
  uint8_t raw[SYMESZ];
  encode(coff->cSymTbl[5], raw);
  const uint8_t zeros[12] = {};
  // Bytes 8 to 19 of the encoded entry must all be zero once the name has moved to the string
  // table.
  EXPECT_EQ(0, std::memcmp(raw + 8, zeros, 12));
  EXPECT_EQ(Coff::getName(auxAs<aux_file>(coff->cSymTbl[5]), coff->cStrTbl),
            "longname_source.asm");

  const auto& lines = coff->cLineNums.at(".text");
  ASSERT_EQ(lines.size(), 3u);
  auto l = lines.begin();
  EXPECT_EQ(l->l_fcnndx, 0u);  // before any function start
  EXPECT_EQ(l->l_paddr, 5u);
  EXPECT_EQ(l->l_lnno, 9);
  ++l;
  EXPECT_EQ(l->l_fcnndx, 7u);
  EXPECT_EQ(l->l_flags, 1);
  EXPECT_EQ(l->l_srcndx, 0u);
  EXPECT_EQ(l->l_paddr, 16u);
  EXPECT_EQ((++l)->l_lnno, 4);
  // Old relocation entries, given as address and symbol, get type RELOCT_LOW and offset 0; the
  // last keeps address 6 and symbol 3.
  const auto& relocs = coff->cRelocs.at(".text");
  ASSERT_EQ(relocs.size(), 2u);
  for (const reloc& r : relocs) {
    EXPECT_EQ(r.r_type, RELOCT_LOW);
    EXPECT_EQ(r.r_offset, 0);
  }
  EXPECT_EQ(relocs.back().r_vaddr, 6u);
  EXPECT_EQ(relocs.back().r_symndx, 3u);
}

TEST(CoffRead, ImageAtAnOffsetOfAStream) {
  testkit::TempDir dir;
  std::string path = cofftest::build(
      dir, "m.o", R"({"sections": [{"name": "c", "flags": 32, "data": "aabb"}],
                      "symbols": [{"name": "main", "scnum": 1, "sclass": 2}]})");
  std::string bytes = std::string(1000, 'x') + testkit::readFile(path);
  testkit::writeFile(dir.file("padded"), bytes);
  std::FILE* f = std::fopen(dir.file("padded").c_str(), "rb");
  ASSERT_TRUE(f);
  // The image starts 1000 bytes into the stream and is read under the name given here, not the
  // file's name.
  auto coff = Coff::make(f, 1000, "member.o");
  std::fclose(f);
  ASSERT_TRUE(coff);
  EXPECT_EQ(coff->cName, "member.o");
  EXPECT_EQ(coff->cRawData.at("c").bytes()[1], 0xBB);
  EXPECT_EQ(Coff::getName(coff->cSymTbl[0], coff->cStrTbl), "main");
}

// A symbol table larger than a piece, read from the file as it is passed over
// and from the file held whole: the same entries and kinds, with runs of
// auxiliary entries lying across every border between pieces, and a last
// symbol whose auxiliary entry the table cuts short.
TEST(CoffRead, LargeSymbolTableReadFromTheFileAndHeldWhole) {
  // Each function symbol has one fcn entry and i % 5 calls entries, so runs of one to five
  // auxiliary entries fall on piece borders. kinds records what the reader must report.
  std::string symbols;
  std::vector<int8_t> kinds;
  for (int i = 0; i < 4000; ++i) {
    symbols += R"({"name": "f)" + std::to_string(i) +
               R"(", "scnum": -1, "sclass": 2, "type": 64, "aux": [{"kind": "fcn"})";
    kinds.push_back(AUX_NONE);
    kinds.push_back(AUX_FCN);
    for (int k = 0; k < i % 5; ++k) {
      symbols += R"(, {"kind": "calls"})";
      kinds.push_back(AUX_FCN_CALLS);
    }
    symbols += "]}, ";
  }
  // numaux 1 on the final symbol points past the end of the table, so no auxiliary entry is taken
  // and kinds ends with AUX_NONE.
  symbols += R"({"name": ".file", "scnum": -2, "sclass": 103, "numaux": 1})";
  kinds.push_back(AUX_NONE);
  testkit::TempDir dir;
  const std::string path = cofftest::build(dir, "big.o", R"({"symbols": [)" + symbols + "]}");
  auto fromFile = Coff::make(path);
  const std::string bytes = testkit::readFile(path);
  // The same bytes, held in memory, go through the other reading path.
  auto held = Coff::make(std::vector<uint8_t>(bytes.begin(), bytes.end()), 0, path);
  ASSERT_TRUE(fromFile);
  ASSERT_TRUE(held);
  // Guards the test's premise that the symbol table is larger than a piece.
  EXPECT_GT(SYMESZ * kinds.size(), 2u * 64 * 1024);
  EXPECT_EQ(fromFile->cAuxKinds, kinds);
  EXPECT_EQ(held->cAuxKinds, kinds);
  // Both reading paths must yield objects that write identical images.
  EXPECT_EQ(cofftest::image(*fromFile), cofftest::image(*held));
  EXPECT_EQ(Coff::getName(fromFile->cSymTbl[kinds.size() - 1], fromFile->cStrTbl), ".file");
}

}  // namespace
