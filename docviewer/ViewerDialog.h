// Dialog 107 of the viewer: the release notes and help files in two lists, the
// selected document in a read-only pane, and a button that hands the selected help
// file to the desktop's browser. Written against the window layer only.
#pragma once

#include <memory>
#include <string>

#include "docviewer/DocDisplay.h"
#include "docviewer/DocTables.h"
#include "platform/ui/Ui.h"

namespace docviewer {

enum ViewerId {
  IdReleaseList = 1001,
  IdPane = 1002,
  IdHelpList = 1007,
  IdBrowseButton = 1008,
};

inline constexpr const char* kViewerTitle = "Korvid IDE Document Viewer";
inline constexpr const char* kFixedFace = "Courier New";
inline constexpr const char* kProportionalFace = "MS Sans Serif";

platform::ui::FormSpec viewerDialogSpec();

class ViewerDialog {
 public:
  // Builds the dialog and does its start-up work: both scans from `startFolder`,
  // the lists, the first release note in the pane. The dialog is not yet shown.
  ViewerDialog(platform::ui::Ui& ui, const std::string& startFolder);

  platform::ui::Form& form() { return *fForm; }
  const DocumentTables& tables() const { return fTables; }

  void ShowReleaseNote(int index);
  void ShowHelpFileAsText(int index);

 private:
  void onEvent(platform::ui::FormEvent& e);
  void releaseNoteChosen();
  void helpFileChosen();
  void fillList(int id, const std::vector<DocumentEntry>& entries);
  void SetViewerFace(DocumentFace face);
  void showInPane(const PaneDocument& doc);
  void viewWithBrowser();

  platform::ui::Ui& fUi;
  std::unique_ptr<platform::ui::Form> fForm;
  DocumentTables fTables;
  int fReleaseRow = 0;  // remembered rows, shown again when a list gets the focus
  int fHelpRow = 0;
};

// Opens the viewer's window and runs until it is closed; the exit code.
int runViewer(platform::ui::Ui& ui, const std::string& startFolder);

}  // namespace docviewer
