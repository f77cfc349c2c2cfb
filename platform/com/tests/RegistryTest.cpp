// The registry stand-in and the registrar: look-ups that ignore case, the file
// round trip, refused and failed changes that leave the file as it was, and the
// registration of the test module, key by key.
#include <gtest/gtest.h>

#include <sstream>

#include "platform/Path.h"
#include "platform/com/InprocServer.h"
#include "platform/com/Registrar.h"
#include "platform/com/Registry.h"
#include "platform/com/tests/RegistryFixture.h"
#include "platform/com/tests/TestComponent.h"

namespace {

using com::Registry;
using com::RegistryRoot;
using com::RegistryTest;
// These are short aliases for the two roots used most often below.
constexpr RegistryRoot CR = RegistryRoot::ClassesRoot;
constexpr RegistryRoot LM = RegistryRoot::LocalMachine;

TEST_F(RegistryTest, FileLiesWhereTheEnvironmentSays) {
  // The fixture points KORVID_REGISTRY at its temporary file, so defaultPath returns exactly that
  // file.
  EXPECT_EQ(registryFile(), Registry::defaultPath());
  // Without KORVID_REGISTRY, the path falls back to korvid/registry under XDG_CONFIG_HOME. The
  // fixture set that variable to its temporary config folder.
  unsetenv("KORVID_REGISTRY");
  EXPECT_EQ(fDir.file("config") + "/korvid/registry", Registry::defaultPath());
}

TEST_F(RegistryTest, NamesIgnoreCaseAndKeepTheirSpelling) {
  // updateRegistry runs the lambda on the loaded registry, and the tests below show the file is
  // saved only on success. Each step runs only if the one before succeeded, so the first failure
  // becomes the result.
  ASSERT_EQ(S_OK, com::updateRegistry([](Registry& r) {
    HRESULT hr = r.createKey(LM, "SOFTWARE\\Tessaron\\Korvid IDE\\ProcAbout\\Quillet");
    // The key is addressed here in lower case, yet it finds the key just created with different
    // capitals.
    if (SUCCEEDED(hr)) hr = r.setString(LM, "software\\tessaron\\korvid ide\\procabout\\quillet",
                                        "ModulePath", "/opt/k/Quillet.so");
    if (SUCCEEDED(hr)) hr = r.setBinary(LM, "SOFTWARE\\Tessaron\\Korvid IDE\\ProcAbout\\Quillet",
                                        "Signature", {0x00, 0xAB, 0x7F});
    return hr;
  }));
  Registry r;
  ASSERT_EQ(S_OK, r.load(registryFile()));
  std::string v;
  // Key path and value name are both matched without regard to case.
  ASSERT_EQ(S_OK, r.getString(LM, "Software\\TESSARON\\korvid IDE\\procABOUT\\QUILLET", "modulepath", v));
  EXPECT_EQ("/opt/k/Quillet.so", v);
  com::RegistryValue sig;
  ASSERT_EQ(S_OK, r.getValue(LM, "SOFTWARE\\Tessaron\\Korvid IDE\\ProcAbout\\Quillet", "SIGNATURE", sig));
  EXPECT_EQ((std::vector<uint8_t>{0x00, 0xAB, 0x7F}), sig.bytes);
  // A binary value read as a string fails with ERROR_INVALID_DATA; it is not converted.
  EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_INVALID_DATA),
            r.getString(LM, "SOFTWARE\\Tessaron\\Korvid IDE\\ProcAbout\\Quillet", "Signature", v));
  // A key that was never created reports ERROR_FILE_NOT_FOUND.
  EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), r.getString(LM, "SOFTWARE\\Nobody", "", v));
  // subkeyNames returns the spelling used at creation, not the spelling of the query.
  EXPECT_EQ(std::vector<std::string>{"Quillet"},
            r.subkeyNames(LM, "software\\tessaron\\korvid ide\\procabout"));
  platform::TextWriter out;
  // dump writes the named key and every key below it, each header followed by its values. Strings
  // are quoted, and binary data is written as comma-separated lower-case hex bytes.
  ASSERT_EQ(S_OK, r.dump(LM, "SOFTWARE\\Tessaron", out));
  EXPECT_EQ("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Tessaron]\n"
            "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Tessaron\\Korvid IDE]\n"
            "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Tessaron\\Korvid IDE\\ProcAbout]\n"
            "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Tessaron\\Korvid IDE\\ProcAbout\\Quillet]\n"
            "\"ModulePath\"=\"/opt/k/Quillet.so\"\n"
            "\"Signature\"=hex:00,ab,7f\n",
            out.text());
}

TEST_F(RegistryTest, TextsSurviveTheFileWhateverTheyHold) {
  // The text holds a quote, a backslash, tab, CR, LF, a control byte, a two-byte UTF-8 sequence
  // and a closing bracket. Each of these must survive the file's quoting and escaping.
  const std::string odd = "quote \" back \\ tab \t cr \r lf \n ctl \x01 utf8 \xC3\xA9 ]";
  ASSERT_EQ(S_OK, com::updateRegistry([&](Registry& r) {
    // The key name itself contains brackets, the same characters that delimit key headers in the
    // file.
    HRESULT hr = r.createKey(CR, "K [x]");
    // The odd text is stored once as a value and once as a value name, and a zero-length binary
    // value is added. All three must read back unchanged.
    if (SUCCEEDED(hr)) hr = r.setString(CR, "K [x]", "", odd);
    if (SUCCEEDED(hr)) hr = r.setString(CR, "K [x]", odd, "name");
    if (SUCCEEDED(hr)) hr = r.setBinary(CR, "K [x]", "empty", {});
    return hr;
  }));
  Registry r;
  ASSERT_EQ(S_OK, r.load(registryFile()));
  std::string v;
  ASSERT_EQ(S_OK, r.getString(CR, "k [X]", "", v));
  EXPECT_EQ(odd, v);
  ASSERT_EQ(S_OK, r.getString(CR, "K [x]", odd, v));
  EXPECT_EQ("name", v);
  com::RegistryValue e;
  ASSERT_EQ(S_OK, r.getValue(CR, "K [x]", "EMPTY", e));
  EXPECT_TRUE(e.bytes.empty());
}

TEST_F(RegistryTest, KeyRules) {
  Registry r;
  ASSERT_EQ(S_OK, r.load(registryFile()));
  // An empty path segment (a doubled backslash) and a line break inside a name are both refused
  // with E_INVALIDARG.
  EXPECT_EQ(E_INVALIDARG, r.createKey(CR, "a\\\\b"));
  EXPECT_EQ(E_INVALIDARG, r.createKey(CR, "a\nb"));
  // createKey creates the missing parents A and A\B along with C. The later deleteKey on "a" fails
  // because those parents exist.
  ASSERT_EQ(S_OK, r.createKey(CR, "A\\B\\C"));
  // setString does not create a missing key; it reports ERROR_FILE_NOT_FOUND instead.
  EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), r.setString(CR, "A\\X", "", "v"));
  EXPECT_EQ(E_ACCESSDENIED, r.deleteKey(CR, "a"));  // has subkeys
  // deleteKey removes only a key without subkeys. deleteTree removes a key together with
  // everything below it.
  EXPECT_EQ(S_OK, r.deleteKey(CR, "a\\b\\c"));
  EXPECT_EQ(S_OK, r.deleteTree(CR, "A"));
  EXPECT_FALSE(r.keyExists(CR, "A"));
  // Deleting a tree that is already gone reports ERROR_FILE_NOT_FOUND.
  EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), r.deleteTree(CR, "A"));
}

TEST_F(RegistryTest, DamagedFileIsRefusedAndLeftAlone) {
  // Each entry breaks one rule of the file format: a missing header line, a value before any key,
  // an unknown root, an unterminated string, bad hex, text after a value, an empty key segment, an
  // unknown escape, and an empty file.
  const char* damaged[] = {
      "not a registry\n",
      "KORVID REGISTRY 1\n\"v\"=\"outside a key\"\n",
      "KORVID REGISTRY 1\n[HKEY_NOWHERE\\x]\n",
      "KORVID REGISTRY 1\n[HKEY_CLASSES_ROOT\\x]\n\"v\"=\"unterminated\n",
      "KORVID REGISTRY 1\n[HKEY_CLASSES_ROOT\\x]\n\"v\"=hex:0g\n",
      "KORVID REGISTRY 1\n[HKEY_CLASSES_ROOT\\x]\n\"v\"=\"a\" trailing\n",
      "KORVID REGISTRY 1\n[HKEY_CLASSES_ROOT\\\\x]\n",
      "KORVID REGISTRY 1\n[HKEY_CLASSES_ROOT\\x]\n\"v\"=\"\\q\"\n",
      "",
  };
  for (const char* text : damaged) {
    testkit::writeFile(registryFile(), text);
    Registry r;
    EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_INVALID_DATA), r.load(registryFile())) << text;
    EXPECT_FALSE(r.error().empty());
    // updateRegistry also refuses to start from a damaged file, so it never replaces it with a
    // fresh registry. The text is then compared byte for byte.
    EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_INVALID_DATA),
              com::updateRegistry([](Registry& g) { return g.createKey(CR, "new"); }));
    EXPECT_EQ(text, testkit::readFile(registryFile()));
  }
}

TEST_F(RegistryTest, DeniedOrFailedChangesLeaveTheFileAsItWas) {
  ASSERT_EQ(S_OK, com::updateRegistry([](Registry& r) { return r.createKey(LM, "SOFTWARE\\Old"); }));
  const std::string before = testkit::readFile(registryFile());
  // From here, every change under LM fails with E_ACCESSDENIED until the denial is lifted.
  // TearDown lifts the denial for all three roots in any case.
  com::setRegistryWriteDenied(LM, true);
  // The first step (another root) succeeds, the second is refused: nothing is saved.
  EXPECT_EQ(E_ACCESSDENIED, com::updateRegistry([](Registry& r) {
    HRESULT hr = r.createKey(CR, "Allowed");
    if (SUCCEEDED(hr)) hr = r.createKey(LM, "SOFTWARE\\New");
    return hr;
  }));
  EXPECT_EQ(before, testkit::readFile(registryFile()));
  // The unary plus turns each captureless lambda into a plain function pointer, so all three share
  // one element type in the initializer list.
  for (auto change : {+[](Registry& r) { return r.setString(LM, "SOFTWARE\\Old", "", "x"); },
                      +[](Registry& r) { return r.deleteTree(LM, "SOFTWARE\\Old"); },
                      +[](Registry& r) { return r.deleteKey(LM, "SOFTWARE\\Old"); }})
    EXPECT_EQ(E_ACCESSDENIED, com::updateRegistry(change));
  EXPECT_EQ(before, testkit::readFile(registryFile()));
  com::setRegistryWriteDenied(LM, false);

  // A registry file that cannot be written: the failure is reported.
  testkit::writeFile(fDir.file("blocker"), "a file where a folder should be");
  EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_CANTWRITE),
            com::updateRegistry([](Registry& r) { return r.createKey(CR, "x"); },
                                fDir.file("blocker/registry")));
}

TEST_F(RegistryTest, MalformedScriptsAreRefusedBeforeAnyChange) {
  // Each case pairs a script with a piece of text that the error message must contain.
  struct Case {
    const char* script;
    const char* why;
  } cases[] = {
      {"HKCR { A = s 'x' ", "'}' missing"},
      {"HKXX { }", "a root key"},
      {"HKCR { A = s 'unterminated }", "unterminated quoted text"},
      {"HKCR { A = d '1' }", "only string values"},
      {"HKCR { A = s '%NOPE%' }", "no replacement for %NOPE%"},
      {"HKCR { val V = s 'x' }", "directly under a root"},
      {"HKCR { 'a\\b' }", "invalid key name"},
      {"HKCR { \x19 }", "invalid key name"},
  };
  // A fresh registry is loaded for every case, so a change left over from one case cannot hide a
  // failure in the next.
  for (const auto& c : cases) {
    Registry r;
    ASSERT_EQ(S_OK, r.load(registryFile()));
    std::string error;
    EXPECT_EQ(E_INVALIDARG, com::runRegistrationScript(r, c.script, {}, true, error)) << c.script;
    EXPECT_NE(std::string::npos, error.find(c.why)) << c.script << " -> " << error;
    // The classes root is still empty after the failure, so a script is checked as a whole before
    // any key is written.
    EXPECT_TRUE(r.subkeyNames(CR, "").empty()) << c.script;
  }
}

TEST_F(RegistryTest, ScriptReplacementsAndQuotes) {
  Registry r;
  ASSERT_EQ(S_OK, r.load(registryFile()));
  std::string error;
  // Inside quotes, '' stands for one quote; %MODULE% is taken from the replacement map, and %%
  // gives one percent sign. val names a value under the key, here set to an empty string.
  ASSERT_EQ(S_OK, com::runRegistrationScript(
                      r, "HKCU { 'It''s' = s '%MODULE% at 100%%' { val 'Na me' = s '' } }",
                      {{"MODULE", "/m/x.so"}}, true, error))
      << error;
  std::string v;
  ASSERT_EQ(S_OK, r.getString(RegistryRoot::CurrentUser, "It's", "", v));
  EXPECT_EQ("/m/x.so at 100%", v);
  ASSERT_EQ(S_OK, r.getString(RegistryRoot::CurrentUser, "It's", "na me", v));
  EXPECT_EQ("", v);
}

// What registering the test module writes, key by key (@MODULE@ and @FOLDER@
// stand for its path and folder).
const char* const kRegisteredClassesRoot = R"([HKEY_CLASSES_ROOT\CLSID]
[HKEY_CLASSES_ROOT\CLSID\{0A0A0A0A-0000-0000-0000-000000000001}]
@="Someone else's class"
[HKEY_CLASSES_ROOT\CLSID\{50EB4D0D-5556-45EF-87A3-B6B05A492636}]
@="TestCounter Class"
[HKEY_CLASSES_ROOT\CLSID\{50EB4D0D-5556-45EF-87A3-B6B05A492636}\InprocServer32]
@="@MODULE@"
"ThreadingModel"="Apartment"
[HKEY_CLASSES_ROOT\CLSID\{50EB4D0D-5556-45EF-87A3-B6B05A492636}\ProgID]
@="KvTest.Counter.1"
[HKEY_CLASSES_ROOT\CLSID\{50EB4D0D-5556-45EF-87A3-B6B05A492636}\TypeLib]
@="{F4793F8E-67A7-4137-8855-BB003BDCD199}"
[HKEY_CLASSES_ROOT\CLSID\{50EB4D0D-5556-45EF-87A3-B6B05A492636}\VersionIndependentProgID]
@="KvTest.Counter"
[HKEY_CLASSES_ROOT\Interface]
[HKEY_CLASSES_ROOT\Interface\{1F87485E-B49C-4FFB-AE7D-8DDC837A8A32}]
@="ITestCounter"
[HKEY_CLASSES_ROOT\Interface\{1F87485E-B49C-4FFB-AE7D-8DDC837A8A32}\TypeLib]
@="{F4793F8E-67A7-4137-8855-BB003BDCD199}"
"Version"="1.0"
[HKEY_CLASSES_ROOT\KvTest.Counter]
@="TestCounter Class"
[HKEY_CLASSES_ROOT\KvTest.Counter\CLSID]
@="{50EB4D0D-5556-45EF-87A3-B6B05A492636}"
[HKEY_CLASSES_ROOT\KvTest.Counter\CurVer]
@="KvTest.Counter.1"
[HKEY_CLASSES_ROOT\KvTest.Counter.1]
@="TestCounter Class"
[HKEY_CLASSES_ROOT\KvTest.Counter.1\CLSID]
@="{50EB4D0D-5556-45EF-87A3-B6B05A492636}"
[HKEY_CLASSES_ROOT\TypeLib]
[HKEY_CLASSES_ROOT\TypeLib\{F4793F8E-67A7-4137-8855-BB003BDCD199}]
[HKEY_CLASSES_ROOT\TypeLib\{F4793F8E-67A7-4137-8855-BB003BDCD199}\1.0]
@="KvTest 1.0 Type Library"
[HKEY_CLASSES_ROOT\TypeLib\{F4793F8E-67A7-4137-8855-BB003BDCD199}\1.0\0]
[HKEY_CLASSES_ROOT\TypeLib\{F4793F8E-67A7-4137-8855-BB003BDCD199}\1.0\0\win32]
@="@MODULE@"
[HKEY_CLASSES_ROOT\TypeLib\{F4793F8E-67A7-4137-8855-BB003BDCD199}\1.0\FLAGS]
@="0"
[HKEY_CLASSES_ROOT\TypeLib\{F4793F8E-67A7-4137-8855-BB003BDCD199}\1.0\HELPDIR]
@="@FOLDER@"
)";

// The search resumes after the inserted text, so a replacement that contains `from` cannot loop.
// For example, "@MODULE@x@MODULE@" with "/m" becomes "/mx/m".
std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
  for (size_t p = text.find(from); p != std::string::npos; p = text.find(from, p + to.size()))
    text.replace(p, from.size(), to);
  return text;
}

// Each subkey of `key` in root is dumped in the order subkeyNames returns them. The result is ""
// when the file cannot be loaded.
std::string dumpKeys(const std::string& file, RegistryRoot root, const char* key) {
  Registry r;
  if (FAILED(r.load(file))) return "";
  platform::TextWriter out;
  for (const std::string& name : r.subkeyNames(root, key)) r.dump(root, name, out);
  return out.take();
}

class Registration : public RegistryTest {
 protected:
  void SetUp() override {
    // Keys of another class, plus the shared parents Interface and TypeLib, are seeded first. The
    // tests can then show that unregistering keeps both the other class and the shared parents.
    RegistryTest::SetUp();
    // Keys of another component that share the parents of the test module's keys.
    ASSERT_EQ(S_OK, com::updateRegistry([](Registry& r) {
      HRESULT hr = r.createKey(CR, "CLSID\\{0A0A0A0A-0000-0000-0000-000000000001}");
      if (SUCCEEDED(hr))
        hr = r.setString(CR, "CLSID\\{0A0A0A0A-0000-0000-0000-000000000001}", "", "Someone else's class");
      if (SUCCEEDED(hr)) hr = r.createKey(CR, "Interface");
      if (SUCCEEDED(hr)) hr = r.createKey(CR, "TypeLib");
      return hr;
    }));
    // Each test gets the test module loaded, so registerServer and unregisterServer can be called
    // on it.
    ASSERT_EQ(S_OK, fModule.load(testkit::testProgramPath("TestComponent.so"))) << fModule.error();
  }
  com::ComponentModule fModule;
};

TEST_F(Registration, RegisterAndUnregisterChangeExactlyTheModulesKeys) {
  const std::string before = dumpRegistry();
  ASSERT_EQ(S_OK, fModule.registerServer());
  std::string module = testkit::testProgramPath("TestComponent.so");
  // The expected dump has the module's path and folder filled in at run time, because both depend
  // on where the tests are built.
  std::string expected = replaceAll(replaceAll(kRegisteredClassesRoot, "@MODULE@", module), "@FOLDER@",
                                    platform::directoryOf(module));
  EXPECT_EQ(expected, dumpKeys(registryFile(), CR, ""));
  // Registering again changes nothing; a stale key below a ForceRemove key goes.
  ASSERT_EQ(S_OK, com::updateRegistry([](Registry& r) {
    return r.createKey(CR, "CLSID\\{50EB4D0D-5556-45EF-87A3-B6B05A492636}\\Stale");
  }));
  ASSERT_EQ(S_OK, fModule.registerServer());
  EXPECT_EQ(expected, dumpKeys(registryFile(), CR, ""));

  ASSERT_EQ(S_OK, fModule.unregisterServer());
  // Unregistering restores the registry exactly as it was dumped before, including the seeded
  // class and the empty parent keys.
  EXPECT_EQ(before, dumpRegistry());
  ASSERT_EQ(S_OK, fModule.unregisterServer());  // nothing left to remove
  EXPECT_EQ(before, dumpRegistry());
}

TEST_F(Registration, RegisteredClassesAreCreatedThroughTheRegistry) {
  com::ComPtr<ITestCounter> counter;
  // Before registration the registry does not know the class, so creation fails with
  // REGDB_E_CLASSNOTREG.
  EXPECT_EQ(REGDB_E_CLASSNOTREG,
            com::createRegisteredInstance(CLSID_KvTestCounter, ITestCounter::iid, counter.putVoid()));
  ASSERT_EQ(S_OK, fModule.registerServer());
  // After registration the class is found through the registry and a new counter is created.
  // Add(2) then reads back as 2, so the counter starts from zero.
  ASSERT_EQ(S_OK,
            com::createRegisteredInstance(CLSID_KvTestCounter, ITestCounter::iid, counter.putVoid()));
  int32_t v = -1;
  counter->Add(2);
  ASSERT_EQ(S_OK, counter->Get(&v));
  EXPECT_EQ(2, v);
}

TEST_F(Registration, RefusedRegistrationChangesNothing) {
  const std::string before = testkit::readFile(registryFile());
  com::setRegistryWriteDenied(CR, true);
  EXPECT_EQ(E_ACCESSDENIED, fModule.registerServer());
  EXPECT_EQ(before, testkit::readFile(registryFile()));
  com::setRegistryWriteDenied(CR, false);
  ASSERT_EQ(S_OK, fModule.registerServer());
  const std::string registered = testkit::readFile(registryFile());
  com::setRegistryWriteDenied(CR, true);
  // With the classes root denied, unregistration fails too, and the registered file stays as it
  // was byte for byte.
  EXPECT_EQ(E_ACCESSDENIED, fModule.unregisterServer());
  EXPECT_EQ(registered, testkit::readFile(registryFile()));
}

}  // namespace
