// Records, predicates, the auxiliary-kind rule and the record dumps.
#include <cstring>
#include <sstream>
#include <type_traits>
#include <utility>
#include <vector>

#include "objfile/Coff.h"
#include "objfile/tests/CoffTestUtil.h"
#include "platform/Clock.h"

using cofftest::symbol;

namespace {

// One row of the aux-kind table: a label printed on failure, the symbol given to hasAux, and the
// kind hasAux must return.
struct AuxCase {
  const char* what;
  syment sym;
  int kind;
};

// Gives a symbol whose name is stored in the string table. Zero _n_zeroes and offset 4 replace the
// inline name text. hasAux then cannot match on the name, so the class decides: C_STAT gives
// AUX_NONE and C_SECTION gives AUX_SCN.
syment withOffsetName(int8_t sclass, uint8_t numaux) {
  syment s = symbol("", 1, sclass, 0, numaux);
  s._n_zeroes = 0;
  s._n_offset = 4;
  return s;
}

// Each row pins one rule or precedence of hasAux. n_numaux 0 gives AUX_NONE even for C_FILE. C_EOS
// beats the array type bits. ".ef" gives AUX_EOBF under both class 101 and class 2. An inline
// ".data" of class C_STAT gives AUX_SCN, but "data" gives none.
TEST(CoffRecords, AuxKindRule) {
  const AuxCase cases[] = {
      {"no aux, file class", symbol(".file", -2, C_FILE, 0, 0), AUX_NONE},
      {"file", symbol(".file", -2, C_FILE, 0, 1), AUX_FILE},
      {"eos wins over array", symbol(".eos", -1, C_EOS, 0x60, 1), AUX_EOS},
      {"array slot 0", symbol("a", 1, C_EXT, 0x60, 1), AUX_ARR},
      {"function slot 0", symbol("f", 1, C_EXT, 0x40, 1), AUX_FCN},
      {"array in slot 2 wins", symbol("f", 1, C_EXT, 0x1840, 1), AUX_ARR},
      {"function only in slot 1", symbol("f", 1, C_EXT, 0x200, 1), AUX_NONE},
      {"array after two empty slots", symbol("a", 1, C_EXT, 0x1800, 1), AUX_ARR},
      {"array in the last slot", symbol("a", 1, C_EXT, 0x60000000, 1), AUX_ARR},
      {"a pointer in every slot", symbol("p", 1, C_EXT, 0x24924920, 1), AUX_NONE},
      {"field", symbol("bits", 1, C_FIELD, 0, 1), AUX_FIELD},
      {".ef of class 101", symbol(".ef", 1, C_FCN, 0, 1), AUX_EOBF},
      {".ef of class 2", symbol(".ef", 1, C_EXT, 0, 1), AUX_EOBF},
      {".bb", symbol(".bb", 1, C_BLOCK, 0, 1), AUX_BOBF},
      {".bf", symbol(".bf", 1, C_FCN, 0, 1), AUX_BOBF},
      {".eb", symbol(".eb", 1, C_BLOCK, 0, 1), AUX_EOBF},
      {"union tag", symbol("u", -1, C_UNTAG, 0, 1), AUX_TAG},
      {"struct variable", symbol("v", 1, C_EXT, 0x28, 1), AUX_VAR},
      {"function returning struct", symbol("g", 1, C_EXT, 0x48, 1), AUX_FCN},
      {"static .data", symbol(".data", 1, C_STAT, 0, 1), AUX_SCN},
      {"static data", symbol("data", 1, C_STAT, 0, 1), AUX_NONE},
      {"string-table static", withOffsetName(C_STAT, 1), AUX_NONE},
      {"string-table section", withOffsetName(C_SECTION, 1), AUX_SCN},
  };
  // Streaming the label names the failing row in the test output.
  for (const auto& c : cases) EXPECT_EQ(hasAux(c.sym), c.kind) << c.what;
}

// isRelocatable is false for section numbers 0 and -1, and for C_FILE even with section 2. The
// header predicates are checked against only F_EXEC and F_LNNO being set.
TEST(CoffRecords, Predicates) {
  EXPECT_FALSE(isRelocatable(symbol("x", 0, C_EXT)));
  EXPECT_FALSE(isRelocatable(symbol("x", -1, C_EXT)));
  EXPECT_TRUE(isRelocatable(symbol("x", 1, C_EXT)));
  EXPECT_TRUE(isRelocatable(symbol("x", 2, C_FCN)));
  EXPECT_FALSE(isRelocatable(symbol("x", 2, C_FILE)));
  // Matches the "function only in slot 1" row of the aux table, where 0x200 also yields no
  // function aux entry.
  EXPECT_FALSE(isFcn(symbol("f", 1, C_EXT, 0x200)));
  filehdr h{};
  h.f_flags = F_EXEC | F_LNNO;
  EXPECT_TRUE(hasRelocation(h));
  EXPECT_TRUE(isExecutable(h));
  EXPECT_FALSE(hasLineNumbers(h));
  EXPECT_TRUE(hasLocalSymbols(h));
  scnhdr s{};
  // Two section flags are set, so exactly the two matching predicates must hold.
  s.s_flags = STYP_ROMDATA | STYP_ACTREC;
  EXPECT_TRUE(isRomDataScn(s) && isActRecScn(s));
  EXPECT_FALSE(isTextScn(s) || isDataScn(s) || isBssScn(s));
}

TEST(CoffRecords, ComparisonsIgnoreTheDocumentedFields) {
  // a and b differ only in r_offset, so equality and ordering ignore it. c sorts first because its
  // r_vaddr, 2, is below 4, even though its r_symndx, 9, is larger.
  reloc a{4, 2, 1, RELOCT_CALL}, b{4, 2, -7, RELOCT_CALL}, c{2, 9, 0, RELOCT_GOTO};
  EXPECT_TRUE(a == b);
  EXPECT_TRUE(c < a);
  EXPECT_FALSE(a < b);
  // l1 and l2 differ only in l_flags and l_fcnndx, so they are equal. l3 has l_lnno 0xFFFF, which
  // is above 7 only when read unsigned.
  coff_lineno l1{0, 7, 0x10, 1, 3}, l2{0, 7, 0x10, 0, 99}, l3{0, 0xFFFF, 0, 0, 0};
  EXPECT_TRUE(l1 == l2);
  EXPECT_TRUE(l1 < l3);  // compared unsigned
}

TEST(CoffRecords, EncodingIsLittleEndianFieldByField) {
  // The 20 bytes are: the name in 0..7, n_value in 8..11, n_scnum in 12..13, n_type in 14..17,
  // n_sclass in 18, n_numaux in 19. Each field is little-endian, so 0xA1B2C3D4 becomes D4 C3 B2
  // A1, and -1 becomes FF FF.
  syment s = symbol("main", -1, -1, 0x01020304, 2);
  s.n_value = 0xA1B2C3D4;
  uint8_t b[SYMESZ];
  encode(s, b);
  const uint8_t want[SYMESZ] = {'m', 'a', 'i', 'n', 0, 0, 0, 0, 0xD4, 0xC3,
                                0xB2, 0xA1, 0xFF, 0xFF, 4, 3, 2, 1, 0xFF, 2};
  EXPECT_EQ(0, std::memcmp(b, want, SYMESZ));
  // decode must give back -1 for the signed fields, not 0xFFFF or 255.
  syment back{};
  decode(b, back);
  EXPECT_EQ(back.n_scnum, -1);
  EXPECT_EQ(back.n_sclass, -1);
  EXPECT_EQ(back.n_type, 0x01020304u);

  // The 16 bytes are: l_srcndx in 4 bytes, l_lnno in 2, l_paddr in 4, l_flags in 2, l_fcnndx in 4.
  coff_lineno l{1, 2, 0x30405060, 1, 7};
  uint8_t lb[LINESZ];
  encode(l, lb);
  const uint8_t lwant[LINESZ] = {1, 0, 0, 0, 2, 0, 0x60, 0x50, 0x40, 0x30, 1, 0, 7, 0, 0, 0};
  EXPECT_EQ(0, std::memcmp(lb, lwant, LINESZ));

  syment offset{};
  // When a name is stored as an offset, bytes 0..3 are zero and bytes 4..7 hold the offset, low
  // byte first.
  offset._n_offset = 0x11223344;
  encode(offset, b);
  const uint8_t owant[8] = {0, 0, 0, 0, 0x44, 0x33, 0x22, 0x11};
  EXPECT_EQ(0, std::memcmp(b, owant, 8));
}

// Bytes 0x80, 0x81, ... decoded as the record R; encoding it again must give the
// same bytes. The fields checked below pin each one's place, width and sign.
template <class R>
R fromPattern(size_t size) {
  // 64 bytes covers the largest record here, the 40-byte section header. Every pattern byte is at
  // least 0x80, so signed fields decode negative, and each byte is distinct, so a misplaced field
  // shows.
  uint8_t raw[64], back[64];
  for (size_t i = 0; i < size; ++i) raw[i] = static_cast<uint8_t>(0x80 + i);
  R r{};
  decode(raw, r);
  encode(r, back);
  // Comparing every byte shows that encode also writes back the reserved bytes that decode read.
  EXPECT_EQ(0, std::memcmp(raw, back, size)) << "round trip of a " << size << "-byte record";
  return r;
}

// True when the n bytes of a byte-array field continue the pattern from `first`.
bool bytesFrom(const void* field, size_t n, int first) {
  // The field byte is promoted to int, so first + i must not pass 0xFF. The patterns here stop at
  // 0xA7.
  for (size_t i = 0; i < n; ++i)
    if (static_cast<const uint8_t*>(field)[i] != first + i) return false;
  return true;
}

// Each decoded field beside the value its bytes hold; signed fields compare as
// their signed values.
using FieldValues = std::vector<std::pair<int64_t, int64_t>>;

void expectFields(const char* record, const FieldValues& fields) {
  // k gives the pair's position, naming the field in a failure.
  for (size_t k = 0; k < fields.size(); ++k)
    EXPECT_EQ(fields[k].first, fields[k].second) << record << ", field " << k;
}

TEST(CoffRecords, EveryFieldAtItsStoredPlace) {
  // The file header spans 20 bytes. For example, f_timdat takes bytes 4..7, 0x84..0x87, which read
  // little-endian give 0x87868584.
  auto f = fromPattern<filehdr>(FILHSZ);
  expectFields("filehdr", {{f.f_magic, 0x8180}, {f.f_nscns, 0x8382}, {f.f_timdat, 0x87868584},
                           {f.f_symptr, 0x8B8A8988}, {f.f_nsyms, 0x8F8E8D8C},
                           {f.f_opthdr, 0x9190}, {f.f_flags, 0x9392}});
  // The optional header spans 18 bytes: a 2-byte magic and four 4-byte fields. The file header
  // dump later shows f_opthdr=18.
  auto o = fromPattern<opthdr>(OPTHSZ);
  expectFields("opthdr", {{o.magic, 0x8180}, {o.vstamp, 0x85848382}, {o.proc_type, 0x89888786},
                          {o.rom_width_bits, 0x8D8C8B8A}, {o.ram_width_bits, 0x91908F8E}});
  auto h = fromPattern<scnhdr>(SCNHSZ);
  EXPECT_TRUE(bytesFrom(h._s_name, 8, 0x80));
  expectFields("scnhdr", {{h.s_paddr, 0x8B8A8988}, {h.s_vaddr, 0x8F8E8D8C},
                          {h.s_size, 0x93929190}, {h.s_scnptr, 0x97969594},
                          {h.s_relptr, 0x9B9A9998}, {h.s_lnnoptr, 0x9F9E9D9C},
                          {h.s_nreloc, 0xA1A0}, {h.s_nlnno, 0xA3A2}, {h.s_flags, 0xA7A6A5A4}});
  auto r = fromPattern<reloc>(RELSZ);
  // r_offset is int16_t, so its bytes compare as the negative int16_t(0x8988).
  expectFields("reloc", {{r.r_vaddr, 0x83828180}, {r.r_symndx, 0x87868584},
                         {r.r_offset, int16_t(0x8988)}, {r.r_type, 0x8B8A}});
  auto l = fromPattern<coff_lineno>(LINESZ);
  expectFields("coff_lineno", {{l.l_srcndx, 0x83828180}, {l.l_lnno, 0x8584},
                               {l.l_paddr, 0x89888786}, {l.l_flags, 0x8B8A},
                               {l.l_fcnndx, 0x8F8E8D8C}});
  auto g = fromPattern<gnu_lineno>(GNU_LINESZ);
  expectFields("gnu_lineno", {{g.l_paddr, 0x83828180}, {g.l_lnno, 0x8584}});
  auto s = fromPattern<syment>(SYMESZ);
  EXPECT_TRUE(bytesFrom(s._n_name, 8, 0x80));
  // n_scnum and n_sclass are signed, so they compare as negative values. n_numaux is unsigned and
  // stays 0x93.
  expectFields("syment", {{s.n_value, 0x8B8A8988}, {s.n_scnum, int16_t(0x8D8C)},
                          {s.n_type, 0x91908F8E}, {s.n_sclass, int8_t(0x92)},
                          {s.n_numaux, 0x93}});
}

TEST(CoffRecords, EveryAuxFieldAtItsStoredPlace) {
  // Every aux view spans SYMESZ bytes. The reserved arrays must continue the pattern, so their
  // bytes are both kept and in the right place.
  auto file = fromPattern<aux_file>(SYMESZ);
  expectFields("aux_file", {{file.x_offset, 0x83828180}, {file.x_incline, 0x87868584},
                            {file.x_flags, 0x88}});
  EXPECT_TRUE(bytesFrom(file._unused, 11, 0x89));
  auto scn = fromPattern<aux_scn>(SYMESZ);
  expectFields("aux_scn", {{scn.x_scnlen, 0x83828180}, {scn.x_nreloc, 0x8584},
                           {scn.x_nlinno, 0x8786}});
  EXPECT_TRUE(bytesFrom(scn._unused, 12, 0x88));
  auto tag = fromPattern<aux_tag>(SYMESZ);
  // aux_tag layout: 6 reserved bytes, x_size at 6..7, 4 reserved, x_endndx at 12..15, 4 reserved.
  expectFields("aux_tag", {{tag.x_size, 0x8786}, {tag.x_endndx, 0x8F8E8D8C}});
  EXPECT_TRUE(bytesFrom(tag._unused0, 6, 0x80) && bytesFrom(tag._unused1, 4, 0x88) &&
              bytesFrom(tag._unused2, 4, 0x90));
  // The end of a structure and a variable of one share their layout.
  auto eos = fromPattern<aux_eos>(SYMESZ);
  auto var = fromPattern<aux_var>(SYMESZ);
  expectFields("aux_eos/aux_var", {{eos.x_tagndx, 0x83828180}, {eos.x_size, 0x8786},
                                   {var.x_tagndx, 0x83828180}, {var.x_size, 0x8786}});
  EXPECT_TRUE(bytesFrom(eos._unused0, 2, 0x84) && bytesFrom(eos._unused1, 12, 0x88) &&
              bytesFrom(var._unused0, 2, 0x84) && bytesFrom(var._unused1, 12, 0x88));
  auto fcn = fromPattern<aux_fcn>(SYMESZ);
  // x_actscnum at 16..17 is signed, and the last two bytes are reserved.
  expectFields("aux_fcn", {{fcn.x_tagndx, 0x83828180}, {fcn.x_size, 0x87868584},
                           {fcn.x_lnnoptr, 0x8B8A8988}, {fcn.x_endndx, 0x8F8E8D8C},
                           {fcn.x_actscnum, int16_t(0x9190)}});
  EXPECT_TRUE(bytesFrom(fcn._unused, 2, 0x92));
  auto arr = fromPattern<aux_arr>(SYMESZ);
  // x_lnno and x_size follow x_tagndx, then four 2-byte dimensions fill bytes 8..15.
  expectFields("aux_arr", {{arr.x_tagndx, 0x83828180}, {arr.x_lnno, 0x8584}, {arr.x_size, 0x8786},
                           {arr.x_dimen[0], 0x8988}, {arr.x_dimen[1], 0x8B8A},
                           {arr.x_dimen[2], 0x8D8C}, {arr.x_dimen[3], 0x8F8E}});
  EXPECT_TRUE(bytesFrom(arr._unused, 4, 0x90));
  auto eobf = fromPattern<aux_eobf>(SYMESZ);
  expectFields("aux_eobf", {{eobf.x_srcndx, 0x83828180}, {eobf.x_lnno, 0x8584}});
  EXPECT_TRUE(bytesFrom(eobf._unused, 14, 0x86));
  auto bobf = fromPattern<aux_bobf>(SYMESZ);
  // x_endndx sits at 12..15, the same place as in aux_tag, with reserved bytes on both sides.
  expectFields("aux_bobf", {{bobf.x_srcndx, 0x83828180}, {bobf.x_lnno, 0x8584},
                            {bobf.x_endndx, 0x8F8E8D8C}});
  EXPECT_TRUE(bytesFrom(bobf._unused0, 6, 0x86) && bytesFrom(bobf._unused1, 4, 0x90));
  auto field = fromPattern<aux_field>(SYMESZ);
  expectFields("aux_field", {{field.x_size, 0x8786}});
  EXPECT_TRUE(bytesFrom(field._unused0, 6, 0x80) && bytesFrom(field._unused1, 12, 0x88));
  auto calls = fromPattern<aux_fcn_calls>(SYMESZ);
  expectFields("aux_fcn_calls", {{calls.x_calleendx, 0x83828180},
                                 {calls.x_is_interrupt, 0x87868584}});
  EXPECT_TRUE(bytesFrom(calls._unused, 12, 0x88));
}

TEST(CoffRecords, SectionNameInTheStringTable) {
  // Only bytes 4..7 are nonzero, so the name is read as string-table offset 0x11223344, and
  // encoding reproduces all 40 bytes.
  uint8_t raw[SCNHSZ] = {0, 0, 0, 0, 0x44, 0x33, 0x22, 0x11};
  scnhdr h{};
  decode(raw, h);
  EXPECT_EQ(h._s_zeroes, 0u);
  EXPECT_EQ(h._s_offset, 0x11223344u);
  uint8_t back[SCNHSZ];
  encode(h, back);
  EXPECT_EQ(0, std::memcmp(raw, back, SCNHSZ));
}

TEST(CoffRecords, AuxEntriesKeepUnusedBytes) {
  uint8_t raw[SYMESZ];
  for (int i = 0; i < 20; ++i) raw[i] = static_cast<uint8_t>(0x80 + i);
  syment e;
  decode(raw, e);
  // auxAs reads the 20 bytes of a decoded symbol entry as an aux_fcn, so bytes 8..11 become
  // x_lnnoptr.
  aux_fcn f = auxAs<aux_fcn>(e);
  EXPECT_EQ(f.x_lnnoptr, 0x8B8A8988u);
  EXPECT_EQ(f.x_actscnum, static_cast<int16_t>(0x9190));
  f.x_lnnoptr = 0x100;
  uint8_t back[SYMESZ];
  encode(auxEntry(f), back);
  // 0x100 little-endian is 00 01 00 00. auxEntry must change only bytes 8..11 and carry every
  // other byte over, reserved ones included.
  raw[8] = 0, raw[9] = 1, raw[10] = 0, raw[11] = 0;
  EXPECT_EQ(0, std::memcmp(raw, back, SYMESZ));
}

// primarySymbols lists a primary symbol and skips its n_numaux entries. For {1,0,2,0,0,0}: 0 skips
// 1, 2 skips 3 and 4, then 5. For {0,3,0}, entry 1 claims three but one follows, so the walk
// stops. firstAux still gives &table[2], since it needs only entry i + 1 to exist.
TEST(CoffRecords, PrimarySymbolsPassOverAuxEntries) {
  struct Case {
    const char* what;
    std::vector<uint8_t> numaux;  // n_numaux of each entry in table order
    std::vector<size_t> primaries;
    std::vector<size_t> withFirstAux;  // the primaries firstAux finds an entry for
  };
  const Case cases[] = {
      {"empty table", {}, {}, {}},
      {"no aux entries", {0, 0, 0}, {0, 1, 2}, {}},
      {"aux runs of one and two", {1, 0, 2, 0, 0, 0}, {0, 2, 5}, {0, 2}},
      {"aux entries read as symbols are skipped", {1, 7, 0}, {0, 2}, {0}},
      {"last run cut short ends the walk", {0, 3, 0}, {0, 1}, {1}},
      {"run ends exactly at the end", {0, 2, 0, 0}, {0, 1}, {1}},
      {"largest run", {255, 0}, {0}, {0}},
      {"last symbol's aux entry missing", {0, 1}, {0, 1}, {}},
  };
  for (const auto& c : cases) {
    std::vector<syment> table;
    for (uint8_t n : c.numaux) table.push_back(symbol("s", 1, C_EXT, 0, n));
    // The const alias calls the const overload of firstAux, which must return the same entry. The
    // static_assert below pins its const syment* result type.
    const std::vector<syment>& constTable = table;
    std::vector<size_t> seen, withFirstAux;
    for (auto [i, s] : primarySymbols(table)) {
      // The pair's second member must refer into the table itself, shown by its address.
      EXPECT_EQ(&s, &table[i]) << c.what;
      seen.push_back(i);
      syment* aux = firstAux(table, i);
      EXPECT_EQ(aux, firstAux(constTable, i)) << c.what;
      if (aux == nullptr) continue;
      EXPECT_EQ(aux, &table[i + 1]) << c.what;
      withFirstAux.push_back(i);
    }
    EXPECT_EQ(seen, c.primaries) << c.what;
    EXPECT_EQ(withFirstAux, c.withFirstAux) << c.what;
    // Past the end there is neither a symbol nor its aux entry.
    EXPECT_EQ(firstAux(table, table.size()), nullptr) << c.what;
  }
  static_assert(std::is_same_v<decltype(firstAux(std::declval<const std::vector<syment>&>(), 0)),
                               const syment*>);
}

// Captures print's text for any record type through a string stream.
std::string dumped(const auto& record) {
  std::ostringstream os;
  print(os, record);
  return os.str();
}

TEST(CoffRecords, Dumps) {
  syment s = symbol("ABCDEFGH", -2, -1, 0x20, 1);
  // Addresses print as eight zero-padded hex digits and signed fields as signed decimals. The name
  // fills all eight bytes with no terminator, yet prints only those eight.
  EXPECT_EQ(dumped(s),
            "Symbol: _n_name=ABCDEFGH, n_value=0x00000000, n_scnum=-2, n_type=0x00000020, "
            "n_sclass=-1, n_numaux=1\n");
  EXPECT_EQ(dumped(reloc{0x12, 3, -4, 7}),
            "Relocation: r_vaddr=0x00000012, r_symndx=3, r_offset=-4, r_type=7\n");
  EXPECT_EQ(dumped(coff_lineno{1, 20, 0x40, 1, 5}),
            "Line Number: l_srcndx=1, l_lnno=20, l_paddr=0x00000040, l_flags=0x0001, "
            "l_fcnndx=5\n");
  EXPECT_EQ(dumped(aux_file{4, 9, 1, {}}), "Aux File: x_offset=4, x_incline=9, x_flags=0x01\n");
  EXPECT_EQ(dumped(aux_fcn{1, 2, 0x30, 4, -1, {}}),
            "Aux Fcn: x_tagndx=1 (unused?), x_size=2 (unused?), x_lnnoptr=0x00000030, "
            "x_endndx=4, x_actscnum=-1\n");
  // 0xFFFFFFFF prints as an unsigned decimal, 4294967295.
  EXPECT_EQ(dumped(aux_fcn_calls{0xFFFFFFFF, 2, {}}),
            "Aux Calls: x_calleendx=4294967295, x_is_interrupt=2\n");
  EXPECT_EQ(dumped(gnu_lineno{{7}, 0}), "Gnu Line Number: \nl_symndx=7\n");
  scnhdr h{};
  std::memcpy(h._s_name, "12345678", 8);
  h.s_flags = STYP_TEXT;
  EXPECT_EQ(dumped(h),
            "Section Header: \n_s_name=12345678\ns_paddr=0x00000000\ns_vaddr=0x00000000\n"
            "s_size=0x00000000\ns_scnptr=0x00000000\ns_relptr=0x00000000\n"
            "s_lnnoptr=0x00000000\ns_nreloc=0\ns_nlnno=0\ns_flags=0x00000020\n");
  filehdr f{F_MAGIC, 1, 0, 0x40, 2, 18, F_EXEC};
  // The timestamp text comes from platform::ctimeText(0), so the expected line follows the host's
  // formatting of time 0.
  EXPECT_EQ(dumped(f),
            "File Header: \nf_magic=4672\nf_nscns=1\nf_timdat=0 (" + platform::ctimeText(0) +
                ") \n"
            "f_symptr=0x00000040\nf_nsyms=2\nf_opthdr=18\nf_flags=0x0002\n");
}

}  // namespace
