// Relocation checks and patching through the real program: what a failed patch
// prints, which entry is reported first, and the
// patched words of one assembled module per family read back from the executable.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "DivuzuroVizeZoveda/mgproc.h"
#include "DivuzuroVizeZoveda/mgprocList.h"
#include "linker/tests/LinkFixture.h"
#include "objfile/RelocType.h"

namespace {

using linktest::Fixture;

// The processor code and program-word width of the first device of the family
// with that many banks and pages (0: any).
struct Device {
  uint16_t code;
  int romWidth;
};

Device deviceOf(InstSet family, int banks, int pages) {
  for (const DeviceListRow& row : kDeviceList) {
    if (row.procId == 0 || getInstSet(row.procId) != family) continue;
    if (banks && getNumberOfBanks(row.procId) != banks) continue;
    if (pages && getNumberOfPages(row.procId) != pages) continue;
    return {getDvsProcType(row.procId), getRomWidth(row.procId)};
  }
  ADD_FAILURE() << "no device of family " << family;
  return {0, 0};
}

struct Section {
  std::string name;
  uint32_t bytes;
  std::vector<std::vector<int>> relocs;  // vaddr, symbol index, offset, type
};

struct Symbol {
  std::string name;
  int scnum;
  uint32_t value;
};

std::string moduleJson(const Device& d, const std::vector<Section>& sections,
                       const std::vector<Symbol>& symbols) {
  std::string json = "{\"opt\": {\"proc_type\": " + std::to_string(d.code) +
                     ", \"rom_width_bits\": " + std::to_string(d.romWidth) +
                     ", \"ram_width_bits\": 8}, \"sections\": [";
  for (size_t i = 0; i < sections.size(); ++i) {
    const Section& s = sections[i];
    json += std::string(i ? ", " : "") + "{\"name\": \"" + s.name +
            "\", \"flags\": 32, \"data\": \"" + std::string(2 * s.bytes, '0') + "\", \"relocs\": [";
    for (size_t j = 0; j < s.relocs.size(); ++j) {
      const auto& r = s.relocs[j];
      json += std::string(j ? ", " : "") + "[" + std::to_string(r[0]) + ", " + std::to_string(r[1]) +
              ", " + std::to_string(r[2]) + ", " + std::to_string(r[3]) + "]";
    }
    json += "]}";
  }
  json += "], \"symbols\": [";
  for (size_t i = 0; i < symbols.size(); ++i)
    json += std::string(i ? ", " : "") + "{\"name\": \"" + symbols[i].name + "\", \"scnum\": " +
            std::to_string(symbols[i].scnum) + ", \"sclass\": 2, \"value\": " +
            std::to_string(symbols[i].value) + "}";
  return json + "]}";
}

struct Case {
  const char* name;
  std::vector<std::string> modules;  // a.o, b.o, ...
  std::string lkr;
  std::string message;  // the one "Error - " line
};

// The modules become a.o, b.o, ... named in that order on the command file's first line.
void check(const std::vector<Case>& cases) {
  std::vector<linktest::FailureCase> links;
  for (const Case& c : cases) {
    linktest::Objects objects;
    for (size_t m = 0; m < c.modules.size(); ++m)
      objects.emplace_back(std::string(1, static_cast<char>('a' + m)) + ".o", c.modules[m]);
    links.push_back({c.name, objects, linktest::filesLine(objects) + c.lkr, c.message});
  }
  linktest::checkFailures(links);
}

const std::string kPages = "CODEPAGE NAME=page0 START=0 END=0x1FF\nCODEPAGE NAME=page1 START=0x200 END=0x3FF\n";
const std::string kBytePages = "CODEPAGE NAME=rom START=0 END=0x7FFF\n";

TEST(PatchLink, RefusedRelocationsEndTheLink) {
  const Device base12 = deviceOf(Base12, 0, 2), mid14 = deviceOf(Mid14, 4, 0),
               enh16 = deviceOf(Enh16, 0, 0);
  check({
      {"CallIntoTheUpperHalfOfAPage",
       {moduleJson(base12, {{".code", 0x202, {{0, 0, 0, RELOCT_CALL}}}}, {{"far", 1, 0x100}})},
       kPages,
       "file './a.o', section '.code', performs a call to \n symbol 'far' which is not in the "
       "lower half of a page."},
      {"CallWithinTheLowerHalf, then a refused TRIS",
       {moduleJson(base12, {{".code", 0x202, {{0, 0, 0, RELOCT_CALL}, {2, 1, 0, RELOCT_TRIS_4BIT}}}},
                   {{"near", 1, 0x10}, {"port", -1, 0x20}})},
       kPages,
       "file './a.o', section '.code', TRIS argument is out of range (0x00000020 not between "
       "0x05 and 0x09)"},
      {"SecondWordPastTheSectionEnd",
       {moduleJson(mid14, {{".code", 2, {{0, 0, 0, RELOCT_BANKSEL}}}}, {{"v", -1, 0x1A5}})},
       "CODEPAGE NAME=page START=0 END=0x7FF\n",
       "file './a.o', section '.code', relocation at offset 0x00000000 patches bytes outside the "
       "section's data."},
      {"SectionSizeOfASymbol",
       {moduleJson(enh16, {{".code", 4, {{0, 0, 0, RELOCT_SCNSZ_LOW}}}}, {{"data", 1, 0}})},
       kBytePages,
       "file './a.o', section '.code', symbol 'data' is not a section: a section size or end "
       "relocation must name one."},
      {"SectionNumberOrderThenStoredOrder",
       {moduleJson(mid14,
                   {{"zfirst", 4, {{0, 0, 0, RELOCT_GOTO}, {2, 0, 0, RELOCT_TRIS}}},
                    {"asecond", 2, {{0, 0, 0, RELOCT_P}}}},
                   {{"v", 1, 0}}),
        moduleJson(mid14, {{"later", 2, {{0, 0, 0, RELOCT_TRIS}}}}, {{"w", 1, 0}})},
       "CODEPAGE NAME=page START=0 END=0x7FF\n",
       "file './a.o', section 'zfirst', unsupported relocation type."},
      {"BranchOutOfRange",
       {moduleJson(enh16, {{".code", 0x1004, {{0, 0, 0, RELOCT_CONDBRA}}}}, {{"loop", 1, 0x1002}})},
       kBytePages,
       "file './a.o', section '.code', Symbol 'loop' out of range of relative branch instruction."},
  });
}

// One assembled module per family, linked; the words at each patched site are read
// from the executable with the independent reader. Expected words are the
// instruction encodings written out by hand.
struct Family {
  const char* name;               // patch/<name>.asm and patch/<name>.lkr
  int bytesPerLocation;           // program memory: 2 per word, or 1 where bytes are addressed
  std::vector<std::pair<uint32_t, uint16_t>> words;  // location, word
};

const Family kFamilies[] = {
    // BSF 3,5 and BSF 3,6 for bank 3; CLRF 0x25; BSF PCLATH,3; CALL 0x100; GOTO 5.
    {"mid14", 2, {{0, 0x1683}, {1, 0x1703}, {2, 0x01A5}, {3, 0x158A}, {4, 0x2100}, {5, 0x2805},
                  {0x900, 0x0008}}},
    // BSF 4,5 and BCF 4,6 for 0x30; CLRF 0x10; BSF 3,5 for page 1; CALL 0x10; GOTO 5.
    {"base12", 2, {{0, 0x05A4}, {1, 0x04C4}, {2, 0x0070}, {3, 0x05A3}, {4, 0x0910}, {5, 0x0A05},
                   {0x210, 0x0800}}},
    // MOVLR 2 for a general-purpose register of bank 2; CALL 0x1100; GOTO 2.
    {"high16", 2, {{0, 0xBA20}, {1, 0xF100}, {2, 0xC002}, {0x1100, 0x0002}}},
    // CALL 0x1234 in two words; MOVLB 1; BRA -4 words; BZ -5 words.
    {"enh16", 1, {{0, 0xEC1A}, {2, 0xF009}, {4, 0x0101}, {6, 0xD7FC}, {8, 0xE0FB},
                  {0x1234, 0x0012}}},
};

// "location word" lines of the executable's program sections, both in hex.
const char* const kReadWords =
    "import sys\n"
    "sys.path.insert(0, sys.argv[1])\n"
    "import cofftool\n"
    "per = int(sys.argv[3])\n"
    "for s in cofftool.dump(sys.argv[2])['sections']:\n"
    "    if not s['s_flags'] & 0x20: continue\n"
    "    data = bytes.fromhex(s['data'])\n"
    "    for at in range(0, len(data) - 1, 2):\n"
    "        print('%x %04x' % (s['paddr'] + at // per, data[at] | data[at + 1] << 8))\n";

TEST(PatchLink, AssembledModulePerFamily) {
  for (const Family& family : kFamilies) {
    SCOPED_TRACE(family.name);
    testkit::TempDir dir;
    const std::string base = std::string("linker/tests/patch/") + family.name;
    testkit::writeFile(dir.file("m.asm"), testkit::readFile(testkit::sourcePath(base + ".asm")));
    testkit::writeFile(dir.file("m.lkr"), testkit::readFile(testkit::sourcePath(base + ".lkr")));
    auto assembled = testkit::run(testkit::toolPath("brevikwin"), {"m.asm", "/o", "/q"}, dir.path());
    const std::string messages = assembled.out + testkit::readFile(dir.file("m.ERR"));
    ASSERT_EQ(assembled.status, 0) << messages;
    ASSERT_TRUE(testkit::exists(dir.file("m.O"))) << "no object file: " << messages;
    auto linked = testkit::run(testkit::toolPath("tolvane"), {"m.lkr", "m.O", "/o", "m.out"},
                               dir.path());
    ASSERT_EQ(linked.status, 0) << linked.out;
    ASSERT_TRUE(testkit::exists(dir.file("m.out"))) << linked.out;
    auto words = testkit::run(KV_PYTHON3,
                              {"-c", kReadWords, testkit::sourcePath("tests/tools"), "m.out",
                               std::to_string(family.bytesPerLocation)},
                              dir.path());
    ASSERT_EQ(words.status, 0) << words.err;
    for (const auto& [location, word] : family.words) {
      char line[32];
      std::snprintf(line, sizeof line, "\n%x %04x\n", location, word);
      EXPECT_NE(("\n" + words.out).find(line), std::string::npos)
          << "no word " << line + 1 << "in\n" << words.out;
    }
  }
}

}  // namespace
