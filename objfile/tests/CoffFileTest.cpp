// Coff in memory: names, section attributes, copies and the dump.
#include <cstring>
#include <sstream>

#include "objfile/CoffFile.h"
#include "objfile/tests/CoffTestUtil.h"

using cofftest::symbol;

namespace {

// Names of up to eight characters are stored in the header's own name field. Longer names are
// stored by offset into the string table. The test checks both directions for section headers and
// symbols, and lookup alone for file auxiliary entries.
TEST(CoffFile, InlineAndStringTableNames) {
  // Offset 4 holds a name too long for the field. Offsets 22 and 33 hold the same text, which lets
  // the test see which duplicate setName picks.
  Coff::StrTbl table{{4, "long_section_name"}, {22, "dup_name_x"}, {33, "dup_name_x"}};
  scnhdr h{};
  std::memcpy(h._s_name, "abcd", 4);
  EXPECT_EQ(Coff::getName(h, table), "abcd");
  // Exactly eight characters fill the field with no terminating zero byte, yet getName still
  // returns just those eight.
  std::memcpy(h._s_name, "abcdefgh", 8);
  EXPECT_EQ(Coff::getName(h, table), "abcdefgh");

  Coff::setName(h, table, "_stksize");
  EXPECT_EQ(0, std::memcmp(h._s_name, "_stksize", 8));
  Coff::setName(h, table, "_stack");
  // A shorter name is padded with zero bytes to the end of the field, so nothing of the previous
  // eight-character name remains.
  EXPECT_EQ(0, std::memcmp(h._s_name, "_stack\0\0", 8));
  // Ten characters do not fit inline, so setName looks the text up in the table and adds nothing.
  // Of the two equal entries it takes the one at the lower offset.
  Coff::setName(h, table, "dup_name_x");
  EXPECT_TRUE(Coff::needsString(h));
  EXPECT_EQ(h._s_offset, 22u);  // the first equal string
  EXPECT_EQ(Coff::getName(h, table), "dup_name_x");

  syment s{};
  Coff::setName(s, table, "long_section_name");
  EXPECT_EQ(s._n_offset, 4u);
  EXPECT_EQ(Coff::getName(s, table), "long_section_name");
  // An empty name is expected to be marked as needing the string table and to get offset 0.
  Coff::setName(s, table, "");
  EXPECT_TRUE(Coff::needsString(s));
  EXPECT_EQ(s._n_offset, 0u);

  // A file auxiliary entry names its source only by offset, here 22, and getName resolves it
  // through the same table.
  aux_file f{22, 0, 0, {}};
  EXPECT_EQ(Coff::getName(f, table), "dup_name_x");
}

// The string table keeps offset order however its entries come, keeps the
// first of two at one offset unless set replaces it, and a view of a text
// stays valid while thousands more are entered (the linker keys its offsets
// by such views) and after a copy is changed.
TEST(CoffFile, StringTableEntriesAndViews) {
  // The entries are given out of offset order and offset 30 appears twice. The first text given
  // for 30 is the one kept.
  Coff::StrTbl table{{30, "late"}, {4, "early"}, {30, "second at 30"}, {12, ""}};
  using Entry = std::pair<int32_t, std::string>;
  auto entries = [](const Coff::StrTbl& t) { return std::vector<Entry>(t.begin(), t.end()); };
  EXPECT_EQ(entries(table), (std::vector<Entry>{{4, "early"}, {12, ""}, {30, "late"}}));
  EXPECT_NE(table.find(12)->second.data(), nullptr);  // an empty text is found, not missing
  EXPECT_EQ(table.find(13), table.end());
  // append adds only offsets not yet present and leaves an existing one alone. set overwrites the
  // text at an offset that is already there.
  table.append(20, "between");
  table.append(30, "ignored");
  table.set(4, "replaced");
  EXPECT_EQ(entries(table),
            (std::vector<Entry>{{4, "replaced"}, {12, ""}, {20, "between"}, {30, "late"}}));

  // This view is taken before 20000 more entries are appended. It must still point at the same
  // characters afterwards, so growth must never move a stored text.
  const std::string_view kept = table.find(20)->second;
  // The offsets run 40, 48, … up to 40 + 8 * 19999 = 160032. Each holds "t" followed by its
  // offset, which gives "t160032" for the last.
  for (int32_t offset = 40; offset < 40 + 20000 * 8; offset += 8)
    table.append(offset, "t" + std::to_string(offset));
  EXPECT_EQ(kept, "between");
  EXPECT_EQ(kept.data(), table.find(20)->second.data());
  // Four earlier entries plus 20000 new ones.
  EXPECT_EQ(table.size(), 4u + 20000);
  EXPECT_EQ(table.find(40 + 8 * 19999)->second, "t160032");

  // The copy must own its texts. Changing it leaves both the original and the view taken earlier
  // untouched, and == compares the entries.
  Coff::StrTbl copy = table;
  EXPECT_TRUE(copy == table);
  copy.set(20, "changed in the copy");
  copy.append(8, "added to the copy");
  EXPECT_EQ(kept, "between");
  EXPECT_EQ(table.find(20)->second, "between");
  EXPECT_EQ(table.find(8), table.end());
  EXPECT_EQ(copy.find(20)->second, "changed in the copy");
  EXPECT_EQ(copy.find(8)->second, "added to the copy");
  // The copy differs by the entry added at offset 8.
  EXPECT_EQ(copy.size(), table.size() + 1);
  EXPECT_FALSE(copy == table);
}

// getScnType and isAbs read s_flags. setScnFlags replaces the whole field rather than adding to
// it, so starting from all ones still yields the exact values below.
TEST(CoffFile, SectionTypesAndFlags) {
  scnhdr h{};
  h.s_flags = 0x60;
  EXPECT_EQ(Coff::getScnType(h), Coff::code);
  h.s_flags = STYP_ABS;
  EXPECT_EQ(Coff::getScnType(h), Coff::unknown);
  EXPECT_TRUE(Coff::isAbs(h));
  h.s_flags = 0xFFFFFFFF;
  // The three booleans each add bits beside those the type gives. The expected value is the whole
  // field after the call.
  Coff::setScnFlags(h, Coff::udata, true, true, false);
  EXPECT_EQ(h.s_flags, 0x3080u);
  Coff::setScnFlags(h, Coff::actrec, false, false, false);
  EXPECT_EQ(h.s_flags, 0x10000u);
  // With type unknown and only the last boolean set, one bit remains. isAccess reports it, while
  // isOverlay and isShared do not.
  Coff::setScnFlags(h, Coff::unknown, false, false, true);
  EXPECT_EQ(h.s_flags, 0x8000u);
  EXPECT_TRUE(Coff::isAccess(h));
  EXPECT_FALSE(Coff::isOverlay(h) || Coff::isShared(h));
}

TEST(CoffFile, ExternalDefinitionsAndReferences) {
  // A C_EXT symbol with a positive section number is a definition, and section 0 makes it a
  // reference. Section -1 is neither, and C_STAT with section 1 is not a definition.
  EXPECT_TRUE(Coff::isExtDefinition(symbol("x", 3, C_EXT)));
  EXPECT_FALSE(Coff::isExtReference(symbol("x", 3, C_EXT)));
  EXPECT_TRUE(Coff::isExtReference(symbol("x", 0, C_EXT)));
  EXPECT_FALSE(Coff::isExtDefinition(symbol("x", -1, C_EXT)));
  EXPECT_FALSE(Coff::isExtReference(symbol("x", -1, C_EXT)));
  EXPECT_FALSE(Coff::isExtDefinition(symbol("x", 1, C_STAT)));
}

// The copy constructor must duplicate raw data, symbols and strings, so writing through b leaves a
// unchanged.
TEST(CoffFile, CopiesShareNothing) {
  Coff a;
  a.cName = "a.o";
  a.cScnNum[1] = ".code";
  a.cScnHdr[".code"] = scnhdr{};
  a.cRawData[".code"] = Data(4);
  a.cSymTbl.push_back(symbol("x", 1, C_EXT));
  a.cAuxKinds.push_back(0);
  a.cStrTbl.set(4, "text");
  Coff b(a);
  b.cRawData[".code"].bytes()[0] = 9;
  b.cSymTbl[0].n_value = 5;
  b.cStrTbl.set(4, "changed");
  EXPECT_EQ(a.cRawData[".code"].bytes()[0], 0);
  EXPECT_EQ(a.cSymTbl[0].n_value, 0u);
  EXPECT_EQ(a.cStrTbl.find(4)->second, "text");
  // Assigning the object to itself through a reference must keep its one string.
  Coff& self = a;
  a = self;
  EXPECT_EQ(a.cStrTbl.size(), 1u);
  // A copy writes out the same bytes as the object it was made from.
  EXPECT_EQ(cofftest::image(a), cofftest::image(Coff(a)));
}

TEST(CoffFile, DumpOfAnEmptyObjectAndOfASectionWithoutData) {
  Coff c;
  std::ostringstream os;
  c.print(os);
  std::string text = os.str();
  // rfind starting at position 0 can only match at the start, so this checks that the dump begins
  // with these headings.
  EXPECT_EQ(text.rfind("CoffFile: \n\nFile Header: \n", 0), 0u);
  EXPECT_NE(text.find("f_flags=0x0000\n\nOptional Header: \n"), std::string::npos);
  EXPECT_NE(text.find("ram_width_bits=0\n\nSymbol Table: \nString Table: \n"), std::string::npos);
  // The two table headings with their newlines are 15 + 15 = 30 characters, and with no entries
  // they end the dump.
  EXPECT_EQ(text.substr(text.size() - 30), "Symbol Table: \nString Table: \n");
  c.cScnNum[1] = "s";
  c.cScnHdr["s"] = scnhdr{};
  // The section has a header but no raw data, so its Raw Data heading is printed empty. Entry 1 is
  // marked as a file auxiliary entry in cAuxKinds, and its offset 4 is listed in the string dump.
  c.cSymTbl = {symbol(".file", -2, C_FILE, 0, 1), auxEntry(aux_file{4, 0, 0, {}})};
  c.cAuxKinds = {0, AUX_FILE};
  c.cStrTbl.set(4, "a.asm");
  std::ostringstream os2;
  c.print(os2);
  EXPECT_NE(os2.str().find("s_flags=0x00000000\n\nRaw Data: \nSymbol Table: \nIndex[0]= Symbol: "
                           "_n_name=.file"),
            std::string::npos);
  EXPECT_NE(os2.str().find("Index[1]= Aux File: x_offset=4, x_incline=0, x_flags=0x00\n\n"),
            std::string::npos);
  EXPECT_NE(os2.str().find("String Table: \nOffset[4]= a.asm\n\n"), std::string::npos);
}

// One probe run: its arguments, the object description to build (not used for setname), and the
// exact standard output expected.
struct FatalName {
  std::vector<std::string> args;
  const char* json;
  std::string out;
};

// A name lookup that misses the string table is fatal. The probe prints one error line and the
// error count, then exits with status 1.
TEST(CoffFile, UnresolvableNamesEndTheProcess) {
  testkit::TempDir dir;
  const FatalName cases[] = {
      {{"names", "sym.o"},
       R"({"symbols": [{"name_offset": 4, "sclass": 2}]})",
       "Error - Unable to find symbol name in string table.\nErrors    : 1\n\n"},
      {{"read", "scn.o"},
       R"({"sections": [{"name_offset": 8, "flags": 32}], "symbols": [{"name": "x"}],
           "strings": ["abc"]})",
       "Error - Unable to find section name in string table.\nErrors    : 1\n\n"},
      {{"setname", "not_in_the_table"},
       "{}",
       "Error - Could not find section name 'not_in_the_table' in string table.\n"
       "Errors    : 1\n\n"},
  };
  for (const auto& c : cases) {
    // setname builds no file; it looks its argument up in a table holding only another name.
    if (c.args[0] != "setname") cofftest::build(dir, c.args[1], c.json);
    auto r = cofftest::probe(dir, c.args);
    EXPECT_EQ(r.status, 1) << c.args[0];
    EXPECT_EQ(r.out, c.out);
  }
}

}  // namespace
