// The box rule through the headless form driver: whichever check shows a box
// (a cell's, a list cell's refusal, a control's, a save's), once it is answered
// the keyboard is on the control the box was about, and a grid's cursor on the
// box's cell. The form's own handlers never put the keyboard back themselves,
// so only the rule does.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/ui/BoxKeyboard.h"
#include "platform/ui/headless/HeadlessUi.h"

namespace {

using namespace platform::ui;
using namespace platform::ui::headless;

enum { Save = 1, Width = 10, Fire = 11, Tabs = 12, Cells = 20, SaveMenu = 101 };
constexpr int kNumberCol = 1, kListCol = 2;

// A window with a width box, a check box, a Save button and a menu, and a
// page holding a grid: a number column and a list column.
class BoxKeyboard;

struct BoxCase {
  const char* what;
  void (*reach)(BoxKeyboard&);
  const char* shown;  // a part of the last box's text
  bool onPage;        // the keyboard ends on the page, else on the window
  int control;
  int row = -1, col = -1;  // the grid's current cell
};

void PrintTo(const BoxCase& c, std::ostream* out) { *out << c.what; }

class BoxKeyboard : public ::testing::TestWithParam<BoxCase> {
 public:
  void SetUp() override {
    FormSpec decl{.title = "Window", .width = 200, .height = 140};
    decl.controls = {
        {.id = Width, .kind = ControlKind::Edit, .rect = {7, 7, 40, 12}},
        {.id = Fire, .kind = ControlKind::CheckBox, .text = "Fire", .rect = {50, 7, 40, 10}},
        {.id = Tabs, .kind = ControlKind::TabControl, .rect = {7, 22, 186, 90}},
        {.id = Save, .kind = ControlKind::PushButton, .text = "&Save", .rect = {7, 120, 50, 14}},
    };
    decl.menus = {{"&File", {{SaveMenu, "&Save", "Ctrl+S"}}}};
    window = ui.createForm(decl);
    FormSpec pageDecl{.title = "Page", .width = 180, .height = 80};
    pageDecl.controls = {{.id = Cells, .kind = ControlKind::Grid, .rect = {0, 0, 180, 80}}};
    page = ui.createChildForm(pageDecl, *window, Tabs);
    window->addTab(Tabs, "Cells", page.get());
    Grid& g = page->grid(Cells);
    g.setRows(4);
    g.setCols(3);
    g.setColumnList(kListCol, "on|off");
    window->setHandler([this](FormEvent& e) {
      if (e.kind == FormEventKind::TextChanged && e.id == Width && window->text(Width) == "0")
        box("Width cannot be 0.");
      if (e.kind == FormEventKind::Clicked && e.id == Fire && window->isChecked(Fire)) box("Choose a pin first.");
      if (e.kind == FormEventKind::Clicked && (e.id == Save || e.id == SaveMenu)) save();
    });
    g.setHandler([this](GridEvent& e) {
      if (e.kind == GridEventKind::ValidateEdit && e.col == kNumberCol &&
          page->grid(Cells).editText().find_first_not_of("0123456789") != std::string::npos) {
        box("Not a number.");
        e.cancel = true;
      }
    });
    g.setRefusalHandler([this](const std::string& text) { box(text); });
    window->show();
  }

  void box(const std::string& text) { ui.services().messageBox(window.get(), {.text = text, .caption = "Window"}); }
  // A save ends an edit left open first; one that fails says so.
  void save() {
    if (page->grid(Cells).isEditing() && !page->grid(Cells).finishUserEdit()) return;
    if (ui.services().saveFile(window.get(), {})) box("Error saving the file.");
  }
  // The person puts the keyboard on the grid's cell.
  GridDriver cell(int row, int col) {
    FormDriver(*page).focus(Cells);
    GridDriver g(page->grid(Cells));
    EXPECT_TRUE(g.moveTo(row, col));
    return g;
  }

  HeadlessUi ui;
  std::unique_ptr<Form> window, page;
};

const BoxCase kBoxes[] = {
    {"a cell's check", [](BoxKeyboard& t) { EXPECT_FALSE(t.cell(2, kNumberCol).editCell(2, kNumberCol, "1x")); },
     "Not a number.", true, Cells, 2, kNumberCol},
    {"a list cell's refusal", [](BoxKeyboard& t) { EXPECT_FALSE(t.cell(1, kListCol).editCell(1, kListCol, "zz")); },
     "\"zz\" is not in the list of this cell.", true, Cells, 1, kListCol},
    {"an edit box's check", [](BoxKeyboard& t) { FormDriver(*t.window).type(Width, "0"); }, "Width cannot be 0.",
     false, Width},
    {"a check box's check", [](BoxKeyboard& t) { FormDriver(*t.window).click(Fire); }, "Choose a pin first.", false,
     Fire},
    {"a save from its button that fails",
     [](BoxKeyboard& t) {
       t.ui.script().answerFile("/nowhere/x");
       FormDriver(*t.window).click(Save);
     },
     "Error saving the file.", false, Save},
    {"a save from the menu, the keyboard on a cell",
     [](BoxKeyboard& t) {
       t.cell(3, kNumberCol);
       t.ui.script().answerFile("/nowhere/x");
       FormDriver(*t.window).chooseMenu(SaveMenu);
     },
     "Error saving the file.", true, Cells, 3, kNumberCol},
    {"a save from the menu with a cell's edit open that its check refuses",
     [](BoxKeyboard& t) {
       GridDriver g = t.cell(3, kNumberCol);
       ASSERT_TRUE(g.beginEdit(3, kNumberCol));
       g.replaceEditorText("x");
       FormDriver(*t.window).chooseMenu(SaveMenu);
     },
     "Not a number.", true, Cells, 3, kNumberCol},
};

TEST_P(BoxKeyboard, TheKeyboardIsBackOnWhatTheBoxIsAbout) {
  const BoxCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(c.reach(*this));
  EXPECT_EQ("", ui.script().unlessShown(c.shown));
  EXPECT_TRUE(ui.script().drained());
  Form& where = c.onPage ? *page : *window;
  EXPECT_EQ(&where, ui.keyboardForm()) << "the keyboard is on " << (ui.keyboardForm() ? ui.keyboardForm()->title() : "no form");
  EXPECT_EQ(c.control, where.focusedControl());
  if (c.row >= 0) {
    const Grid& g = where.grid(c.control);
    EXPECT_EQ(c.row, g.currentRow());
    EXPECT_EQ(c.col, g.currentCol());
    EXPECT_FALSE(g.isEditing());
  }
}

INSTANTIATE_TEST_SUITE_P(EveryCheck, BoxKeyboard, ::testing::ValuesIn(kBoxes));

// A seat that says the keyboard is on `control` of `form` and notes what it
// is given back.
struct NotingSeat : KeyboardSeat {
  NotingSeat(Form& f, int id) : form(f), control(id) {}
  KeyboardPlace keyboard() const override { return {&form, control}; }
  bool lives(const Form*) const override { return true; }
  void giveBack(Form&, int id) override { given.push_back(id); }
  Form& form;
  int control;
  std::vector<int> given;
};

// What happens to the control while the box is up decides whether it gets
// the keyboard back: only one still there, shown and enabled does.
TEST_F(BoxKeyboard, OnlyAControlStillThereShownAndEnabledGetsTheKeyboardBack) {
  const struct {
    const char* what;
    int control;
    void (*meanwhile)(Form&);
    std::vector<int> given;
  } cases[] = {
      {"left as it was", Width, [](Form&) {}, {Width}},
      {"hidden", Width, [](Form& f) { f.setVisible(Width, false); }, {}},
      {"disabled", Width, [](Form& f) { f.setEnabled(Width, false); }, {}},
      {"gone (the form holds no such control)", 99, [](Form&) {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    window->setVisible(Width, true);
    window->setEnabled(Width, true);
    NotingSeat seat(*window, c.control);
    {
      KeyboardBack back(seat);
      c.meanwhile(*window);
    }
    EXPECT_EQ(c.given, seat.given);
  }
}

}  // namespace
