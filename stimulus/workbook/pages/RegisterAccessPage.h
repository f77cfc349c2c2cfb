// The common ground of the two register pages (Register Injection, tab 3, and
// Register Trace, tab 4): a grid of rows, each naming a register, a program
// variable or a register address, a file, its format and the moment of access
// (trigger "Demand", "PC = " with a program-counter value, or on the
// injection page "Message"), with an optional label and comment. Every row
// with a file becomes one SCL process of the testbench.
//
// The two pages differ in their columns, their section, their SCL keywords and
// a few rules; RegisterPageTraits holds the differences that are data, and the
// virtual hooks the ones that are rules (the trigger rule, the trigger list,
// the format column and the message-based process of the injection page).
//
// Row code (the grid's row data): 0 "Demand", 1 "PC = ", 3 "Message".
#pragma once

#include <memory>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/TextLineReader.h"
#include "platform/TextWriter.h"
#include "platform/ui/Grid.h"
#include "stimulus/shared/GridTipHelper.h"
#include "stimulus/workbook/WorkbookPage.h"

namespace quillet {

inline constexpr const char* kOptionalText = "(optional)";
inline constexpr const char* kBrowseText = "Browse for Filename";
inline constexpr const char* kTriggerDemand = "Demand";
inline constexpr const char* kTriggerPc = "PC = ";
inline constexpr const char* kTriggerMessage = "Message";
inline constexpr const char* kRegVarSeparator = "---------";
inline constexpr const char* kFormatList =
    "Hex\tASCII Hex|Raw\tRaw Image|SCL\tSCL format|Dec\tASCII Decimal";
inline constexpr const char* kPacketFormatList = "Pkt\tPacket";

enum RowCode : int { RowDemand = 0, RowPc = 1, RowMessage = 3 };

// The lines of one row of an older or current section, after its Label line.
enum class RowLine {
  RegVar,
  Trigger,            // the trigger text as it stands
  ConvertingTrigger,  // as Trigger, but a Demand row of a message register becomes Message
  PcValue,
  Width,
  File,
  Format,
  ConvertingFormat,   // "Pkt" for a message register, else the line's text
  Wrap,
  Comments,
  TriggerLine,        // "Demand", or any other text with the PC value after its last blank
};

struct RowLayout {
  const char* upToVersion;  // the layout reads formats not above this one
  std::vector<RowLine> lines;
};

struct RegisterColumn {
  const char* title;
  int width;  // the grid's own units (twips)
  const char* list;
  bool rightAligned;
};

struct RegisterPageTraits {
  PageIndex page;
  int gridId;
  int minimumRows;
  std::vector<RegisterColumn> columns;
  int fileCol, formatCol, commentsCol;
  int wrapCol;  // -1: the page has no wrap column
  int regVarListSlot;  // the "Reg / Var" list (slot 10 or 11)
  int registerSlot;    // the registers of the page (slot 2 or 5)
  const char* columnTips;
  const char* sectionTag;
  std::vector<int> savedColumns;  // the section's cell order
  std::vector<RowLayout> layouts;  // ascending by version
  // A trigger text other than "Demand" and "PC = " read from a section: Message (3) or PC = (1).
  int otherTriggerCode;
  // Leaving a row whose register another row uses: the message, whether only
  // leaving the Reg / Var cell is checked, and whether the cursor goes to the
  // Reg / Var column; whether a new row waits for the duplicate to go.
  const char* duplicateMessage;
  bool duplicateOnlyFromRegVar;
  bool duplicateMovesToRegVar;
  bool duplicateBlocksNewRow;
  bool fileMustExist;
  // SCL
  const char* keywordPcRegister;  // "PC = " on a register of the page's slot
  const char* keywordPcOther;     // "PC = " on a variable or an address
  const char* keywordDemand;
  const char* defaultComment;
  bool wrapArgument;
};

class RegisterAccessPage : public WorkbookPage {
 public:
  // Grid columns shared by both pages.
  enum : int { ColLabel = 0, ColRegVar = 1, ColTrigger = 2, ColPcValue = 3, ColWidth = 4 };

  RegisterAccessPage(WorkbookShell& shell, DialogMaker dialog,
                     const RegisterPageTraits& traits);
  ~RegisterAccessPage() override;

  // The page operations (WorkbookPage.h).
  bool DeleteSelectedRow() override;
  void HideCellTip() override;
  bool IsModified() const override;
  void ResetPage() override;
  bool IsLabelUsed(const std::string& label, int skipRow = -1) const override;
  void AddLabels(std::unordered_set<std::string>& labels) const override;
  void CollectSharedLabels(std::set<std::string>& labels) const override;
  void CollectSharedVariables(std::set<std::string>& variables) const override;
  // False (nothing written) while the page has no window.
  bool WriteScl(platform::TextWriter& out, int level) override;
  void SaveSection(platform::TextWriter& out) const override;
  void LoadSection(platform::TextLineReader& in, const std::string& formatVersion) override;
  void RefreshSymbolLists() override;

  // Operations the rules are made of (public for the tests).
  int CountUsedRows() const;
  void EnsureSpareRow();
  void PrepareNewRow();
  bool IsRegisterUsedElsewhere(const std::string& name, int row) const;
  virtual void ApplyTriggerRule(int row, const std::string& name, const std::string& trigger) = 0;

  bool initialised() const { return fInitialised; }
  int lastPreparedRow() const { return fLastPrepared; }
  platform::ui::Grid& grid() const;
  const RegisterPageTraits& traits() const { return fTraits; }
  GridTipHelper& tips() { return *fTips; }

 protected:
  void OnWindowCreated() override;
  void OnWindowDestroying() override;

  // Rule hooks of the derived pages.
  // Before the Trigger cell is edited: the list of the trigger column.
  virtual void BeforeTriggerEdit(int row, const std::string& name) = 0;
  // Before another cell that only one page rules is edited (the injection page's format).
  virtual void BeforeOtherEdit(platform::ui::GridEvent&) {}
  // One SCL process of a row with a file; the base writes the plain access
  // process, the injection page its message-based one for Message rows.
  struct SclRow {
    std::string label, comment, reg, pc, width, file, format, wrap, trigger;
    bool sfr = false;
  };
  virtual void WriteRowScl(platform::TextWriter& out, int level, const SclRow& row);
  void WritePlainProcess(platform::TextWriter& out, int level, const SclRow& row) const;

  // Cell helpers.
  std::string cell(int row, int col) const;
  void setCell(int row, int col, const std::string& text);
  int rowCode(int row) const;
  void setRowCode(int row, int code);
  // Trigger, row code and an emptied PC value (Demand and Message) in one go.
  void SetTrigger(int row, const char* trigger, int code);
  bool InSlot(const std::string& name, int slot) const;
  bool IsVariable(const std::string& name) const;
  const std::string& DefaultWidth() const;
  // A row's used cells only (rows 1 to used - 1), in order.
  std::vector<int> UsedRows() const;

 private:
  void SetupGrid();
  void OnGridEvent(platform::ui::GridEvent& e);
  void OnFormEvent(platform::ui::FormEvent& e);
  void BeforeEdit(platform::ui::GridEvent& e);
  void ListChosen(platform::ui::GridEvent& e);
  void AfterEdit(platform::ui::GridEvent& e);
  void BeforeMove(platform::ui::GridEvent& e);
  void FileButton(int row, int col);
  void RelayMouse(platform::ui::GridEvent& e);
  // Reads one row's lines after its label; false when the input ended inside it.
  bool LoadRow(platform::TextLineReader& in, int row, const RowLayout& layout);
  std::string RegisterColumnList() const;

  const RegisterPageTraits& fTraits;
  bool fInitialised = false;
  int fLastPrepared = 0;
  // The tips live in the page's window (their tooltip is its child), so they
  // go with it.
  std::unique_ptr<GridTipHelper> fTips = std::make_unique<GridTipHelper>();
};

// The shortened form of a chosen file's path: relative to the project
// directory when the file lies inside it, else the whole path.
std::string PathInProject(const std::string& path, const std::string& projectDirectory);

// The SCL file mode of a workbook format: "binary_mode" for Raw, "hex_mode"
// for Hex, "formatted_mode" for SCL, "dec_mode" for any other.
const char* SclFileMode(const std::string& format);

}  // namespace quillet
