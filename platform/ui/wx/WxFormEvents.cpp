// Native events turned into the FormEvents that the headless back end raises
// for the same input, in the same order.
#include <wx/radiobox.h>

#include <algorithm>

#include "platform/ui/wx/GtkCalls.h"
#include "platform/ui/wx/WxFormParts.h"

namespace platform::ui::wx {

void WxForm::raise(FormEvent& e) {
  if (fHandler) fHandler(e);
}

void WxForm::raiseUser(FormEventKind kind, int id) {
  if (fProgramCall) return;
  FormEvent e{kind, id};
  raise(e);
}

void WxForm::bindEvents(Control& c) {
  int id = c.decl.id;
  wxWindow* w = c.w;
  auto clicked = [this, id](wxCommandEvent&) { raiseUser(FormEventKind::Clicked, id); };
  switch (c.decl.kind) {
    case ControlKind::PushButton: bind(w, wxEVT_BUTTON, clicked); break;
    case ControlKind::CheckBox: bind(w, wxEVT_CHECKBOX, clicked); break;
    case ControlKind::RadioButton: bind(w, wxEVT_RADIOBUTTON, clicked); break;
    case ControlKind::RadioGroup:
      bind(w, wxEVT_RADIOBOX, [this, id](wxCommandEvent&) {
        raiseUser(FormEventKind::SelectionChanged, id);
        raiseUser(FormEventKind::Clicked, id);
      });
      break;
    case ControlKind::Edit:
      bind(w, wxEVT_TEXT, [this, id](wxCommandEvent&) { raiseUser(FormEventKind::TextChanged, id); });
      break;
    case ControlKind::ComboEdit:
    case ControlKind::ComboList:
      bindChoiceEvents(c);
      break;
    case ControlKind::ListBox:
      bindListEvents(c);
      break;
    case ControlKind::SpinEdit:
      bind(w, wxEVT_SPINCTRL, [this, id](wxSpinEvent&) { raiseUser(FormEventKind::ValueChanged, id); });
      break;
    case ControlKind::TabControl:
      bind(w, wxEVT_NOTEBOOK_PAGE_CHANGED, [this, id, w](wxBookCtrlEvent& e) {
        e.Skip();
        raiseUser(FormEventKind::TabChanged, id);
        // A page shown for the first time has only now the sizes of its theme.
        auto* book = static_cast<wxNotebook*>(w);
        int page = book->GetSelection();
        auto it = page == wxNOT_FOUND ? formRegistry().end() : formRegistry().find(book->GetPage(page));
        if (it != formRegistry().end() && it->second.second == -1) it->second.first->contentChanged();
      });
      break;
    default:
      break;
  }
  bindFocusAndHint(c);
}

void WxForm::bindChoiceEvents(Control& c) {
  int id = c.decl.id;
  auto* box = static_cast<ComboWindow*>(c.w);
  if (c.decl.kind == ControlKind::ComboEdit)
    bind(box, wxEVT_TEXT, [this, id, box](wxCommandEvent& e) {
      // Choosing an item also changes the text; that is reported as a selection.
      if (box->GetSelection() == wxNOT_FOUND || e.GetString() != box->GetString(box->GetSelection()))
        raiseUser(FormEventKind::TextChanged, id);
    });
  bind(box, wxEVT_COMBOBOX, [this, id](wxCommandEvent&) {
    raiseUser(FormEventKind::SelectionChanged, id);
    raiseUser(FormEventKind::SelectionEnded, id);
  });
}

void WxForm::bindListEvents(Control& c) {
  int id = c.decl.id;
  wxWindow* w = c.w;
  bind(w, wxEVT_LISTBOX, [this, id](wxCommandEvent&) { raiseUser(FormEventKind::SelectionChanged, id); });
  bind(w, wxEVT_LISTBOX_DCLICK, [this, id](wxCommandEvent&) { raiseUser(FormEventKind::DoubleClicked, id); });
  bind(w, wxEVT_CHAR, [this, &c](wxKeyEvent& e) { typeIntoList(c, e); });
}

// A printable letter chooses the item it begins, as in a list box of the
// original platform; the toolkit's own search box never opens.
void WxForm::typeIntoList(Control& c, wxKeyEvent& e) {
  const wxChar typed = e.GetUnicodeKey();
  // Shift gives the capital letter: only Ctrl and Alt make the key a command.
  if (typed <= ' ' || typed >= 127 || e.HasModifiers()) {
    e.Skip();
    return;
  }
  auto* list = static_cast<wxListBox*>(c.w);
  std::vector<std::string> texts;
  for (unsigned i = 0; i < list->GetCount(); ++i) texts.push_back(str(list->GetString(i)));
  // The key's own time (the server's, when it was pressed): a busy machine may
  // handle two letters typed together a second apart.
  const int64_t pressed = e.GetTimestamp() ? int64_t(e.GetTimestamp()) : wxGetLocalTimeMillis().GetValue();
  const int chosen = c.typeAhead.choose(texts, selection(c.decl.id), static_cast<char>(typed), pressed);
  if (chosen < 0 || (list->IsSelected(chosen) && selectedItems(c.decl.id).size() == 1)) return;
  {
    ProgramCall call(*this);
    if (c.decl.style & StyleMultiSelect) list->DeselectAll();
    list->SetSelection(chosen);
    list->EnsureVisible(chosen);
    keyboardFollowsSelection(c);
  }
  raiseUser(FormEventKind::SelectionChanged, c.decl.id);
}

void WxForm::bindFocusAndHint(Control& c) {
  int id = c.decl.id;
  wxWindow* w = c.w;
  // The window system may deliver the focus change of a program's setFocus
  // later: both halves of that change are its echo, not the user's.
  bind(w, wxEVT_SET_FOCUS, [this, id](wxFocusEvent& e) {
    e.Skip();
    if (id == fProgramFocus) {
      fProgramFocus = noFocus;
      return;
    }
    fProgramFocus = noFocus;
    raiseUser(FormEventKind::GotFocus, id);
  });
  bind(w, wxEVT_KILL_FOCUS, [this, id](wxFocusEvent& e) {
    e.Skip();
    int to = noFocus;
    if (fProgramFocus != noFocus && owning(e.GetWindow(), &to) == this && to == fProgramFocus) return;
    raiseUser(FormEventKind::LostFocus, id);
  });
  if (c.decl.hint.empty() || fDecl.hintPanelId == -1) return;
  std::string hint = c.decl.hint;
  bind(w, wxEVT_ENTER_WINDOW, [this, hint](wxMouseEvent& e) {
    e.Skip();
    if (fControls.count(fDecl.hintPanelId)) static_cast<wxStaticText*>(fControls[fDecl.hintPanelId].w)->SetLabel(wxs(hint));
  });
  bind(w, wxEVT_LEAVE_WINDOW, [this](wxMouseEvent& e) {
    e.Skip();
    if (fControls.count(fDecl.hintPanelId)) static_cast<wxStaticText*>(fControls[fDecl.hintPanelId].w)->SetLabel("");
  });
}

void WxForm::onClose(wxCloseEvent& e) {
  FormEvent ev{FormEventKind::Close};
  raise(ev);
  if (ev.cancel && e.CanVeto()) {
    e.Veto();
    return;
  }
  if (wxDialog* d = dialog(); d && d->IsModal()) d->EndModal(2);
  fWin->Hide();
  if (!fDestroyed) {
    fDestroyed = true;
    FormEvent gone{FormEventKind::Destroy};
    raise(gone);
  }
}

int WxForm::defaultButton() const {
  for (int id : fOrder) {
    const Control& c = ctl(id);
    if (c.decl.kind == ControlKind::PushButton && (c.decl.style & StyleDefault) && c.w->IsShown() && c.w->IsEnabled())
      return id;
  }
  return -1;
}

void WxForm::onCharHook(wxKeyEvent& e) {
  int k = e.GetKeyCode();
  if (k == WXK_F1) {
    FormEvent ev{FormEventKind::Help};
    raise(ev);
    return;
  }
  int id = focusedControl();
  bool enter = k == WXK_RETURN || k == WXK_NUMPAD_ENTER;
  // Enter in a combo box of a form without a default button is the form's
  // key, as the headless back end hands it on.
  bool comboEnter = enter && id != -1 && defaultButton() == -1 &&
                    (kindOf(id) == ControlKind::ComboEdit || kindOf(id) == ControlKind::ComboList);
  if (comboEnter || (k != WXK_TAB && !enter && k != WXK_ESCAPE)) {
    FormEvent ev{FormEventKind::KeyDown, id};
    ev.key = comboEnter ? int{KeyReturn} : (k >= 'a' && k <= 'z' ? k - 32 : k);
    ev.modifiers = (e.ShiftDown() ? ModShift : 0) | (e.ControlDown() ? ModCtrl : 0) | (e.AltDown() ? ModAlt : 0);
    raise(ev);
  }
  e.Skip();
}

// The button that Return or Space presses while `focused` has the focus: a
// focused button itself, else for Return the default button; -1 when the key
// is the control's own.
int WxForm::buttonForKey(int key, int focused) const {
  if (focused == -1) return -1;
  const ControlKind kind = kindOf(focused);
  if (kind == ControlKind::PushButton) return focused;
  if (key == WXK_SPACE) return -1;
  // These take Return themselves.
  const bool multiLine =
      kind == ControlKind::RichText || (kind == ControlKind::Edit && (ctl(focused).decl.style & StyleMultiLine));
  if (multiLine || kind == ControlKind::Grid || kind == ControlKind::ComboList || kind == ControlKind::ComboEdit)
    return -1;
  return defaultButton();
}

// The toolkit answers Return or Space on a button with a quarter second of
// pressed look, the keyboard held by the button: a dialog stays up that long,
// its parent blocked, and the click and keys a quick hand sends next are lost.
// The key presses the button at once instead, after the key filters, as in the
// headless back end (where Return in a list box is the default button's too,
// not a double click).
bool WxForm::pressButtonAtOnce(int key) {
  int focused = -1;
  WxForm* f = owning(wxWindow::FindFocus(), &focused);
  const int button = f ? f->buttonForKey(key, focused) : -1;
  if (button == -1) return false;
  const KeyMessage m{KeyPhase::Down, key == WXK_SPACE ? int{' '} : int{KeyReturn}, 0, f, focused};
  if (Ui* ui = current(); ui && ui->keyFilters().dispatch(m)) return true;
  f->raiseUser(FormEventKind::Clicked, button);
  return true;
}

// An arrow in a radio group chooses the next (previous) button as it moves
// the focus there, as GTK's own radio buttons and the design's system do;
// the toolkit's radio box would move the focus alone, and the choice would
// need a Space that nobody expects.
bool WxForm::chooseWithArrow(int id, int key) {
  auto* box = static_cast<wxRadioBox*>(ctl(id).w);
  const int count = static_cast<int>(box->GetCount());
  const int step = key == WXK_UP || key == WXK_LEFT ? -1 : 1;
  const int from = box->GetSelection();
  // The next shown, enabled button that way, round the end as GTK's own go.
  int at = wxNOT_FOUND;
  for (int n = 1; n <= count && at == wxNOT_FOUND; ++n) {
    const int candidate = from == wxNOT_FOUND ? (step > 0 ? n - 1 : count - n) : (from + (step + count) * n) % count;
    if (candidate == from) break;
    if (box->IsItemEnabled(candidate) && box->IsItemShown(candidate)) at = candidate;
  }
  if (at == wxNOT_FOUND) return true;
  {
    ProgramCall call(*this);
    box->SetSelection(at);
  }
  box->SetFocus();  // the chosen button
  raiseUser(FormEventKind::SelectionChanged, id);
  raiseUser(FormEventKind::Clicked, id);
  return true;
}

// A key that reaches this window while the focus is still in another (typed
// ahead of a dialog that has not yet got the keyboard) is left to the toolkit:
// it is this window's, not meant for the other's focused control.
bool WxForm::keyFirst(int key) {
  wxWindow* focus = wxWindow::FindFocus();
  if (!focus || wxGetTopLevelParent(focus) != fWin) return false;
  if (key != WXK_UP && key != WXK_DOWN && key != WXK_LEFT && key != WXK_RIGHT) return pressButtonAtOnce(key);
  int focused = -1;
  WxForm* f = owning(focus, &focused);
  if (!f || focused == -1 || f->kindOf(focused) != ControlKind::RadioGroup) return false;
  return f->chooseWithArrow(focused, key);
}

void WxForm::focusPast(int id, bool backwards) {
  const std::vector<int> stops = tabStops();
  if (const int next = stopPast(fOrder, stops, id, backwards); next != -1) {
    ctl(next).w->SetFocus();
    return;
  }
  if (leavePage(backwards) || stops.empty()) return;
  ctl(backwards ? stops.back() : stops.front()).w->SetFocus();
}

bool WxForm::leavePage(bool backwards) {
  if (!fParent) return false;
  if (backwards && fParent->kindOf(fHostId) == ControlKind::TabControl) fParent->ctl(fHostId).w->SetFocus();
  else fParent->focusPast(fHostId, backwards);
  return true;
}

void WxForm::bindFormEvents() {
  if (fTop) {
    bind(fWin, wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& e) { onClose(e); });
    // The window's first activation would focus its first control (or the
    // last one the toolkit saw focused): the program's choice goes first.
    bind(fWin, wxEVT_ACTIVATE, [this](wxActivateEvent& e) {
      e.Skip();
      if (e.GetActive()) applyPendingFocus();
    });
    if (wxDialog* d = dialog()) {
      // Escape asks to close unless a cancel button takes it.
      d->SetEscapeId(wxID_NONE);
      for (const auto& [id, c] : fControls)
        if (c.decl.kind == ControlKind::PushButton && (c.decl.style & StyleCancel)) d->SetEscapeId(c.w->GetId());
    }
    gtk::keyPressFirst(fWin, [this](int key) { return keyFirst(key); });
    bind(fWin, wxEVT_MENU, [this](wxCommandEvent& e) {
      auto it = fMenuIds.find(e.GetId());
      if (it != fMenuIds.end()) raiseUser(FormEventKind::Clicked, it->second);
    });
  }
  // Shown, the controls wear the theme that sizes them: the layout is done
  // again (a page each time its tab is chosen).
  bind(fWin, wxEVT_SHOW, [this](wxShowEvent& e) {
    e.Skip();
    if (!e.IsShown()) return;
    if (!fTop) {
      layOut();
      return;
    }
    layOutTree();
    // A frame hands the focus to its panel's first child when shown.
    if (!dialog() && fDecl.initialFocus != -1 && fControls.count(fDecl.initialFocus)) setFocus(fDecl.initialFocus);
  });
  bind(fClient, wxEVT_SIZE, [this](wxSizeEvent& e) {
    e.Skip();
    stretchGrids();
  });
  bind(fWin, wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) { onCharHook(e); });
}

}  // namespace platform::ui::wx
