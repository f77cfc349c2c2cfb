// stimhost's frame in a real window with one component started in it, as the
// program opens it, for the window tests of the host and of each component.
// The test program defines KV_BUILD_DIR, where the built suite lies.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/ui/tests/RealInput.h"
#include "platform/ui/tests/WxTestKit.h"
#include "platform/ui/wx/WxForm.h"
#include "stimulus/host/HostSession.h"
#include "stimulus/host/StimHostApp.h"
#include "tests/support/TestKit.h"

namespace stimhost::windowtest {

namespace pwx = platform::ui::wx;
using platform::ui::Form;
using pwx::windowtest::RealInput;
using pwx::windowtest::shotPath;

// `dir` as the working folder while it lives: the file dialogs start there.
class WorkingFolder {
 public:
  explicit WorkingFolder(const testkit::TempDir& dir) : fWas(std::filesystem::current_path()) {
    std::filesystem::current_path(dir.path());
  }
  ~WorkingFolder() { std::filesystem::current_path(fWas); }
  WorkingFolder(const WorkingFolder&) = delete;
  WorkingFolder& operator=(const WorkingFolder&) = delete;

 private:
  std::filesystem::path fWas;
};

class HostWindowTest : public platform::ui::wx::windowtest::WxUiTest {
 protected:
  void SetUp() override {
    // The registry of the test stays in its own folder.
    setenv("KORVID_REGISTRY", fDir.file("registry").c_str(), 1);
    WxUiTest::SetUp();
  }
  void TearDown() override {
    session.reset();
    fModel.reset();
    WxUiTest::TearDown();
  }

  // The frame on `device` (none: "") with the component `kind` started, shown
  // and settled; in the project folder `project`, when one is given.
  void open(ComponentKind kind, const std::string& device = "KM535T", const std::string& project = "") {
    const HostPaths paths{KV_BUILD_DIR "/share/korvid", KV_BUILD_DIR "/lib/korvid"};
    fModel = std::make_unique<HostModel>(paths.dataDir, "");
    std::string error;
    if (!device.empty()) {
      ASSERT_TRUE(fModel->selectDevice(device, error)) << error;
    }
    if (!project.empty()) fModel->setProject(project);
    session = std::make_unique<HostSession>(*fModel, *ui, kind);
    ASSERT_TRUE(session->create(modulePath(paths, kind), error)) << error;
    ASSERT_TRUE(session->start(error)) << error;
    session->frame().show();
    platform::ui::wx::settle();
  }

  HostModel& model() { return *fModel; }

  std::unique_ptr<HostSession> session;

 private:
  testkit::TempDir fDir;
  std::unique_ptr<HostModel> fModel;
};

}  // namespace stimhost::windowtest
