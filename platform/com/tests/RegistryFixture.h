// Points the registry (and the configuration folder) at a fresh temporary folder
// for one test, and lifts every injected denial afterwards.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>

#include "platform/com/Registry.h"
#include "platform/com/tests/ComAudit.h"
#include "tests/support/TestKit.h"

namespace com {

class RegistryTest : public ComAuditTest {
 protected:
  void SetUp() override {
    ComAuditTest::SetUp();
    save("KORVID_REGISTRY", fOldRegistry);
    save("XDG_CONFIG_HOME", fOldConfig);
    setenv("XDG_CONFIG_HOME", fDir.file("config").c_str(), 1);
    setenv("KORVID_REGISTRY", registryFile().c_str(), 1);
    std::filesystem::create_directories(fDir.file("reg"));
  }
  void TearDown() override {
    for (RegistryRoot r : {RegistryRoot::ClassesRoot, RegistryRoot::LocalMachine,
                           RegistryRoot::CurrentUser})
      setRegistryWriteDenied(r, false);
    restore("KORVID_REGISTRY", fOldRegistry);
    restore("XDG_CONFIG_HOME", fOldConfig);
    ComAuditTest::TearDown();
  }

  std::string registryFile() const { return fDir.file("reg/registry"); }
  // The whole registry as text ("" when it cannot be read).
  std::string dumpRegistry() const {
    Registry reg;
    if (FAILED(reg.load(registryFile()))) return "";
    platform::TextWriter out;
    reg.dumpAll(out);
    return out.take();
  }

  testkit::TempDir fDir;

 private:
  static void save(const char* name, std::optional<std::string>& slot) {
    if (const char* v = std::getenv(name)) slot = v;
  }
  static void restore(const char* name, const std::optional<std::string>& slot) {
    if (slot) setenv(name, slot->c_str(), 1);
    else unsetenv(name);
  }
  std::optional<std::string> fOldRegistry;
  std::optional<std::string> fOldConfig;
};

}  // namespace com
