// Smoke tests of the wx back end under a private X server: the windows open
// with their controls where their dialog units put them, native input reaches
// the logic as the same events the headless back end raises, and screenshots
// are written under the build folder (screenshots/).
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <wx/grid.h>
#include <wx/uiaction.h>
#include <wx/wx.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/examples/ExampleForm.h"
#include "platform/ui/TypeAhead.h"
#include "platform/ui/headless/HeadlessUi.h"
#include "platform/ui/tests/RealInput.h"
#include "platform/ui/tests/ToolkitState.h"
#include "platform/ui/tests/XWindows.h"
#include "platform/ui/tests/WxTestKit.h"
#include "platform/ui/wx/WxForm.h"
#include "platform/ui/wx/WxUi.h"

using namespace platform::ui;
namespace pwx = platform::ui::wx;
using pwx::windowtest::shotPath;

namespace {

enum { Button = 1, Check = 2, Radio1 = 3, Radio2 = 4, Group = 5, Edit = 6, ComboL = 7, ComboE = 8, List = 9,
       Tabs = 10, Label = 11, Frame = 12, Spin = 13, Gauge = 14, Status = 15, Rich = 16, GridId = 17, Logo = 18 };

// A small picture file for the picture control: a blue square with a yellow bar.
std::string logoFile() {
  std::string path = shotPath("logo_input.png");
  if (!std::filesystem::exists(path)) {
    wxImage img(32, 32);
    img.SetRGB(wxRect(0, 0, 32, 32), 0, 0, 160);
    img.SetRGB(wxRect(0, 12, 32, 8), 255, 220, 0);
    img.SaveFile(wxString::FromUTF8(path.c_str()), wxBITMAP_TYPE_PNG);
  }
  return path;
}

FormSpec allControls() {
  FormSpec s{.title = "All controls", .width = 352, .height = 231};
  s.hintPanelId = Status;
  s.controls = {
      {.id = Frame, .kind = ControlKind::GroupBox, .text = "Group box", .rect = {7, 5, 337, 50}},
      {.id = Label, .kind = ControlKind::StaticText, .text = "Static text", .rect = {14, 16, 50, 8}},
      {.id = Edit, .kind = ControlKind::Edit, .text = "edit", .rect = {70, 14, 80, 12}, .hint = "An edit box."},
      {.id = Button, .kind = ControlKind::PushButton, .text = "&Button", .rect = {156, 13, 50, 14}, .style = StyleDefault},
      {.id = Check, .kind = ControlKind::CheckBox, .text = "Check box", .rect = {212, 15, 60, 10}},
      {.id = Radio1, .kind = ControlKind::RadioButton, .text = "One", .rect = {14, 34, 40, 10},
       .style = StyleGroupStart | StyleChecked},
      {.id = Radio2, .kind = ControlKind::RadioButton, .text = "Two", .rect = {56, 34, 40, 10}},
      {.id = ComboL, .kind = ControlKind::ComboList, .text = "ms", .rect = {100, 32, 50, 60}, .items = {"cyc", "ms", "us"}},
      {.id = ComboE, .kind = ControlKind::ComboEdit, .text = "RA0", .rect = {156, 32, 50, 60}, .items = {"RA0", "RB1"}},
      {.id = Spin, .kind = ControlKind::SpinEdit, .rect = {212, 32, 40, 12}, .minValue = 1, .maxValue = 20, .value = 8},
      {.id = Gauge, .kind = ControlKind::Gauge, .rect = {260, 34, 78, 8}, .value = 40},
      {.id = Group, .kind = ControlKind::RadioGroup, .text = "Radix:", .rect = {7, 60, 70, 60},
       .items = {"Default", "Hex", "Decimal"}, .value = 0},
      {.id = List, .kind = ControlKind::ListBox, .rect = {82, 62, 70, 58}, .style = StyleHScroll | StyleVScroll,
       .items = {"first", "second", "third"}},
      {.id = Tabs, .kind = ControlKind::TabControl, .rect = {157, 60, 187, 60}},
      {.id = GridId, .kind = ControlKind::Grid, .rect = {7, 124, 200, 92}},
      {.id = Rich, .kind = ControlKind::RichText, .text = "Rich text pane", .rect = {212, 124, 132, 92},
       .style = StyleReadOnly},
      {.id = Status, .kind = ControlKind::StatusPanel, .text = "Status", .rect = {0, 221, 352, 10}},
      {.id = Logo, .kind = ControlKind::Picture, .text = logoFile(), .rect = {300, 10, 36, 20}},
  };
  return s;
}

std::string kindName(GridEventKind k) { return std::to_string(static_cast<int>(k)); }

class WxSmoke : public pwx::windowtest::WxUiTest {
 protected:
  // Records "kind row,col" of every grid event but the mouse and the paint.
  void record(Grid& g) {
    g.setHandler([this](GridEvent& e) {
      if (e.kind == GridEventKind::DrawCell || e.kind == GridEventKind::MouseMove ||
          e.kind == GridEventKind::MouseDown || e.kind == GridEventKind::MouseUp)
        return;
      gridLog.push_back(kindName(e.kind) + " " + std::to_string(e.row) + "," + std::to_string(e.col));
    });
  }
  std::vector<std::string> gridLog;
  std::vector<std::string> formLog;
};

void setUpGrid(Grid& g) {
  g.setCols(4);
  g.setRows(6);
  g.setText(0, 0, "Name");
  g.setText(0, 1, "On");
  g.setText(0, 2, "Unit");
  g.setText(0, 3, "File");
  g.setColumnType(1, ColumnType::CheckBox);
  g.setColumnList(2, "cyc\tinstruction cycle|ms\tmillisecond|us\tmicrosecond");
  g.setColWidth(0, 900);
  g.setColWidth(1, 500);
  g.setColWidth(2, 700);
  g.setColWidth(3, 900);
  g.setText(1, 0, "RA0");
  g.setChecked(1, 1, true);
  g.setText(1, 2, "cyc");
}

TEST_F(WxSmoke, AWindowWithEveryControlOpens) {
  auto form = ui->createForm(allControls());
  FormSpec pageDecl{.title = "Page", .width = 180, .height = 40};
  pageDecl.controls = {{.id = 1, .kind = ControlKind::Edit, .text = "memo page", .rect = {4, 4, 170, 30},
                        .style = StyleMultiLine | StyleReadOnly}};
  auto page1 = ui->createChildForm(pageDecl, *form, Tabs);
  auto page2 = ui->createChildForm(pageDecl, *form, Tabs);
  form->addTab(Tabs, "First", page1.get());
  form->addTab(Tabs, "Second", page2.get());
  setUpGrid(form->grid(GridId));
  form->grid(GridId).setHandler([](GridEvent& e) {
    if (e.kind == GridEventKind::DrawCell && e.col == 3 && e.row >= 1) e.paint = {true, true, e.row == 2, ">"};
  });
  form->setGaugeColours(Gauge, colours::lime, colours::black);
  form->show();
  pwx::settle();

  EXPECT_TRUE(form->isShown());
  for (const ControlSpec& c : allControls().controls) {
    SCOPED_TRACE(c.id);
    EXPECT_TRUE(form->isVisible(c.id));
    // The layout step only moves a control right or down, and only grows it.
    Rect at = form->controlRect(c.id), design = form->toPixels(c.rect);
    EXPECT_GE(at.x, design.x);
    EXPECT_GE(at.y, design.y);
    EXPECT_GE(at.w, design.w);
    if (c.kind != ControlKind::ComboList && c.kind != ControlKind::ComboEdit) {
      EXPECT_GE(at.h, design.h);
    }
  }
  // Dialog units follow the form's font and match what the Ui says before the form exists.
  EXPECT_EQ(form->toPixels({0, 0, 352, 231}), ui->toPixels(allControls(), {0, 0, 352, 231}));
  Rect client = form->screenRect();
  EXPECT_GE(client.w, form->toPixels({0, 0, 352, 231}).w);
  EXPECT_EQ(form->text(ComboL), "ms");
  EXPECT_EQ(form->text(Logo), logoFile());
  EXPECT_EQ(form->selection(Group), 0);
  EXPECT_EQ(form->itemCount(Tabs), 2);
  EXPECT_TRUE(page1->isShown());
  EXPECT_FALSE(page2->isShown());

  // A cell tip as the grid pages show it: below the pointer, inside the owner.
  auto tip = ui->createTooltip(*form);
  Rect grid = form->controlRect(GridId);
  Point at{client.x + grid.x + 40, client.y + grid.y + 60};
  Point size = tip->sizeFor("decimal");
  EXPECT_GT(size.x, 10);
  tip->show("decimal", at);
  pwx::settle();
  EXPECT_TRUE(tip->isVisible());
  EXPECT_EQ(tip->text(), "decimal");

  std::string png = shotPath("all_controls.png");
  ASSERT_TRUE(pwx::saveScreenshot(*form, png));
  tip->hide();
  EXPECT_FALSE(tip->isVisible());
  EXPECT_GT(std::filesystem::file_size(png), 2000u);
}

TEST_F(WxSmoke, ProgramCallsRaiseNoEvents) {
  auto form = ui->createForm(allControls());
  form->show();
  pwx::settle();
  form->setHandler([this](FormEvent& e) {
    formLog.push_back(std::to_string(static_cast<int>(e.kind)) + " " + std::to_string(e.id));
  });
  form->setFocus(List);
  pwx::settle();
  form->setText(Edit, "changed");
  form->setText(ComboE, "typed");
  form->setChecked(Check, true);
  form->setChecked(Radio2, true);
  form->setSelection(ComboL, 0);
  form->setSelection(List, 2);
  form->setSelection(Group, 1);
  form->setValue(Spin, 3);
  form->addTab(Tabs, "A");
  form->addTab(Tabs, "B");
  form->setSelection(Tabs, 1);
  form->replaceTextSelection(Rich, " more");
  form->setFocus(Edit);
  pwx::settle();
  EXPECT_TRUE(formLog.empty()) << formLog.front();
  EXPECT_EQ(form->focusedControl(), Edit);
  EXPECT_EQ(form->text(Edit), "changed");
  EXPECT_EQ(form->text(ComboE), "typed");
  EXPECT_FALSE(form->isChecked(Radio1));
  EXPECT_EQ(form->text(ComboL), "cyc");
  EXPECT_EQ(form->selection(List), 2);
  EXPECT_EQ(form->value(Spin), 3);
  EXPECT_EQ(form->selection(Tabs), 1);
}

// The native grid of the newest window.
wxGrid* nativeGrid() {
  for (wxWindow* child : wxTopLevelWindows.GetLast()->GetData()->GetChildren())
    if (auto* gw = dynamic_cast<wxGrid*>(child)) return gw;
  return nullptr;
}

// Plays one edit through the native grid: open the in-place editor, type into
// it, close it.
void nativeEdit(Grid& g, wxGrid* w, int row, int col, const wxString& text) {
  g.select(row, col);
  w->EnableCellEditControl();
  ASSERT_TRUE(w->IsCellEditControlShown());
  wxGridCellEditor* ed = w->GetCellEditor(row, col);
  auto* t = dynamic_cast<wxTextCtrl*>(ed->GetWindow());
  ASSERT_NE(t, nullptr);
  t->SetValue(text);  // a person's typing: one text change
  ed->DecRef();
  w->DisableCellEditControl();
}

TEST_F(WxSmoke, InPlaceEditorTakesInputWithTheHeadlessEventOrder) {
  auto form = ui->createForm(allControls());
  Grid& g = form->grid(GridId);
  setUpGrid(g);
  form->show();
  pwx::settle();
  record(g);
  wxGrid* native = nativeGrid();
  ASSERT_NE(native, nullptr);
  nativeEdit(g, native, 2, 0, "RB3");
  EXPECT_EQ(g.text(2, 0), "RB3");

  // The same edit on a headless grid raises the same events.
  headless::HeadlessUi hui;
  auto hform = hui.createForm(allControls());
  Grid& hg = hform->grid(GridId);
  setUpGrid(hg);
  std::vector<std::string> wxLog = gridLog;
  gridLog.clear();
  record(hg);
  hg.select(2, 0);
  headless::GridDriver user(hg);
  ASSERT_TRUE(user.beginEdit(2, 0));
  // The native text field reports a whole replacement as one change.
  static_cast<GridCore&>(hg).userSetEditorText("RB3");
  ASSERT_TRUE(user.endEdit());
  EXPECT_EQ(wxLog, gridLog);
  EXPECT_EQ(wxLog, (std::vector<std::string>{"21 2,0", "22 2,0", "17 2,0", "23 2,0", "24 2,0", "43 2,0"}));

  // A veto in BeforeEdit keeps the native editor closed.
  g.setHandler([](GridEvent& e) {
    if (e.kind == GridEventKind::BeforeEdit) e.cancel = true;
  });
  g.select(3, 0);
  native->EnableCellEditControl();
  EXPECT_FALSE(native->IsCellEditControlShown());
  std::string png = shotPath("grid_after_edit.png");
  EXPECT_TRUE(pwx::saveScreenshot(*form, png));
}

// Every cell kind with the mouse and keys through the X server, each raising
// the events of the same action on a headless grid, in the same order.
TEST_F(WxSmoke, RealInputOnEveryCellKind) {
  auto form = ui->createForm(allControls());
  Grid& g = form->grid(GridId);
  setUpGrid(g);
  g.setColumnList(3, "...");
  form->show();
  pwx::settle();
  record(g);
  pwx::windowtest::RealInput in;

  // Text: a double click opens the editor, each key is a change, Return ends it.
  gridLog.clear();
  in.doubleClickCell(*form, GridId, 2, 0);
  in.type("RB3");
  in.key(WXK_RETURN);
  EXPECT_EQ(g.text(2, 0), "RB3");
  // (Return then moves the cursor down, as the grid does after an edit.)
  ASSERT_GE(gridLog.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(gridLog.end() - 3, gridLog.end()),
            (std::vector<std::string>{"6 2,0", "10 2,0", "7 2,0"}));
  const std::vector<std::string> typed(gridLog.begin(), gridLog.end() - 3);

  headless::HeadlessUi hui;
  auto hform = hui.createForm(allControls());
  Grid& hg = hform->grid(GridId);
  setUpGrid(hg);
  auto& core = static_cast<GridCore&>(hg);
  hg.select(1, 0);
  gridLog.clear();
  record(hg);
  ASSERT_TRUE(core.userBeginEdit(2, 0));
  for (const char* text : {"R", "RB", "RB3"}) core.userSetEditorText(text);
  ASSERT_TRUE(core.userEndEdit());
  EXPECT_EQ(typed, gridLog);

  // A check box: a click toggles it, Space toggles it back.
  gridLog.clear();
  in.clickCell(*form, GridId, 2, 1);
  EXPECT_TRUE(g.isChecked(2, 1));
  EXPECT_EQ(gridLog, (std::vector<std::string>{"6 3,0", "10 3,0", "7 3,0", "21 2,1", "24 2,1", "43 2,1"}));
  in.key(WXK_SPACE);
  EXPECT_FALSE(g.isChecked(2, 1));

  // A list: the first letters choose the entry, which the cell takes as its key.
  gridLog.clear();
  in.clickCell(*form, GridId, 2, 2);
  in.type("mi");
  in.key(WXK_RETURN);
  EXPECT_EQ(g.text(2, 2), "ms");
  EXPECT_EQ(g.listIndex(), 1);
  EXPECT_EQ(gridLog, (std::vector<std::string>{"6 2,1", "10 2,1", "7 2,1", "21 2,2", "22 2,2", "17 2,2", "17 2,2",
                                                "17 2,2", "50 2,2", "23 2,2", "24 2,2", "43 2,2", "6 2,2", "10 2,2",
                                                "7 2,2"}));

  // Escape drops the typed text.
  in.doubleClickCell(*form, GridId, 2, 0);
  in.type("X");
  in.key(WXK_ESCAPE);
  EXPECT_EQ(g.text(2, 0), "RB3");
  EXPECT_FALSE(g.isEditing());

  // A cell button: a press on it.
  gridLog.clear();
  in.clickCell(*form, GridId, 2, 3, 0.95);
  EXPECT_NE(std::find(gridLog.begin(), gridLog.end(), "34 2,3"), gridLog.end());
}

TEST_F(WxSmoke, ListAndCheckCellsTakeInput) {
  auto form = ui->createForm(allControls());
  Grid& g = form->grid(GridId);
  setUpGrid(g);
  form->show();
  pwx::settle();
  wxGrid* native = nativeGrid();
  ASSERT_NE(native, nullptr);
  record(g);

  // The list cell: choose the second entry in the drop-down; the cell takes its key.
  g.select(1, 2);
  native->EnableCellEditControl();
  ASSERT_TRUE(native->IsCellEditControlShown());
  wxGridCellEditor* ed = native->GetCellEditor(1, 2);
  auto* combo = dynamic_cast<wxComboBox*>(ed->GetWindow());
  ASSERT_NE(combo, nullptr);
  ASSERT_EQ(combo->GetCount(), 3u);
  combo->SetSelection(1);
  wxCommandEvent chosen(wxEVT_COMBOBOX, combo->GetId());
  chosen.SetEventObject(combo);
  chosen.SetInt(1);
  combo->GetEventHandler()->ProcessEvent(chosen);
  ed->DecRef();
  EXPECT_EQ(g.listIndex(), 1);
  native->DisableCellEditControl();
  EXPECT_EQ(g.text(1, 2), "ms");
  EXPECT_NE(std::find(gridLog.begin(), gridLog.end(), "50 1,2"), gridLog.end());

  // The check cell: activating it toggles it; it reads "1" and "0".
  gridLog.clear();
  g.select(1, 1);
  native->EnableCellEditControl();
  EXPECT_EQ(g.text(1, 1), "0");
  EXPECT_EQ(gridLog, (std::vector<std::string>{"21 1,1", "24 1,1", "43 1,1"}));
  native->EnableCellEditControl();
  EXPECT_EQ(g.text(1, 1), "1");
}

TEST_F(WxSmoke, SimulatedMouseAndKeysReachTheForm) {
  auto form = ui->createForm(allControls());
  form->setHandler([this](FormEvent& e) {
    if (e.kind == FormEventKind::Clicked || e.kind == FormEventKind::TextChanged)
      formLog.push_back(std::to_string(static_cast<int>(e.kind)) + " " + std::to_string(e.id));
  });
  struct Filter : KeyFilter {
    int downs = 0;
    bool filterKey(const KeyMessage& m) override {
      if (m.phase == KeyPhase::Down) ++downs;
      return false;
    }
  } filter;
  ui->keyFilters().install(&filter);
  ui->keyFilters().install(&filter);
  form->show();
  pwx::settle();
  wxUIActionSimulator sim;
  Rect screen = form->screenRect();
  Rect b = form->controlRect(Check);
  sim.MouseMove(screen.x + b.x + 8, screen.y + b.y + b.h / 2);
  pwx::settle();
  sim.MouseClick();
  pwx::settle();
  form->setFocus(Edit);
  form->setTextSelection(Edit, 0, -1);
  pwx::settle();
  sim.Text("ab");
  pwx::settle();
  ui->keyFilters().remove(&filter);
  EXPECT_FALSE(ui->keyFilters().isInstalled(&filter));
  ASSERT_FALSE(formLog.empty()) << "the simulated click and typing raised no form events";
  EXPECT_TRUE(form->isChecked(Check));
  EXPECT_EQ(formLog.front(), "0 2");  // Clicked on the check box
  EXPECT_EQ(form->text(Edit), "ab");
  EXPECT_GE(filter.downs, 2);
}

TEST_F(WxSmoke, ExampleFormRunsInARealWindow) {
  example::ExampleForm ex(*ui);
  Form& f = ex.form();
  f.show();
  pwx::settle();
  // The steps of the headless test of the example, through the native button.
  f.setText(example::IdNameEdit, "clk");
  wxCommandEvent click(wxEVT_BUTTON);
  wxWindow* add = nullptr;
  for (wxWindow* child : wxTopLevelWindows.GetLast()->GetData()->GetChildren())
    if (auto* b = dynamic_cast<wxButton*>(child); b && b->GetLabel() == "&Add") add = b;
  ASSERT_NE(add, nullptr);
  click.SetEventObject(add);
  click.SetId(add->GetId());
  add->GetEventHandler()->ProcessEvent(click);
  EXPECT_EQ(f.itemText(example::IdNameList, 0), "clk");
  EXPECT_EQ(f.grid(example::IdGrid).text(1, example::ColName), "clk");
  EXPECT_EQ(f.text(example::IdStatus), "1 added");
  f.setText(example::IdNameEdit, "data");
  add->GetEventHandler()->ProcessEvent(click);
  pwx::settle();
  std::string png = shotPath("example_form.png");
  ASSERT_TRUE(pwx::saveScreenshot(f, png));
}

TEST_F(WxSmoke, AChildFormFillsAPanel) {
  FormSpec hostDecl{.title = "Tool window", .width = 160, .height = 80};
  hostDecl.controls = {{.id = 1, .kind = ControlKind::Panel, .rect = {0, 0, 160, 80}}};
  auto host = ui->createForm(hostDecl);
  FormSpec inner{.title = "Component", .width = 160, .height = 80};
  inner.controls = {{.id = 5, .kind = ControlKind::PushButton, .text = "Fire", .rect = {4, 4, 40, 14}},
                    {.id = 6, .kind = ControlKind::Grid, .rect = {4, 22, 150, 54}}};
  auto component = ui->createChildForm(inner, *host, 1);
  host->show();
  pwx::settle();
  EXPECT_TRUE(component->isShown());
  EXPECT_EQ(component->screenRect(), host->screenRect());
  EXPECT_TRUE(pwx::saveScreenshot(*host, shotPath("panel_child.png")));
}

TEST_F(WxSmoke, ModuleLoadedWithDlopenSharesTheWindowLayer) {
  const char* module = KV_WINDOW_MODULE;
  void* h = dlopen(module, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(h, nullptr) << dlerror();
  auto open = reinterpret_cast<int (*)()>(dlsym(h, "kv_window_module_open"));
  auto close = reinterpret_cast<void (*)()>(dlsym(h, "kv_window_module_close"));
  ASSERT_NE(open, nullptr);
  size_t before = wxTopLevelWindows.GetCount();
  EXPECT_EQ(open(), 7);  // the module found this process's Ui and made its window
  pwx::settle();
  EXPECT_EQ(wxTopLevelWindows.GetCount(), before + 1);
  wxWindow* top = wxTopLevelWindows.GetLast()->GetData();
  EXPECT_EQ(top->GetLabel(), "From a module");
  close();
  pwx::settle();
  dlclose(h);
}

}  // namespace

// Return presses the focused button, not the default one; from any other
// control it presses the default button. A person who tabs to "No" and
// presses Return must get "No".
TEST_F(WxSmoke, ReturnPressesTheFocusedButton) {
  enum { Field = 1, Yes = 2, No = 3, Cancel = 4 };
  FormSpec s{.title = "Save?", .width = 200, .height = 60};
  s.controls = {
      {.id = Field, .kind = ControlKind::Edit, .text = "", .rect = {7, 7, 80, 12}},
      {.id = Yes, .kind = ControlKind::PushButton, .text = "&Yes", .rect = {7, 30, 50, 14}, .style = StyleDefault},
      {.id = No, .kind = ControlKind::PushButton, .text = "&No", .rect = {62, 30, 50, 14}},
      {.id = Cancel, .kind = ControlKind::PushButton, .text = "Cancel", .rect = {117, 30, 50, 14}, .style = StyleCancel},
  };
  auto form = ui->createForm(s);
  form->setHandler([this](FormEvent& e) {
    if (e.kind == FormEventKind::Clicked) formLog.push_back(std::to_string(e.id));
  });
  form->show();
  pwx::settle();
  pwx::windowtest::RealInput in;
  in.clickControl(*form, Field);
  in.key(WXK_TAB);
  in.key(WXK_TAB);
  ASSERT_EQ(form->focusedControl(), No);
  in.key(WXK_RETURN);
  in.clickControl(*form, Field);
  in.key(WXK_RETURN);
  EXPECT_EQ(formLog, (std::vector<std::string>{"3", "2"}));

  // The headless back end answers the same keys the same way.
  headless::HeadlessUi hui;
  auto hform = hui.createForm(s);
  std::vector<std::string> headlessLog;
  hform->setHandler([&](FormEvent& e) {
    if (e.kind == FormEventKind::Clicked) headlessLog.push_back(std::to_string(e.id));
  });
  headless::FormDriver user(*hform);
  user.focus(No);
  user.pressKey(KeyReturn);
  user.focus(Field);
  user.pressKey(KeyReturn);
  EXPECT_EQ(headlessLog, formLog);
}

// Letters typed together join into one search even when a busy machine handles
// the second long after the first: the pause is measured between the key
// presses, not between their handling.
TEST_F(WxSmoke, LettersTypedTogetherSearchTogetherWhenHandledLate) {
  enum { Names = 1 };
  FormSpec s{.title = "Type-ahead", .width = 120, .height = 90};
  s.controls = {{.id = Names, .kind = ControlKind::ListBox, .rect = {7, 7, 100, 70},
                 .items = {"alpha", "PS", "PORTB", "RB0"}}};
  auto form = ui->createForm(s);
  form->show();
  pwx::settle();
  // Stands for a loaded machine: the second letter waits in the queue past the
  // pause before the list sees it.
  wxWindow* list = pwx::wxForm(*form).controlWindow(Names);
  list->Bind(wxEVT_CHAR, [](wxKeyEvent& e) {
    if (e.GetUnicodeKey() == 'o') wxMilliSleep(int(kTypeAheadPauseMs) + 300);
    e.Skip();
  });
  form->setSelection(Names, 0);
  form->setFocus(Names);
  pwx::windowtest::RealInput in;
  in.type("po");
  in.settle();
  EXPECT_EQ(2, form->selection(Names)) << "\"po\" chose PORTB only if both letters were one search";
}

// Arrows, Home, End, PgDn and PgUp in a list box move the selection by exactly
// the keys pressed, and the list shows it, at a held key's repeat, at a
// person's pace and slower; in a sorted list of several choices and in a plain one.
TEST_F(WxSmoke, ListKeysAtAnyPaceMoveTheSelectionAndShowIt) {
  enum { Names = 1 };
  std::vector<std::string> items;
  for (int i = 0; i < 60; ++i) items.push_back("N" + std::to_string(100 + i));
  const std::vector<int> keys = [] {
    std::vector<int> k = {WXK_HOME};
    k.insert(k.end(), 23, WXK_DOWN);
    k.insert(k.end(), 3, WXK_UP);
    return k;
  }();
  for (uint32_t style : {uint32_t(StyleSorted | StyleMultiSelect | StyleVScroll), uint32_t(StyleVScroll)})
    for (int pace : {40, 200, 500}) {
      SCOPED_TRACE("style " + std::to_string(style) + ", " + std::to_string(pace) + " ms apart");
      FormSpec s{.title = "List keys", .width = 120, .height = 90};
      s.controls = {{.id = Names, .kind = ControlKind::ListBox, .rect = {7, 7, 100, 70}, .style = style, .items = items}};
      auto form = ui->createForm(s);
      form->show();
      form->setSelection(Names, 0);
      form->setFocus(Names);
      pwx::windowtest::RealInput in;
      in.settle();
      in.keysAtPace(keys, pace);
      auto* list = dynamic_cast<wxListBox*>(pwx::wxForm(*form).controlWindow(Names));
      auto shown = [&] {
        const int at = form->selection(Names), top = list->GetTopItem();
        return at >= top && at < top + list->GetCountPerPage();
      };
      EXPECT_TRUE(in.waitUntil([&] { return in.keysSent() && in.waitHandled() && form->selection(Names) == 20 && shown(); },
                               5000 + pace * int(keys.size())))
          << "chosen: " << form->selection(Names) << ", shown from " << list->GetTopItem();
      EXPECT_EQ(std::vector<int>{20}, form->selectedItems(Names));
      // A page down moves by the toolkit's page, at most what the list shows;
      // one more down and two up come back within a row of where the first
      // began (the toolkit pages by pixels): a key lost or doubled is a page off.
      in.keysAtPace({WXK_PAGEDOWN}, pace);
      int paged = 20;
      EXPECT_TRUE(in.waitUntil([&] {
        paged = form->selection(Names);
        return in.keysSent() && in.waitHandled() && paged > 20 && paged <= 20 + list->GetCountPerPage() && shown();
      })) << "chosen: " << form->selection(Names) << ", shown from " << list->GetTopItem();
      in.keysAtPace({WXK_PAGEDOWN, WXK_PAGEUP, WXK_PAGEUP}, pace);
      EXPECT_TRUE(in.waitUntil([&] {
        return in.keysSent() && in.waitHandled() && std::abs(form->selection(Names) - 20) <= 1 && shown();
      }, 5000 + 3 * pace))
          << "after a page of " << paged - 20 << " down, chosen: " << form->selection(Names);
      in.keysAtPace({WXK_END}, pace);
      EXPECT_TRUE(in.waitUntil([&] { return in.keysSent() && form->selection(Names) == 59 && shown(); }))
          << "chosen: " << form->selection(Names);
    }
}

// A modal list opened from a window that took the keyboard for itself (as a
// click gives it on a bare server, where the pointer then moves it no more)
// takes the arrows a test sends it: the kit gives the list's window the
// keyboard first, as a person's click would.
TEST_F(WxSmoke, AModalListTakesTheArrowsWhenItsOwnerHeldTheKeyboard) {
  enum { Names = 1, Close = 2 };
  auto owner = ui->createForm(FormSpec{.title = "Keyboard holder", .width = 160, .height = 100});
  owner->show();
  pwx::settle();
  pwx::windowtest::XWindows x;
  const unsigned long held = x.findByTitle("Keyboard holder");
  ASSERT_NE(0u, held);
  x.focus(held);
  pwx::windowtest::RealInput in;
  ASSERT_TRUE(in.waitUntil([] { return pwx::windowtest::keyboardHere(); })) << "the owner did not get the keyboard";
  std::vector<std::string> items;
  for (int i = 0; i < 30; ++i) items.push_back("N" + std::to_string(100 + i));
  FormSpec s{.title = "Modal list", .width = 120, .height = 90};
  s.controls = {{.id = Names, .kind = ControlKind::ListBox, .rect = {7, 7, 100, 60},
                 .style = StyleSorted | StyleMultiSelect | StyleVScroll, .items = items},
                {.id = Close, .kind = ControlKind::PushButton, .text = "Close", .rect = {7, 70, 50, 14},
                 .style = StyleCancel}};
  auto box = ui->createForm(s, owner.get());
  box->setHandler([&box](FormEvent& e) {
    if (e.kind == FormEventKind::Clicked && e.id == Close) box->endModal(0);
  });
  box->setSelection(Names, 0);
  box->setFocus(Names);
  std::vector<int> chosen;
  int moves = 0;
  in.whenWindowOpens("Modal list", [&](pwx::windowtest::RealInput& r, unsigned long) {
    if (moves == 0) {
      r.keysAtPace(std::vector<int>(5, WXK_DOWN), 40);
      ++moves;
    } else if (moves == 1 && r.keysSent() && box->selection(Names) == 5) {
      chosen = box->selectedItems(Names);
      r.key(WXK_ESCAPE);
      ++moves;
    }
    return false;  // answered once it closes
  });
  box->runModal();
  EXPECT_TRUE(in.waitUntil([&] { return in.answered(); }));
  EXPECT_EQ(std::vector<int>{5}, chosen) << "the arrows did not move the list's choice";
}

