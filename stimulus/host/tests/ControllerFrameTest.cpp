// The controller's windows as the window manager gets them, read through the
// X server: a message box wide enough for its whole title, a window of fixed
// size that offers no maximize, and Tab between the grid and the buttons.
#include <gtest/gtest.h>

#include <wx/dcscreen.h>
#include <wx/font.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/ui/tests/RealInput.h"
#include "platform/ui/tests/XWindows.h"
#include "platform/ui/wx/WxForm.h"
#include "stimulus/controller/ControllerTexts.h"
#include "stimulus/host/tests/HostWindowKit.h"

// Last: Xlib's macros would clash with the names above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

namespace pwx = platform::ui::wx;
using platform::ui::Form;
using platform::ui::Grid;
using pwx::windowtest::RealInput;
using pwx::windowtest::shotPath;
using namespace stimhost;
using namespace ravelin;

// What another program sees of a top-level window on the X server.
class XLook {
 public:
  XLook() : fX(XOpenDisplay(nullptr)) {}
  ~XLook() {
    if (fX) XCloseDisplay(fX);
  }
  XLook(const XLook&) = delete;
  XLook& operator=(const XLook&) = delete;
  bool ok() const { return fX != nullptr; }
  Window root() const { return DefaultRootWindow(fX); }

  // The window manager's frame around `w`: its ancestor just below the root
  // (the window itself on a bare server).
  Window frameOf(Window w) {
    for (;;) {
      Window rootOut, parent, *children = nullptr;
      unsigned count = 0;
      if (!XQueryTree(fX, w, &rootOut, &parent, &children, &count)) return w;
      if (children) XFree(children);
      if (parent == rootOut || parent == 0) return w;
      w = parent;
    }
  }

  XWindowAttributes attributes(Window w) {
    XWindowAttributes at{};
    XGetWindowAttributes(fX, w, &at);
    return at;
  }

  // The width the frame's title bar leaves for the title: the title bar is the
  // frame's widest part above the window, its label the widest part within;
  // 0 without a frame.
  int titleRoom(Window w) {
    const Window frame = frameOf(w);
    if (frame == w) return 0;
    int clientTop = 0;
    Window child;
    int x = 0;
    XTranslateCoordinates(fX, w, frame, 0, 0, &x, &clientTop, &child);
    const Window bar = widestChild(frame, [&](const XWindowAttributes& at) {
      return at.y + at.height <= clientTop && at.height > 4;
    });
    if (!bar) return 0;
    const Window label = widestChild(bar, [](const XWindowAttributes&) { return true; });
    return label ? attributes(label).width : 0;
  }

  std::vector<long> cardinals(Window w, const char* name) {
    std::vector<long> out;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(fX, w, XInternAtom(fX, name, False), 0, 64, False, AnyPropertyType, &type, &format,
                           &count, &after, &data) == Success &&
        data && format == 32)
      out.assign(reinterpret_cast<long*>(data), reinterpret_cast<long*>(data) + count);
    if (data) XFree(data);
    return out;
  }

  std::vector<std::string> atomNames(Window w, const char* name) {
    std::vector<std::string> out;
    for (long atom : cardinals(w, name)) {
      char* text = XGetAtomName(fX, static_cast<Atom>(atom));
      if (text) out.emplace_back(text);
      if (text) XFree(text);
    }
    return out;
  }

  bool normalHints(Window w, XSizeHints& hints) {
    long supplied = 0;
    return XGetWMNormalHints(fX, w, &hints, &supplied) != 0;
  }

 private:
  template <class Accept>
  Window widestChild(Window parent, Accept accept) {
    Window rootOut, up, *children = nullptr;
    unsigned count = 0;
    Window widest = 0;
    int width = 0;
    if (!XQueryTree(fX, parent, &rootOut, &up, &children, &count)) return 0;
    for (unsigned i = 0; i < count; ++i) {
      XWindowAttributes at = attributes(children[i]);
      if (at.map_state == IsViewable && accept(at) && at.width > width) {
        width = at.width;
        widest = children[i];
      }
    }
    if (children) XFree(children);
    return widest;
  }

  ::Display* fX = nullptr;
};

// The width `text` takes in the title font of the window manager the tests
// run under (openbox's own: Sans, bold, 8 points).
int titleTextWidth(const std::string& text) {
  wxScreenDC dc;
  dc.SetFont(wxFont(wxFontInfo(8).Bold().FaceName("Sans")));
  return dc.GetTextExtent(wxString::FromUTF8(text.c_str())).x;
}

class ControllerFrame : public windowtest::HostWindowTest {
 protected:
  void SetUp() override {
    HostWindowTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_NO_FATAL_FAILURE(open(ComponentKind::Controller));
    form = session->componentForm();
    ASSERT_NE(nullptr, form);
    in.clickCell(*form, IdGrid, 1, ColName);
    ASSERT_TRUE(in.waitUntil([&] { return form->focusedControl() == IdGrid; }));
  }
  void TearDown() override {
    if (form) form->grid(IdGrid).clearData();  // nothing to save
    if (session) {
      EXPECT_TRUE(session->close());
    }
    HostWindowTest::TearDown();
  }
  Grid& grid() { return form->grid(IdGrid); }
  // Text typed into the current cell, then Tab, for each cell in turn.
  void typeCells(const std::vector<std::string>& cells) {
    for (const std::string& text : cells) {
      in.type(text);
      in.key(WXK_TAB);
    }
    in.settle();
  }
  Form* form = nullptr;
  RealInput in;
  XLook x;
};

// A short message ("Width cannot be 0.") makes a narrow box: its title bar
// still shows "Stimulus Controller" whole, not cut in its middle.
TEST_F(ControllerFrame, AMessageBoxShowsItsWholeTitle) {
  ASSERT_TRUE(x.ok());
  typeCells({"RB0", "pulse h", "0"});
  ASSERT_EQ("0", grid().text(1, ColWidth));
  int room = -1, boxWidth = 0, barHeight = 0;
  in.whenWindowOpens(kCaption, [&](RealInput& r, unsigned long box) {
    const Window frame = x.frameOf(box);
    if (frame != box && x.cardinals(box, "_NET_FRAME_EXTENTS").size() < 4) return false;  // not framed yet
    room = x.titleRoom(box);
    boxWidth = x.attributes(box).width;
    if (frame != box) barHeight = static_cast<int>(x.cardinals(box, "_NET_FRAME_EXTENTS")[2]);
    pwx::windowtest::XWindows().savePicture(
        frame, shotPath(frame == box ? "controller-box-title-bare.png" : "controller-box-title.png"));
    r.key(WXK_RETURN);
    return false;  // answered once it closes
  });
  // Leaving the row checks it: its width of 0 is refused.
  in.key(WXK_DOWN);
  ASSERT_TRUE(in.waitUntil([&] { return in.answered(); }, 15000)) << "no message box";
  const int title = titleTextWidth(kCaption);
  if (pwx::windowtest::XWindows().windowManager()) {
    EXPECT_GE(room, title) << "the title bar of a box " << boxWidth << " pixels wide cuts its title";
    EXPECT_GT(barHeight, 0);
  } else {
    // No title bar here: the box is still wide enough for one beside its buttons.
    EXPECT_GE(boxWidth, title + 4 * (wxScreenDC().GetCharHeight() + 4));
  }
  grid().clearData();
}

// The controller's window has one size: it asks the window manager for no
// maximize and no resize (the Motif hints), gives its size as both least and
// greatest (the normal hints), and a window manager offers neither.
TEST_F(ControllerFrame, AWindowOfOneSizeOffersNoMaximize) {
  ASSERT_TRUE(x.ok());
  pwx::windowtest::XWindows xw;
  const Window frame = xw.waitForTitle("stimhost - ", 10, true);
  ASSERT_NE(frame, 0u);
  // Motif hints: flags, functions, decorations; function bits 1 all, 2 resize, 16 maximize.
  const std::vector<long> motif = x.cardinals(frame, "_MOTIF_WM_HINTS");
  ASSERT_GE(motif.size(), 3u);
  ASSERT_TRUE(motif[0] & 1) << "no functions named";
  EXPECT_EQ(0, motif[1] & (1 | 2 | 16)) << "functions " << motif[1];
  EXPECT_EQ(0, motif[2] & (1 | 4 | 64)) << "decorations " << motif[2];  // all, resize handle, maximize
  XSizeHints hints{};
  ASSERT_TRUE(x.normalHints(frame, hints));
  const XWindowAttributes at = x.attributes(frame);
  ASSERT_TRUE((hints.flags & PMinSize) && (hints.flags & PMaxSize));
  EXPECT_EQ(at.width, hints.min_width);
  EXPECT_EQ(at.height, hints.min_height);
  EXPECT_EQ(hints.min_width, hints.max_width);
  EXPECT_EQ(hints.min_height, hints.max_height);
  if (xw.windowManager()) {
    ASSERT_TRUE(in.waitUntil([&] { return !x.atomNames(frame, "_NET_WM_ALLOWED_ACTIONS").empty(); }));
    for (const std::string& action : x.atomNames(frame, "_NET_WM_ALLOWED_ACTIONS"))
      EXPECT_TRUE(action.find("MAXIMIZE") == std::string::npos && action.find("RESIZE") == std::string::npos)
          << action;
    // The screen as the person sees it, the window manager's frame included.
    EXPECT_TRUE(xw.savePicture(x.root(), shotPath("controller-frame-screen.png")));
  }
}

// Tab from the grid's last cell reaches the buttons below it; Shift+Tab comes back to that cell.
TEST_F(ControllerFrame, TabReachesTheButtonsBelowTheGridAndShiftTabComesBack) {
  struct Case {
    const char* what;
    std::vector<std::string> cells;  // typed from row 1's name, each ended with Tab
    int lastRow;                     // the row whose last cell Tab leaves
  };
  const Case cases[] = {
      {"an empty grid", {"", "", "", ""}, 1},
      {"after a named row", {"RB0", "tog", "", "", "", "", "", "", ""}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    grid().clearData();
    in.clickCell(*form, IdGrid, 1, ColName);
    ASSERT_TRUE(in.waitUntil([&] { return form->focusedControl() == IdGrid; }));
    typeCells(c.cells);
    ASSERT_EQ(c.lastRow, grid().currentRow());
    ASSERT_EQ(ColComment, grid().currentCol());
    in.key(WXK_TAB);
    EXPECT_TRUE(in.waitUntil([&] { return form->focusedControl() == IdDeleteRowButton; }))
        << "Tab left the keyboard with control " << form->focusedControl();
    in.key(WXK_TAB);
    EXPECT_TRUE(in.waitUntil([&] { return form->focusedControl() == IdSaveButton; }))
        << "the keyboard is with control " << form->focusedControl();
    in.key(WXK_TAB, wxMOD_SHIFT);
    in.key(WXK_TAB, wxMOD_SHIFT);
    EXPECT_TRUE(in.waitUntil([&] { return form->focusedControl() == IdGrid; }))
        << "the keyboard is with control " << form->focusedControl();
    EXPECT_EQ(c.lastRow, grid().currentRow());
    EXPECT_EQ(ColComment, grid().currentCol());
  }
  EXPECT_TRUE(pwx::saveScreenshot(session->frame(), shotPath("controller-tab-back.png")));
}

// Shift+Tab from the grid's first cell goes to the control before the grid in
// the dialog's order: with no file attached Detach and Import/Merge are
// disabled, so that is the Attach button. It goes at once when no edit is open,
// and after ending an open edit in place (Shift+Tab never leaves from inside one).
TEST_F(ControllerFrame, ShiftTabFromTheFirstCellReachesTheControlBeforeTheGrid) {
  // SetUp's click on the current first cell opened its editor.
  ASSERT_TRUE(in.waitUntil([&] { return grid().isEditing(); }));
  ASSERT_FALSE(form->isEnabled(IdImportButton));
  ASSERT_FALSE(form->isEnabled(IdDetachButton));
  in.type("RB0");
  in.key(WXK_TAB, wxMOD_SHIFT);
  EXPECT_TRUE(in.waitUntil([&] { return !grid().isEditing(); })) << "Shift+Tab left the edit open";
  EXPECT_EQ("RB0", grid().text(1, ColName));
  EXPECT_EQ(IdGrid, form->focusedControl()) << "Shift+Tab left the grid from inside an edit";
  in.key(WXK_TAB, wxMOD_SHIFT);
  EXPECT_TRUE(in.waitUntil([&] { return form->focusedControl() == IdAttachButton; }))
      << "Shift+Tab left the keyboard with control " << form->focusedControl();
  EXPECT_TRUE(pwx::saveScreenshot(session->frame(), shotPath("controller-shift-tab-out.png")));
  // Back into the grid with Tab, on the cell it left, and out again with no edit open.
  in.key(WXK_TAB);
  EXPECT_TRUE(in.waitUntil([&] { return form->focusedControl() == IdGrid; }))
      << "the keyboard is with control " << form->focusedControl();
  EXPECT_EQ(1, grid().currentRow());
  EXPECT_EQ(ColName, grid().currentCol());
  EXPECT_FALSE(grid().isEditing());
  in.key(WXK_TAB, wxMOD_SHIFT);
  EXPECT_TRUE(in.waitUntil([&] { return form->focusedControl() == IdAttachButton; }))
      << "Shift+Tab left the keyboard with control " << form->focusedControl();
}

}  // namespace
