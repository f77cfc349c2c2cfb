#include "platform/ui/wx/GtkCalls.h"

#ifdef __WXGTK__
#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/listbox.h>
#endif

#include <string>

namespace platform::ui::wx::gtk {

#ifdef __WXGTK__

namespace {

GtkWidget* widgetOf(wxWindow* w) { return w ? w->GetHandle() : nullptr; }

// A combo box's text field, nullptr when it has none.
GtkEntry* textFieldOf(wxWindow* combo) {
  GtkWidget* widget = widgetOf(combo);
  GtkWidget* child = widget && GTK_IS_BIN(widget) ? gtk_bin_get_child(GTK_BIN(widget)) : nullptr;
  return child && GTK_IS_ENTRY(child) ? GTK_ENTRY(child) : nullptr;
}

// Sets an entry's text without the handlers that `owner` connected to it.
void setTextUnheard(GtkEntry* entry, gpointer owner, const std::string& text) {
  g_signal_handlers_block_matched(entry, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, owner);
  gtk_entry_set_text(entry, text.c_str());
  g_signal_handlers_unblock_matched(entry, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, owner);
}

}  // namespace

bool minimumSize(wxWindow* w, wxSize& size) {
  GtkWidget* widget = widgetOf(w);
  if (!widget) return false;
  gtk_widget_get_preferred_width(widget, &size.x, nullptr);
  gtk_widget_get_preferred_height(widget, &size.y, nullptr);
  return true;
}

bool tabsWidth(wxNotebook* book, int& result) {
  GtkWidget* widget = widgetOf(book);
  if (!widget || !GTK_IS_NOTEBOOK(widget)) return false;
  // Without scroll arrows the notebook asks for the room of all its tabs.
  gtk_notebook_set_scrollable(GTK_NOTEBOOK(widget), FALSE);
  gtk_widget_get_preferred_width(widget, &result, nullptr);
  gtk_notebook_set_scrollable(GTK_NOTEBOOK(widget), TRUE);
  return true;
}

bool tabShown(wxNotebook* book, size_t page, wxRect& where) {
  GtkWidget* widget = widgetOf(book);
  if (!widget || !GTK_IS_NOTEBOOK(widget)) return false;
  GtkNotebook* notebook = GTK_NOTEBOOK(widget);
  GtkWidget* child = gtk_notebook_get_nth_page(notebook, static_cast<int>(page));
  GtkWidget* tab = child ? gtk_notebook_get_tab_label(notebook, child) : nullptr;
  if (!tab || !gtk_widget_get_child_visible(tab) || !gtk_widget_get_mapped(tab)) return false;
  GtkAllocation a{}, own{};
  gtk_widget_get_allocation(tab, &a);
  gtk_widget_get_allocation(widget, &own);
  // A notebook without a window of its own allocates its children in its parent's pixels.
  where = wxRect(a.x - own.x, a.y - own.y, a.width, a.height);
  return true;
}

bool keepFocusOnArrow(wxWindow* combo) {
  GtkWidget* widget = widgetOf(combo);
  if (!widget) return false;
  gtk_widget_set_focus_on_click(widget, FALSE);
  return true;
}

bool onlyItsWindowLostTheKeyboard(wxWindow* control) {
  GtkWidget* widget = widgetOf(control);
  GtkWidget* top = widget ? gtk_widget_get_toplevel(widget) : nullptr;
  if (!top || !GTK_IS_WINDOW(top)) return false;
  GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(top));
  if (!focus || (focus != widget && !gtk_widget_is_ancestor(focus, widget))) return false;
  bool elsewhere = false;
  GList* all = gtk_window_list_toplevels();
  for (GList* at = all; at; at = at->next)
    if (at->data != top && gtk_widget_get_mapped(GTK_WIDGET(at->data)) && gtk_window_is_active(GTK_WINDOW(at->data)))
      elsewhere = true;
  g_list_free(all);
  return !elsewhere;
}

bool openListOn(wxWindow* combo, int index) {
  GtkWidget* widget = widgetOf(combo);
  GtkEntry* entry = textFieldOf(combo);
  if (!entry || !GTK_IS_COMBO_BOX(widget)) return false;
  const std::string text = gtk_entry_get_text(entry);
  gtk_combo_box_set_active(GTK_COMBO_BOX(widget), index);
  // The box forgets its entry when its text field's text changes: its own
  // handler of that change (the one that carries the box) stays unheard.
  setTextUnheard(entry, widget, text);
  return true;
}

bool listCursorTo(wxWindow* list, int index) {
  auto* box = dynamic_cast<wxListBox*>(list);
  if (!box || !box->m_treeview || index < 0) return false;
  GtkTreePath* path = gtk_tree_path_new_from_indices(index, -1);
  gtk_tree_view_set_cursor(box->m_treeview, path, nullptr, FALSE);
  gtk_tree_path_free(path);
  return true;
}

bool comboArrowWidth(wxWindow* combo, int& result) {
  GtkWidget* widget = widgetOf(combo);
  GtkEntry* entry = textFieldOf(combo);
  if (!entry) return false;
  // The sizes the toolkit itself asks for, not the one wxWidgets gave the box.
  int requestWidth = -1, requestHeight = -1;
  gtk_widget_get_size_request(widget, &requestWidth, &requestHeight);
  gtk_widget_set_size_request(widget, -1, -1);
  int whole = 0, text = 0;
  gtk_widget_get_preferred_width(widget, &whole, nullptr);
  gtk_widget_get_preferred_width(GTK_WIDGET(entry), &text, nullptr);
  gtk_widget_set_size_request(widget, requestWidth, requestHeight);
  result = whole - text;
  return result > 0;
}

bool narrowList(wxWindow* combo) {
  GtkWidget* widget = widgetOf(combo);
  if (!widget || !GTK_IS_COMBO_BOX(widget)) return false;
  // A cut-short entry asks for little width; the open list gives each its whole width.
  GList* all = gtk_cell_layout_get_cells(GTK_CELL_LAYOUT(widget));
  for (GList* cell = all; cell; cell = cell->next)
    g_object_set(cell->data, "ellipsize", PANGO_ELLIPSIZE_END, nullptr);
  g_list_free(all);
  gtk_combo_box_set_popup_fixed_width(GTK_COMBO_BOX(widget), FALSE);
  return true;
}

bool textFieldWidth(wxWindow* combo, int& result) {
  GtkEntry* entry = textFieldOf(combo);
  if (!entry) return false;
  result = gtk_widget_get_allocated_width(GTK_WIDGET(entry));
  return true;
}

namespace {

using KeyFirst = std::function<bool(int key)>;

int wxKeyOf(guint keyval) {
  if (keyval == GDK_KEY_Return || keyval == GDK_KEY_ISO_Enter) return WXK_RETURN;
  if (keyval == GDK_KEY_KP_Enter) return WXK_NUMPAD_ENTER;
  if (keyval == GDK_KEY_space) return WXK_SPACE;
  if (keyval == GDK_KEY_Up || keyval == GDK_KEY_KP_Up) return WXK_UP;
  if (keyval == GDK_KEY_Down || keyval == GDK_KEY_KP_Down) return WXK_DOWN;
  if (keyval == GDK_KEY_Left || keyval == GDK_KEY_KP_Left) return WXK_LEFT;
  if (keyval == GDK_KEY_Right || keyval == GDK_KEY_KP_Right) return WXK_RIGHT;
  return 0;
}

gboolean onEvent(GtkWidget* widget, GdkEvent* event, gpointer data) {
  guint key = 0;
  GdkModifierType modifiers{};
  if (gdk_event_get_event_type(event) != GDK_KEY_PRESS || !gdk_event_get_keyval(event, &key) ||
      !gdk_event_get_state(event, &modifiers))
    return FALSE;
  // Alt+letter is the mnemonic's before any control's: a focused combo box
  // would take it as a letter of its list (as wxWidgets hands keys to the
  // focused control before the window's mnemonics).
  const auto withModifiers = GdkModifierType(modifiers & gtk_accelerator_get_default_mod_mask());
  if (withModifiers == GDK_MOD1_MASK && GTK_IS_WINDOW(widget))
    return gtk_window_mnemonic_activate(GTK_WINDOW(widget), gdk_keyval_to_lower(key), withModifiers);
  if (modifiers & (GDK_SHIFT_MASK | GDK_CONTROL_MASK | GDK_MOD1_MASK)) return FALSE;
  const int wxKey = wxKeyOf(key);
  return wxKey && (*static_cast<KeyFirst*>(data))(wxKey);
}

void freeKeyFirst(gpointer data, GClosure*) { delete static_cast<KeyFirst*>(data); }

}  // namespace

bool keyPressFirst(wxWindow* top, std::function<bool(int key)> first) {
  GtkWidget* widget = widgetOf(top);
  if (!widget) return false;
  // Its "event" signal comes before "key-press-event", whose first handler is wxWidgets'.
  return g_signal_connect_data(widget, "event", G_CALLBACK(onEvent), new KeyFirst(std::move(first)),
                               freeKeyFirst, GConnectFlags(0)) != 0;
}

namespace {

gboolean clickOnMnemonic(GtkWidget* widget, gboolean groupCycling) {
  if (groupCycling || !gtk_widget_is_sensitive(widget)) {
    gboolean handled = FALSE;
    g_signal_chain_from_overridden_handler(widget, groupCycling, &handled);
    return handled;
  }
  gtk_button_clicked(GTK_BUTTON(widget));
  return TRUE;
}

}  // namespace

bool pressMnemonicsAtOnce() {
  static const bool overridden = [] {
    g_signal_override_class_handler("mnemonic-activate", GTK_TYPE_BUTTON, G_CALLBACK(clickOnMnemonic));
    return true;
  }();
  return overridden;
}

namespace {

void inlineOff(GObject* completion, GParamSpec*, gpointer) {
  if (gtk_entry_completion_get_inline_completion(GTK_ENTRY_COMPLETION(completion)))
    gtk_entry_completion_set_inline_completion(GTK_ENTRY_COMPLETION(completion), FALSE);
}

void plainCompletion(GtkWindow*, GtkWidget* focus, gpointer) {
  GtkEntryCompletion* completion = focus && GTK_IS_ENTRY(focus) ? gtk_entry_get_completion(GTK_ENTRY(focus)) : nullptr;
  if (!completion || g_object_get_data(G_OBJECT(completion), "kv-inline-off")) return;
  g_object_set_data(G_OBJECT(completion), "kv-inline-off", completion);
  // A file dialog's entry turns it on again each time a folder is loaded.
  g_signal_connect(completion, "notify::inline-completion", G_CALLBACK(inlineOff), nullptr);
  inlineOff(G_OBJECT(completion), nullptr, nullptr);
}

}  // namespace

bool noInlineCompletion(wxWindow* top) {
  GtkWidget* widget = widgetOf(top);
  if (!widget || !GTK_IS_WINDOW(widget)) return false;
  plainCompletion(GTK_WINDOW(widget), gtk_window_get_focus(GTK_WINDOW(widget)), nullptr);
  // The location box is made, and focused, only when the person asks for it.
  g_signal_connect(widget, "set-focus", G_CALLBACK(plainCompletion), nullptr);
  return true;
}

bool allocateNow(wxWindow* top) {
  GtkWidget* widget = widgetOf(top);
  if (!widget || !gtk_widget_get_realized(widget)) return false;
  // What the toolkit does when next idle: the sizes the widgets ask for now,
  // then the window's own area handed down to them.
  GtkAllocation area{};
  gtk_widget_get_allocation(widget, &area);
  gtk_widget_get_preferred_size(widget, nullptr, nullptr);
  gtk_widget_size_allocate(widget, &area);
  return true;
}

bool requestClientSize(wxWindow* top, wxSize size) {
  if (!top || !top->m_wxwindow) return false;
  gtk_widget_set_size_request(top->m_wxwindow, size.x, size.y);
  return true;
}

namespace {

struct Widening {
  wxWindow* box;
  int width;
};

gboolean widenMessageBox(GSignalInvocationHint*, guint, const GValue* params, gpointer data) {
  const auto* w = static_cast<const Widening*>(data);
  // Only the box itself (its window is made inside the call that shows it):
  // whatever else shows meanwhile, its buttons or a window another event
  // opens, keeps its own size.
  GtkWidget* box = w->box->m_widget;
  if (box && g_value_get_object(&params[0]) == G_OBJECT(box)) {
    int width = -1, height = -1;
    gtk_widget_get_size_request(box, &width, &height);
    if (width < w->width) gtk_widget_set_size_request(box, w->width, height);
  }
  return TRUE;  // stays until the box is done
}

}  // namespace

bool messageBoxAtLeast(wxWindow* box, int width, const std::function<void()>& show) {
  // wx lays the box out inside the call that shows it: it is widened as it shows.
  Widening w{box, width};
  const guint signal = g_signal_lookup("show", GTK_TYPE_WIDGET);
  const gulong hook = g_signal_add_emission_hook(signal, 0, widenMessageBox, &w, nullptr);
  show();
  g_signal_remove_emission_hook(signal, hook);
  return true;
}

namespace {

bool onScreen(GdkWindow* window) {
  return window && !(gdk_window_get_state(window) & GDK_WINDOW_STATE_WITHDRAWN) && gdk_window_is_viewable(window);
}

gboolean wakeUp(gpointer rang) {
  *static_cast<bool*>(rang) = true;
  return G_SOURCE_REMOVE;
}

}  // namespace

bool drawnOnScreen(wxWindow* top, int ms) {
  GtkWidget* widget = widgetOf(top);
  if (!widget || !gtk_widget_get_visible(widget)) return false;
  const gint64 end = g_get_monotonic_time() + gint64(ms) * 1000;
  // Each step of the main loop ends at the latest with this, so the time limit holds.
  bool rang = false;
  const guint alarm = g_timeout_add(ms, wakeUp, &rang);
  GdkFrameClock* clock = nullptr;
  gint64 before = 0;
  bool drawn = false;
  while (!drawn && g_get_monotonic_time() < end) {
    GdkWindow* window = gtk_widget_get_window(widget);
    if (!clock && onScreen(window) && (clock = gdk_window_get_frame_clock(window))) {
      g_object_ref(clock);  // the window may go meanwhile
      before = gdk_frame_clock_get_frame_counter(clock);
      gdk_frame_clock_request_phase(clock, GDK_FRAME_CLOCK_PHASE_PAINT);
    }
    drawn = clock && gdk_frame_clock_get_frame_counter(clock) > before;
    if (!drawn) g_main_context_iteration(nullptr, TRUE);
  }
  if (clock) g_object_unref(clock);
  if (!rang) g_source_remove(alarm);
  // What the toolkit drew has reached the server.
  gdk_display_sync(gtk_widget_get_display(widget));
  return drawn;
}

#else  // another port: the toolkit cannot be asked

bool minimumSize(wxWindow*, wxSize&) { return false; }
bool tabsWidth(wxNotebook*, int&) { return false; }
bool tabShown(wxNotebook*, size_t, wxRect&) { return false; }
bool keepFocusOnArrow(wxWindow*) { return false; }
bool onlyItsWindowLostTheKeyboard(wxWindow*) { return false; }
bool openListOn(wxWindow*, int) { return false; }
bool comboArrowWidth(wxWindow*, int&) { return false; }
bool textFieldWidth(wxWindow*, int&) { return false; }
bool keyPressFirst(wxWindow*, std::function<bool(int key)>) { return false; }
bool noInlineCompletion(wxWindow*) { return false; }
bool pressMnemonicsAtOnce() { return false; }
bool allocateNow(wxWindow*) { return false; }
bool requestClientSize(wxWindow*, wxSize) { return false; }
bool messageBoxAtLeast(wxWindow*, int, const std::function<void()>& show) {
  show();
  return false;
}
bool listCursorTo(wxWindow*, int) { return false; }
bool narrowList(wxWindow*) { return false; }
bool drawnOnScreen(wxWindow*, int) { return false; }

#endif

}  // namespace platform::ui::wx::gtk
