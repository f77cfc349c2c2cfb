// Layout and writing: block order, pointers and counts (checked with the
// independent reader), the function line pointers, byte-exact round trips and
// failures of the output file.
#include <cstring>

#include "objfile/CoffFile.h"
#include "objfile/tests/CoffTestUtil.h"
#include "platform/ByteOrder.h"

using cofftest::symbol;

namespace {

// Registers a section under both its number and its name: the number table points to the name, and
// the header, raw data, relocations and line entries are all keyed by the name. Data byte i is
// number*16+i cut to a byte, so section 2 starts 0x20, 0x21. Relocation i gets address i and line
// entry i gets line i+1. A size of 0 adds no raw-data entry.
void addSection(Coff& c, int32_t number, const std::string& name, uint32_t flags,
                uint32_t size, size_t relocs, size_t lines) {
  c.cScnNum[number] = name;
  scnhdr h{};
  // A name of 8 bytes or more fills the field with no terminator, and a longer one is cut.
  std::memcpy(h._s_name, name.data(), std::min<size_t>(8, name.size()));
  h.s_flags = flags;
  c.cScnHdr[name] = h;
  if (size) {
    Data d(size);
    for (uint32_t i = 0; i < size; ++i) d.bytes()[i] = static_cast<uint8_t>(number * 16 + i);
    c.cRawData[name] = d;
  }
  for (size_t i = 0; i < relocs; ++i)
    c.cRelocs[name].push_back(reloc{static_cast<uint32_t>(i), 0, 0, RELOCT_LOW});
  for (size_t i = 0; i < lines; ++i)
    c.cLineNums[name].push_back(coff_lineno{0, static_cast<uint16_t>(i + 1), 0, 0, 0});
}

// Entry and aux kind are pushed together so that slot i of cAuxKinds always describes slot i of
// cSymTbl.
void addSymbol(Coff& c, const syment& s, int kind = AUX_NONE) {
  c.cSymTbl.push_back(s);
  c.cAuxKinds.push_back(kind);
}

// Lays out, fixes the time stamp and writes `c`; returns the dump of the file.
std::string layOutAndDump(Coff& c, const testkit::TempDir& dir, const std::string& name) {
  c.cFileHdr.f_opthdr = OPTHSZ;  // the layout keeps what its caller set here
  // preWrite computes every pointer and count. The time stamp is set after it because preWrite may
  // restamp it, and a fixed value keeps the dump the same on every run.
  c.preWrite();
  c.cFileHdr.f_timdat = 1700000000;
  c.cName = dir.file(name);
  EXPECT_TRUE(c.write());
  EXPECT_EQ(testkit::readFile(c.cName).size(), c.size());
  return cofftest::dump(c.cName);
}

TEST(CoffWrite, EmptyObject) {
  Coff c;
  // An empty object is the file and optional headers, 38 bytes, plus the 4-byte string table
  // length word.
  EXPECT_EQ(c.size(), 42u);
  c.preWrite();
  EXPECT_EQ(c.cFileHdr.f_nscns, 0);
  EXPECT_EQ(c.cFileHdr.f_nsyms, 0u);
  EXPECT_EQ(c.cFileHdr.f_symptr, 0u);
  EXPECT_EQ(c.cFileHdr.f_magic, F_MAGIC);
  std::string bytes = cofftest::image(c);
  ASSERT_EQ(bytes.size(), 42u);
  // The string table's length word counts only itself: 4, little-endian.
  EXPECT_EQ(bytes.substr(38), std::string("\4\0\0\0", 4));
  testkit::TempDir dir;
  std::string json = layOutAndDump(c, dir, "empty.o");
  for (const char* field : {"\"f_nscns\": 0,", "\"f_nsyms\": 0,", "\"f_symptr\": 0,",
                            "\"f_magic\": 4672,", "\"file_length\": 42,", "\"strtab_length\": 4,",
                            "\"sections\": [],", "\"symbols\": []"})
    EXPECT_NE(json.find(field), std::string::npos) << field;
}

TEST(CoffWrite, TwoSectionExample) {
  Coff c;
  addSection(c, 1, ".code", STYP_TEXT, 10, 2, 1);
  addSection(c, 2, ".idata", STYP_DATA, 6, 1, 0);
  addSymbol(c, symbol("main", 1, C_EXT));
  c.preWrite();
  const scnhdr& a = c.cScnHdr[".code"];
  const scnhdr& b = c.cScnHdr[".idata"];
  // Headers end at 38 + 2*40 = 118. .code's 10 bytes end at 128 and .idata's 6 at 134. Then come
  // 12-byte relocations, 134 + 2*12 = 158 and 158 + 12 = 170. The single 16-byte line entry ends
  // at 186, where the symbol table starts.
  EXPECT_EQ(a.s_scnptr, 118u);
  EXPECT_EQ(b.s_scnptr, 128u);
  EXPECT_EQ(a.s_relptr, 134u);
  EXPECT_EQ(b.s_relptr, 158u);
  EXPECT_EQ(a.s_lnnoptr, 170u);
  // With no line entries the pointer stays 0 instead of pointing past the block.
  EXPECT_EQ(b.s_lnnoptr, 0u);
  EXPECT_EQ(a.s_nreloc, 2);
  EXPECT_EQ(b.s_nlnno, 0);
  EXPECT_EQ(c.cFileHdr.f_symptr, 186u);
  // One 20-byte symbol, whose name fits inline, plus the 4-byte string table length.
  EXPECT_EQ(c.size(), 186u + 20 + 4);
}

TEST(CoffWrite, BlockOrderSeenByTheIndependentReader) {
  testkit::TempDir dir;
  // Numbers 1, 2, 3 whose names sort 3, 1, 2; an uninitialised section and an
  // empty one between sections with contents; strings "abc" and "de".
  Coff c;
  addSection(c, 1, "b_code", STYP_TEXT, 3, 1, 2);
  addSection(c, 2, "c_bss", STYP_BSS, 256, 0, 0);
  addSection(c, 3, "a_empty", STYP_DATA, 0, 0, 0);
  addSection(c, 4, "d_data", STYP_DATA, 5, 2, 1);
  addSymbol(c, symbol("x", 1, C_EXT));
  c.cStrTbl = {{4, "abc"}, {8, "de"}};
  // Comparing with the stored dump fixes the order of data, relocation and line blocks across
  // these mixed sections.
  testkit::writeFile(dir.file("got.json"), layOutAndDump(c, dir, "blocks.o"));
  EXPECT_TRUE(testkit::sameAsExpected(dir.file("got.json"), "objfile/tests/data/blocks.json"));
}

// Two numbers of one name, names out of number order and tables that lack some
// names: each number finds its name's entries, and the size is what is written.
TEST(CoffWrite, SectionsOfOneNameAndMissingEntriesAreLaidOutByNumber) {
  Coff c;
  addSection(c, 1, "zz", STYP_TEXT, 4, 1, 1);
  addSection(c, 2, "aa", STYP_DATA, 0, 0, 0);
  addSection(c, 3, "mm", STYP_DATA, 2, 2, 0);
  c.cScnNum[4] = "zz";
  c.cScnNum[5] = "bb";  // no header: one is made
  addSymbol(c, symbol("x", 1, C_EXT));
  c.preWrite();
  // The duplicate zz shares one header, and bb gets a new one.
  EXPECT_EQ(c.cScnHdr.size(), 4u);
  // Five headers are written, one per number, though only four names exist.
  const uint64_t headers = FILHSZ + OPTHSZ + 5 * SCNHSZ;
  EXPECT_EQ(c.cScnHdr["zz"].s_scnptr, headers + 6);  // the second zz wins
  // Data follows number order: zz 4 bytes, aa none, mm 2 bytes at +4, then zz again at +6, which
  // replaces zz's first pointer.
  EXPECT_EQ(c.cScnHdr["mm"].s_scnptr, headers + 4);
  EXPECT_EQ(c.cScnHdr["aa"].s_scnptr, 0u);
  EXPECT_EQ(c.cScnHdr["bb"].s_nreloc, 0);
  // zz's tables count once per number that names it: 4+2+4 data bytes, 1+2+1 relocations, 1+1 line
  // entries.
  const uint64_t raw = 4 + 2 + 4, relocs = (1 + 2 + 1) * RELSZ, lines = 2 * LINESZ;
  EXPECT_EQ(c.size(), headers + raw + relocs + lines + SYMESZ + 4);
  EXPECT_EQ(cofftest::image(c).size(), c.size());
}

TEST(CoffWrite, FunctionLinePointerTakesTheLastMatch) {
  Coff c;
  addSection(c, 1, ".code", STYP_TEXT, 8, 0, 0);
  addSymbol(c, symbol(".file", -2, C_FILE, 0, 1));
  addSymbol(c, auxEntry(aux_file{}), AUX_FILE);
  addSymbol(c, symbol(".code", 1, C_STAT, 0, 1));
  addSymbol(c, auxEntry(aux_scn{}), AUX_SCN);
  addSymbol(c, symbol("other", 1, C_EXT));
  addSymbol(c, symbol("fn", 1, C_EXT, 0x40, 2));  // index 5
  addSymbol(c, auxEntry(aux_fcn{}), AUX_FCN);
  addSymbol(c, auxEntry(aux_fcn_calls{}), AUX_FCN_CALLS);
  addSymbol(c, symbol("g", 1, C_EXT, 0x40, 1));   // index 8
  addSymbol(c, auxEntry(aux_fcn{}), AUX_FCN);
  auto& lines = c.cLineNums[".code"];
  // Each entry's last field is a function's symbol index. For fn (5), entries 1 and 3 have the
  // fourth field set, and the last one gives 3*16 = 48. For g (8), entry 4 has that field 0, so
  // entry 2 gives 32.
  lines = {{0, 1, 0, 0, 5}, {0, 2, 0, 1, 5}, {0, 3, 0, 1, 8}, {0, 4, 0, 1, 5}, {0, 5, 0, 0, 8}};
  c.preWrite();
  uint32_t base = c.cScnHdr[".code"].s_lnnoptr;
  EXPECT_EQ(auxAs<aux_fcn>(c.cSymTbl[6]).x_lnnoptr, base + 48);
  EXPECT_EQ(auxAs<aux_fcn>(c.cSymTbl[9]).x_lnnoptr, base + 32);
}

TEST(CoffWrite, FunctionLinePointerAfterAFunctionWithCalls) {
  // The call entry's spare bytes read, as a symbol, like a function with one aux
  // entry: the walk passes over every aux entry of "fn", so "g" keeps its fix-up.
  aux_fcn_calls call{0x12, 0, {}};
  call._unused[4] = 1;     // n_scnum
  call._unused[6] = 0x40;  // n_type: a function
  call._unused[11] = 1;    // n_numaux
  Coff c;
  addSection(c, 1, ".code", STYP_TEXT, 8, 0, 0);
  addSymbol(c, symbol("fn", 1, C_EXT, 0x40, 2));
  addSymbol(c, auxEntry(aux_fcn{}), AUX_FCN);
  addSymbol(c, auxEntry(call), AUX_FCN_CALLS);
  addSymbol(c, symbol("g", 1, C_EXT, 0x40, 1));  // index 3
  addSymbol(c, auxEntry(aux_fcn{}), AUX_FCN);
  c.cLineNums[".code"] = {{0, 1, 0, 1, 0}, {0, 2, 0, 1, 3}};
  c.preWrite();
  uint32_t base = c.cScnHdr[".code"].s_lnnoptr;
  // fn's index 0 matches entry 0, and g's index 3 matches entry 1, one entry further.
  EXPECT_EQ(auxAs<aux_fcn>(c.cSymTbl[1]).x_lnnoptr, base);
  EXPECT_EQ(auxAs<aux_fcn>(c.cSymTbl[4]).x_lnnoptr, base + LINESZ);
  EXPECT_EQ(auxAs<aux_fcn_calls>(c.cSymTbl[2]).x_calleendx, 0x12u);
}

TEST(CoffWrite, FunctionWithoutItsAuxEntryOrSection) {
  Coff c;
  addSection(c, 1, ".code", STYP_TEXT, 2, 0, 1);
  c.cLineNums[".code"].front() = coff_lineno{0, 1, 0, 1, 1};
  // A function in no section, then one whose aux entry was dropped at the end.
  addSymbol(c, symbol("undef", 7, C_EXT, 0x40, 1));
  addSymbol(c, auxEntry(aux_fcn{1, 2, 3, 4, 5, {}}), AUX_FCN);
  addSymbol(c, symbol("cut", 1, C_EXT, 0x40, 1));
  Coff before(c);
  c.preWrite();
  // cut's missing aux entry is not appended, and the section tables gain nothing for undef's
  // number 7.
  EXPECT_EQ(c.cSymTbl.size(), 3u);
  EXPECT_EQ(c.cScnNum, before.cScnNum);
  EXPECT_EQ(c.cScnHdr.size(), 1u);
  EXPECT_EQ(c.cLineNums.size(), 1u);
  // undef lies in no known section, so its aux entry keeps the 3 it was built with.
  EXPECT_EQ(auxAs<aux_fcn>(c.cSymTbl[1]).x_lnnoptr, 3u);
}

// Every record kind, laid out the way the writer lays out: it reads back field
// by field and is written back byte for byte.
const char* kFullExample = R"({
  "timdat": 1234, "flags": 2,
  "opt": {"magic": 22136, "vstamp": 50100, "proc_type": "0x2044", "rom_width_bits": 14,
          "ram_width_bits": 8},
  "sections": [
    {"name": ".data", "paddr": 32, "flags": 64, "data": "0102",
     "relocs": [[1, 4, -3, 4]], "lines": [[0, 7, 32, 1, 4]]},
    {"name": "udata_section", "flags": 128, "size": 8},
    {"name": ".code", "paddr": "0x100", "flags": 32, "data": "0a28ff3f0d"}],
  "symbols": [
    {"name": ".file", "scnum": -2, "sclass": 103, "aux": [{"kind": "file", "name": "prog.asm",
                                                           "x_incline": 3, "x_flags": 1}]},
    {"name": ".data", "scnum": 1, "sclass": 3,
     "aux": [{"kind": "scn", "x_scnlen": 2, "x_nreloc": 1, "x_nlinno": 1}]},
    {"name": "function_name", "scnum": 1, "sclass": 2, "type": 64,
     "aux": [{"kind": "fcn", "x_lnnoptr": 177, "x_endndx": 9, "x_actscnum": 2},
             {"kind": "calls", "x_calleendx": 4294967295, "x_is_interrupt": 1}]},
    {"name": "tag", "sclass": 10, "aux": [{"kind": "tag", "x_size": 4, "x_endndx": 9}]},
    {"name": "ext", "value": 16, "scnum": 0, "sclass": 2}]})";

TEST(CoffWrite, RoundTripIsByteExact) {
  testkit::TempDir dir;
  // build lays the file out as the writer would, so reading it back and writing it again must give
  // identical bytes.
  std::string in = cofftest::build(dir, "full.o", kFullExample);
  auto c = Coff::make(in);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->cFileHdr.f_timdat, 1234u);
  EXPECT_EQ(c->cOptHdr.proc_type, 0x2044u);
  EXPECT_EQ(c->cOptHdr.vstamp, 50100u);
  EXPECT_EQ(c->cScnNum, (SectionNumbers{{1, ".data"}, {2, "udata_section"},
                                                        {3, ".code"}}));
  EXPECT_EQ(c->cScnHdr[".code"].s_paddr, 0x100u);
  EXPECT_EQ(c->cRawData["udata_section"].size(), 8u);
  EXPECT_EQ(c->cRawData[".code"].bytes()[4], 0x0D);
  EXPECT_EQ(c->cRelocs[".data"].front().r_offset, -3);
  EXPECT_EQ(c->cLineNums[".data"].front().l_fcnndx, 4u);
  // One kind per slot: 0 at each primary symbol, an aux kind at each aux slot. function_name has
  // two aux slots.
  EXPECT_EQ(c->cAuxKinds, (std::vector<int8_t>{0, 1, 0, 2, 0, 5, 10, 0, 3, 0}));
  EXPECT_EQ(Coff::getName(c->cSymTbl[4], c->cStrTbl), "function_name");
  aux_file f = auxAs<aux_file>(c->cSymTbl[1]);
  EXPECT_EQ(Coff::getName(f, c->cStrTbl), "prog.asm");
  EXPECT_EQ(f.x_incline, 3u);
  EXPECT_EQ(auxAs<aux_fcn>(c->cSymTbl[5]).x_actscnum, 2);
  EXPECT_EQ(auxAs<aux_fcn_calls>(c->cSymTbl[6]).x_calleendx, 0xFFFFFFFFu);
  EXPECT_EQ(auxAs<aux_tag>(c->cSymTbl[8]).x_size, 4);
  EXPECT_TRUE(c->verify());

  std::string original = testkit::readFile(in);
  // Without preWrite the image uses the pointers as read and equals the input.
  EXPECT_EQ(cofftest::image(*c), original);
  EXPECT_EQ(c->size(), original.size());
  c->cName = dir.file("copy.o");
  ASSERT_TRUE(c->write());
  EXPECT_EQ(testkit::readFile(c->cName), original);

  c->preWrite();
  std::string laidOut = cofftest::image(*c);
  ASSERT_EQ(laidOut.size(), original.size());
  for (size_t i = 0; i < original.size(); ++i) {
    // Bytes 4 to 7 are the file header's time stamp, which preWrite may restamp. Every other byte
    // must match after the layout is recomputed.
    if (i < 4 || i > 7) {
      EXPECT_EQ(laidOut[i], original[i]) << "byte " << i;
    }
  }
}

TEST(CoffWrite, StreamFormWritesAtTheOffset) {
  testkit::TempDir dir;
  auto c = Coff::make(cofftest::build(dir, "full.o", kFullExample));
  ASSERT_TRUE(c);
  std::FILE* f = std::fopen(dir.file("at288").c_str(), "wb");
  ASSERT_TRUE(f);
  // The image begins at offset 288 of the stream, so only the bytes from there on are compared.
  ASSERT_TRUE(c->write(f, 288));
  std::fclose(f);
  std::string bytes = testkit::readFile(dir.file("at288"));
  EXPECT_EQ(bytes.substr(288), testkit::readFile(dir.file("full.o")));
}

TEST(CoffWrite, OutputFailures) {
  testkit::TempDir dir;
  // Data is hex, so big.o holds 6000 bytes and small.o 1200, both over the limit below. Only big.o
  // fails with the raw-data message.
  cofftest::build(dir, "big.o", R"({"sections": [{"name": "c", "flags": 32, "data": ")" +
                                    std::string(12000, 'a') + R"("}], "symbols": [{"name": "x"}]})");
  cofftest::build(dir, "small.o", R"({"sections": [{"name": "c", "flags": 32, "data": ")" +
                                      std::string(2400, 'a') + R"("}], "symbols": [{"name": "x"}]})");
  testkit::writeFile(dir.file("out.o"), "old contents");
  struct Case {
    const char* input;
    std::string out;
  } cases[] = {
      {"big.o", "Error - Coff file 'out.o' could not write raw data. File too large.\nErrors    : 1\n\n"},
      {"small.o", "Error - Could not write Coff file 'out.o': File too large.\nErrors    : 1\n\n"},
  };
  for (const auto& c : cases) {
    // Files may grow to 1 KB only, and the signal for a larger one is ignored.
    auto r = testkit::run("/bin/sh",
                          {"-c", "trap '' XFSZ; ulimit -f 2; exec \"$0\" \"$@\"",
                           testkit::testProgramPath("coff_probe"), "copy", c.input, "out.o"},
                          dir.path());
    // A failed write ends with status 1 and leaves the existing out.o untouched.
    EXPECT_EQ(r.status, 1) << c.input;
    EXPECT_EQ(r.out, c.out) << c.input;
    EXPECT_EQ(testkit::readFile(dir.file("out.o")), "old contents");
  }
  // A missing directory fails at open, and the message carries the system's reason.
  auto r = cofftest::probe(dir, {"copy", "small.o", "no/such/dir/out.o"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out,
            "Error - Could not open Coff file 'no/such/dir/out.o' for writing. No such file or directory.\nErrors    : 1\n\n");
}

}  // namespace
