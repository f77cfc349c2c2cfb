// The module Quillet.so end to end: registered and unregistered by stimreg,
// created through the registry like the environment creates it.
#include <gtest/gtest.h>

#include "platform/com/ErrorInfo.h"
#include "platform/com/InprocServer.h"
#include "platform/com/OleString.h"
#include "platform/com/tests/RegistryFixture.h"
#include "stimulus/shared/ComponentWindow.h"
#include "stimulus/shared/ModuleVersion.h"
#include "stimulus/shared/StimComponents.h"

namespace {

using com::ComPtr;

// Runs the stimreg tool for the tests below, so the registry it writes is the one dumpRegistry
// reads back.
class QuilletModule : public com::RegistryTest {
 protected:
  testkit::RunResult stimreg(const std::vector<std::string>& args) {
    // The tool runs in the fixture's directory, with KORVID_REGISTRY set to registryFile() and
    // XDG_CONFIG_HOME set under that directory. The result carries the exit status and the error
    // text printed on failure.
    return testkit::run(testkit::toolPath("stimreg"), args, fDir.path(),
                        {{"KORVID_REGISTRY", registryFile()}, {"XDG_CONFIG_HOME", fDir.file("config")}});
  }
};

TEST_F(QuilletModule, RegistersItsClassTypeLibraryAndModuleRecord) {
  auto r = stimreg({QUILLET_MODULE});
  ASSERT_EQ(0, r.status) << r.err;
  const std::string all = dumpRegistry();
  // Each fragment only has to occur somewhere in the dump, in any order. The InprocServer32 entry
  // stops at the opening quote of its value because the module's path follows there, and the test
  // does not fix that path.
  for (const char* line : {
           "[HKEY_CLASSES_ROOT\\Quillet.QuilletDlg.1]\n@=\"QuilletDlg Class\"\n",
           "[HKEY_CLASSES_ROOT\\Quillet.QuilletDlg\\CurVer]\n@=\"Quillet.QuilletDlg.1\"\n",
           "[HKEY_CLASSES_ROOT\\CLSID\\{405B2D7A-6544-4D42-85DB-0D128009656F}\\InprocServer32]\n@=\"",
           "\"ThreadingModel\"=\"Apartment\"\n",
           "[HKEY_CLASSES_ROOT\\CLSID\\{405B2D7A-6544-4D42-85DB-0D128009656F}\\VersionIndependentProgID]"
           "\n@=\"Quillet.QuilletDlg\"\n",
           "[HKEY_CLASSES_ROOT\\TypeLib\\{982B7B03-0D51-11D7-B63C-0050DA647FA2}\\1.0]\n"
           "@=\"Quillet 1.0 Type Library\"\n",
           "[HKEY_CLASSES_ROOT\\Interface\\{9A69B0E9-F31B-4712-B5AD-967BDF646452}]\n@=\"IQuilletDlg\"\n",
           "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Tessaron\\Korvid IDE\\ProcAbout\\Quillet]\n",
           "\"FileVersion\"=\"1, 40, 0, 0\"\n",
       })
    EXPECT_NE(std::string::npos, all.find(line)) << line << "\nin:\n" << all;

  // /u unregisters. Afterwards nothing in the dump may contain "Quillet", so every entry the first
  // run wrote has to go, the ProcAbout record included.
  r = stimreg({"/u", QUILLET_MODULE});
  ASSERT_EQ(0, r.status) << r.err;
  const std::string after = dumpRegistry();
  EXPECT_EQ(std::string::npos, after.find("Quillet")) << after;
}

TEST_F(QuilletModule, CreatedThroughTheRegistry) {
  // Registration comes first so that the instance is created from CLSID_QuilletDlg the way the
  // environment creates it, not by constructing QuilletDlg directly.
  ASSERT_EQ(0, stimreg({QUILLET_MODULE}).status);
  ComPtr<IQuilletDlg> dlg;
  ASSERT_EQ(S_OK, com::createRegisteredInstance(CLSID_QuilletDlg, IQuilletDlg::iid, dlg.putVoid()));
  EXPECT_EQ(E_NOTIMPL, dlg->SetWorkbookMode(0));
  ComPtr<IHostedComponent> component;
  ComPtr<IHostedWindow> window;
  ComPtr<IHostEventSink> sink;
  ComPtr<IPersistStorage> persist;
  ComPtr<IPersist> persistBase;
  ComPtr<IComponentWindow> componentWindow;
  ComPtr<ISupportErrorInfo> errorInfo;
  ComPtr<IComponentBatch> batch;
  // Each as() asks the same object for one more interface, and every one of them must answer S_OK.
  EXPECT_EQ(S_OK, dlg.as(component));
  EXPECT_EQ(S_OK, dlg.as(window));
  EXPECT_EQ(S_OK, dlg.as(sink));
  EXPECT_EQ(S_OK, dlg.as(persist));
  EXPECT_EQ(S_OK, dlg.as(persistBase));
  EXPECT_EQ(S_OK, dlg.as(componentWindow));
  EXPECT_EQ(S_OK, dlg.as(errorInfo));
  EXPECT_EQ(S_OK, dlg.as(batch));
  LPOLESTR title = nullptr;
  // takeTaskString takes over the string GetTitle hands back so it can be compared.
  ASSERT_EQ(S_OK, component->GetTitle(&title));
  EXPECT_EQ(u"SCL Workbook", com::takeTaskString(title));
  // The loaded module answers for its version block.
  LPOLESTR version = nullptr;
  // The version is read by file name and comes back dotted: the same four numbers the registry's
  // FileVersion holds as "1, 40, 0, 0".
  ASSERT_EQ(S_OK, GetModuleFileVersion("Quillet.dll", &version));
  EXPECT_EQ(u"1.40.0.0", com::takeTaskString(version));
}

}  // namespace
