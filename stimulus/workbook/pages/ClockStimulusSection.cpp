// The Clock Stimulus page in the workbook file: the section "## CLOCK", one
// group of eight lines per row with a pin (label, pin, begin, end, initial,
// high cycles, low cycles, comment), "--" after each and "&" at the end. Begin
// "At Start" is stored as "Always"; older workbooks hold " ic" where the page
// shows " cyc".
#include "stimulus/shared/TextLines.h"
#include "stimulus/workbook/pages/ClockStimulusPage.h"
#include "stimulus/workbook/pages/ClockTexts.h"

namespace quillet {

namespace ui = platform::ui;

void ClockStimulusPage::SaveSection(platform::TextWriter& out) const {
  WriteTextLine(out, kClockSectionTag);
  if (ui::Grid* g = grid()) {
    const int last = LastPinRow();
    for (int r = 1; r <= last; ++r) {
      const std::string begin = g->text(r, ClockBegin);
      for (int c : {ClockLabel, ClockPin, ClockBegin, ClockEnd, ClockInitial, ClockHighCycles,
                    ClockLowCycles, ClockComment})
        WriteTextLine(out, c == ClockBegin && begin == kAtStart ? kStoredAtStart : g->text(r, c));
      WriteTextLine(out, "--");
    }
  }
  WriteTextLine(out, "&");
}

void ClockStimulusPage::LoadSection(platform::TextLineReader& in, const std::string&) {
  ResetPage();
  ui::Grid* g = grid();
  if (!g) return;
  std::string line;
  // A workbook without the section (written by hand, or before the page saved
  // one) leaves the reader where it was, for the sections of the later pages.
  const platform::TextLineReader start = in;
  for (;;) {
    if (!ReadTextLine(in, line)) {
      in = start;
      return;
    }
    if (line == kClockSectionTag) break;
  }
  int row = 1;
  bool any = false;
  for (;;) {
    if (!ReadTextLine(in, line)) break;
    if (line == "--") continue;
    if (line == "&") break;
    EnsureRows(row);
    std::string cells[8];
    cells[0] = line;
    bool complete = true;
    for (int k = 1; k < 8 && complete; ++k) complete = ReadTextLine(in, cells[k]);
    const int order[8] = {ClockLabel,   ClockPin,        ClockBegin,     ClockEnd,
                          ClockInitial, ClockHighCycles, ClockLowCycles, ClockComment};
    for (int k = 0; k < 8; ++k) {
      std::string text = cells[k];
      if (order[k] == ClockBegin || order[k] == ClockEnd) {
        if (text == kStoredAtStart) text = kAtStart;
        text = ReplaceUnit(text, " ic", " cyc");
      }
      g->setText(row, order[k], text);
    }
    any = true;
    if (!complete) break;
    ++row;
  }
  if (!any) return;
  // The groups show the first row, the grid's current cell in its group column.
  fGroupRow = 1;
  for (int c : {ClockBegin, ClockEnd})
    if (!g->text(1, c).empty()) {
      fGroupColumn = c;
      ShowInGroup(c, g->text(1, c));
    }
  g->select(1, fGroupColumn);
}


}  // namespace quillet
