// stimreg end to end: the real program registers and unregisters the test
// module through its entry points, shows keys, and refuses what it cannot do.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "platform/com/tests/RegistryFixture.h"

namespace {

class StimReg : public com::RegistryTest {
 protected:
  // stimreg is run from the test folder, with the registry and config folder pointed at the
  // fixture's temporary files. The result holds the exit status and the captured standard output
  // and error.
  testkit::RunResult stimreg(const std::vector<std::string>& args) {
    return testkit::run(testkit::toolPath("stimreg"), args, fDir.path(),
                        {{"KORVID_REGISTRY", registryFile()}, {"XDG_CONFIG_HOME", fDir.file("config")}});
  }
  std::string module() const { return testkit::testProgramPath("TestComponent.so"); }
};

// This is the test counter's class key in the HKCR short form that stimreg accepts.
constexpr const char* kClassKey = "HKCR\\CLSID\\{50EB4D0D-5556-45EF-87A3-B6B05A492636}";

TEST_F(StimReg, RegistersShowsAndUnregisters) {
  // A module path alone registers that module and prints one confirmation line on standard output.
  auto r = stimreg({module()});
  ASSERT_EQ(0, r.status) << r.err;
  EXPECT_EQ(module() + ": registered\n", r.out);

  // The key given to --dump is matched regardless of case, and the header repeats the spelling
  // given. The stored values follow the header.
  r = stimreg({"--dump", "hkcr\\clsid\\{50eb4d0d-5556-45ef-87a3-b6b05a492636}\\InprocServer32"});
  ASSERT_EQ(0, r.status) << r.err;
  EXPECT_EQ("[HKEY_CLASSES_ROOT\\clsid\\{50eb4d0d-5556-45ef-87a3-b6b05a492636}\\InprocServer32]\n"
            "@=\"" + module() + "\"\n\"ThreadingModel\"=\"Apartment\"\n",
            r.out);
  // --dump without a key prints the whole registry, which contains the ProgID and type library
  // keys that registration wrote.
  r = stimreg({"--dump"});
  ASSERT_EQ(0, r.status);
  EXPECT_NE(std::string::npos, r.out.find("[HKEY_CLASSES_ROOT\\KvTest.Counter.1\\CLSID]\n"));
  EXPECT_NE(std::string::npos, r.out.find("[HKEY_CLASSES_ROOT\\TypeLib\\{F4793F8E-67A7-4137-8855-BB003BDCD199}\\1.0]\n"));

  // /u unregisters the module, and /s suppresses the confirmation line.
  r = stimreg({"/u", "/s", module()});
  ASSERT_EQ(0, r.status) << r.err;
  EXPECT_EQ("", r.out);  // silent
  r = stimreg({"--dump", kClassKey});
  // Dumping a key that is gone exits with status 1 and names the key on standard error. The ProgID
  // key was removed as well.
  EXPECT_EQ(1, r.status);
  EXPECT_EQ(std::string("stimreg: no key '") + kClassKey + "'\n", r.err);
  r = stimreg({"--dump", "HKCR\\KvTest.Counter"});
  EXPECT_EQ(1, r.status);
}

TEST_F(StimReg, ErrorsHaveAMessageAndStatusOne) {
  testkit::writeFile(fDir.file("Fake.so"), "not a library");
  testkit::writeFile(registryFile(), "KORVID REGISTRY 1\n[HKEY_CLASSES_ROOT\\x]\n\"v\"=broken\n");
  struct Case {
    std::vector<std::string> args;
    std::string err;  // the start of standard error
  } cases[] = {
      {{fDir.file("Missing.so")}, "stimreg: " + fDir.file("Missing.so") + ": no such file\n"},
      {{fDir.file("Fake.so")}, "stimreg: " + fDir.file("Fake.so") + ": not a component module ("},
      {{}, "stimreg: no module given\nusage:"},
      {{"/x", module()}, "stimreg: unknown option '/x'\nusage:"},
      {{module()}, "stimreg: registering " + module() + " failed (0x8007000D: the registry file is damaged: " +
                       registryFile() + ":3: malformed string value)\n"},
      {{"/u", module()}, "stimreg: unregistering " + module() + " failed (0x8007000D: the registry file is damaged: " +
                             registryFile() + ":3: malformed string value)\n"},
      {{"--dump"}, "stimreg: " + registryFile() + ":3: malformed string value\n"},
      {{"--dump", "HKXX\\y"}, "stimreg: 'HKXX\\y' does not start with HKCR, HKLM or HKCU\n"},
  };
  const std::string damaged = testkit::readFile(registryFile());
  // Every case must exit with status 1, start standard error with the expected text, and write
  // nothing to standard output.
  for (const auto& c : cases) {
    auto r = stimreg(c.args);
    EXPECT_EQ(1, r.status) << c.err;
    EXPECT_EQ(c.err, r.err.substr(0, c.err.size())) << r.err;
    EXPECT_EQ("", r.out) << c.err;
  }
  EXPECT_EQ(damaged, testkit::readFile(registryFile()));  // refused, never overwritten
}

// A registry that is a folder: each command says what the system said.
TEST_F(StimReg, UnreadableRegistrySaysWhy) {
  const std::string folder = fDir.file("folder");
  std::filesystem::create_directory(folder);
  // The registry path names a folder, so reading it fails with the system's "Is a directory".
  // Registering wraps that message with 0x80070005 and "access denied", while --dump prints it
  // bare.
  const std::map<std::string, std::string> env = {{"KORVID_REGISTRY", folder}, {"XDG_CONFIG_HOME", fDir.path()}};
  auto r = testkit::run(testkit::toolPath("stimreg"), {module()}, fDir.path(), env);
  EXPECT_EQ(1, r.status);
  EXPECT_EQ("stimreg: registering " + module() + " failed (0x80070005: access denied: cannot read " + folder +
                ": Is a directory)\n",
            r.err);
  r = testkit::run(testkit::toolPath("stimreg"), {"--dump"}, fDir.path(), env);
  EXPECT_EQ(1, r.status);
  EXPECT_EQ("stimreg: cannot read " + folder + ": Is a directory\n", r.err);
}

TEST_F(StimReg, LibraryWithoutEntryPointsIsNoComponentModule) {
  // This platform's own library loads but exports no registration entry points.
  std::string kvcom = testkit::toolPath("../lib/korvid/libkvcom.so");
  auto r = stimreg({kvcom});
  EXPECT_EQ(1, r.status);
  EXPECT_EQ("stimreg: " + kvcom + ": not a component module (no registration entry points)\n", r.err);
}

}  // namespace
