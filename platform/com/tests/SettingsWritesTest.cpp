// The settings file, the registry and a project's streams are read and written
// again and again in one run: each write passes as often as it comes, yet none
// lands on another file the run reads.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/Path.h"
#include "platform/Profile.h"
#include "platform/RunFiles.h"
#include "platform/com/FolderStorage.h"
#include "platform/com/Registry.h"
#include "platform/com/tests/ComAudit.h"
#include "tests/support/TestKit.h"

namespace {

using com::ComPtr;

HRESULT writeStream(IStorage* stg, const std::string& text) {
  ComPtr<IStream> s;
  HRESULT hr = stg->CreateStream(u"Ravelin", STGM_CREATE | STGM_WRITE | STGM_SHARE_EXCLUSIVE, 0, 0, s.put());
  if (SUCCEEDED(hr)) hr = com::writeAll(s.get(), text.data(), static_cast<ULONG>(text.size()));
  return SUCCEEDED(hr) ? s->Commit(0) : hr;
}

HRESULT readStream(IStorage* stg) {
  ComPtr<IStream> s;
  return stg->OpenStream(u"Ravelin", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, s.put());
}

// A writer of one of these files: reads it where it reads one, writes `value`
// into it; true when written. `file` is where the write lands.
struct Writer {
  const char* name;
  std::function<std::string(const testkit::TempDir&)> file;
  std::function<bool(const testkit::TempDir&, const std::string& value)> write;
};

const Writer kWriters[] = {
    {"settings file", [](const testkit::TempDir& d) { return d.file("KORVID.INI"); },
     [](const testkit::TempDir& d, const std::string& value) {
       std::string error;
       platform::readProfileSection(d.file("KORVID.INI"), "Options", 100);
       return platform::writeProfileSection(d.file("KORVID.INI"), "Options", {{"Key", value}}, error);
     }},
    {"registry", [](const testkit::TempDir& d) { return d.file("registry"); },
     [](const testkit::TempDir& d, const std::string& value) {
       return SUCCEEDED(com::updateRegistry(
           [&](com::Registry& r) {
             HRESULT hr = r.createKey(com::RegistryRoot::CurrentUser, "Software\\Korvid");
             return SUCCEEDED(hr) ? r.setString(com::RegistryRoot::CurrentUser, "Software\\Korvid", "Key", value) : hr;
           },
           d.file("registry")));
     }},
    {"project storage", [](const testkit::TempDir& d) { return d.file("project/Ravelin"); },
     [](const testkit::TempDir& d, const std::string& value) {
       ComPtr<com::FolderStorage> stg;
       if (FAILED(com::FolderStorage::open(d.file("project"), true, stg.put()))) return false;
       readStream(stg.get());  // a stream is read, then saved
       return SUCCEEDED(writeStream(stg.get(), value));
     }},
};

class SettingsWrites : public com::ComAuditTest {};

TEST_F(SettingsWrites, AreWrittenAgainInOneRun) {
  for (const Writer& w : kWriters) {
    testkit::TempDir d;
    platform::RunScope run;
    for (const char* value : {"one", "two", "three"})
      EXPECT_TRUE(w.write(d, value)) << w.name << ", writing " << value;
    EXPECT_NE(testkit::readFile(w.file(d)).find("three"), std::string::npos) << w.name;
  }
}

TEST_F(SettingsWrites, LandOnNoOtherFileTheRunReads) {
  for (const Writer& w : kWriters) {
    testkit::TempDir d;
    ASSERT_TRUE(w.write(d, "before")) << w.name;  // outside a run: nothing is refused
    const std::string before = testkit::readFile(w.file(d));
    platform::RunScope run;
    std::string script;
    ASSERT_TRUE(platform::readTextFile(w.file(d), script, {"script.txt"})) << w.name;
    EXPECT_FALSE(w.write(d, "after")) << w.name;
    EXPECT_EQ(testkit::readFile(w.file(d)), before) << w.name;
  }
}

}  // namespace
