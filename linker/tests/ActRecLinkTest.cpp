// Activation records through the real program: objects whose function symbols
// carry record sections, calls and interrupt levels. Where the records go is read
// from the partial map, which a reference to a missing section leaves behind after
// allocation; the graph errors end the link before any map is written.
#include <gtest/gtest.h>

#include <map>

#include "linker/tests/LinkFixture.h"

namespace {

using namespace linktest;


// One function: its record section (none when empty), the names it calls ("*" for
// a call through a pointer) and its interrupt level (0 for none).
struct Fn {
  std::string name;
  std::string record = "";
  uint32_t recordSize = 0;
  std::vector<std::string> calls = {};
  uint32_t level = 0;
  int actscnum = 0;  // when not 0: the section number written, whatever the record
};

// A module of one code section, one record section per function that has one, the
// function symbols, references to the functions named in `externs` and, with
// `stopAfterAllocation`, a reference to a section that no module has.
std::string fnModule(const std::vector<Fn>& fns, const std::vector<std::string>& externs = {},
                     bool stopAfterAllocation = true) {
  std::map<std::string, size_t> index;
  size_t next = 0;
  for (const Fn& f : fns) {
    index[f.name] = next;
    next += 2 + f.calls.size() + (f.level ? 1 : 0);
  }
  for (const std::string& e : externs) index[e] = next++;

  std::string sections = "[{\"name\": \".code\", \"flags\": 32, \"data\": \"0000\"}";
  std::string symbols = "[";
  int scn = 2;
  for (const Fn& f : fns) {
    int actscnum = 0;
    if (!f.record.empty()) {
      sections += ", {\"name\": \"" + f.record + "\", \"flags\": " + std::to_string(kActRec) +
                  ", \"size\": " + std::to_string(f.recordSize) + "}";
      actscnum = scn++;
    }
    if (f.actscnum != 0) actscnum = f.actscnum;
    symbols += (symbols.size() > 1 ? ", " : "") + std::string("{\"name\": \"") + f.name +
               "\", \"scnum\": 1, \"sclass\": 2, \"type\": 64, \"aux\": [{\"kind\": \"fcn\", "
               "\"x_actscnum\": " + std::to_string(actscnum) + "}";
    for (const std::string& callee : f.calls) {
      // "*" calls through a pointer, "#N" names symbol index N.
      uint32_t n = callee == "*"    ? 0xFFFFFFFFu
                   : callee[0] == '#' ? static_cast<uint32_t>(std::stoul(callee.substr(1)))
                                      : static_cast<uint32_t>(index.at(callee));
      symbols += ", {\"kind\": \"calls\", \"x_calleendx\": " + std::to_string(n) + "}";
    }
    if (f.level) symbols += ", {\"kind\": \"calls\", \"x_is_interrupt\": " + std::to_string(f.level) + "}";
    symbols += "]}";
  }
  for (const std::string& e : externs)
    symbols += (symbols.size() > 1 ? ", " : "") + std::string("{\"name\": \"") + e +
               "\", \"scnum\": 0, \"sclass\": 2, \"type\": 64}";
  if (stopAfterAllocation)
    symbols += std::string(symbols.size() > 1 ? ", " : "") + "{\"name\": \".nosuch\", \"scnum\": 0, \"sclass\": 2}";
  return "{\"opt\": {\"proc_type\": " + std::to_string(kKM310) +
         ", \"rom_width_bits\": 14, \"ram_width_bits\": 8}, \"sections\": " + sections +
         "], \"symbols\": " + symbols + "]}";
}

const std::string kRegions =
    "CODEPAGE NAME=page0 START=0x0 END=0x7F\n"
    "DATABANK NAME=gpr0 START=0x20 END=0x5F\n";

const std::string kStopped = "could not resolve section reference 'nosuch' in file './a.o'.";

// The DATABANKS part of a partial map, up to the next group.
std::string dataBanks(const std::string& map) {
  size_t from = map.find("DATABANKS:\r\n");
  size_t to = map.find("ACCESSBANKS:", from);
  if (from == std::string::npos || to == std::string::npos) return "<no DATABANKS in the map>";
  return map.substr(from, to - from);
}

const std::string kHeading =
    "DATABANKS:\r\n"
    "    Memory      Start        End              Section    Address Size(Bytes)\r\n"
    " ---------  ---------  ---------            ---------  ---------  ---------\r\n";

struct PlaceCase {
  const char* name;
  Objects objects;
  std::string lkr;   // lines after the files and the regions
  std::string rows;  // the DATABANKS rows of the partial map
};

// Links each case with a map file in its own folder, whose command file names the
// objects in order, then the regions; `check` gets the case, the run and the
// folder's path with a trailing slash.
template <class Case, class Check>
void linkEach(const std::vector<Case>& cases, Check check) {
  Fixture f;
  for (size_t i = 0; i < cases.size(); ++i)
    f.linkCase(i, cases[i].objects, filesLine(cases[i].objects) + kRegions + cases[i].lkr);
  f.build();
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    auto r = f.tolvane({"t.lkr", "/m", "t.map"}, caseDir(i));
    check(cases[i], r, f.dir().file(caseDir(i) + "/"));
  }
}

void checkPlaces(const std::vector<PlaceCase>& cases) {
  linkEach(cases, [](const PlaceCase& c, const testkit::RunResult& r, const std::string& dir) {
    EXPECT_EQ(r.out, failure(kStopped));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(dataBanks(testkit::readFile(dir + "t.map")), kHeading + c.rows);
  });
}

TEST(ActRecLink, RecordsShareWhereFunctionsDoNotInterfere) {
  checkPlaces({
      // fa calls fb; fc is called by main only. The block is 0x30 bytes: A at offset 0,
      // C (the later name of the two equal sizes) at 0, B after A at 0x20.
      {"TheThreeRecordExample",
       {{"a.o", fnModule({{"main", "", 0, {"fa", "fc"}},
                          {"fa", "A", 0x20, {"fb"}},
                          {"fb", "B", 0x10},
                          {"fc", "C", 0x10}})}},
       "",
       "      gpr0     0x0020     0x005f                    A     0x0020     0x0030\r\n"
       "                                                    C     0x0020     0x0030\r\n"
       "                                                    B     0x0040     0x0030\r\n"
       "\r\n\r\n"},
      // Two level-1 functions share; level 2 shares with neither them nor main's tree;
      // level 7 takes part in no interrupt edge and shares with main.
      {"InterruptLevels",
       {{"a.o", fnModule({{"main", "M", 0x10, {"f"}},
                          {"f", "F", 0x10},
                          {"isr1a", "I1A", 0x10, {}, 1},
                          {"isr1b", "I1B", 0x10, {}, 1},
                          {"isr2", "I2", 0x10, {}, 2},
                          {"isr7", "I7", 0x10, {}, 7}})}},
       "",
       "      gpr0     0x0020     0x005f                   I7     0x0020     0x0040\r\n"
       "                                                    M     0x0020     0x0040\r\n"
       "                                                   I2     0x0030     0x0040\r\n"
       "                                                  I1A     0x0040     0x0040\r\n"
       "                                                  I1B     0x0040     0x0040\r\n"
       "                                                    F     0x0050     0x0040\r\n"
       "\r\n\r\n"},
      // main and the interrupt function both call g, in another module; neither g
      // nor the interrupt function has a record, so the link goes on.
      {"SharedCalleeWithoutRecords",
       {{"a.o", fnModule({{"main", "M", 0x08, {"g"}}, {"isr", "", 0, {"g"}, 1}}, {"g"})},
        {"b.o", fnModule({{"g"}}, {}, false)}},
       "",
       "      gpr0     0x0020     0x005f                    M     0x0020     0x0008\r\n"
       "\r\n\r\n"},
      {"SelfCallWithoutRecord",
       {{"a.o", fnModule({{"main", "", 0, {"f"}}, {"f", "", 0, {"f"}}, {"h", "H", 4}})}},
       "",
       "      gpr0     0x0020     0x005f                    H     0x0020     0x0004\r\n"
       "\r\n\r\n"},
      // Without records no graph is built: no main needed, pointer calls allowed.
      {"NoRecordsNoGraph",
       {{"a.o", fnModule({{"start", "", 0, {"*"}}})}},
       "",
       "      gpr0     0x0020     0x005f                                           \r\n"
       "\r\n\r\n"},
      // A full bank: records spill into the next largest hole, a PROTECTED bank takes none.
      {"SecondBankAndProtected",
       {{"a.o", fnModule({{"main", "", 0, {"f", "g"}}, {"f", "F", 0x30, {"g"}}, {"g", "G", 0x20}})}},
       "DATABANK NAME=gpr1 START=0xA0 END=0xBF\n"
           "DATABANK NAME=prot START=0x100 END=0x1FF PROTECTED\n",
       "      gpr0     0x0020     0x005f                    F     0x0020     0x0030\r\n"
       "\r\n"
       "      gpr1     0x00a0     0x00bf                    G     0x00a0     0x0020\r\n"
       "\r\n"
       "      prot     0x0100     0x01ff                                           \r\n"
       "\r\n\r\n"},
  });
}

// The same example linked through to the executable: the full map shows each record
// at the block's start plus its offset, with its own size.
TEST(ActRecLink, TheThreeRecordExampleInTheFullMap) {
  Fixture f;
  f.object("a.o", fnModule({{"main", "", 0, {"fa", "fc"}},
                            {"fa", "A", 0x20, {"fb"}},
                            {"fb", "B", 0x10},
                            {"fc", "C", 0x10}},
                           {}, false));
  f.text("t.lkr", "FILES a.o\n" + kRegions);
  auto r = f.tolvane({"t.lkr", "/m", "t.map"});
  EXPECT_EQ(r.status, 0) << r.out;
  std::string map = testkit::readFile(f.dir().file("t.map"));
  auto row = [](const std::string& name, const std::string& address, const std::string& size) {
    return std::string(25 - name.size(), ' ') + name + "     actrec   " + address + "       data   " +
           size + "\r\n";
  };
  EXPECT_NE(map.find(row("A", "0x000020", "0x000020")), std::string::npos) << map;
  EXPECT_NE(map.find(row("C", "0x000020", "0x000010")), std::string::npos);
  EXPECT_NE(map.find(row("B", "0x000040", "0x000010")), std::string::npos);
}

struct ErrorCase {
  const char* name;
  Objects objects;
  std::string message;
  bool errorMap;  // allocation failures leave the partial map; graph errors none
  std::string lkr = "";
};

TEST(ActRecLink, Errors) {
  const std::string recursion =
      "Recursion not supported for functions with locals of \"overlay\" storage class: ";
  const std::string pointer =
      "higher order function calls not supported yet in the presence of the overlay storage class";
  const std::vector<ErrorCase> cases = {
      {"SharedCalleeWithRecord",
       {{"a.o", fnModule({{"main", "", 0, {"g"}}, {"isr", "", 0, {"g"}, 1}}, {"g"})},
        {"b.o", fnModule({{"g", "G", 4}}, {}, false)}},
       recursion + "g", false},
      {"InterruptFunctionWithRecord",
       {{"a.o", fnModule({{"main", "", 0, {"g"}}, {"g"}, {"isr", "I", 4, {"g"}, 2}})}},
       recursion + "isr", false},
      {"SelfCallWithRecord", {{"a.o", fnModule({{"main", "", 0, {"f"}}, {"f", "F", 2, {"f"}}})}},
       recursion + "f", false},
      {"MainMissingBeforePointerCall", {{"a.o", fnModule({{"start", "S", 2, {"*"}}})}},
       "unable to resolve symbol 'main'", false},
      {"PointerCall", {{"a.o", fnModule({{"main", "M", 2, {"*"}}})}}, pointer, false},
      {"RecordTooLarge",
       {{"a.o", fnModule({{"main", "", 0, {"f"}}, {"f", "F", 0x41}, {"g", "G", 0x3F}})}},
       "section 'F' can not fit the section. Section 'F' length=0x00000041", true},
  };
  linkEach(cases, [](const ErrorCase& c, const testkit::RunResult& r, const std::string& dir) {
    EXPECT_EQ(r.out, failure(c.message));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(testkit::exists(dir + "t.map"), c.errorMap);
    EXPECT_FALSE(testkit::exists(dir + "a.out"));
  });
}

// Tables that no assembler writes: an error and status 1, never a crash. A library
// member is checked as an object file is when it is imported, so a call to a
// symbol it lacks is the checker's fault to report.
TEST(ActRecLink, InconsistentInputs) {
  Fixture f;
  f.object("a/a.o", fnModule({{"main", "", 0, {"f"}}, {"f", "F", 2, {}, 0, 9}}));
  f.text("a/t.lkr", "FILES a.o\n" + kRegions);
  f.object("b/a.o", fnModule({{"main", "M", 2, {"g"}}}, {"g"}));
  f.library("b/m.lib", {{"m.o", fnModule({{"g", "", 0, {"#99"}}}, {}, false)}});
  f.text("b/t.lkr", "LIBPATH .\nFILES a.o m.lib\n" + kRegions);
  f.build();

  auto r = f.tolvane({"t.lkr", "/m", "t.map"}, "a");
  EXPECT_EQ(r.out, failure("function 'f' in file './a.o' has its activation record in section 9, "
                           "which the file does not have."));
  EXPECT_EQ(r.status, 1);
  EXPECT_FALSE(testkit::exists(f.dir().file("a/t.map")));

  r = f.tolvane({"t.lkr", "/m", "t.map"}, "b");
  EXPECT_EQ(r.out, failure("Coff file 'm.o' symbol[2] has an invalid index."));
  EXPECT_EQ(r.status, 1);
  EXPECT_FALSE(testkit::exists(f.dir().file("b/t.map")));
}

}  // namespace
