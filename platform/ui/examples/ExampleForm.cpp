/*
 * Builds the example dialog's declaration and wires its behaviour. exampleSpec lists the controls
 * in tab order. The constructor creates the form from it, sets up a three-column grid, and routes
 * form events to onEvent and grid events to onGrid. Add runs add(), which reads the name edit, the
 * case check box, the mode group and the unit combo, appends the name to the list and to the next
 * grid row, and moves the gauge. fAdded is the counter these share: it is the list item's data,
 * the grid row's data and the gauge's numerator.
 */
#include "platform/ui/examples/ExampleForm.h"

#include "platform/Text.h"

namespace platform::ui::example {

FormSpec exampleSpec() {
  FormSpec s;
  s.title = "Example";
  s.width = 260;
  s.height = 200;
  s.style = FormCaption | FormSysMenu | FormCentred;
  s.hintPanelId = IdStatus;
  s.controls = {
      {.kind = ControlKind::StaticText, .text = "Name:", .rect = {7, 9, 30, 8}},
      {.id = IdNameEdit, .kind = ControlKind::Edit, .rect = {40, 7, 100, 12}, .style = StyleBorder,
       .hint = "Type a name."},
      {.id = IdAddButton, .kind = ControlKind::PushButton, .text = "&Add", .rect = {146, 6, 50, 14},
       .style = StyleDefault, .hint = "Add the name."},
      {.kind = ControlKind::GroupBox, .text = "Names", .rect = {7, 24, 120, 62}},
      {.id = IdNameList, .kind = ControlKind::ListBox, .rect = {13, 35, 108, 46}, .style = StyleHScroll | StyleVScroll},
      {.id = IdModeGroup, .kind = ControlKind::RadioGroup, .text = "Mode", .rect = {133, 24, 120, 40},
       .items = {"Plain", "Quoted"}, .value = 0},
      {.id = IdUpperCheck, .kind = ControlKind::CheckBox, .text = "Upper case", .rect = {133, 68, 80, 10}},
      {.id = IdUnitCombo, .kind = ControlKind::ComboList, .text = "cyc", .rect = {133, 82, 50, 60},
       .items = {"cyc", "ms", "us"}},
      {.id = IdCountSpin, .kind = ControlKind::SpinEdit, .rect = {190, 82, 40, 12}, .minValue = 1, .maxValue = 20,
       .value = 8},
      {.id = IdGauge, .kind = ControlKind::Gauge, .rect = {7, 90, 120, 8}, .minValue = 0, .maxValue = 100},
      {.id = IdGrid, .kind = ControlKind::Grid, .rect = {7, 102, 246, 66}},
      {.id = IdClose, .kind = ControlKind::PushButton, .text = "Close", .rect = {203, 172, 50, 14},
       .style = StyleCancel},
      {.id = IdStatus, .kind = ControlKind::StatusPanel, .rect = {0, 190, 260, 10}},
  };
  return s;
}

ExampleForm::ExampleForm(Ui& ui) : fUi(ui), fForm(ui.createForm(exampleSpec())) {
  fForm->setHandler([this](FormEvent& e) { onEvent(e); });
  Grid& g = fForm->grid(IdGrid);
  g.setCols(3);
  g.setRows(4);
  g.setText(0, ColName, "Name");
  g.setText(0, ColOn, "On");
  g.setText(0, ColUnit, "Unit");
  g.setColWidth(ColName, 1500);
  g.setColWidth(ColOn, 600);
  g.setColWidth(ColUnit, 1200);
  g.setColumnType(ColOn, ColumnType::CheckBox);
  // Entries are separated by '|', each a key and its description separated by a tab; the cell
  // keeps the key (cyc, ms or us).
  g.setColumnList(ColUnit, "cyc\tinstruction cycle|ms\tmillisecond|us\tmicrosecond");
  g.setHandler([this](GridEvent& e) { onGrid(e); });
}

void ExampleForm::add() {
  std::string name = fForm->text(IdNameEdit);
  if (name.empty()) {
    fUi.services().messageBox(fForm.get(), {.text = "Type a name first.", .caption = "Example", .icon = BoxIcon::Error});
    return;
  }
  if (fForm->isChecked(IdUpperCheck)) name = upperCase(name);
  if (fForm->selection(IdModeGroup) == 1) name = "\"" + name + "\"";
  // The item's data is its order of adding, the same number setRowData gives the grid row, so a
  // list item and its row can be matched.
  int index = fForm->addItem(IdNameList, name, fAdded);
  fForm->setSelection(IdNameList, index);
  Grid& g = fForm->grid(IdGrid);
  // Names fill the rows after the fixed rows in the order added; once the four declared rows are
  // used, the grid grows by one row per name.
  int row = g.fixedRows() + fAdded;
  if (row >= g.rows()) g.setRows(row + 1);
  g.setText(row, ColName, name);
  g.setChecked(row, ColOn, true);
  g.setText(row, ColUnit, fForm->text(IdUnitCombo));
  g.setRowData(row, fAdded);
  ++fAdded;
  // Progress toward the spin's count: with count 8 and three names added, 3 * 100 / 8 = 37. The
  // spin is declared with range 1..20, and the headless back end clamps its value into that range,
  // so the divisor stays above zero there.
  fForm->setValue(IdGauge, fAdded * 100 / fForm->value(IdCountSpin));
  fForm->setText(IdNameEdit, "");
  fForm->setText(IdStatus, std::to_string(fAdded) + " added");
}

// Close leads to fForm->close(), which raises Close and then, unless vetoed, Destroy; Destroy then
// ends the main loop.
void ExampleForm::onEvent(FormEvent& e) {
  if (e.kind == FormEventKind::Destroy) fUi.quit(0);  // the program ends with its only window
  if (e.kind != FormEventKind::Clicked) return;
  if (e.id == IdAddButton) add();
  if (e.id == IdClose) fForm->close();
}

// Setting cancel on BeforeEdit vetoes the edit. In a row with no name, only the name cell may be
// edited, so a name must exist before its check box or unit can change.
void ExampleForm::onGrid(GridEvent& e) {
  Grid& g = fForm->grid(IdGrid);
  // Only named rows are edited; the unit cell takes its list's key.
  if (e.kind == GridEventKind::BeforeEdit && g.text(e.row, ColName).empty() && e.col != ColName) e.cancel = true;
  if (e.kind == GridEventKind::AfterEdit) fForm->setText(IdStatus, "row " + std::to_string(e.row) + " edited");
}

}  // namespace platform::ui::example
