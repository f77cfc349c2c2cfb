/*
 * Builds the viewer's form from a fixed layout, fills two lists from one document scan, and shows
 * the document the user picks in a read-only pane. The constructor creates the form, sends every
 * form event to onEvent, scans the start folder, fills the help list and then the release-note
 * list, and shows the first release note. onEvent turns selection, focus and click events into
 * releaseNoteChosen, helpFileChosen and viewWithBrowser. Each chooser clears the other list's
 * selection and stores its own row in fReleaseRow or fHelpRow for the focus handler.
 */
#include "docviewer/ViewerDialog.h"

#include <algorithm>

#include "docviewer/DocScan.h"

namespace docviewer {

using namespace platform::ui;

// Release notes sit in a group box above the help list, with the browse button under that list,
// and the pane fills the right-hand side.
FormSpec viewerDialogSpec() {
  const uint32_t listStyle = StyleHScroll | StyleVScroll | StyleBorder;
  FormSpec s;
  s.title = kViewerTitle;
  s.width = 551;
  s.height = 294;
  s.fontFace = "MS Shell Dlg";
  s.fontPoints = 8;
  s.style = FormCaption | FormSysMenu | FormMinimizeBox | FormCentred;
  s.controls = {
      {.kind = ControlKind::GroupBox, .text = "Release Notes", .rect = {7, 6, 183, 122}},
      {.id = IdReleaseList, .kind = ControlKind::ListBox, .rect = {13, 21, 170, 98}, .style = listStyle},
      {.kind = ControlKind::GroupBox, .text = "Driver Installation and Other Help Files (Text Only)",
       .rect = {7, 132, 183, 141}},
      {.id = IdHelpList, .kind = ControlKind::ListBox, .rect = {13, 147, 170, 98}, .style = listStyle},
      {.id = IdBrowseButton, .kind = ControlKind::PushButton, .text = "View Selected Help File With Browser",
       .rect = {32, 252, 134, 14}},
      {.id = IdPane, .kind = ControlKind::RichText, .rect = {197, 10, 347, 278},
       .style = StyleReadOnly | StyleHScroll | StyleVScroll | StyleBorder},
      {.kind = ControlKind::StaticText, .text = "Korvid IDE Document Viewer, v1.00.09",
       .rect = {8, 280, 165, 8}, .style = StyleCentre | StyleDisabled},
  };
  return s;
}

ViewerDialog::ViewerDialog(Ui& ui, const std::string& startFolder)
    : fUi(ui), fForm(ui.createForm(viewerDialogSpec())) {
  fForm->setHandler([this](FormEvent& e) { onEvent(e); });
  SetViewerFace(DocumentFace::Fixed);
  fTables = scanDocuments(startFolder);  // help files first, then release notes
  fillList(IdHelpList, fTables.helpFiles);
  // No help file is selected yet, so there is nothing to hand over; helpFileChosen turns the
  // button on again.
  fForm->setEnabled(IdBrowseButton, false);
  fillList(IdReleaseList, fTables.releaseNotes);
  // ShowReleaseNote returns at its bounds check when the table is empty, and the selection is set
  // only when a first row exists.
  ShowReleaseNote(0);
  if (!fTables.releaseNotes.empty()) fForm->setSelection(IdReleaseList, 0);
}

void ViewerDialog::fillList(int id, const std::vector<DocumentEntry>& entries) {
  for (const DocumentEntry& e : entries) fForm->addItem(id, e.title);
  auto width = [&](const std::string& text) { return fForm->textWidth(id, text); };
  // listExtent gives 0 for an empty table, and the check below then leaves the list's extent
  // unset.
  int extent = listExtent(entries, width, fForm->averageCharWidth(id));
  if (extent > 0) fForm->setHorizontalExtent(id, extent);
}

void ViewerDialog::SetViewerFace(DocumentFace face) {
  fForm->setFontFace(IdPane, face == DocumentFace::Fixed ? kFixedFace : kProportionalFace);
}

void ViewerDialog::showInPane(const PaneDocument& doc) {
  SetViewerFace(doc.face);
  fForm->setText(IdPane, doc.text);
  // Putting the caret at the start and scrolling to it opens each new document at its top, not at
  // the last document's scroll position.
  fForm->setTextSelection(IdPane, 0, 0);
  fForm->scrollCaretIntoView(IdPane);
}

void ViewerDialog::ShowReleaseNote(int index) {
  if (index < 0 || index >= static_cast<int>(fTables.releaseNotes.size())) return;
  showInPane(releaseNoteDocument(fTables.releaseNotes[index].path));
}

void ViewerDialog::ShowHelpFileAsText(int index) {
  if (index < 0 || index >= static_cast<int>(fTables.helpFiles.size())) return;
  showInPane(helpFileDocument(fTables.helpFiles[index].path));
}

void ViewerDialog::releaseNoteChosen() {
  fForm->setSelection(IdHelpList, -1);
  fForm->setEnabled(IdBrowseButton, false);
  // std::max turns a negative selection into row 0. With an empty list, 0 is not below itemCount
  // 0, so nothing is selected and ShowReleaseNote(0) returns at its bounds check.
  fReleaseRow = std::max(fForm->selection(IdReleaseList), 0);
  if (fReleaseRow < fForm->itemCount(IdReleaseList)) fForm->setSelection(IdReleaseList, fReleaseRow);
  ShowReleaseNote(fReleaseRow);
}

void ViewerDialog::helpFileChosen() {
  fForm->setSelection(IdReleaseList, -1);
  fHelpRow = std::max(fForm->selection(IdHelpList), 0);
  // The button waits for a help file to hand over; an empty list offers none.
  bool any = fHelpRow < fForm->itemCount(IdHelpList);
  fForm->setEnabled(IdBrowseButton, any);
  if (any) fForm->setSelection(IdHelpList, fHelpRow);
  ShowHelpFileAsText(fHelpRow);
}

void ViewerDialog::viewWithBrowser() {
  // This reads the live selection, not fHelpRow, so a help list that a release-note choice has
  // cleared (row -1) makes the click do nothing.
  int row = fForm->selection(IdHelpList);
  if (row < 0 || row >= static_cast<int>(fTables.helpFiles.size())) return;
  const std::string& path = fTables.helpFiles[row].path;
  const ViewerReport report{.caption = kViewerTitle, .before = "Could not open " + path + " with the browser: ",
                            .after = "."};
  std::string why;
  // When the open fails, the reason left in `why` goes into the message box built from `report`.
  if (!fUi.services().openWithViewer(path, why, report)) fUi.services().messageBox(fForm.get(), report.box(why));
}

void ViewerDialog::onEvent(FormEvent& e) {
  switch (e.kind) {
    case FormEventKind::SelectionChanged:
      if (e.id == IdReleaseList) releaseNoteChosen();
      if (e.id == IdHelpList) helpFileChosen();
      break;
    case FormEventKind::GotFocus:
      // A list that gets the focus shows its remembered document again.
      if (e.id == IdReleaseList && fReleaseRow < fForm->itemCount(IdReleaseList)) {
        fForm->setSelection(IdReleaseList, fReleaseRow);
        releaseNoteChosen();
      }
      // The bounds check keeps an empty list from selecting row 0; calling the chooser again
      // reloads the pane, which another list may have taken over.
      if (e.id == IdHelpList && fHelpRow < fForm->itemCount(IdHelpList)) {
        fForm->setSelection(IdHelpList, fHelpRow);
        helpFileChosen();
      }
      break;
    case FormEventKind::Clicked:
      if (e.id == IdBrowseButton) viewWithBrowser();
      break;
    case FormEventKind::Close:
      // Closing ends the main loop with 0, which runViewer returns as the exit code.
      fUi.quit(0);
      break;
    default:
      break;
  }
}

int runViewer(Ui& ui, const std::string& startFolder) {
  std::unique_ptr<ViewerDialog> dialog;
  try {
    dialog = std::make_unique<ViewerDialog>(ui, startFolder);
  } catch (const UiError&) {
    // A form that cannot be built gets a warning box with no owner window, and runViewer still
    // returns 0.
    ui.services().messageBox(nullptr, {.text = "ERROR: Could not open this application.",
                                       .caption = "Vesperine", .icon = BoxIcon::Warning});
    return 0;
  }
  dialog->form().show();
  return ui.runMainLoop();
}

}  // namespace docviewer
