// The wxWidgets back end of the window layer. Only programs (hosts, tools
// with windows) and wx smoke tests include this; window logic uses Ui.h.
//
//   int main(int argc, char** argv) {
//     platform::ui::wx::Toolkit toolkit(argc, argv);   // the process's wxApp
//     if (!toolkit.ok()) return 1;                      // no display
//     platform::ui::wx::WxUi ui;
//     platform::ui::setCurrent(&ui);                    // component modules find it there
//     ...
//   }
//
// Component modules loaded with dlopen link the same shared libraries
// (platform_ui, platform_ui_wx, wx) and so share the host's wxApp and Ui.
#pragma once

#include <wx/image.h>

#include <memory>
#include <string>

#include "platform/ui/Ui.h"

namespace platform::ui::wx {

// Starts wxWidgets for the process unless an application object exists
// already (a host made it); stops it again on destruction when it started it.
class Toolkit {
 public:
  Toolkit(int& argc, char** argv);
  ~Toolkit();
  Toolkit(const Toolkit&) = delete;
  Toolkit& operator=(const Toolkit&) = delete;
  bool ok() const { return fOk; }

 private:
  bool fOk = false;
  bool fOwner = false;
};

class WxServices;
class KeyHookFilter;

class WxUi : public Ui {
 public:
  WxUi();
  ~WxUi() override;

  std::unique_ptr<Form> createForm(FormSpec decl, Form* owner = nullptr) override;
  std::unique_ptr<Form> createChildForm(FormSpec decl, Form& parent, int tabControlId) override;
  std::unique_ptr<Tooltip> createTooltip(Form& owner) override;
  Rect toPixels(const FormSpec& decl, Rect formUnits) const override;
  Services& services() override;
  KeyFilterChain& keyFilters() override { return fKeys; }
  Point pointerPosition() const override;
  void processPendingEvents() override;
  int runMainLoop() override;
  void quit(int code) override;

 private:
  KeyFilterChain fKeys;
  std::unique_ptr<WxServices> fServices;
  std::unique_ptr<KeyHookFilter> fHook;
  int fQuitCode = 0;
};

// Writes the form's window as it is on the screen to a PNG file.
bool saveScreenshot(Form& form, const std::string& pngPath);
// The screen's pixels in `area` (screen coordinates) as the X server has them
// now, cut to the screen; an empty image when nothing of it is on the screen.
wxImage screenPixels(const Rect& area);

}  // namespace platform::ui::wx
