/*
 * Walks the windows of a shown form, once the toolkit has settled, and returns one line of text
 * for each layout fault found. Checker starts at the form's window and looks at the shown children
 * of each parent that are neither top-level nor a menu bar. Each child must lie inside its
 * parent's client area, overlap no sibling unless a static box wholly holds it, and be no smaller
 * than the size it needs. Grids have their header rows measured, notebooks are stepped through
 * page by page, and panels and pages are walked in turn, with their path added to each fault.
 */
#include "platform/ui/tests/LayoutCheck.h"

#include <wx/combo.h>
#include <wx/grid.h>
#include <wx/notebook.h>
#include <wx/radiobox.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/wx.h>

#include <sstream>

#include "platform/ui/Grid.h"
#include "platform/ui/tests/Settle.h"
#include "platform/ui/wx/GtkCalls.h"
#include "platform/ui/wx/WxForm.h"

namespace platform::ui::wx::windowtest {

namespace {

std::string describe(wxWindow* w) {
  std::ostringstream out;
  wxRect r = w->GetRect();
  std::string label(w->GetLabel().utf8_str());
  // Labels over 24 bytes are cut to 24 and marked with "...", to keep fault lines short.
  if (label.size() > 24) label = label.substr(0, 24) + "...";
  out << wxString(w->GetClassInfo()->GetClassName()).utf8_str() << " \"" << label << "\" at " << r.x << "," << r.y << " " << r.width
      << "x" << r.height;
  return out.str();
}

bool singleLineLabel(wxWindow* w) {
  // A label counts as one line when it has no newline and the control is less than two character
  // heights tall; otherwise its text may wrap and is not measured.
  return !w->GetLabel().Contains("\n") && w->GetSize().y < 2 * w->GetCharHeight();
}

// The size the toolkit needs to show the control whole; (0, 0) for the
// controls that show part of their content and scroll.
wxSize neededSize(wxWindow* w) {
  w->InvalidateBestSize();  // what it needs now, not what it needed when last asked
  if (auto* combo = dynamic_cast<wxComboCtrl*>(w))
    if (wxTextCtrl* field = combo->GetTextCtrl()) field->InvalidateBestSize();  // the box measures itself by it
  wxSize best = w->GetBestSize();
  // These controls must show whole at their best size.
  if (dynamic_cast<wxButton*>(w) || dynamic_cast<wxCheckBox*>(w) || dynamic_cast<wxRadioButton*>(w) ||
      dynamic_cast<wxRadioBox*>(w) || dynamic_cast<wxSpinCtrl*>(w) || dynamic_cast<wxComboCtrl*>(w))
    return best;
  if (dynamic_cast<wxStaticText*>(w)) return singleLineLabel(w) ? best : wxSize(0, 0);
  // A static box needs only its label's width; its height depends on what it holds.
  if (dynamic_cast<wxStaticBox*>(w)) return wxSize(w->GetTextExtent(w->GetLabel()).x, 0);
  return wxSize(0, 0);
}

class Checker {
 public:
  Checker(std::vector<std::string>& faults, std::string name) : fFaults(faults), fName(std::move(name)) {}

  void children(wxWindow* parent, const std::string& path) {
    std::vector<wxWindow*> kids;
    for (wxWindow* k : parent->GetChildren())
      if (k->IsShown() && !k->IsTopLevel() && !dynamic_cast<wxMenuBar*>(k)) kids.push_back(k);
    wxSize client = parent->GetClientSize();
    for (size_t a = 0; a < kids.size(); ++a) {
      wxRect r = kids[a]->GetRect();
      // GetRight and GetBottom give the last pixel inside the child. In a client 100 wide, a child
      // at x 90 and 10 wide ends at 99 and fits, while one 11 wide ends at 100 and is a fault.
      if (r.x < 0 || r.y < 0 || r.GetRight() >= client.x || r.GetBottom() >= client.y)
        fault(path, kids[a], "lies outside its parent's client area " + std::to_string(client.x) + "x" +
                                 std::to_string(client.y));
      // Starting at a + 1 checks each pair of siblings once.
      for (size_t b = a + 1; b < kids.size(); ++b) overlap(path, kids[a], kids[b]);
      control(path, kids[a]);
    }
  }

 private:
  void fault(const std::string& path, wxWindow* w, const std::string& what) {
    fFaults.push_back(fName + path + ": " + describe(w) + " " + what);
  }

  void overlap(const std::string& path, wxWindow* a, wxWindow* b) {
    wxRect ra = a->GetRect(), rb = b->GetRect();
    if (!ra.Intersects(rb)) return;
    // A group box may hold controls, not cut them.
    if (dynamic_cast<wxStaticBox*>(a) && ra.Contains(rb)) return;
    if (dynamic_cast<wxStaticBox*>(b) && rb.Contains(ra)) return;
    fault(path, a, "overlaps " + describe(b));
  }

  void control(const std::string& path, wxWindow* w) {
    wxSize size = w->GetSize(), need = neededSize(w), least;
    if (size.x < need.x || size.y < need.y)
      fault(path, w, "is smaller than the " + std::to_string(need.x) + "x" + std::to_string(need.y) + " it needs");
    // Panels and grids scroll what they hold: the toolkit's least size counts
    // scroll bars they show only when their content does not fit.
    const bool scrolls = dynamic_cast<wxPanel*>(w) || dynamic_cast<wxGrid*>(w);
    // The toolkit's least size is compared only where gtk::minimumSize returns true.
    if (!scrolls && gtk::minimumSize(w, least) && (size.x < least.x || size.y < least.y))
      fault(path, w, "is smaller than the toolkit's least " + std::to_string(least.x) + "x" + std::to_string(least.y));
    if (auto* g = dynamic_cast<wxGrid*>(w)) headers(path, g);
    if (auto* book = dynamic_cast<wxNotebook*>(w)) pages(path, book);
    if (dynamic_cast<wxPanel*>(w)) children(w, path + " > panel");
  }

  void headers(const std::string& path, wxGrid* g) {
    int id = -1;
    WxForm* form = WxForm::owning(g, &id);
    // Grids that no WxForm owns, or that have no id, are skipped.
    if (!form || id == -1) return;
    Grid& grid = form->grid(id);
    wxClientDC dc(g);
    dc.SetFont(g->GetDefaultCellFont());
    for (int c = 0; c < grid.cols(); ++c)
      for (int r = 0; r < std::min(grid.fixedRows(), grid.rows()); ++r) {
        int text = dc.GetTextExtent(wxString::FromUTF8(grid.text(r, c).c_str())).x;
        // A header needs 4 pixels beyond its text, so a 60-pixel header needs a column at least 64
        // wide.
        if (text + 4 > g->GetColSize(c))
          fault(path, g, "cuts the header \"" + grid.text(r, c) + "\" (" + std::to_string(text) + " pixels) to " +
                             std::to_string(g->GetColSize(c)));
      }
  }

  void pages(const std::string& path, wxNotebook* book) {
    int selected = book->GetSelection();
    for (size_t i = 0; i < book->GetPageCount(); ++i) {
      book->SetSelection(i);  // as a click on the tab does
      // The toolkit lays out the newly selected page before it is measured.
      settle();
      std::string tab(book->GetPageText(i).utf8_str());
      wxRect where;
      if (!gtk::tabShown(book, i, where) || where.x < 0 || where.GetRight() >= book->GetSize().x)
        fault(path, book, "does not show its tab \"" + tab + "\"");
      children(book->GetPage(i), path + " > \"" + tab + "\"");
    }
    // The selection from before is put back, so the walk leaves the notebook as it found it.
    if (selected != wxNOT_FOUND) book->ChangeSelection(static_cast<size_t>(selected));
    settle();
  }

  // Refers to the caller's vector, so a Checker must not outlive it.
  std::vector<std::string>& fFaults;
  std::string fName;
};

}  // namespace

std::vector<std::string> layoutFaults(Form& form, const std::string& name) {
  std::vector<std::string> faults;
  settle();
  // The path starts empty, and each nested panel or page adds its own part to it.
  Checker(faults, name).children(wxForm(form).window(), "");
  return faults;
}

}  // namespace platform::ui::wx::windowtest
