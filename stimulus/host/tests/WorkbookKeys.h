// The fixture of the workbook used from the keyboard alone, through the X
// server, and the picker answered as a person answers it.
#pragma once

#include <wx/grid.h>
#include <wx/listbox.h>
#include <wx/statbmp.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <functional>
#include <memory>

#include "platform/ui/tests/GridReport.h"
#include "platform/ui/tests/StepGuard.h"
#include "platform/ui/tests/ToolkitState.h"
#include "platform/ui/tests/XWindows.h"
#include "platform/ui/wx/GtkCalls.h"
#include "stimulus/host/tests/GridHabits.h"
#include "stimulus/host/tests/HostWindowKit.h"
#include "stimulus/workbook/QuilletDlg.h"
#include "stimulus/workbook/SignalPicker.h"

namespace stimhost::windowtest {

using namespace quillet;  // the workbook's ids name the controls the keys reach
using platform::ui::Grid;

inline constexpr const char* kPicker = "Add/Remove Pin/Registers";


class WorkbookKeys : public windowtest::HostWindowTest {
 protected:
  Form& frame() { return session->frame(); }
  Form& shell() { return *pwx::windowtest::formHolding(frame(), IdPageTabs); }
  Form& pageOf(int id) { return *pwx::windowtest::formHolding(frame(), id); }
  Grid& gridOf(int id) { return pageOf(id).grid(id); }
  // The control that holds the keyboard, by its id in whichever form of the
  // window holds it; -1 when none of ours does.
  int focused() {
    std::vector<Form*> forms = {&frame(), &shell()};
    for (int i = 0; i < kPageCount; ++i) {
      static const int kFirst[kPageCount] = {IdUnitGrid, IdTriggerGrid, IdClockGrid, RegisterInjectionPage::kGridId,
                                             RegisterTracePage::kGridId};
      if (Form* f = pwx::windowtest::formHolding(frame(), kFirst[i])) forms.push_back(f);
    }
    for (Form* f : forms)
      if (int id = f->focusedControl(); id != -1) return id;
    return -1;
  }
  // The workbook opened and at rest, the keyboard on its action table, where
  // a person finds it.
  void openOnTheTable(RealInput& in) {
    ASSERT_NO_FATAL_FAILURE(open(ComponentKind::Workbook));
    in.settle();
    ASSERT_EQ(IdActionTable, focused());
  }
  // Keys, then the wait until the keyboard is on `id`.
  bool keyTo(RealInput& in, int key, int modifiers, int id) {
    in.key(key, modifiers);
    return in.waitUntil([&] { return focused() == id; }, 3000);
  }
  // Ctrl+PgDn (`key` WXK_PAGEDOWN) or Ctrl+PgUp, which leaves the keyboard on
  // the page tabs, then Tab into the page shown, whose first control is `id`.
  bool pageTo(RealInput& in, int key, int id) {
    return keyTo(in, key, wxMOD_CONTROL, IdPageTabs) && keyTo(in, WXK_TAB, wxMOD_NONE, id);
  }
  void typeCell(RealInput& in, const std::string& text) {
    in.type(text);
    in.key(WXK_TAB);
  }
  // The Device box has the keyboard at open: the device typed and Return
  // rebuild the workbook with the keyboard in its action table.
  void typeTheDevice(RealInput& in) {
    in.settle();
    ASSERT_EQ(FrameDevice, focused());
    in.type("KM535T");
    in.key(WXK_RETURN);
    ASSERT_TRUE(in.waitUntil([&] { return focused() == IdActionTable; }, 5000)) << focused();
  }
  // From the first page, where the workbook opens, to the Clock Stimulus page
  // and a clock on RB1 in its first row, the cursor then past the pin.
  void clockOnRB1(RealInput& in) {
    in.settle();
    ASSERT_EQ(IdActionTable, focused());
    ASSERT_TRUE(pageTo(in, WXK_PAGEDOWN, IdTriggerGrid)) << focused();
    ASSERT_TRUE(pageTo(in, WXK_PAGEDOWN, IdClockGrid)) << focused();
    in.key(WXK_TAB);
    typeCell(in, "RB1");
  }
  // A copy of the shipped example at `sbs`, opened with Ctrl+O; the keyboard
  // then on a control of the page shown.
  void openExample(RealInput& in, const std::string& sbs) {
    testkit::writeFile(sbs, testkit::readFile(testkit::sourcePath("examples/blink/blink.sbs")));
    in.whenWindowOpens("Open", pwx::windowtest::fileDialogSteps(sbs));
    in.key('O', wxMOD_CONTROL);
    ASSERT_TRUE(in.waitUntil([&] { return in.answered() && gridOf(IdClockGrid).text(1, ClockPin) == "RB7"; }, 20000))
        << "the example did not open";
  }
  // The keys that type `text`, capitals with Shift.
  static std::vector<RealInput::PacedKey> typed(const std::string& text) {
    std::vector<RealInput::PacedKey> keys;
    for (char c : text) keys.push_back({c, std::isupper(static_cast<unsigned char>(c)) ? wxMOD_SHIFT : wxMOD_NONE});
    return keys;
  }
  // A copy of the shipped example at `sbs`, opened with Ctrl+O: its path typed
  // into the name box, Return and then `after`, 100 ms apart with no wait for
  // the window in between.
  void openTypedAtPace(RealInput& in, const std::string& sbs, const std::vector<RealInput::PacedKey>& after) {
    testkit::writeFile(sbs, testkit::readFile(testkit::sourcePath("examples/blink/blink.sbs")));
    in.settle();
    in.whenWindowOpens("Open", [sbs, after](RealInput& r, unsigned long window) {
      // The name box first, as Ctrl+L opens it.
      if (pwx::windowtest::topWindowState(window).focusKind != "GtkFileChooserEntry") {
        r.key('L', wxMOD_CONTROL);
        return false;
      }
      std::vector<RealInput::PacedKey> keys = typed(sbs);
      keys.push_back({WXK_RETURN});
      keys.insert(keys.end(), after.begin(), after.end());
      r.chordsAtPace(keys, 100);
      return true;
    });
    in.key('O', wxMOD_CONTROL);
  }
  // The same, with Return and `after` typed apart (typeApart): the hand goes
  // on whatever the window does.
  void openTypedApart(RealInput& in, const std::string& sbs, const std::vector<std::string>& after) {
    testkit::writeFile(sbs, testkit::readFile(testkit::sourcePath("examples/blink/blink.sbs")));
    in.settle();
    std::vector<std::string> keys = {"Return"};
    keys.insert(keys.end(), after.begin(), after.end());
    in.whenWindowOpens("Open", pwx::windowtest::fileDialogTypedOn(sbs, keys, 100));
    in.key('O', wxMOD_CONTROL);
  }
  // The saved workbook, its lines ending in "\n".
  static std::string savedText(const std::string& sbs) {
    std::string text = testkit::readFile(sbs);
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
  }
  void closeWithoutSaving(RealInput& in) {
    in.whenWindowOpens(kMessageCaption, {[](RealInput& r) { r.key('N', wxMOD_ALT); }});
    EXPECT_TRUE(session->close());
  }
};

// The picker answered as a person answers it, looking before each key: the
// keys of each move go once what the move before did shows in the lists
// (a typed name chosen, an added signal on the right).
inline RealInput::Answer pickerMoves(std::vector<std::pair<std::function<bool(Form&)>, RealInput::Step>> moves) {
  auto next = std::make_shared<size_t>(0);
  return [moves, next](RealInput& r, unsigned long) {
    Form* picker = pwx::windowtest::shownForm(kPicker);
    if (!picker || *next >= moves.size()) return false;  // answered once it closes
    if (!moves[*next].first(*picker)) return false;
    moves[(*next)++].second(r);
    return false;
  };
}

// True once the Available list's chosen entry begins with `text`.
inline std::function<bool(Form&)> chosenBegins(const std::string& text) {
  return [text](Form& f) {
    const std::vector<int> chosen = f.selectedItems(IdAvailableList);
    return chosen.size() == 1 && f.itemText(IdAvailableList, chosen[0]).rfind(text, 0) == 0;
  };
}

// True once `count` signals stand in the Selected list.
inline std::function<bool(Form&)> added(int count) {
  return [count](Form& f) { return f.itemCount(IdSelectedList) == count; };
}

}  // namespace stimhost::windowtest
