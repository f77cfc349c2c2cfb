// The common part of the five workbook pages: the owning shell, the page's
// window (a child form in the shell's tab control), the simulator's stimulus
// control and the page operations. The shell holds its pages in tab order
// behind this interface and walks them all for every operation; an operation
// that a page has no part in does nothing there, so the design's subsets
// (labels on pages 2 to 4, shared variables on pages 3 and 4) fall out of
// which pages override what:
//   constructor (shell)             CreatePages, pages 0 to 4
//   CreatePageWindow(parent, tab)   right after, once the shell's window exists
//   SetStimCtrl(ctrl) -> bool       once the page window exists
//   DeleteSelectedRow() -> bool     "&Delete Row", the current page
//   HideCellTip()                   leaving the page's tab
//   IsModified() -> bool            the page holds content (not a change flag)
//   ResetPage()                     a new workbook
//   IsLabelUsed(label, skipRow)     the label pages (the shell skips no row: -1)
//   AddLabels(set)                  the label pages: every label IsLabelUsed finds
//   CollectSharedLabels(set)        pages 1 to 4
//   CollectSharedVariables(set)     pages 3, 4
//   WriteScl(out, level) -> bool    the testbench, level 1; false when the page
//                                   is not set up to write
//   SaveSection(out)                the workbook file, lines in CR LF (WriteTextLine)
//   LoadSection(in, formatVersion)  the workbook file, lines in LF or CR LF (ReadTextLine)
//   RefreshSymbolLists()            pages 1 to 4, when the program's symbols changed
#pragma once

#include <memory>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/TextLineReader.h"
#include "platform/TextWriter.h"
#include "platform/com/Unknown.h"
#include "platform/ui/Ui.h"
#include "stimulus/shared/StimInterfaces.h"
#include "stimulus/workbook/WorkbookShell.h"

namespace quillet {

class WorkbookPage {
 public:
  // `dialog` makes the page's form declaration, each time the page's window
  // is made: the form keeps it as its own.
  using DialogMaker = platform::ui::FormSpec (*)();
  WorkbookPage(WorkbookShell& shell, DialogMaker dialog) : fShell(shell), fDialog(dialog) {}
  virtual ~WorkbookPage() = default;
  WorkbookPage(const WorkbookPage&) = delete;
  WorkbookPage& operator=(const WorkbookPage&) = delete;

  // Creates the page's form inside the tab control `tabControlId` of `parent`;
  // the form's title is the tab's text. Pages that connect handlers or set up
  // grids do it in OnWindowCreated.
  void CreatePageWindow(platform::ui::Form& parent, int tabControlId);
  // Keeps the stimulus control (with a reference); false when it is null.
  bool SetStimCtrl(IStimCtrl* stimCtrl);

  platform::ui::Form* window() const { return fWindow.get(); }
  // The title of the page's form (once made), the tab's text.
  const std::string& title() const { return fTitle; }
  // Closes the page's form (before the shell's window goes).
  void DestroyPageWindow() {
    if (fWindow) OnWindowDestroying();
    fWindow.reset();
  }

  virtual bool DeleteSelectedRow() { return false; }
  virtual void HideCellTip() {}
  virtual bool IsModified() const { return false; }
  virtual void ResetPage() {}
  virtual bool IsLabelUsed(const std::string&, int) const { return false; }
  virtual void AddLabels(std::unordered_set<std::string>&) const {}
  virtual void CollectSharedLabels(std::set<std::string>&) const {}
  virtual void CollectSharedVariables(std::set<std::string>&) const {}
  virtual bool WriteScl(platform::TextWriter&, int) { return false; }
  virtual void SaveSection(platform::TextWriter&) const {}
  virtual void LoadSection(platform::TextLineReader&, const std::string&) {}
  virtual void RefreshSymbolLists() {}

  // Ends an edit left open in one of the page's grids, as the user's Return
  // would; the id of that grid, -1 when none was open.
  int FinishOpenEdit();
  // Gives the keyboard to the control the page starts on (its declared first
  // focus, else its first grid, else its first tab stop).
  void TakeKeyboard();

  // Holds back the screen updates of every grid of the page (a load of many rows).
  class GridsUpdate {
   public:
    explicit GridsUpdate(const WorkbookPage& page);
    ~GridsUpdate();
    GridsUpdate(const GridsUpdate&) = delete;
    GridsUpdate& operator=(const GridsUpdate&) = delete;

   private:
    std::vector<platform::ui::Grid*> fGrids;
  };

 protected:
  virtual void OnWindowCreated() {}
  // Right before the form goes: a page lets go of what lives in its window
  // (tooltips, handlers) and stops using its controls.
  virtual void OnWindowDestroying() {}
  // Usable from the const operations too: neither is part of the page's content.
  WorkbookShell& shell() const { return fShell; }
  IStimCtrl* stimCtrl() const { return fStimCtrl.get(); }

 private:
  WorkbookShell& fShell;
  DialogMaker fDialog;
  std::string fTitle;
  std::vector<int> fGridIds;  // the grids of the page's form
  int fStartControl = -1;     // the declared first focus, -1 when none
  std::unique_ptr<platform::ui::Form> fWindow;
  com::ComPtr<IStimCtrl> fStimCtrl;
};

}  // namespace quillet
