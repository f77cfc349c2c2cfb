// The layout step: the design's rectangles are where controls start; each
// grows to what the toolkit needs to show it whole, the controls after it
// move on (platform/ui/LayoutPlan.h), and the form grows to hold them. A page
// that grows makes its tab control and so the form around it grow too.
#include "platform/ui/LayoutPlan.h"
#include "platform/ui/wx/GtkCalls.h"
#include "platform/ui/wx/WxFormParts.h"

namespace platform::ui::wx {

namespace {

// Room around a frame's members: below its caption line, and on its other sides.
constexpr int kFrameSide = 2;
constexpr int kFrameCaptionGap = 2;

bool isCombo(ControlKind k) { return k == ControlKind::ComboList || k == ControlKind::ComboEdit; }

// One-line fields, which the toolkit draws taller than the design's line, and
// the one-line texts that stand beside them.
LineRole lineRole(const ControlSpec& cs, const Rect& design, int charHeight) {
  switch (cs.kind) {
    case ControlKind::Edit:
      return cs.style & StyleMultiLine ? LineRole::None : LineRole::Field;
    case ControlKind::ComboList:
    case ControlKind::ComboEdit:
    case ControlKind::SpinEdit:
      return LineRole::Field;
    case ControlKind::StaticText:
      return cs.text.find('\n') == std::string::npos && design.h < 2 * charHeight ? LineRole::Caption
                                                                                  : LineRole::None;
    case ControlKind::RadioButton:
    case ControlKind::CheckBox:
      return LineRole::Caption;
    default:
      return LineRole::None;
  }
}

}  // namespace

wxSize WxForm::tabControlNeeds(const Control& c) const {
  auto* book = static_cast<wxNotebook*>(c.w);
  wxSize page(0, 0);
  for (size_t i = 0; i < book->GetPageCount(); ++i) {
    auto it = formRegistry().find(book->GetPage(i));
    if (it != formRegistry().end() && it->second.second == -1) page.IncTo(it->second.first->neededSize());
  }
  wxSize least;
  int tabs = 0;
  if (book->GetPageCount() == 0 || !gtk::minimumSize(book, least) || !gtk::tabsWidth(book, tabs))
    return book->CalcSizeFromPage(page);
  // Once its pages are shown the toolkit's least height counts their height too:
  // the tab row and frame are taken from the first measure.
  if (c.tabChrome == 0) c.tabChrome = least.y;
  return wxSize(std::max(tabs, page.x + 2 * kFrameSide), page.y + c.tabChrome);
}

wxSize WxForm::bestOf(const Control& c) const {
  c.w->InvalidateBestSize();  // measured again: a size taken before the theme applied is too small
  // An editable combo box measures itself by its text field, which keeps a
  // size of its own that the box's invalidation does not reach.
  if (isCombo(c.decl.kind))
    if (wxTextCtrl* field = static_cast<ComboWindow*>(c.w)->GetTextCtrl()) field->InvalidateBestSize();
  wxSize best = c.w->GetBestSize();
  const ControlSpec& cs = c.decl;
  switch (cs.kind) {
    case ControlKind::PushButton:
    case ControlKind::CheckBox:
    case ControlKind::RadioButton:
    case ControlKind::RadioGroup:
    case ControlKind::SpinEdit:
    case ControlKind::ComboList:
    case ControlKind::ComboEdit:
      return best;
    case ControlKind::StaticText:
      // A label of one line is shown whole; a longer text wraps in the design's box.
      if (cs.text.find('\n') == std::string::npos && c.design.h >= 2 * c.w->GetCharHeight()) return wxSize(0, 0);
      return best;
    case ControlKind::StatusPanel:
      return wxSize(0, best.y);
    case ControlKind::GroupBox:
      return wxSize(c.w->GetTextExtent(wxs(cs.text)).x + 4 * c.w->GetCharWidth(), 0);
    default:
      return wxSize(0, 0);
  }
}

wxSize WxForm::neededBy(const Control& c) const {
  switch (c.decl.kind) {
    case ControlKind::TabControl:
      return tabControlNeeds(c);
    case ControlKind::Panel:
      for (wxWindow* child : c.w->GetChildren()) {
        auto it = formRegistry().find(child);
        if (it != formRegistry().end() && it->second.second == -1) return it->second.first->neededSize();
      }
      return wxSize(0, 0);
    case ControlKind::Grid:
    case ControlKind::Picture:
    case ControlKind::Gauge:
      return wxSize(0, 0);
    default: {
      // Below its least size the toolkit cuts the control and complains.
      wxSize need = bestOf(c), least;
      if (gtk::minimumSize(c.w, least)) need.IncTo(least);
      return need;
    }
  }
}

void WxForm::setDropDownHeight(Control& c) {
  auto* box = static_cast<ComboWindow*>(c.w);
  if (c.decl.dropDownRows > 0) {
    box->showRows(c.decl.dropDownRows);
  } else if (fDecl.units == Units::DialogUnits) {
    // A dialog template's combo rectangle holds the field and its dropped list.
    int list = c.design.h - box->GetSize().y;
    box->showRows(std::max(1, list / box->rowHeight()));
  }
}

void WxForm::applyLayout(const std::vector<Rect>& rects) {
  for (size_t i = 0; i < fOrder.size(); ++i) {
    Control& c = fControls[fOrder[i]];
    const Rect& r = rects[i];
    c.laid = r;
    c.w->SetSize(r.x, r.y, r.w, r.h);
    if (isCombo(c.decl.kind)) setDropDownHeight(c);
  }
}

int WxForm::comboFieldHeight(int toolkitHeight) const {
  // A dialog template's combo rectangle is the field and its list; the field
  // is as tall as an edit line of the font.
  constexpr int kFieldDialogUnits = 12;
  return fDecl.units == Units::DialogUnits ? toPixels({0, 0, 0, kFieldDialogUnits}).h : toolkitHeight;
}

void WxForm::layOutTree() {
  for (int id : fOrder) {
    const Control& c = fControls[id];
    if (c.decl.kind != ControlKind::TabControl && c.decl.kind != ControlKind::Panel) continue;
    for (wxWindow* child : c.w->GetChildren()) {
      auto it = formRegistry().find(child);
      if (it != formRegistry().end() && it->second.second == -1 && it->second.first != this)
        it->second.first->layOutTree();
    }
  }
  layOut();
}

void WxForm::stretchGrids() {
  // A grid with nothing below it (right of it) takes the room its form has
  // there beyond what the layout needed, keeping the design's margin.
  wxSize client = fClient->GetClientSize();
  Rect designClient = toPixels({0, 0, fDecl.width, fDecl.height});
  for (int id : fOrder) {
    Control& g = fControls[id];
    if (g.decl.kind != ControlKind::Grid) continue;
    const Rect& r = g.laid;
    bool below = false, beside = false;
    for (int other : fOrder) {
      const Control& c = fControls[other];
      const Rect& o = c.laid;
      if (other == id) continue;
      const Rect& f = c.design;  // a grid in a group box stays inside it
      if (c.decl.kind == ControlKind::GroupBox && f.x <= g.design.x && f.y <= g.design.y &&
          f.x + f.w >= g.design.x + g.design.w && f.y + f.h >= g.design.y + g.design.h)
        below = beside = true;
      if (o.y >= r.y + r.h && o.x < r.x + r.w && r.x < o.x + o.w) below = true;
      if (o.x >= r.x + r.w && o.y < r.y + r.h && r.y < o.y + o.h) beside = true;
    }
    int w = beside ? r.w : std::max(r.w, client.x - (designClient.w - g.design.x - g.design.w) - r.x);
    int h = below ? r.h : std::max(r.h, client.y - (designClient.h - g.design.y - g.design.h) - r.y);
    if (g.w->GetSize() != wxSize(w, h)) g.w->SetSize(w, h);
  }
}

void WxForm::contentChanged() {
  // Many changes in a row are laid out once, when the program is done with them.
  if (fLayoutPending) return;
  fLayoutPending = true;
  std::weak_ptr<int> alive = fToken;
  fWin->CallAfter([this, alive] {
    if (alive.expired()) return;
    fLayoutPending = false;
    layOut();
  });
}

void WxForm::setTopClientSize(wxSize need) {
  // A window that cannot be resized takes the size its client area asks for,
  // and wxWidgets sets that request from a client size it keeps. Asked again
  // just after the window manager has told its frame's size, that kept size is
  // still the one-pixel width the window was created with, and the window
  // shrinks to its menu bar for good. So it is asked only for a change, and
  // the request is set here from the size wanted.
  if (fWin->GetClientSize() != need) fWin->SetClientSize(need);
  if (!(fDecl.style & FormResizable)) gtk::requestClientSize(fWin, need);
}

void WxForm::layOut() {
  std::vector<LayoutItem> items;
  for (int id : fOrder) {
    const Control& c = fControls[id];
    wxSize need = neededBy(c);
    LayoutItem item{c.design, need.x, need.y};
    if (isCombo(c.decl.kind)) item.design.h = std::min(item.design.h, comboFieldHeight(need.y));
    item.line = lineRole(c.decl, c.design, c.w->GetCharHeight());
    if (c.decl.kind == ControlKind::GroupBox) {
      item.frame = true;
      item.frameTop = c.w->GetCharHeight() + kFrameCaptionGap;
      item.frameSide = kFrameSide;
    }
    items.push_back(item);
  }
  Rect client = toPixels({0, 0, fDecl.width, fDecl.height});
  LayoutResult plan = planLayout(items, client.w, client.h);
  applyLayout(plan.rects);
  wxSize need(plan.clientW, plan.clientH);
  bool grew = need != fNeeded;
  fNeeded = need;
  if (fTop)
    setTopClientSize(need);
  else if (grew && fParent)
    fParent->layOut();
  stretchGrids();
}

}  // namespace platform::ui::wx
