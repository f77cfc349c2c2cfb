// What the console tools ask of the run's list besides the writer's own check:
// outputs reserved before they open, a file read after it was reserved or
// opened as an output, and entries that follow the files the run makes.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "platform/InputFile.h"
#include "platform/OutputFile.h"
#include "platform/Path.h"
#include "platform/RunFiles.h"
#include "tests/support/TestKit.h"

namespace {

namespace fs = std::filesystem;

std::string inputClash(const std::string& output, const std::string& input) {
  return "Output file '" + output + "' would replace the input file '" + input + "'.";
}

std::string outputClash(const std::string& output, const std::string& earlier) {
  return "Output file '" + output + "' would replace the output file '" + earlier + "'.";
}

TEST(RunFiles, ReservedOutputsOpenUnderTheirKindAndMeetEachOther) {
  testkit::TempDir d;
  testkit::writeFile(d.file("old.lst"), "old");
  fs::create_symlink("old.lst", d.file("link.lst"));
  platform::RunScope run;
  platform::RunFiles& files = platform::runFiles();
  EXPECT_EQ(files.reserveOutput(d.file("old.lst"), "old.lst", "listing"), "");
  EXPECT_EQ(files.reserveOutput(d.file("new.cod"), "new.cod", "cod"), "");
  // Reserved again, or opened, under its own kind: it passes.
  EXPECT_EQ(files.reserveOutput(d.file("old.lst"), "old.lst", "listing"), "");
  EXPECT_EQ(files.clashOf(d.file("new.cod"), "new.cod", "cod"), "");
  // Another output on either file, by any name.
  EXPECT_EQ(files.reserveOutput(d.file("link.lst"), "link.lst", "error"), outputClash("link.lst", "old.lst"));
  EXPECT_EQ(files.reserveOutput(d.file("./new.cod"), "./new.cod", "hex"), outputClash("./new.cod", "new.cod"));
}

// An output reserved ahead of its open is read only until it opens: read
// before (an assembly's include), it is an input, which its open may not
// replace; once open, it is not read.
TEST(RunFiles, AReservedOutputIsReadOnlyBeforeItOpens) {
  for (bool opened : {false, true}) {
    SCOPED_TRACE(opened ? "opened" : "reserved");
    testkit::TempDir d;
    testkit::writeFile(d.file("prog.lst"), "; an include");
    platform::RunScope run;
    platform::RunFiles& files = platform::runFiles();
    ASSERT_EQ(files.reserveOutput(d.file("prog.lst"), "prog.lst", "listing"), "");
    platform::OutputFile out;
    if (opened) {
      ASSERT_TRUE(out.open(d.file("prog.lst"), "listing", "prog.lst")) << out.error();
    }
    std::string text;
    EXPECT_EQ(platform::readTextFile(d.file("prog.lst"), text, {"inc.lst"}), !opened);
    if (opened) {
      EXPECT_EQ(files.takeRefusedRead(), "Input file 'inc.lst' is the output file 'prog.lst'.");
    } else {
      EXPECT_EQ(files.reserveOutput(d.file("prog.lst"), "prog.lst", "listing"), inputClash("prog.lst", "inc.lst"));
    }
  }
}

platform::FileIdentity identityOf(const std::string& path) {
  struct stat st = {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return {st.st_dev, st.st_ino, ""};
}

bool written(const std::string& path, const std::string& kind) {
  platform::OutputFile out;
  return out.open(path, kind) && out.write("new") && out.commit();
}

// A replaced file's number is free for the next file made: nothing is refused
// by it. The file that replaced it, and a file made new, are the output the
// run wrote, by any name, and a name whose file is gone is free again.
TEST(RunFiles, AnEntryFollowsTheFileTheRunMakes) {
  testkit::TempDir d;
  testkit::writeFile(d.file("w.sbs"), "a workbook");
  platform::RunScope run;
  platform::RunFiles& files = platform::runFiles();
  std::string text;
  ASSERT_TRUE(platform::readTextFile(d.file("w.sbs"), text, {"w.sbs", "document"}));
  const platform::FileIdentity read = identityOf(d.file("w.sbs"));
  ASSERT_TRUE(written(d.file("w.sbs"), "document"));
  const platform::FileIdentity saved = identityOf(d.file("w.sbs"));
  ASSERT_FALSE(saved == read);
  EXPECT_EQ(files.clashOf(read, "a.scl", "scl"), "");
  EXPECT_EQ(files.clashOf(saved, "a.scl", "scl"), outputClash("a.scl", d.file("w.sbs")));
  EXPECT_EQ(files.clashOf(d.file("w.sbs"), "w.sbs", "document"), "");

  ASSERT_TRUE(written(d.file("a.scl"), "scl"));
  fs::create_hard_link(d.file("a.scl"), d.file("b.scl"));
  EXPECT_EQ(files.clashOf(d.file("b.scl"), "b.scl", "document"), outputClash("b.scl", d.file("a.scl")));
  fs::remove(d.file("a.scl"));
  fs::remove(d.file("b.scl"));
  EXPECT_EQ(files.clashOf(d.file("a.scl"), "a.scl", "document"), "");
}

// Every way a file is opened for reading, each once the file is an output the
// run has opened (a log here, in a file that was there and in one it made)
// and once a file of the kind it was written as.
TEST(RunFiles, AFileTheRunWritesIsNotReadByIt) {
  const std::string kind = "settings";
  const struct {
    const char* way;
    std::function<bool(const std::string&, const std::string&)> read;  // path, kind
  } kReaders[] = {
      {"readTextFile", [](const std::string& p, const std::string& k) {
         std::string text;
         return platform::readTextFile(p, text, {"in", k});
       }},
      {"readRegularFile", [](const std::string& p, const std::string& k) {
         std::string text;
         return platform::readRegularFile(p, text, SIZE_MAX, nullptr, {"in", k}) == platform::ReadResult::read;
       }},
      {"readRegularFileStart", [](const std::string& p, const std::string& k) {
         std::string text;
         return platform::readRegularFileStart(p, text, 4, nullptr, {"in", k}) == platform::ReadResult::read;
       }},
      {"readWholeFile", [](const std::string& p, const std::string& k) {
         std::string text;
         return platform::readWholeFile(p, text, {"in", k});
       }},
      {"openRegularFile", [](const std::string& p, const std::string& k) {
         std::string why;
         std::FILE* f = platform::openRegularFile(p, why, {"in", k});
         if (f) std::fclose(f);
         return f != nullptr;
       }},
      {"InputFile", [](const std::string& p, const std::string& k) {
         platform::InputFile in;
         return in.open(p, {"in", k});
       }},
      {"noteInput", [](const std::string& p, const std::string& k) { return platform::noteInput(p, {"in", k}).empty(); }},
  };
  for (const auto& r : kReaders)
    for (bool logExisted : {true, false}) {
      SCOPED_TRACE(std::string(r.way) + (logExisted ? ", a log in a file that was there" : ", a log made new"));
      testkit::TempDir d;
      if (logExisted) testkit::writeFile(d.file("kept"), "as it was");
      platform::RunScope run;
      platform::OutputFile log;
      ASSERT_TRUE(log.openLog(d.file("kept"), "", "log")) << log.error();
      EXPECT_FALSE(r.read(d.file("kept"), ""));
      EXPECT_EQ(platform::runFiles().takeRefusedRead(), "Input file 'in' is the output file 'log'.");
      EXPECT_FALSE(r.read(d.file("kept"), kind));
      EXPECT_EQ(platform::runFiles().takeRefusedRead(), "Input file 'in' is the output file 'log'.");
      ASSERT_TRUE(log.commit());
      EXPECT_EQ(testkit::readFile(d.file("kept")), logExisted ? "as it was" : "");

      ASSERT_TRUE(written(d.file("saved"), kind));
      EXPECT_TRUE(r.read(d.file("saved"), kind));
      EXPECT_FALSE(r.read(d.file("saved"), ""));
      EXPECT_EQ(platform::runFiles().takeRefusedRead(), "Input file 'in' is the output file '" + d.file("saved") + "'.");
      EXPECT_EQ(platform::runFiles().takeRefusedRead(), "");
    }
}

// A file read as a document that turned out to be none is a plain input: no
// save may put a document back in its place.
TEST(RunFiles, AFileReadAsPlainIsNoDocument) {
  testkit::TempDir d;
  testkit::writeFile(d.file("new.sbs"), "a newer workbook");
  platform::RunScope run;
  std::string text;
  platform::FileIdentity read;
  ASSERT_TRUE(platform::readTextFile(d.file("new.sbs"), text, {"new.sbs", "document"}, &read));
  EXPECT_EQ(platform::runFiles().clashOf(d.file("new.sbs"), "new.sbs", "document"), "");
  platform::runFiles().readAsPlain(read);
  EXPECT_EQ(platform::runFiles().clashOf(d.file("new.sbs"), "new.sbs", "document"), inputClash("new.sbs", "new.sbs"));
}

TEST(RunFiles, OutsideARunNothingIsReservedOrRefused) {
  testkit::TempDir d;
  platform::RunFiles& files = platform::runFiles();
  ASSERT_FALSE(files.inRun());
  EXPECT_EQ(files.reserveOutput(d.file("a.o"), "a.o", "one"), "");
  EXPECT_EQ(files.reserveOutput(d.file("a.o"), "a.o", "two"), "");
}

}  // namespace
