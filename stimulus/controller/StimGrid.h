// StimGrid: the grid of asynchronous stimuli in the controller's dialog 105. It
// owns the rows (their cells and row codes), the packet files that "File
// Message" rows hold, and the grid's editing, navigation and firing rules. The
// shell (StimCtrlDlg) holds one while its window exists and gives it what a
// grid needs of its dialog through StimGridShell.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Ui.h"
#include "stimulus/controller/PacketFile.h"
#include "stimulus/controller/RowRules.h"
#include "stimulus/shared/GridTipHelper.h"

namespace ravelin {

// What the grid reaches of the dialog that holds it.
class StimGridShell {
 public:
  virtual platform::ui::Ui& ui() = 0;
  // A message box captioned as the component, over its window.
  virtual platform::ui::BoxAnswer Message(const std::string& text, platform::ui::BoxIcon icon,
                                          platform::ui::BoxButtons buttons =
                                              platform::ui::BoxButtons::Ok) = 0;
  virtual bool IsSfrName(const std::string& name) const = 0;
  // The first pin of the simulator's list ("" when it names none).
  virtual const std::string& FirstPin() const = 0;
  // A path of a row, relative to the attached SCL file's folder.
  virtual std::string ResolvePath(const std::string& path) = 0;
  virtual bool GetProjectDirectory(std::string& directory) = 0;
  // Hands the process of a fired row to the simulator.
  virtual void SendAsyncStimulus(const std::string& process) = 0;
  // The scenario changed: a row's cells, a row deleted, a packet file chosen.
  virtual void SetModified() = 0;

 protected:
  ~StimGridShell() = default;
};

class StimGrid {
 public:
  // Sets up grid IdGrid of `window` (columns, titles, lists and tips).
  StimGrid(StimGridShell& shell, platform::ui::Form& window);
  ~StimGrid();
  StimGrid(const StimGrid&) = delete;
  StimGrid& operator=(const StimGrid&) = delete;

  // --- rows ---
  RowCells Row(int row) const;
  int RowCode(int row) const;
  // The rows with a name, from row 1 down to the first row without one.
  int NamedRowCount() const;
  std::vector<RowCells> NamedRows() const;
  // Appends a row after the named rows (an import's rows). `place` carries the
  // row for the next one from one call to the next of one import; 0 at first.
  void AddRow(const RowCells& row, int& place);
  // The rows of a scenario from row 1 on; a packet file's path relative to
  // `projectDir` (when there is one) is opened from there.
  void LoadRows(const std::vector<RowCells>& rows, const std::string* projectDir);
  // Empties the grid: no rows, no packet files, no marker.
  void Clear();
  void DeleteCurrentRow();
  void SetRowCount(int rows);
  // The names of column 1's list.
  void SetNameList(const std::string& list);

  // --- packet files and row codes ---
  // Sets a row's code; a "File Message" code opens the row's packet file
  // (false with a message when it cannot be opened).
  bool SetRowFile(int row, int code, const std::string& path);
  // The packet file a row holds, nullptr when none.
  PacketFile* RowPacketFile(int row) const;
  size_t OpenPacketFiles() const { return fPacketFiles.size(); }

  // --- rules ---
  // The first problem of a named row, shown in a message box.
  RowProblem ValidateRow(int row);
  void FireRow(int row);
  // The dialog's timer events that belong to the grid's tips.
  void OnTipTimer(int timerId);
  void Refresh();
  // Ends an edit still open, as Return does, so that what it holds is saved.
  void FinishOpenEdit();

  int markerRow() const { return fMarkerRow; }
  GridTipHelper* tips() { return fTips.get(); }

 private:
  platform::ui::Grid& grid();
  const platform::ui::Grid& grid() const;
  std::string Cell(int row, int col) const;
  void SetCell(int row, int col, const std::string& text);
  void SetRowCells(int row, const RowCells& cells);
  void GrowAfterEdit(int row);
  void ClosePacketFile(int row);

  void OnGridEvent(platform::ui::GridEvent& e);
  void BeforeEdit(platform::ui::GridEvent& e);
  void AfterUserEdit(int row, int col);
  void AfterEdit(int row, int col);
  void BeforeRowColChange(platform::ui::GridEvent& e);
  void BrowsePacketFile(int row);
  void MouseEvent(platform::ui::GridEvent& e);

  StimGridShell& fShell;
  platform::ui::Form& fWindow;
  std::unique_ptr<GridTipHelper> fTips;

  int fEditColumn = 0;
  // The row as its cell's edit began: an edit that leaves it so changed nothing.
  RowCells fRowBeforeEdit;
  int fMarkerRow = -1;
  int fPressedRow = -1;
  bool fPressed = false;
  int fLastMouseCol = -1;

  // Packet files by handle: a row's column-5 cell holds the handle (never a
  // pointer), so the file moves with its row and dies with it.
  std::map<int64_t, std::unique_ptr<PacketFile>> fPacketFiles;
  int64_t fNextHandle = 1;
};

}  // namespace ravelin
