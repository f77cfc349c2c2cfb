/*
 * Makes the inputs of a link for the tests and runs the linker on them. module() renders sections
 * and symbols as the JSON object description read by the Python module cofftool under tests/tools.
 * Fixture::object and Fixture::library only queue an output path with its JSON. build() writes the
 * whole queue as one jobs file and starts a single interpreter to write every file, and tolvane()
 * calls build() first so queued inputs exist before the program runs. checkFailures places each
 * case in its own caseDir folder and compares the program's output with banner() plus one error
 * line.
 */
#include "linker/tests/LinkFixture.h"

#include <filesystem>

#include "objfile/Version.h"

namespace linktest {

namespace {

std::string jsonText(const std::string& text) { return "\"" + text + "\""; }

// Writes name, flags and paddr, then the raw extra members; a section flagged kBss carries only
// its size, any other carries hex data.
std::string section(const Sec& s) {
  std::string body = "{\"name\": " + jsonText(s.name) + ", \"flags\": " + std::to_string(s.flags) +
                     ", \"paddr\": " + std::to_string(s.paddr);
  // Extra is pasted in unchanged, so it must begin with ", " to stay valid JSON, as the tests'
  // "lines" and "relocs" strings do.
  body += s.extra;
  if (s.flags & kBss) return body + ", \"size\": " + std::to_string(s.size) + "}";
  std::string bytes = s.data;
  // With no data given, each byte of size becomes "00": size 2 gives "0000", and size 0 gives "".
  if (bytes.empty())
    for (uint32_t i = 0; i < s.size; ++i) bytes += "00";
  return body + ", \"data\": " + jsonText(bytes) + "}";
}

// Writes name, scnum, sclass, value and the raw extra; an aux array of one file entry is added
// only when auxFile is non-empty.
std::string symbol(const Sym& s) {
  std::string body = "{\"name\": " + jsonText(s.name) + ", \"scnum\": " + std::to_string(s.scnum) +
                     ", \"sclass\": " + std::to_string(s.sclass) +
                     ", \"value\": " + std::to_string(s.value) + s.extra;
  if (!s.auxFile.empty())
    body += ", \"aux\": [{\"kind\": \"file\", \"name\": " + jsonText(s.auxFile) + "}]";
  return body + "}";
}

// Joins each item as rendered by show with ", " between them inside brackets; an empty vector
// gives "[]".
template <class T, class F>
std::string list(const std::vector<T>& items, F show) {
  std::string out = "[";
  for (size_t i = 0; i < items.size(); ++i) out += (i ? ", " : "") + show(items[i]);
  return out + "]";
}

}  // namespace

// The optional header always says 14 ROM bits and 8 RAM bits, whatever procType is.
std::string module(uint32_t procType, uint32_t fileFlags, const std::vector<Sec>& sections,
                   const std::vector<Sym>& given, const std::vector<std::string>& strings) {
  // A module with no symbol at all has no place for its string table: give it a local one.
  std::vector<Sym> symbols = given;
  // Only an empty list gets the extra symbol "local" with scnum -1 and sclass 3; a non-empty list
  // is used unchanged.
  if (symbols.empty()) symbols.push_back({"local", -1, 3});
  return "{\"flags\": " + std::to_string(fileFlags) +
         ", \"opt\": {\"proc_type\": " + std::to_string(procType) +
         ", \"rom_width_bits\": 14, \"ram_width_bits\": 8}, \"sections\": " +
         list(sections, section) + ", \"symbols\": " + list(symbols, symbol) +
         ", \"strings\": " + list(strings, jsonText) + "}";
}

// Resolves rel inside the fixture's temporary folder and creates its parent folders now, so the
// builder can later write there; nothing is written until build().
std::string Fixture::queue(const std::string& rel, const std::string& json) {
  std::string out = cDir.file(rel);
  std::filesystem::create_directories(std::filesystem::path(out).parent_path());
  cQueued.emplace_back(out, json);
  return out;
}

// An empty queue returns at once, so calling build() again, or through tolvane(), starts no
// interpreter.
void Fixture::build() {
  if (cQueued.empty()) return;
  std::string jobs = "[";
  for (size_t i = 0; i < cQueued.size(); ++i)
    jobs += std::string(i ? ",\n" : "") + "[" + jsonText(cQueued[i].first) + ", " + cQueued[i].second + "]";
  testkit::writeFile(cDir.file("jobs.json"), jobs + "]");
  // The queue is cleared before the run, so a later build() writes only files queued after this
  // one, even if this run failed.
  cQueued.clear();
  // A description with a "members" key is built as a library, any other as an object; the script
  // finds cofftool through the path passed as its first argument.
  const std::string script =
      "import json, sys\n"
      "sys.path.insert(0, sys.argv[1])\n"
      "import cofftool\n"
      "for out, d in json.load(open(sys.argv[2])):\n"
      "    image = cofftool.build_library(d) if 'members' in d else cofftool.build_object(d)\n"
      "    open(out, 'wb').write(image)\n";
  auto r = testkit::run(KV_PYTHON3, {"-c", script, testkit::sourcePath("tests/tools"), cDir.file("jobs.json")},
                        cDir.path());
  // A failing builder is reported with its standard error but does not stop the test.
  EXPECT_EQ(r.status, 0) << r.err;
  std::filesystem::remove(cDir.file("jobs.json"));
}

std::string Fixture::object(const std::string& rel, const std::string& description) {
  return queue(rel, description);
}

// Each member description is pasted in raw, so it must be complete JSON such as module() returns.
std::string Fixture::library(const std::string& rel,
                             const std::vector<std::pair<std::string, std::string>>& members) {
  std::string json = "{\"members\": [";
  for (size_t i = 0; i < members.size(); ++i)
    json += std::string(i ? ", " : "") + "{\"name\": " + jsonText(members[i].first) +
            ", \"object\": " + members[i].second + "}";
  return queue(rel, json + "]}");
}

// Unlike object() and library(), the text is written at once rather than queued.
std::string Fixture::text(const std::string& rel, const std::string& content) {
  std::string out = cDir.file(rel);
  std::filesystem::create_directories(std::filesystem::path(out).parent_path());
  testkit::writeFile(out, content);
  return out;
}

// Keeps the objects' order; an empty list gives "FILES\n".
std::string filesLine(const Objects& objects) {
  std::string files = "FILES";
  for (const auto& [file, description] : objects) files += " " + file;
  return files + "\n";
}

// Case 3 lives in folder "c3".
std::string caseDir(size_t index) { return "c" + std::to_string(index); }

// The objects are queued and t.lkr is written at once, both under caseDir(index).
void Fixture::linkCase(size_t index, const Objects& objects, const std::string& lkr) {
  for (const auto& [file, description] : objects) object(caseDir(index) + "/" + file, description);
  text(caseDir(index) + "/t.lkr", lkr);
}

// Queued inputs are built first; an empty cwd runs in the fixture's root, otherwise in that
// subfolder.
testkit::RunResult Fixture::tolvane(const std::vector<std::string>& args, const std::string& cwd) {
  build();
  return testkit::run(testkit::toolPath("tolvane"), args, cwd.empty() ? cDir.path() : cDir.file(cwd));
}

// A name is taken from 'name' when present, otherwise from the string table by 'name_offset',
// printing '?' for an offset not in the table; of each aux entry, only the keys starting with "x_"
// are printed, in sorted order.
std::string Fixture::summary(const std::string& rel) const {
  const std::string script =
      "import sys\n"
      "sys.path.insert(0, sys.argv[1])\n"
      "import cofftool\n"
      "d = cofftool.dump(sys.argv[2])\n"
      "strs = dict((o, t) for o, t in d['strings'])\n"
      "nm = lambda x: x['name'] if 'name' in x else strs.get(x['name_offset'], '?')\n"
      "f, o = d['filehdr'], d['opthdr']\n"
      "print('file flags=%#06x proc=%#06x vstamp=%d rom=%d ram=%d' % (f['f_flags'], o['proc_type'],\n"
      "      o['vstamp'], o['rom_width_bits'], o['ram_width_bits']))\n"
      "for s in d['sections']:\n"
      "    print('section %d %s paddr=%#x size=%d flags=%#x %s' % (s['number'], nm(s), s['paddr'],\n"
      "          s['s_size'], s['s_flags'], s['data']))\n"
      "    for l in s.get('lines', []): print('  line', *l)\n"
      "for y in d['symbols']:\n"
      "    print('symbol %d %s value=%#x scnum=%d sclass=%d' % (y['index'], nm(y), y['value'],\n"
      "          y['scnum'], y['sclass']))\n"
      "    for a in y['aux']:\n"
      "        print('  aux', a['kind'], *['%s=%s' % (k, a[k]) for k in sorted(a) if k.startswith('x_')])\n";
  auto r = testkit::run(KV_PYTHON3, {"-c", script, testkit::sourcePath("tests/tools"), cDir.file(rel)},
                        cDir.path());
  EXPECT_EQ(r.status, 0) << r.err;
  return r.out;
}

// The fixed first line is followed by whatever Version::notice() returns.
std::string banner() { return std::string("Tolvane 4.01, Linker\n") + Version::notice() + "\n"; }

// failure("x") gives the banner, then "Error - x", then "Errors    : 1" and a blank line.
std::string failure(const std::string& message) {
  return banner() + "Error - " + message + "\nErrors    : 1\n\n";
}

// One fixture for all cases means one builder run; each case then links in its own folder, so the
// cases do not see each other's files.
void checkFailures(const std::vector<FailureCase>& cases) {
  Fixture f;
  for (size_t i = 0; i < cases.size(); ++i) f.linkCase(i, cases[i].objects, cases[i].lkr);
  f.build();
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    auto r = f.tolvane({"t.lkr"}, caseDir(i));
    EXPECT_EQ(r.out, failure(cases[i].message));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "");
  }
}

// The absolute "reset" code sits at 0x80, the first address of the PROTECTED "boot" page declared
// by layoutLkr.
std::string layoutModule(const std::vector<Sym>& symbols) {
  return module(kKM310, 0,
                {{"main", kCode, 20},
                 {"bootcode", kCode, 8},
                 {"reset", kCode | kAbs, 4, 0x80},
                 {"a16", kBss, 16},
                 {"b32", kBss, 32},
                 {"c16", kBss, 16}},
                symbols);
}

// Only bootcode is placed by SECTION; the STACK line names no RAM.
std::string layoutLkr() {
  return "FILES a.o\n"
         "CODEPAGE NAME=page0 START=0x0 END=0x7F\n"
         "CODEPAGE NAME=boot START=0x80 END=0xFF PROTECTED\n"
         "DATABANK NAME=gpr0 START=0x20 END=0x3F\n"
         "DATABANK NAME=gpr1 START=0xA0 END=0xEF\n"
         "DATABANK NAME=gpr2 START=0x120 END=0x16F\n"
         "SECTION NAME=bootcode ROM=boot\n"
         "STACK SIZE=0x10\n";
}

}  // namespace linktest
