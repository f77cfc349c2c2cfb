// The question whether to save the workbook, asked before it is closed,
// emptied or let go, and on a change of device; an edit still open in a cell
// is ended before it.
#include "stimulus/workbook/QuilletDlg.h"

namespace quillet {

using namespace platform::ui;

// A cell edit still open when the workbook is about to be saved or closed is
// ended first, so that the workbook holds what was typed and a complaint
// about it comes alone, before any question. False when it complained: the
// person then mends the cell, which keeps the keyboard.
bool QuilletDlg::FinishOpenEdit() {
  const int before = fBoxesShown;
  for (int i = 0; pagesExist() && i < kPageCount; ++i) {
    WorkbookPage& page = *fPages[i];
    const int grid = page.FinishOpenEdit();
    if (grid < 0) continue;
    if (fBoxesShown == before) return true;
    if (Form* form = page.window()) {
      // The cell shows itself current again, where the person types the mended text.
      platform::ui::Grid& cells = form->grid(grid);
      cells.select(cells.currentRow(), cells.currentCol());
      form->setFocus(grid);
    }
    return false;
  }
  return true;
}

BoxAnswer QuilletDlg::AskSaveWorkbook(bool withCancel) {
  // Where the close can stop, a complaint about the open edit stops it, as
  // Cancel does; where it cannot, it goes on with what the cell now holds.
  if (!FinishOpenEdit() && withCancel) return BoxAnswer::Cancel;
  if (!IsWorkbookModified()) return BoxAnswer::Ok;
  std::string text = "Do you want to save the current SCL workbook";
  text += fWorkbookPath.empty() ? "?" : " " + fWorkbookPath + "?";
  const BoxAnswer answer =
      Message(text, BoxIcon::Question, withCancel ? BoxButtons::YesNoCancel : BoxButtons::YesNo);
  if (answer != BoxAnswer::Yes) return answer;
  // Whatever was to follow (exit, close, a new workbook) must not go ahead
  // when the workbook could not be saved.
  if (!fWorkbookPath.empty() && !fPathDerived)
    return SaveWorkbook(fWorkbookPath) ? BoxAnswer::Ok : BoxAnswer::Cancel;
  return SaveWorkbookAs(false) ? BoxAnswer::Ok : BoxAnswer::Cancel;
}

bool QuilletDlg::AskIfModified() {
  return AskSaveWorkbook(true) != BoxAnswer::Cancel;
}

void QuilletDlg::DeviceChangePrompt() {
  if (!IsWorkbookModified()) {
    Message("Device has changed and SCL Generator will be reset.", BoxIcon::Information);
  } else if (Message("Device has changed and SCL Generator will be reset. Do you want to save "
                     "the current SCL workbook?",
                     BoxIcon::Question, BoxButtons::YesNo) != BoxAnswer::No) {
    // Only No gives the workbook up: a box closed without an answer saves it, as Yes does.
    // The workbook was made for the old device; the header must still name it.
    SaveWorkbookAs(false);
  }
  ResetWorkbook();
  KeyboardToShownPage();
}

}  // namespace quillet
