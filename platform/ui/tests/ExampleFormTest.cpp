// The example form, run headless as a person would use it.
#include <gtest/gtest.h>

#include "platform/ui/examples/ExampleForm.h"
#include "platform/ui/headless/HeadlessUi.h"

using namespace platform::ui;
using namespace platform::ui::headless;
using namespace platform::ui::example;

namespace {

// A single Add gathers the name edit, the upper-case box and the unit combo. Its results show in
// the list, in grid row 1, in the cleared name edit, in the gauge and in the status text.
TEST(ExampleForm, AddsNamesToTheListAndTheGrid) {
  HeadlessUi ui;
  ExampleForm example(ui);
  Form& f = example.form();
  FormDriver user(f);
  user.type(IdNameEdit, "clk");
  user.click(IdUpperCheck);
  user.select(IdUnitCombo, 1);
  user.click(IdAddButton);
  EXPECT_EQ(f.itemText(IdNameList, 0), "CLK");
  Grid& g = f.grid(IdGrid);
  EXPECT_EQ(g.text(1, ColName), "CLK");
  EXPECT_EQ(g.text(1, ColOn), "1");
  EXPECT_EQ(g.text(1, ColUnit), "ms");
  EXPECT_EQ(f.text(IdNameEdit), "");
  EXPECT_EQ(f.value(IdGauge), 12);  // 1 of 8
  EXPECT_EQ(f.text(IdStatus), "1 added");

  // The mode group moves to its second item and the upper-case box is clicked a second time. The
  // next name, added by Enter, lands in row 2 as written and in quotes.
  user.clickItem(IdModeGroup, 1);
  user.click(IdUpperCheck);
  user.type(IdNameEdit, "x");
  user.pressKey(KeyReturn);  // the default button
  EXPECT_EQ(g.text(2, ColName), "\"x\"");

  // GridDriver plays the cells: a list choice by its key, a toggled check, and an edit on row 3,
  // which has no name yet.
  GridDriver cells(g);
  EXPECT_TRUE(cells.chooseFromList(2, ColUnit, "us"));
  EXPECT_EQ(g.text(2, ColUnit), "us");
  EXPECT_EQ(f.text(IdStatus), "row 2 edited");
  EXPECT_TRUE(cells.toggleCheck(1, ColOn));
  EXPECT_EQ(g.text(1, ColOn), "0");
  EXPECT_FALSE(cells.editCell(3, ColUnit, "ns"));  // unnamed rows refuse edits
}

TEST(ExampleForm, EmptyNameShowsABox) {
  HeadlessUi ui;
  ExampleForm example(ui);
  FormDriver user(example.form());
  user.click(IdAddButton);
  // ASSERT rather than EXPECT, because the next lines index the first record. No answer was
  // queued, so the test only gets here if the box was one the script answers OK by itself.
  ASSERT_EQ(ui.script().boxes().size(), 1u);
  EXPECT_EQ(ui.script().boxes()[0].decl.text, "Type a name first.");
  EXPECT_EQ(ui.script().boxes()[0].decl.caption, "Example");
  EXPECT_EQ(example.added(), 0);
}

}  // namespace
