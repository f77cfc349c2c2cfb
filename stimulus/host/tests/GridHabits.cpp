#include "stimulus/host/tests/GridHabits.h"

#include <wx/combobox.h>

#include <cstdio>
#include <map>
#include <memory>
#include <sstream>

#include "platform/Text.h"
#include "platform/ui/tests/GridReport.h"
#include "platform/ui/wx/GtkCalls.h"
#include "stimulus/workbook/SignalPicker.h"

namespace stimhost::windowtest {

namespace {

int keyOf(const std::string& name, int& modifiers) {
  static const std::map<std::string, std::pair<int, int>> keys = {
      {"Tab", {WXK_TAB, wxMOD_NONE}},       {"S-Tab", {WXK_TAB, wxMOD_SHIFT}}, {"Return", {WXK_RETURN, wxMOD_NONE}},
      {"Escape", {WXK_ESCAPE, wxMOD_NONE}}, {"F2", {WXK_F2, wxMOD_NONE}},      {"Down", {WXK_DOWN, wxMOD_NONE}},
      {"Up", {WXK_UP, wxMOD_NONE}},         {"Left", {WXK_LEFT, wxMOD_NONE}},  {"Right", {WXK_RIGHT, wxMOD_NONE}},
      {"Delete", {WXK_DELETE, wxMOD_NONE}}, {"Home", {WXK_HOME, wxMOD_NONE}},  {"End", {WXK_END, wxMOD_NONE}},
      {"A-Down", {WXK_DOWN, wxMOD_ALT}},    {"Space", {WXK_SPACE, wxMOD_NONE}}, {"A-o", {'O', wxMOD_ALT}},
      {"A-a", {'A', wxMOD_ALT}},
  };
  auto it = keys.find(name);
  if (it == keys.end()) throw platform::ui::UiError("no key " + name);
  modifiers = it->second.second;
  return it->second.first;
}

// A key or a typed text, as a step inside a window that another step opened.
RealInput::Step inputStep(const std::string& s) {
  if (s.rfind("type:", 0) == 0) return [text = s.substr(5)](RealInput& r) { r.type(text); };
  int modifiers = 0;
  const int code = keyOf(s, modifiers);
  return [code, modifiers](RealInput& r) { r.key(code, modifiers); };
}

// The signal picker answered as a person answers it, looking before each key:
// a key goes once what the one before did shows in its lists (the typed name
// chosen, the signal added).
RealInput::Answer pickerAnswer(const std::string& title, std::vector<std::string> steps) {
  using Shown = std::function<bool(Form&)>;
  struct Progress {
    size_t next = 0;
    Shown shown = [](Form&) { return true; };
  };
  auto progress = std::make_shared<Progress>();
  return [title, steps, progress](RealInput& r, unsigned long) {
    Form* picker = pwx::windowtest::shownForm(title);
    if (!picker || progress->next >= steps.size() || !progress->shown(*picker)) return false;
    const std::string& step = steps[progress->next++];
    if (step.rfind("type:", 0) == 0) {
      progress->shown = [typed = step.substr(5)](Form& f) {
        const std::vector<int> chosen = f.selectedItems(quillet::IdAvailableList);
        return chosen.size() == 1 && platform::startsIgnoringCase(f.itemText(quillet::IdAvailableList, chosen[0]), typed);
      };
    } else if (step == "A-a") {
      progress->shown = [had = picker->itemCount(quillet::IdSelectedList)](Form& f) {
        return f.itemCount(quillet::IdSelectedList) > had;
      };
    } else {
      progress->shown = [](Form&) { return true; };
    }
    inputStep(step)(r);
    return false;  // answered once it closes
  };
}

// "on:WINDOW=STEP,STEP,...": the window awaited with its answer.
void awaitWindow(RealInput& in, const std::string& s) {
  static const std::map<std::string, std::string> titles = {{"open", "Open"}, {"picker", "Add/Remove Pin/Registers"}, {"controllerbox", "Stimulus Controller"}};
  const size_t equals = s.find('=');
  auto title = titles.find(s.substr(3, equals == std::string::npos ? std::string::npos : equals - 3));
  if (title == titles.end() || equals == std::string::npos) throw platform::ui::UiError("no window in " + s);
  std::vector<std::string> steps;
  std::istringstream answer(s.substr(equals + 1));
  for (std::string step; std::getline(answer, step, ',');) steps.push_back(step);
  if (title->first == "picker") {
    in.whenWindowOpens(title->second, pickerAnswer(title->second, steps));
    return;
  }
  std::vector<RealInput::Step> moves;
  for (const std::string& step : steps) moves.push_back(inputStep(step));
  in.whenWindowOpens(title->second, std::move(moves));
}

// What a person sees of the grid when a step finds it not as it needs it:
// the current cell, whether it edits, and which window has the keyboard.
std::string gridState(Form& form, const Habit& h) {
  Grid& g = form.grid(h.grid);
  wxGrid& native = nativeGrid(form, h.grid);
  const wxWindow* focus = wxWindow::FindFocus();
  std::string holder = focus ? std::string(wxString(focus->GetClassInfo()->GetClassName()).utf8_str()) : "no window";
  if (focus == &native || focus == native.GetGridWindow()) holder += " of the grid";
  std::ostringstream out;
  out << "current cell (" << g.currentRow() << ", " << g.currentCol() << "), "
      << (g.isEditing() ? "editing" : "not editing") << ", editor "
      << (native.IsCellEditControlShown() ? "shown" : "hidden") << ", keyboard at " << holder
      << ", cell text " << platform::ui::testkit::cellReport(g, h.row, h.col);
  return out.str();
}

// The step `s` finds the editor of the habit's cell open with the keyboard,
// as a person sees it before using it; it fails naming the step otherwise.
void awaitEditor(RealInput& in, Form& form, const Habit& h, const std::string& s) {
  if (!in.waitUntil([&] { return openEditor(form, h.grid) != nullptr; }))
    FAIL() << "\"" << s << "\" found no editor open with the keyboard on cell (" << h.row << ", " << h.col
           << "): " << gridState(form, h);
}

constexpr double kButtonPlace = 0.95;  // a cell's button lies at its right end

}  // namespace

wxGrid& nativeGrid(Form& form, int id) {
  auto* grid = dynamic_cast<wxGrid*>(pwx::wxForm(form).controlWindow(id));
  if (!grid) throw platform::ui::UiError("no grid " + std::to_string(id));
  return *grid;
}

wxWindow* openEditor(Form& form, int id) {
  wxGrid& grid = nativeGrid(form, id);
  for (wxWindow* w = wxWindow::FindFocus(); w; w = w->GetParent())
    if (w->GetParent() == grid.GetGridWindow()) return w;
  return nullptr;
}

int editorTextWidth(Form& form, int id) {
  wxWindow* editor = openEditor(form, id);
  if (!editor) return 0;
  int width = editor->GetSize().x;
  if (dynamic_cast<wxComboBox*>(editor) && !pwx::gtk::textFieldWidth(editor, width)) return 0;
  return width;
}

ScreenPoint editorArrow(Form& form, int id) {
  wxWindow* editor = openEditor(form, id);
  if (!editor) throw platform::ui::UiError("no editor open");
  const wxPoint p = editor->ClientToScreen(wxPoint(editor->GetClientSize().x - 8, editor->GetClientSize().y / 2));
  return {p.x, p.y};
}

void enterCell(RealInput& in, Form& form, int grid, int row, int col, const std::string& text) {
  Grid& g = form.grid(grid);
  for (int i = 0; i < 2 && (g.currentRow() != row || g.currentCol() != col); ++i) in.clickCell(form, grid, row, col);
  ASSERT_EQ(row, g.currentRow());
  ASSERT_EQ(col, g.currentCol());
  in.type(text);
  in.key(WXK_RETURN);
}

void play(RealInput& in, Form& form, const Habit& h) {
  std::istringstream steps(h.steps);
  std::string before;
  for (std::string s; steps >> s; before = s) {
    int r = 0, c = 0, modifiers = 0;
    // The editor a double click opens comes after the click's events are
    // handled, later still on a busy machine: what is typed or pressed into
    // it waits until it shows with the keyboard, or would reach the grid.
    if (s == "arrow" || s == "A-Down" || before == "dclick") {
      ASSERT_NO_FATAL_FAILURE(awaitEditor(in, form, h, s));
    }
    if (s == "click")
      in.clickCell(form, h.grid, h.row, h.col, 0.3);
    else if (s == "dclick")
      in.doubleClickCell(form, h.grid, h.row, h.col);
    else if (s == "button")
      in.clickCell(form, h.grid, h.row, h.col, kButtonPlace);
    else if (std::sscanf(s.c_str(), "click@%d,%d", &r, &c) == 2)
      in.clickCell(form, h.grid, r, c, 0.3);
    else if (std::sscanf(s.c_str(), "button@%d,%d", &r, &c) == 2)
      in.clickCell(form, h.grid, r, c, kButtonPlace);
    else if (s == "arrow")
      in.clickAt(editorArrow(form, h.grid));
    else if (s.rfind("type:", 0) == 0)
      in.type(s.substr(5));
    else if (s.rfind("on:", 0) == 0)
      awaitWindow(in, s);
    else {
      // keyOf sets the modifiers: it runs before they are passed on.
      const int key = keyOf(s, modifiers);
      in.key(key, modifiers);
    }
  }
  in.settle();
}

void checkHabit(RealInput& in, Form& form, const Habit& h) {
  SCOPED_TRACE(std::string(h.kind) + ", " + h.habit + ": " + h.steps);
  ASSERT_NO_FATAL_FAILURE(play(in, form, h));
  if (std::string(h.steps).find("on:") != std::string::npos) {
    EXPECT_TRUE(in.waitUntil([&] { return in.answered(); }, 10000)) << "the window the habit opens did not open";
    in.settle();
  }
  Grid& g = form.grid(h.grid);
  // Some habits finish in an event the toolkit posts after the keys were
  // taken (a group cell's choice): on a slow run that may come after the
  // settle, so the cell is given until the deadline to show its outcome.
  in.waitUntil([&] {
    return g.text(h.row, h.col) == h.text && g.currentRow() == h.curRow && g.currentCol() == h.curCol &&
           g.isEditing() == h.editing;
  }, 5000);
  EXPECT_EQ(h.text, g.text(h.row, h.col));
  EXPECT_EQ(h.curRow, g.currentRow());
  EXPECT_EQ(h.curCol, g.currentCol());
  EXPECT_EQ(h.editing, g.isEditing());
  if (g.isEditing()) in.key(WXK_ESCAPE);
}

}  // namespace stimhost::windowtest
