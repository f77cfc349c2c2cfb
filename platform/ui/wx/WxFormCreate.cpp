// The native control of each kind, and a frame's menu bar.
#include <wx/radiobox.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>

#include "platform/ui/wx/WxFormParts.h"
#include "platform/ui/wx/WxGrid.h"

namespace platform::ui::wx {

namespace {

// The declared items as wx strings, in declaration order.
wxArrayString itemsOf(const ControlSpec& cs) {
  wxArrayString items;
  for (const std::string& s : cs.items) items.Add(wxs(s));
  return items;
}

// wxST_NO_AUTORESIZE keeps the declared size when the label changes later; centring is the only
// declared alignment honoured.
long staticTextStyle(const ControlSpec& cs, long border) {
  return ((cs.style & StyleCentre) ? long{wxALIGN_CENTRE_HORIZONTAL} : 0L) | wxST_NO_AUTORESIZE | border;
}

}  // namespace

wxWindow* WxForm::createChoice(Control& c, wxPoint pos, wxSize size) {
  const ControlSpec& cs = c.decl;
  wxWindow* p = fClient;
  wxArrayString items = itemsOf(cs);
  // A radio group lays its items out in one column and must have at least one item.
  if (cs.kind == ControlKind::RadioGroup) {
    if (items.empty()) throw UiError("a radio group needs items");
    auto* b = new wxRadioBox(p, wxID_ANY, wxs(cs.text), pos, size, items, 1, wxRA_SPECIFY_COLS);
    // The declared value selects an item only when it is a valid index.
    if (cs.value >= 0 && cs.value < static_cast<int>(items.size())) b->SetSelection(cs.value);
    // One data slot per item, all 0, kept in step with the items.
    c.data.assign(items.size(), 0);
    return b;
  }
  if (cs.kind == ControlKind::ListBox) {
    // Multi-select maps to extended selection; list boxes keep item data as client data, so no
    // data vector is made here.
    long style = (cs.style & StyleMultiSelect) ? wxLB_EXTENDED : wxLB_SINGLE;
    if (cs.style & StyleSorted) style |= wxLB_SORT;
    if (cs.style & StyleHScroll) style |= wxLB_HSCROLL;
    if (cs.style & StyleVScroll) style |= wxLB_ALWAYS_SB;
    return new wxListBox(p, wxID_ANY, pos, size, items, style);
  }
  // A combo list is read-only, so only its items can be chosen; a combo edit also takes typed
  // text.
  long style = cs.kind == ControlKind::ComboList ? wxCB_READONLY : wxCB_DROPDOWN;
  if (cs.style & StyleSorted) style |= wxCB_SORT;
  // The field's height is the toolkit's; the rest of the rectangle is the dropped list's.
  auto* b = new ComboWindow(p, pos, wxSize(size.x, -1), items, style);
  // The declared text picks the item it matches exactly, case-sensitively; an editable combo with
  // no match shows the text instead.
  int sel = b->FindString(wxs(cs.text), true);
  if (sel != wxNOT_FOUND)
    b->SetSelection(sel);
  else if (cs.kind == ControlKind::ComboEdit)
    b->ChangeValue(wxs(cs.text));
  c.data.assign(items.size(), 0);
  return b;
}

wxWindow* WxForm::createText(Control& c, wxPoint pos, wxSize size) {
  const ControlSpec& cs = c.decl;
  wxString text = wxs(cs.text);
  long border = (cs.style & StyleBorder) ? long{wxBORDER_SUNKEN} : 0L;
  switch (cs.kind) {
    case ControlKind::Edit: {
      // An edit box always gets a sunken border, whether declared or not.
      long style = border ? border : long{wxBORDER_SUNKEN};
      if (cs.style & StyleMultiLine) style |= wxTE_MULTILINE;
      if (cs.style & StyleReadOnly) style |= wxTE_READONLY;
      if (cs.style & StyleHScroll) style |= wxHSCROLL;
      return new wxTextCtrl(fClient, wxID_ANY, text, pos, size, style);
    }
    case ControlKind::RichText:
      return new wxTextCtrl(fClient, wxID_ANY, text, pos, size,
                            wxTE_MULTILINE | wxTE_RICH2 | wxHSCROLL | wxBORDER_SUNKEN |
                                ((cs.style & StyleReadOnly) ? wxTE_READONLY : 0));
    case ControlKind::StatusPanel:
      // A status panel differs from static text only by its sunken border.
      return new wxStaticText(fClient, wxID_ANY, text, pos, size, staticTextStyle(cs, wxBORDER_SUNKEN));
    default:
      return new wxStaticText(fClient, wxID_ANY, text, pos, size, staticTextStyle(cs, 0));
  }
}

void WxForm::create(Control& c) {
  const ControlSpec& cs = c.decl;
  // The declared rectangle is converted to pixels once and kept in design.
  c.design = toPixels(cs.rect);
  wxPoint pos(c.design.x, c.design.y);
  wxSize size(c.design.w, c.design.h);
  wxWindow* p = fClient;
  wxString text = wxs(cs.text);
  switch (cs.kind) {
    case ControlKind::PushButton: {
      auto* b = new wxButton(p, wxID_ANY, text, pos, size);
      if (cs.style & StyleDefault) b->SetDefault();
      c.w = b;
      break;
    }
    case ControlKind::CheckBox: {
      auto* b = new wxCheckBox(p, wxID_ANY, text, pos, size);
      b->SetValue((cs.style & StyleChecked) != 0);
      c.w = b;
      break;
    }
    case ControlKind::RadioButton: {
      // StyleGroupStart opens a new group of mutually exclusive buttons; buttons without it join
      // the group before them.
      auto* b = new wxRadioButton(p, wxID_ANY, text, pos, size, (cs.style & StyleGroupStart) ? wxRB_GROUP : 0);
      b->SetValue((cs.style & StyleChecked) != 0);
      c.w = b;
      break;
    }
    case ControlKind::RadioGroup:
    case ControlKind::ListBox:
    case ControlKind::ComboList:
    case ControlKind::ComboEdit:
      c.w = createChoice(c, pos, size);
      break;
    case ControlKind::Edit:
    case ControlKind::RichText:
    case ControlKind::StaticText:
    case ControlKind::StatusPanel:
      c.w = createText(c, pos, size);
      break;
    case ControlKind::TabControl:
      c.w = new wxNotebook(p, wxID_ANY, pos, size);
      break;
    case ControlKind::GroupBox:
      c.w = new wxStaticBox(p, wxID_ANY, text, pos, size);
      break;
    case ControlKind::SpinEdit:
      // The spin control starts at the declared value within minValue to maxValue; its text comes
      // from that value, not from the declared text.
      c.w = new wxSpinCtrl(p, wxID_ANY, wxEmptyString, pos, size, wxSP_ARROW_KEYS, cs.minValue, cs.maxValue, cs.value);
      break;
    case ControlKind::Gauge: {
      // The gauge runs from 0 to max - min and the value is clamped, then shifted: with min 10,
      // max 50 and value 60, the range is 40 and the bar shows 40.
      auto* g = new PaintedGauge(p, wxID_ANY, cs.maxValue - cs.minValue, pos, size);
      g->SetValue(std::clamp(cs.value, cs.minValue, cs.maxValue) - cs.minValue);
      c.w = g;
      break;
    }
    case ControlKind::Grid:
      // The grid wrapper is owned by the Control; c.w points at the native window it made.
      c.grid = std::make_unique<WxGridControl>(p, wxID_ANY, pos, size);
      c.w = c.grid->window();
      break;
    case ControlKind::Picture:
      // c.w is set before loadPicture, which reads the window's size and sets its bitmap.
      c.w = new wxStaticBitmap(p, wxID_ANY, wxNullBitmap, pos, size);
      loadPicture(c);
      break;
    case ControlKind::Panel:
      c.w = new wxPanel(p, wxID_ANY, pos, size, wxTAB_TRAVERSAL);
      break;
  }
  // The disabled and hidden styles apply to every kind once its window exists.
  if (cs.style & StyleDisabled) c.w->Disable();
  if (cs.style & StyleHidden) c.w->Hide();
}

void WxForm::createMenuBar() {
  auto* bar = new wxMenuBar();
  for (const MenuSpec& m : fDecl.menus) {
    auto* menu = new wxMenu();
    for (const MenuItemSpec& item : m.items) {
      // An item id of -1 marks a separator.
      if (item.id == -1) {
        menu->AppendSeparator();
        continue;
      }
      wxString label = wxs(item.text);
      // The toolkit reads text after a tab as the item's accelerator.
      if (!item.shortcut.empty()) label += "\t" + wxs(item.shortcut);
      // Each item gets a fresh native id, mapped back to the declared id when a menu event
      // arrives.
      int native = wxWindow::NewControlId();
      fMenuIds[native] = item.id;
      menu->Append(native, label);
    }
    bar->Append(menu, wxs(m.title));
  }
  // fWin is a frame here, as only the menu branch of makeTopLevel calls this.
  static_cast<wxFrame*>(fWin)->SetMenuBar(bar);
}

}  // namespace platform::ui::wx
