// stimhost's frame from the keyboard, headless: Tab from each component's last
// control reaches the host's Device box, a device typed there changes the
// device, the window's caption then names an untitled document, and the
// keyboard is in the component's table.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <memory>
#include <ostream>

#include "platform/ui/headless/HeadlessUi.h"
#include "stimulus/controller/ControllerTexts.h"
#include "stimulus/host/HostSession.h"
#include "stimulus/host/StimHostApp.h"
#include "stimulus/workbook/pages/PinRegisterActionsPage.h"
#include "tests/support/TestKit.h"

using namespace stimhost;
namespace ui = platform::ui;
namespace headless = platform::ui::headless;

namespace {

HostPaths buildPaths() { return {KV_BUILD_DIR "/share/korvid", KV_BUILD_DIR "/lib/korvid"}; }

struct DeviceCase {
  const char* what;
  ComponentKind kind;
  bool opened;  // a saved file opened first: the caption names it
  int table;    // the grid where the component's rows are typed
};

void PrintTo(const DeviceCase& c, std::ostream* os) { *os << c.what; }

const DeviceCase kDeviceCases[] = {
    {"a new workbook", ComponentKind::Workbook, false, quillet::IdActionTable},
    {"an opened workbook", ComponentKind::Workbook, true, quillet::IdActionTable},
    {"a new scenario", ComponentKind::Controller, false, ravelin::IdGrid},
    {"an opened scenario", ComponentKind::Controller, true, ravelin::IdGrid},
};

class HostFrameKeys : public ::testing::TestWithParam<DeviceCase> {
 protected:
  void SetUp() override {
    setenv("KORVID_REGISTRY", fDir.file("registry").c_str(), 1);
    setenv("XDG_CONFIG_HOME", fDir.path().c_str(), 1);
    ui::setCurrent(&fUi);
    std::string error;
    fModel = std::make_unique<HostModel>(buildPaths().dataDir, "");
    ASSERT_TRUE(fModel->selectDevice("KM535T", error)) << error;
    fSession = std::make_unique<HostSession>(*fModel, fUi, GetParam().kind);
    ASSERT_TRUE(fSession->create(modulePath(buildPaths(), GetParam().kind), error)) << error;
    ASSERT_TRUE(fSession->start(error)) << error;
    fSession->frame().show(true);  // as the program shows it
  }
  void TearDown() override {
    fUi.script().setBoxFallback([](const ui::MessageBoxSpec&) { return ui::BoxAnswer::No; });
    if (fSession && !fSession->closed()) fSession->close();
    fSession.reset();
    ui::setCurrent(nullptr);
  }
  // Where the keyboard is: the form's title and its focused control.
  std::string keyboard() {
    const ui::Form* f = fUi.keyboardForm();
    return f ? "\"" + f->title() + "\" control " + std::to_string(f->focusedControl()) : "nowhere";
  }
  testkit::TempDir fDir;
  headless::HeadlessUi fUi;
  std::unique_ptr<HostModel> fModel;
  std::unique_ptr<HostSession> fSession;
};

// The keyboard goes on from the component's last control to the Device box,
// where the device typed and Return change it: the component says it resets,
// and the caption names no file.
TEST_P(HostFrameKeys, ADeviceTypedAfterTabFromTheComponentLeavesItUntitled) {
  const DeviceCase& c = GetParam();
  if (c.opened) {
    const std::string saved = fDir.file(c.kind == ComponentKind::Workbook ? "saved.sbs" : "saved.stc");
    ASSERT_EQ(S_OK, fSession->saveAs(saved));
    ASSERT_EQ(S_OK, fSession->openFile(saved));
    ASSERT_NE(std::string::npos, fSession->frame().title().find("saved.")) << fSession->frame().title();
  }
  ui::Form* component = fSession->componentForm();
  ASSERT_NE(nullptr, component);
  const std::vector<int> stops = component->tabStops();
  ASSERT_FALSE(stops.empty());
  headless::FormDriver user(*component);
  user.focus(stops.back());
  user.pressKey(ui::KeyTab);
  ASSERT_EQ(&fSession->frame(), fUi.keyboardForm()) << "Tab from the last control reached " << keyboard();
  ASSERT_EQ(FrameDevice, fSession->frame().focusedControl()) << "Tab from the last control reached " << keyboard();

  headless::FormDriver host(fSession->frame());
  host.type(FrameDevice, "KH715B");
  host.pressKey(ui::KeyReturn);
  ASSERT_EQ("KH715B", fModel->device()->name());
  ASSERT_EQ(1u, fUi.script().boxes().size());
  EXPECT_NE(std::string::npos, fUi.script().boxes()[0].decl.text.find("Device has changed"))
      << fUi.script().boxes()[0].decl.text;
  const std::string title = fSession->frame().title();
  EXPECT_TRUE(title.ends_with(" - [Untitled]")) << "the window is \"" << title << "\"";
  // The rows for the new device are typed at once, from the table's first row.
  ui::Form* keys = fUi.keyboardForm();
  ASSERT_NE(nullptr, keys);
  ASSERT_EQ(c.table, keys->focusedControl()) << "the keyboard is on " << keyboard();
  EXPECT_EQ(keys->grid(c.table).fixedRows(), keys->grid(c.table).currentRow());
}

INSTANTIATE_TEST_SUITE_P(Components, HostFrameKeys, ::testing::ValuesIn(kDeviceCases),
                         [](const ::testing::TestParamInfo<DeviceCase>& info) {
                           std::string name;
                           for (const char* p = info.param.what; *p; ++p)
                             if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                           return name;
                         });

}  // namespace
