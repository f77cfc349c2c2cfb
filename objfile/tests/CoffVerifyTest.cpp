// Coff::verify: one damaged object per check, with its exact message.
#include <cstring>
#include <functional>

#include "objfile/CoffFile.h"
#include "objfile/tests/CoffTestUtil.h"

using cofftest::symbol;

namespace {

// A sound object: sections 1 "zeta" and 2 "alpha", ten symbol-table entries.
Coff sound() {
  // Sections are numbered 1 "zeta" and 2 "alpha". cSymTbl and cAuxKinds grow in step. The damage
  // cases use these positions: 0 .file, 1 its aux, 2 fn, 3 aux_fcn, 4 aux_fcn_calls, 5 abs, 6
  // undef, 7 dbg, 8 t, 9 aux_tag.
  Coff c;
  c.cName = "v.o";
  c.cStrTbl = {{4, "long_symbol_name"}};
  int n = 1;
  for (const char* name : {"zeta", "alpha"}) {
    scnhdr h{};
    std::memcpy(h._s_name, name, std::strlen(name));
    c.cScnNum[n++] = name;
    c.cScnHdr[name] = h;
    // Four bytes of contents make r_vaddr 3 valid and r_vaddr 4 invalid in the relocation cases.
    c.cRawData[name] = Data(4);
  }
  auto add = [&c](const syment& s, int kind) {
    c.cSymTbl.push_back(s);
    c.cAuxKinds.push_back(kind);
  };
  add(symbol(".file", -2, C_FILE, 0, 1), AUX_NONE);
  add(auxEntry(aux_file{4, 0, 0, {}}), AUX_FILE);
  add(symbol("fn", 1, C_EXT, 0x40, 2), AUX_NONE);
  add(auxEntry(aux_fcn{0, 0, 0, 9, 0, {}}), AUX_FCN);
  add(auxEntry(aux_fcn_calls{0xFFFFFFFF, 0, {}}), AUX_FCN_CALLS);
  add(symbol("abs", -1, C_EXT), AUX_NONE);
  add(symbol("undef", 0, C_EXT), AUX_NONE);
  add(symbol("dbg", -2, C_EOF), AUX_NONE);
  add(symbol("t", 2, C_STRTAG, 0, 1), AUX_NONE);
  add(auxEntry(aux_tag{{}, 2, {}, 9, {}}), AUX_TAG);
  // Both relocation symbol indices, 9 and 2, are below the ten entries, as are x_endndx 9 and the
  // tag's 9 and 2.
  c.cRelocs["zeta"] = {reloc{0, 9, 0, RELOCT_CALL}, reloc{3, 2, 0, RELOCT_GOTO}};
  c.cLineNums["alpha"] = {coff_lineno{0, 1, 0, 1, 9}};
  return c;
}

struct VerifyCase {
  const char* what;
  std::function<void(Coff&)> damage;
  std::string messages;  // "" for a sound object
};

// Every expected message starts with the object's cName, "v.o".
std::string err(const std::string& rest) { return "Error - Coff file 'v.o'" + rest + "\n"; }

// Changes one field through the typed aux view, then stores it back as the symbol-table entry,
// leaving the other bytes as they were.
template <class Aux>
void setAux(Coff& c, size_t i, std::function<void(Aux&)> change) {
  Aux a = auxAs<Aux>(c.cSymTbl[i]);
  change(a);
  c.cSymTbl[i] = auxEntry(a);
}

TEST(CoffVerify, OneCheckAtATime) {
  // The gap case keeps two section numbers, 1 and 5. Symbol 2, now in section 5, passes, while
  // symbol 8, still in section 2, fails. The count check also still passes.
  const VerifyCase cases[] = {
      {"sound", [](Coff&) {}, ""},
      {"section number", [](Coff& c) { c.cSymTbl[5].n_scnum = 3; },
       err(" symbol[5] has an invalid n_scnum.")},
      {"numbers with a gap: 5 is a section, 2 no longer",
       [](Coff& c) {
         c.cScnNum.erase(2);
         c.cScnNum[5] = "alpha";
         c.cSymTbl[2].n_scnum = 5;
       },
       err(" symbol[8] has an invalid n_scnum.")},
      {"aux entries are not symbols", [](Coff& c) { c.cSymTbl[4].n_scnum = 77; }, ""},
      {"symbol name offset",
       [](Coff& c) {
         c.cSymTbl[6]._n_zeroes = 0;
         c.cSymTbl[6]._n_offset = 5;
       },
       err(" symbol[6] has an invalid n_offset.")},
      {"section name offset counted in name order",
       [](Coff& c) {
         c.cScnHdr["zeta"]._s_zeroes = 0;
         c.cScnHdr["zeta"]._s_offset = 99;
       },
       err(" section[1] has an invalid s_offset.")},
      {"relocation symbol index",
       [](Coff& c) { c.cRelocs["zeta"].back().r_symndx = 10; },
       err(", section 'zeta' reloc[1] has an invalid r_symndx.")},
      {"relocation outside the section's contents",
       [](Coff& c) { c.cRelocs["zeta"].back().r_vaddr = 4; },
       err(", section 'zeta' reloc[1] has an invalid r_vaddr.")},
      {"relocations without symbols",
       [](Coff& c) {
         c.cSymTbl.clear();
         c.cAuxKinds.clear();
         c.cLineNums.clear();
         c.cRelocs["alpha"] = {reloc{99, 99, 0, 1}};
       },
       err(" has relocation entries but an empty symbol table.") +
           err(" has relocation entries but an empty symbol table.")},
      {"call through a pointer passes, index 10 does not",
       [](Coff& c) { setAux<aux_fcn_calls>(c, 4, [](auto& a) { a.x_calleendx = 10; }); },
       err(" symbol[4] has an invalid index.")},
      {"both aux_fcn indices, one message",
       [](Coff& c) {
         setAux<aux_fcn>(c, 3, [](auto& a) {
           a.x_tagndx = 10;
           a.x_endndx = 11;
         });
       },
       err(" symbol[3] has an invalid index.")},
      {"tag end index", [](Coff& c) { setAux<aux_tag>(c, 9, [](auto& a) { a.x_endndx = 10; }); },
       err(" symbol[9] has an invalid index.")},
      {"line number indices, source first",
       [](Coff& c) { c.cLineNums["alpha"].front() = coff_lineno{10, 1, 0, 0, 12}; },
       err(", section 'alpha' line[0] has an invalid l_srcndx.") +
           err(", section 'alpha' line[0] has an invalid l_fcnndx.")},
      {"section count", [](Coff& c) { c.cScnNum[3] = "alpha"; },
       err(", cScnHdr.size() != cScnNum.size() . ")},
  };
  for (const auto& c : cases) {
    // Each case damages a fresh sound object once. Its messages and result are checked, the image
    // must match the copy taken before verify, and isSound must agree while printing nothing.
    Coff coff = sound();
    c.damage(coff);
    Coff before(coff);
    bool ok = true;
    std::string out = cofftest::captured([&] { ok = coff.verify(); });
    EXPECT_EQ(out, c.messages) << c.what;
    EXPECT_EQ(ok, c.messages.empty()) << c.what;
    EXPECT_EQ(cofftest::image(coff), cofftest::image(before)) << c.what;
    out = cofftest::captured([&] { ok = coff.isSound(); });
    EXPECT_EQ(out, "") << c.what;
    EXPECT_EQ(ok, c.messages.empty()) << c.what;
  }
}

// An object with no sections and no symbols passes and prints nothing.
TEST(CoffVerify, EmptyObjectIsSound) {
  Coff c;
  EXPECT_EQ(cofftest::captured([&] { EXPECT_TRUE(c.verify()); }), "");
}

}  // namespace

namespace {

// The same checks run through coff_probe on built files. A relocation at r_vaddr 1 of two data
// bytes passes and exits 0. One at r_vaddr 2 fails and exits 1, and so does n_scnum 3 with only
// one section.
TEST(CoffVerify, ImagesReadFromFiles) {
  struct Case {
    const char* json;
    int status;
    std::string out;
  } cases[] = {
      {R"({"sections": [{"name": "c", "flags": 32, "data": "0102", "relocs": [[1, 0, 0, 1]]}],
          "symbols": [{"name": "x", "scnum": 1}]})",
       0, "Errors    : 0\n\n"},
      {R"({"sections": [{"name": "c", "flags": 32, "data": "0102", "relocs": [[2, 0, 0, 1]]}],
          "symbols": [{"name": "x"}]})",
       1, "Error - Coff file 'v.o', section 'c' reloc[0] has an invalid r_vaddr.\nErrors    : 1\n\n"},
      {R"({"symbols": [{"name": "x", "scnum": 3}]})", 1,
       "Error - Coff file 'v.o' symbol[0] has an invalid n_scnum.\nErrors    : 1\n\n"},
  };
  for (const auto& c : cases) {
    testkit::TempDir dir;
    cofftest::build(dir, "v.o", c.json);
    auto r = cofftest::probe(dir, {"verify", "v.o"});
    EXPECT_EQ(r.status, c.status) << c.json;
    EXPECT_EQ(r.out, c.out) << c.json;
  }
}

}  // namespace
