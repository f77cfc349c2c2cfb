// What the files of WxForm share and nothing else uses.
#pragma once

#include <wx/dcbuffer.h>
#include <wx/odcombo.h>

#include <algorithm>
#include <string>
#include <unordered_map>
#include <utility>

#include "platform/Text.h"
#include "platform/ui/wx/WxForm.h"
#include "platform/ui/wx/WxGrid.h"

namespace platform::ui::wx {

// Native window -> (form, control id); -1 for the form's own window.
std::unordered_map<wxWindow*, std::pair<WxForm*, int>>& formRegistry();

inline int mulDiv(int a, int b, int c) {
  long long p = static_cast<long long>(a) * b;
  return static_cast<int>(p >= 0 ? (p + c / 2) / c : (p - c / 2) / c);
}

inline wxColour wxc(Colour c) { return wxColour(c.r, c.g, c.b); }

inline std::string noSuchItem(const char* what, int id) { return "control " + std::to_string(id) + " " + what; }

// Combo boxes are drawn here rather than by the toolkit: the native list
// drops down over the whole screen and cannot be held to a number of rows.
class ComboWindow : public wxOwnerDrawnComboBox {
 public:
  ComboWindow(wxWindow* parent, const wxPoint& pos, const wxSize& size, const wxArrayString& items, long style)
      : wxOwnerDrawnComboBox(parent, wxID_ANY, wxEmptyString, pos, size, items, style) {}
  // A list still dropped is closed while the box is whole: closing it moves the
  // focus, and the list measures its rows through the box.
  ~ComboWindow() override {
    if (IsPopupShown()) Dismiss();
  }
  // The height of a row of the dropped list.
  int rowHeight() const { return GetCharHeight() + 4; }
  // Holds the dropped list to `rows` rows (fewer when the list has fewer).
  void showRows(int rows) { SetPopupMaxHeight(rows * rowHeight() + 2); }

 protected:
  wxCoord OnMeasureItem(size_t) const override { return rowHeight(); }
};

// A progress bar painted here: the native one ignores the colours set on it.
class PaintedGauge : public wxControl {
 public:
  PaintedGauge(wxWindow* parent, wxWindowID id, int range, const wxPoint& pos, const wxSize& size)
      : wxControl(parent, id, pos, size, wxBORDER_SUNKEN), fRange(std::max(1, range)) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    fBar = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
    fBack = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) { paint(); });
  }
  void SetRange(int range) { fRange = std::max(1, range); Refresh(); }
  void SetValue(int value) { fValue = std::clamp(value, 0, fRange); Refresh(); }
  void SetColours(const wxColour& bar, const wxColour& back) { fBar = bar; fBack = back; Refresh(); }
  bool AcceptsFocus() const override { return false; }

 private:
  void paint() {
    wxAutoBufferedPaintDC dc(this);
    wxSize size = GetClientSize();
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(fBack));
    dc.DrawRectangle(0, 0, size.x, size.y);
    dc.SetBrush(wxBrush(fBar));
    dc.DrawRectangle(0, 0, mulDiv(size.x, fValue, fRange), size.y);
  }
  int fRange;
  int fValue = 0;
  wxColour fBar, fBack;
};

// Marks the native echoes of a program's call, which raise no events.
class ProgramCall {
 public:
  explicit ProgramCall(WxForm& f) : fF(f) { ++fF.fProgramCall; }
  ~ProgramCall() { --fF.fProgramCall; }

 private:
  WxForm& fF;
};

}  // namespace platform::ui::wx
