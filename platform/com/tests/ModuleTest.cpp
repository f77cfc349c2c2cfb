// Component modules: loading, the class factory, unloading rules, the module's
// own path and its version block.
#include <gtest/gtest.h>

#include "platform/com/InprocServer.h"
#include "platform/com/Module.h"
#include "platform/com/TaskMemory.h"
#include "platform/com/tests/ComAudit.h"
#include "platform/com/tests/TestComponent.h"
#include "tests/support/TestKit.h"

namespace {

using com::ComPtr;

// The test component is found next to the test program; this same path is what load, modulePath
// and findLoadedModule are compared against below.
std::string testModulePath() { return testkit::testProgramPath("TestComponent.so"); }

std::string kvcomPath() {
  // The platform library's path is found by asking which loaded module holds CoTaskMemAlloc. That
  // gives a library which is loaded in the process but exports no component entry points.
  return com::modulePath(com::moduleContaining(reinterpret_cast<const void*>(&CoTaskMemAlloc)));
}

class ModuleTest : public com::ComAuditTest {};

TEST_F(ModuleTest, CreatesObjectsThroughTheFactoryAndUnloadsOnlyWhenIdle) {
  com::ComponentModule module;
  // The module's error text is streamed only when the assertion fails, so a failed load shows why.
  ASSERT_EQ(S_OK, module.load(testModulePath())) << module.error();
  {
    // While the counter lives inside this block, canUnloadNow reports S_FALSE. Leaving the block
    // releases the counter, and the check after the block then expects S_OK.
    ComPtr<ITestCounter> counter;
    ASSERT_EQ(S_OK, module.createInstance(CLSID_KvTestCounter, ITestCounter::iid, counter.putVoid()));
    counter->Add(5);
    counter->Add(-2);
    int32_t v = 0;
    ASSERT_EQ(S_OK, counter->Get(&v));
    EXPECT_EQ(3, v);
    LPOLESTR name = nullptr;
    ASSERT_EQ(S_OK, counter->GetName(&name));
    // GetName returns its text as an LPOLESTR. takeTaskString converts it to a string so it can be
    // compared.
    EXPECT_EQ(u"Test Counter", com::takeTaskString(name));
    EXPECT_EQ(S_FALSE, module.canUnloadNow());
  }
  EXPECT_EQ(S_OK, module.canUnloadNow());

  ComPtr<IClassFactory> factory;
  ASSERT_EQ(S_OK, module.getClassObject(CLSID_KvTestCounter, IClassFactory::iid, factory.putVoid()));
  EXPECT_EQ(S_FALSE, module.canUnloadNow());  // the factory itself holds the module
  ComPtr<IUnknown> obj;
  // A non-null outer unknown asks for aggregation, which this factory refuses with
  // CLASS_E_NOAGGREGATION. The next call asks for an interface the counter does not implement and
  // gets E_NOINTERFACE.
  EXPECT_EQ(CLASS_E_NOAGGREGATION, factory->CreateInstance(factory.get(), IUnknown::iid, obj.putVoid()));
  EXPECT_EQ(E_NOINTERFACE, factory->CreateInstance(nullptr, IClassFactory::iid, obj.putVoid()));
  // LockServer(1) keeps the module busy after the factory is released. A second factory is fetched
  // only to call LockServer(0), because the first one has been reset.
  factory->LockServer(1);
  factory.reset();
  EXPECT_EQ(S_FALSE, module.canUnloadNow());  // locked
  ASSERT_EQ(S_OK, module.getClassObject(CLSID_KvTestCounter, IClassFactory::iid, factory.putVoid()));
  factory->LockServer(0);
  factory.reset();
  EXPECT_EQ(S_OK, module.canUnloadNow());

  // An interface id is passed where a class id belongs, so the look-up fails with
  // CLASS_E_CLASSNOTAVAILABLE.
  EXPECT_EQ(CLASS_E_CLASSNOTAVAILABLE,
            module.getClassObject(ITestCounter::iid, IClassFactory::iid, obj.putVoid()));
}

TEST_F(ModuleTest, RefusesFilesThatAreNoComponentModules) {
  testkit::TempDir dir;
  testkit::writeFile(dir.file("Fake.so"), "not a library");
  com::ComponentModule fake;
  // A file that is not a loadable library and a file that does not exist both report
  // ERROR_MOD_NOT_FOUND. Only the first case is checked for an error text.
  EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND), fake.load(dir.file("Fake.so")));
  EXPECT_FALSE(fake.error().empty());
  com::ComponentModule missing;
  EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND), missing.load(dir.file("None.so")));
  // A library without the entry points (this platform's own).
  com::ComponentModule plain;
  // The platform library loads but lacks the entry points, hence ERROR_PROC_NOT_FOUND rather than
  // ERROR_MOD_NOT_FOUND.
  EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND), plain.load(kvcomPath()));
}

TEST_F(ModuleTest, KnowsItsPathAndReadsItsVersionBlock) {
  com::ComponentModule module;
  ASSERT_EQ(S_OK, module.load(testModulePath()));
  HMODULE h = module.handle();
  ASSERT_NE(nullptr, h);
  EXPECT_EQ(testModulePath(), com::modulePath(h));
  // findLoadedModule matches the base name and ignores extension and letter case. It also accepts
  // the full path, and it returns nullptr for a name that matches nothing.
  EXPECT_EQ(h, com::findLoadedModule("TestComponent.dll"));  // extension and case ignored
  EXPECT_EQ(h, com::findLoadedModule("testcomponent.so"));
  EXPECT_EQ(h, com::findLoadedModule(testModulePath()));
  EXPECT_EQ(nullptr, com::findLoadedModule("NoSuchModule.dll"));

  std::string value;
  // FileVersion and ProductVersion differ only in their last number, so swapping the two values
  // would be caught.
  ASSERT_EQ(S_OK, com::queryVersionValue(h, "\\StringFileInfo\\040904B0\\FileVersion", value));
  EXPECT_EQ("3, 22, 0, 0", value);
  ASSERT_EQ(S_OK, com::queryVersionValue(h, "\\StringFileInfo\\040904B0\\ProductVersion", value));
  EXPECT_EQ("3, 22, 0, 1", value);
  // An unknown value name and a string table under a different language block both fail.
  EXPECT_TRUE(FAILED(com::queryVersionValue(h, "\\StringFileInfo\\040904B0\\Missing", value)));
  EXPECT_TRUE(FAILED(com::queryVersionValue(h, "\\StringFileInfo\\040704B0\\FileVersion", value)));
  // A module without a block, even though the test component's block is loaded.
  HMODULE kvcom = com::findLoadedModule(kvcomPath());
  ASSERT_NE(nullptr, kvcom);
  EXPECT_TRUE(FAILED(com::queryVersionValue(kvcom, "\\StringFileInfo\\040904B0\\FileVersion", value)));
}

}  // namespace
