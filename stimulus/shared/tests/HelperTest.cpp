// The helpers both components compile in: module version text, the module
// record under ProcAbout, the help-file path, the two-form string and the time
// texts of stimulus cells.
#include <gtest/gtest.h>

#include "platform/com/InprocServer.h"
#include "platform/com/TaskMemory.h"
#include "platform/com/tests/RegistryFixture.h"
#include "stimulus/shared/HelpFile.h"
#include "stimulus/shared/LazyConvString.h"
#include "stimulus/shared/ModuleInfo.h"
#include "stimulus/shared/ModuleVersion.h"
#include "stimulus/shared/TimeText.h"

namespace {

using com::Registry;
constexpr com::RegistryRoot LM = com::RegistryRoot::LocalMachine;

std::string testModulePath() { return testkit::testProgramPath("TestComponent.so"); }
// Finds the module that contains CoTaskMemAlloc; the tests use it as a module that is loaded but
// has no version block.
HMODULE kvcomModule() {
  return com::moduleContaining(reinterpret_cast<const void*>(&CoTaskMemAlloc));
}

class Helpers : public com::RegistryTest {
 protected:
  // Each test loads the test component into fModule on top of the registry fixture's setup; a
  // failed load stops the test and prints the module's error.
  void SetUp() override {
    RegistryTest::SetUp();
    ASSERT_EQ(S_OK, fModule.load(testModulePath())) << fModule.error();
  }
  com::ComponentModule fModule;
};

// Takes ownership of the task-allocated text through takeTaskString and returns it as a UTF-16
// string.
std::u16string versionOf(const char* name) {
  LPOLESTR text = nullptr;
  EXPECT_EQ(S_OK, GetModuleFileVersion(name, &text));
  return com::takeTaskString(text);
}

TEST_F(Helpers, ModuleFileVersionIsTheDottedFileVersion) {
  EXPECT_EQ(u"3.22.0.0", versionOf("TestComponent.dll"));  // "3, 22, 0, 0" in the block
  EXPECT_EQ(u"not available", versionOf("libkvcom.so"));   // loaded, no version block
  EXPECT_EQ(u"not available", versionOf("Quillet.dll"));   // not loaded
  LPOLESTR text = nullptr;
  // Makes the next task allocation fail, so the call must report E_OUTOFMEMORY and leave the out
  // pointer null.
  com::failNextTaskAllocations(1);
  EXPECT_EQ(E_OUTOFMEMORY, GetModuleFileVersion("TestComponent.dll", &text));
  EXPECT_EQ(nullptr, text);
}

// The expected key of the module record: a fixed ProcAbout path followed by the module's base
// name, as the Signed case also shows.
const std::string kKey = "SOFTWARE\\Tessaron\\Korvid IDE\\ProcAbout\\TestComponent";

TEST_F(Helpers, ModuleRecordAppearsAndVanishes) {
  CModuleInfo info(fModule.handle());
  EXPECT_EQ(kKey, info.keyPath());
  ASSERT_EQ(S_OK, info.RegisterModule());
  Registry reg;
  ASSERT_EQ(S_OK, reg.load(registryFile()));
  // The value names are compared as an ordered list; exactly these three appear when there is no
  // signature file.
  EXPECT_EQ((std::vector<std::string>{"FileVersion", "ModulePath", "ProductVersion"}),
            reg.valueNames(LM, kKey));  // no signature file, no "Signature"
  std::string v;
  ASSERT_EQ(S_OK, reg.getString(LM, kKey, "ModulePath", v));
  EXPECT_EQ(testModulePath(), v);
  ASSERT_EQ(S_OK, reg.getString(LM, kKey, "FileVersion", v));
  EXPECT_EQ("3, 22, 0, 0", v);
  ASSERT_EQ(S_OK, reg.getString(LM, kKey, "ProductVersion", v));
  EXPECT_EQ("3, 22, 0, 1", v);

  // Unregistering removes only the module's own key and keeps the ProcAbout parent; a second
  // unregister then fails with E_ACCESSDENIED.
  ASSERT_EQ(S_OK, info.UnregisterModule());
  ASSERT_EQ(S_OK, reg.load(registryFile()));
  EXPECT_FALSE(reg.keyExists(LM, kKey));
  EXPECT_TRUE(reg.keyExists(LM, "SOFTWARE\\Tessaron\\Korvid IDE\\ProcAbout"));
  EXPECT_EQ(E_ACCESSDENIED, info.UnregisterModule());  // no key left to delete
}

TEST_F(Helpers, ModuleRecordWithSignature) {
  // A copy of the module with a signature file beside it.
  std::string copy = fDir.file("Signed.so");
  std::filesystem::copy_file(testModulePath(), copy);
  // The bytes include a zero, so the check shows that the signature is kept whole as binary data.
  testkit::writeFile(fDir.file("Signed.sig"), std::string("\x01\x00\xFF", 3));
  com::ComponentModule signedModule;
  ASSERT_EQ(S_OK, signedModule.load(copy));
  CModuleInfo info(signedModule.handle());
  EXPECT_EQ((std::vector<uint8_t>{0x01, 0x00, 0xFF}), info.signature());
  ASSERT_EQ(S_OK, info.RegisterModule());
  Registry reg;
  ASSERT_EQ(S_OK, reg.load(registryFile()));
  com::RegistryValue sig;
  ASSERT_EQ(S_OK, reg.getValue(LM, "SOFTWARE\\Tessaron\\Korvid IDE\\ProcAbout\\Signed", "Signature", sig));
  EXPECT_EQ(com::RegistryValue::Type::Binary, sig.type);
  EXPECT_EQ(info.signature(), sig.bytes);
}

TEST_F(Helpers, DeniedRecordIsAFailureAndWritesNothing) {
  // An unrelated key already present makes the registry file non-empty, so comparing its bytes
  // before and after shows that a denied write changes nothing.
  ASSERT_EQ(S_OK, com::updateRegistry([](Registry& r) { return r.createKey(LM, "SOFTWARE\\Other"); }));
  const std::string before = testkit::readFile(registryFile());
  CModuleInfo info(fModule.handle());
  com::setRegistryWriteDenied(LM, true);
  EXPECT_EQ(E_ACCESSDENIED, info.RegisterModule());
  EXPECT_EQ(before, testkit::readFile(registryFile()));
  com::setRegistryWriteDenied(LM, false);
  ASSERT_EQ(S_OK, info.RegisterModule());
  const std::string registered = testkit::readFile(registryFile());
  // The denial applies to unregistering too: the registered file stays byte for byte the same.
  com::setRegistryWriteDenied(LM, true);
  EXPECT_EQ(E_ACCESSDENIED, info.UnregisterModule());
  EXPECT_EQ(registered, testkit::readFile(registryFile()));
}

// Construction reports failure by throwing XModuleInfo: E_INVALIDARG for a null handle, E_FAIL for
// a module without a version block.
TEST_F(Helpers, ModulesThatCannotBeDescribedAreRefused) {
  try {
    CModuleInfo info(nullptr);
    FAIL() << "no exception";
  } catch (const CModuleInfo::XModuleInfo& x) {
    EXPECT_EQ(E_INVALIDARG, x.code);
  }
  try {
    CModuleInfo info(kvcomModule());  // no version block
    FAIL() << "no exception";
  } catch (const CModuleInfo::XModuleInfo& x) {
    EXPECT_EQ(E_FAIL, x.code);
  }
}

TEST_F(Helpers, HelpFilePathIsReadFromTheRegistry) {
  // With no registry value the call returns false and leaves path untouched.
  std::string path = "unchanged";
  EXPECT_FALSE(ReadHelpFilePath(path));
  EXPECT_EQ("unchanged", path);
  const std::string key = "SOFTWARE\\Tessaron\\Korvid IDE\\Help\\Debuggers";
  ASSERT_EQ(S_OK, com::updateRegistry([&](Registry& r) {
    HRESULT hr = r.createKey(LM, key);
    return SUCCEEDED(hr) ? r.setString(LM, key, "Korvid SIM", "/opt/korvid/help/sim.html") : hr;
  }));
  ASSERT_TRUE(ReadHelpFilePath(path));
  EXPECT_EQ("/opt/korvid/help/sim.html", path);
  ASSERT_EQ(S_OK, com::updateRegistry([&](Registry& r) {
    return r.setString(LM, key, "Korvid SIM", std::string(260, 'x'));
  }));
  EXPECT_FALSE(ReadHelpFilePath(path));  // longer than the buffer
}

TEST(LazyConvString, ConvertsOnceAndBorrowsTheOwnForm) {
  // These are the UTF-8 bytes of e-acute; the wide form is expected as the single UTF-16 unit
  // U+00E9.
  const char* narrow = "RB\xC3\xA9";
  LazyConvString a(narrow);
  EXPECT_EQ(narrow, a.narrow());
  LPCOLESTR w = a.wide();
  EXPECT_EQ(u"RB\u00E9", std::u16string(w));
  // The second call returns the same pointer, so the conversion is done once and kept.
  EXPECT_EQ(w, a.wide());
  // After release, the wide form is built again with the same contents.
  a.release();
  EXPECT_EQ(u"RB\u00E9", std::u16string(a.wide()));
  const char16_t* wide = u"PORTB";
  LazyConvString b(wide);
  // A string built from a wide text hands back the caller's own pointer.
  EXPECT_EQ(wide, b.wide());
  EXPECT_STREQ("PORTB", b.narrow());
}

TEST(TimeText, ParseAndFormat) {
  // Each case is parsed; a case that parses is then formatted back, and a failing case must leave
  // its text as it was.
  struct Case {
    const char* text;
    bool ok;
    const char* seconds;    // the parsed text
    const char* formatted;  // FormatSeconds of it
  } cases[] = {
      {"5", true, "5", "5"},
      {"1:30", true, "90", "1:30"},
      {"1:00:00", true, "3600", "1:00:00"},
      {"0:0:59", true, "59", "59"},
      {"", true, "0", "0"},
      {"25:59:59", true, "93599", "25:59:59"},
      {"1:60", false, "", ""},
      {"1:00:60", false, "", ""},
      {"-5", false, "", ""},
      {"1:-5", false, "", ""},
      {"a", false, "", ""},
      {"1:", false, "", ""},
      {"1:2:3:4", false, "", ""},
      {"4294967296", false, "", ""},
      {"1193046:28:16", false, "", ""},  // 2^32 seconds
  };
  for (const auto& c : cases) {
    std::string text = c.text;
    EXPECT_EQ(c.ok, ParseTimeText(text)) << c.text;
    if (!c.ok) {
      EXPECT_EQ(c.text, text);
      continue;
    }
    EXPECT_EQ(c.seconds, text) << c.text;
    FormatSeconds(text);
    EXPECT_EQ(c.formatted, text) << c.text;
  }
  // 100 characters is one past the 99-character limit, so the text is refused before any parsing.
  std::string tooLong(100, '1');
  EXPECT_FALSE(ParseTimeText(tooLong));
  // Worked example: 4294967295 = 1193046*3600 + 1695, and 1695 = 28*60 + 15.
  std::string big = "99999999999";
  FormatSeconds(big);  // saturates at 2^32 - 1
  EXPECT_EQ("1193046:28:15", big);
}

}  // namespace
