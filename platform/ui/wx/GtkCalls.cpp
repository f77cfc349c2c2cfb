#include "platform/ui/wx/GtkCalls.h"

#ifdef __WXGTK__
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/listbox.h>
#endif

#include <algorithm>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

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

bool queuedBehindReplay(GdkEvent* event);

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
  // Keys typed behind a dialog's held ones act after them, those acted on
  // here too: an Alt+letter would otherwise press its button ahead of them.
  if (queuedBehindReplay(event)) return TRUE;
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

namespace {

// Keys a quick hand sends after Return on a file dialog's name. While the
// dialog checks the name they are held: a key reaching it meanwhile (an arrow
// to the file list, a letter to its search) stopped the save. Once the dialog
// is gone they go to the window behind it at the pace they were typed, and
// keys typed meanwhile wait behind them; where the dialog stays (a folder
// opened, a question asked) they go to it after a moment.
struct HeldKeys {
  std::vector<GdkEvent*> events;
  std::vector<guint16> down;  // the keys whose press was held: their release follows it
  guint timer = 0;
  GtkWidget* behind = nullptr;  // once the dialog is gone: where late keys go
};

int gHolding = 0;  // dialogs holding keys now

// The keys on their way to the window behind a dialog that is gone, and the
// keys typed while they go: a key waits for those typed before it, whichever
// window of the program it reached (a box a replayed key opened has the
// keyboard, and would take keys typed after the ones still waiting).
struct Replay {
  std::deque<GdkEvent*> keys;
  const GdkEvent* sending = nullptr;
  GtkWidget* window = nullptr;  // where a key goes whose own window is gone
  guint timer = 0;
};
Replay gReplay;

// A quick hand's pace: keys typed further apart still follow each other this soon.
constexpr guint32 kMostBetweenKeys = 150;

bool isKey(const GdkEvent* e) {
  const GdkEventType type = gdk_event_get_event_type(e);
  return type == GDK_KEY_PRESS || type == GDK_KEY_RELEASE;
}

bool sameKey(const GdkEventKey& a, const GdkEventKey& b) {
  return a.type == b.type && a.time == b.time && a.hardware_keycode == b.hardware_keycode && a.state == b.state;
}

void retarget(GdkEvent* e, GdkWindow* to) {
  if (e->key.window == to) return;
  if (e->key.window) g_object_unref(e->key.window);
  e->key.window = GDK_WINDOW(g_object_ref(to));
}

// Every event the toolkit has read and not yet handled, taken off its queue in order.
std::vector<GdkEvent*> takeQueuedEvents() {
  std::vector<GdkEvent*> queued;
  while (GdkEvent* e = gdk_event_get()) queued.push_back(e);
  return queued;
}

void endReplay() {
  if (gReplay.timer) g_source_remove(gReplay.timer);
  for (GdkEvent* e : gReplay.keys) gdk_event_free(e);
  if (gReplay.window) g_object_unref(gReplay.window);
  gReplay = Replay{};
}

// A key typed into a window that has gone since (the box it was typed into,
// answered by a key before it) goes to the window behind; the toolkit hands
// it to a modal window shown over that one now.
bool toWindowStillShown(GdkEvent* e) {
  GdkWindow* own = e->key.window;
  if (own && !gdk_window_is_destroyed(own) && gdk_window_is_viewable(own)) return true;
  GdkWindow* behind = gReplay.window ? gtk_widget_get_window(gReplay.window) : nullptr;
  if (!behind || gdk_window_is_destroyed(behind)) return false;
  retarget(e, behind);
  return true;
}

gboolean sendNextKey(gpointer) {
  gReplay.timer = 0;
  GdkEvent* e = gReplay.keys.front();
  gReplay.keys.pop_front();
  // The next key is timed before this one acts: a dialog it opens gets the
  // keys typed for it.
  if (!gReplay.keys.empty()) {
    const guint32 typed = e->key.time, next = gReplay.keys.front()->key.time;
    gReplay.timer = g_timeout_add(next > typed ? std::min(next - typed, kMostBetweenKeys) : 0, sendNextKey, nullptr);
  }
  if (toWindowStillShown(e)) {
    const GdkEvent* before = gReplay.sending;
    gReplay.sending = e;
    gtk_main_do_event(e);
    gReplay.sending = before;
  }
  gdk_event_free(e);
  if (gReplay.keys.empty() && !gReplay.sending) endReplay();
  return G_SOURCE_REMOVE;
}

// Keys typed while the replay runs go after it.
bool queuedBehindReplay(GdkEvent* event) {
  if (!isKey(event) || gReplay.keys.empty()) return false;
  if (gReplay.sending && sameKey(gReplay.sending->key, event->key)) return false;
  gReplay.keys.push_back(gdk_event_copy(event));
  return true;
}

gboolean keyBehindReplay(GtkWidget*, GdkEvent* event, gpointer) { return queuedBehindReplay(event); }

constexpr const char* kWatched = "kv-keys-behind-replay";

void watchKeys(GtkWidget* window) {
  if (!GTK_IS_WINDOW(window) || g_object_get_data(G_OBJECT(window), kWatched)) return;
  g_object_set_data(G_OBJECT(window), kWatched, window);
  g_signal_connect(window, "event", G_CALLBACK(keyBehindReplay), nullptr);
}

gboolean watchMapped(GSignalInvocationHint*, guint count, const GValue* params, gpointer) {
  if (count >= 1)
    if (auto* widget = static_cast<GtkWidget*>(g_value_get_object(&params[0]))) watchKeys(widget);
  return TRUE;  // the hook stays
}

// Every window of the program, those shown later too, sends the keys it gets
// while a replay runs behind the replay.
void watchEveryWindow() {
  static const gulong hook =
      g_signal_add_emission_hook(g_signal_lookup("map", GTK_TYPE_WIDGET), 0, watchMapped, nullptr, nullptr);
  (void)hook;
  GList* tops = gtk_window_list_toplevels();
  for (GList* l = tops; l; l = l->next) watchKeys(GTK_WIDGET(l->data));
  g_list_free(tops);
}

// Sends the key event `e` (taken over) to the toplevel `window` once the keys before it went.
void replayTo(GtkWidget* window, GdkEvent* e) {
  retarget(e, gtk_widget_get_window(window));
  if (!gReplay.window) {
    gReplay.window = GTK_WIDGET(g_object_ref(window));
    watchEveryWindow();
  }
  gReplay.keys.push_back(e);
  // The first key goes once the dialog's own loop has ended.
  if (!gReplay.timer && gReplay.keys.size() == 1) gReplay.timer = g_timeout_add(0, sendNextKey, nullptr);
}

void startHolding(HeldKeys& held, GSourceFunc release) {
  held.down.clear();
  held.timer = g_timeout_add(1500, release, &held);
  ++gHolding;
}

void stopHolding(HeldKeys& held) {
  if (!held.timer) return;
  g_source_remove(held.timer);
  held.timer = 0;
  --gHolding;
}

void freeHeldKeys(gpointer data) {
  auto* held = static_cast<HeldKeys*>(data);
  stopHolding(*held);
  for (GdkEvent* e : held->events) gdk_event_free(e);
  if (held->behind) g_object_unref(held->behind);
  delete held;
}

HeldKeys& heldKeysOf(GtkWidget* dialog) {
  return *static_cast<HeldKeys*>(g_object_get_data(G_OBJECT(dialog), "kv-held-keys"));
}

gboolean releaseToDialog(gpointer data) {
  HeldKeys& held = *static_cast<HeldKeys*>(data);
  // The source ends with this call.
  held.timer = 0;
  --gHolding;
  // Keys still waiting in a replay were typed after these.
  if (!gReplay.keys.empty()) {
    gReplay.keys.insert(gReplay.keys.begin(), held.events.begin(), held.events.end());
  } else {
    for (GdkEvent* e : held.events) {
      gdk_event_put(e);
      gdk_event_free(e);
    }
  }
  held.events.clear();
  return G_SOURCE_REMOVE;
}

// The window the keys typed after the dialog belong to: the one it stood
// over, or the program's main window for a dialog that stood over none.
GtkWidget* windowBehind(GtkWidget* dialog) {
  GtkWindow* owner = gtk_window_get_transient_for(GTK_WINDOW(dialog));
  GtkWidget* behind = owner ? GTK_WIDGET(owner) : nullptr;
  if (!behind && wxTheApp && wxTheApp->GetTopWindow())
    behind = gtk_widget_get_toplevel(widgetOf(wxTheApp->GetTopWindow()));
  if (!behind || behind == dialog || !gtk_widget_get_mapped(behind) || !gtk_widget_get_window(behind)) return nullptr;
  return behind;
}

void releaseBehind(GtkWidget* dialog, gpointer) {
  HeldKeys& held = heldKeysOf(dialog);
  if (!held.timer) return;
  stopHolding(held);
  GtkWidget* behind = windowBehind(dialog);
  // What the queue holds came later than the held keys: its keys for the
  // dialog follow them.
  const std::vector<GdkEvent*> later = takeQueuedEvents();
  GdkWindow* own = gtk_widget_get_window(dialog);
  for (GdkEvent* e : held.events) {
    // With no window left, keys for the dialog have nowhere to act.
    if (behind) replayTo(behind, e);
    else gdk_event_free(e);
  }
  held.events.clear();
  for (GdkEvent* e : later) {
    if (!isKey(e) || e->key.window != own) {
      gdk_event_put(e);
      gdk_event_free(e);
    } else if (behind) {
      replayTo(behind, e);
    } else {
      gdk_event_free(e);
    }
  }
  if (behind) held.behind = GTK_WIDGET(g_object_ref(behind));
}

// True for a release whose press the dialog had: it stays with the dialog.
bool releaseOfTheDialogs(HeldKeys& held, const GdkEventKey& key) {
  if (key.type != GDK_KEY_RELEASE) {
    held.down.push_back(key.hardware_keycode);
    return false;
  }
  auto at = std::find(held.down.begin(), held.down.end(), key.hardware_keycode);
  if (at == held.down.end()) return true;
  held.down.erase(at);
  return false;
}

// The keys that reach the dialog while it holds them wait.
gboolean holdWhileChecked(GtkWidget* dialog, GdkEvent* event, gpointer) {
  if (!isKey(event)) return FALSE;
  // Keys typed before it, still waiting, go first.
  if (queuedBehindReplay(event)) return TRUE;
  HeldKeys& held = heldKeysOf(dialog);
  if (held.timer) {
    if (releaseOfTheDialogs(held, event->key)) return FALSE;
    held.events.push_back(gdk_event_copy(event));
    return TRUE;
  }
  // Keys still on their way to the dialog as it went.
  if (held.behind) {
    if (releaseOfTheDialogs(held, event->key)) return FALSE;
    replayTo(held.behind, gdk_event_copy(event));
    return TRUE;
  }
  return FALSE;
}

// A row of the name box's completions that the keys did not move to is only
// where the pointer happened to rest over the list: Return would write that
// row into the box and do nothing more, and the dialog would stay.
constexpr const char* kChosenWithKeys = "kv-completion-chosen";

bool movesInList(guint key) {
  return key == GDK_KEY_Up || key == GDK_KEY_Down || key == GDK_KEY_KP_Up || key == GDK_KEY_KP_Down ||
         key == GDK_KEY_Page_Up || key == GDK_KEY_Page_Down;
}

void unselectRows(GtkWidget* widget, gpointer) {
  if (GTK_IS_TREE_VIEW(widget))
    gtk_tree_selection_unselect_all(gtk_tree_view_get_selection(GTK_TREE_VIEW(widget)));
  else if (GTK_IS_CONTAINER(widget))
    gtk_container_forall(GTK_CONTAINER(widget), unselectRows, nullptr);
}

// The completion list is a popup window of its own over the dialog.
void unselectCompletions(GtkWidget* dialog) {
  GList* tops = gtk_window_list_toplevels();
  for (GList* l = tops; l; l = l->next) {
    GtkWindow* w = GTK_WINDOW(l->data);
    if (gtk_window_get_window_type(w) == GTK_WINDOW_POPUP && gtk_window_get_transient_for(w) == GTK_WINDOW(dialog) &&
        gtk_widget_get_mapped(GTK_WIDGET(w)))
      unselectRows(GTK_WIDGET(w), nullptr);
  }
  g_list_free(tops);
}

// Return on a file dialog's name box. It is watched on the box itself: with
// the box's completions shown, the key comes through their list, not the dialog.
gboolean returnOnTheName(GSignalInvocationHint*, guint count, const GValue* params, gpointer) {
  if (count < 2) return TRUE;
  auto* box = static_cast<GObject*>(g_value_get_object(&params[0]));
  const auto* event = static_cast<const GdkEvent*>(g_value_get_boxed(&params[1]));
  // The name box only (the search box beside the list is an entry too).
  if (!event || event->type != GDK_KEY_PRESS || !GTK_IS_ENTRY(box) ||
      std::strcmp(G_OBJECT_TYPE_NAME(box), "GtkFileChooserEntry") != 0)
    return TRUE;
  const guint key = event->key.keyval;
  const bool enter = key == GDK_KEY_Return || key == GDK_KEY_KP_Enter || key == GDK_KEY_ISO_Enter;
  if (!enter) {
    if (!event->key.is_modifier) g_object_set_data(box, kChosenWithKeys, movesInList(key) ? box : nullptr);
    return TRUE;
  }
  if ((event->key.state & gtk_accelerator_get_default_mod_mask()) || !*gtk_entry_get_text(GTK_ENTRY(box)))
    return TRUE;
  GtkWidget* dialog = gtk_widget_get_toplevel(GTK_WIDGET(box));
  if (!GTK_IS_DIALOG(dialog) || !g_object_get_data(G_OBJECT(dialog), "kv-held-keys")) return TRUE;
  HeldKeys& held = heldKeysOf(dialog);
  if (held.timer) return TRUE;
  if (!g_object_get_data(box, kChosenWithKeys)) unselectCompletions(dialog);
  // The toolkit makes the accept button available only a while after the
  // typing; until then the Return would do nothing.
  GtkWidget* accept = gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
  if (accept && !gtk_widget_get_sensitive(accept)) gtk_widget_set_sensitive(accept, TRUE);
  startHolding(held, releaseToDialog);
  return TRUE;  // the box goes on to press the accept button; the hook stays
}

}  // namespace

bool returnTakesTypedName(wxWindow* dialog) {
  GtkWidget* widget = widgetOf(dialog);
  if (!widget || !GTK_IS_DIALOG(widget)) return false;
  g_object_set_data_full(G_OBJECT(widget), "kv-held-keys", new HeldKeys, freeHeldKeys);
  g_signal_connect(widget, "unmap", G_CALLBACK(releaseBehind), nullptr);
  // A hook sees the key before any handler of the box can take it.
  static const gulong hook = g_signal_add_emission_hook(g_signal_lookup("key-press-event", GTK_TYPE_WIDGET), 0,
                                                        returnOnTheName, nullptr, nullptr);
  // Its "event" signal comes before the dialog's own key handling.
  return hook != 0 && g_signal_connect(widget, "event", G_CALLBACK(holdWhileChecked), nullptr) != 0;
}

bool keysHeld() { return gHolding > 0 || !gReplay.keys.empty(); }

void keyboardToWindowBehind(wxWindow* dialog) {
  GtkWidget* widget = widgetOf(dialog);
  if (!widget || !GTK_IS_WINDOW(widget)) return;
  GtkWidget* behind = windowBehind(widget);
  GdkWindow* own = gtk_widget_get_window(widget);
  GdkWindow* to = behind ? gtk_widget_get_window(behind) : nullptr;
  if (!own || !to || !GDK_IS_X11_WINDOW(to)) return;
  GdkDisplay* display = gdk_window_get_display(to);
  // Without a window manager the keyboard follows the pointer: a window given
  // it would keep it from the windows shown later.
  if (gtk_window_is_active(GTK_WINDOW(widget)) &&
      gdk_x11_screen_supports_net_wm_hint(gdk_window_get_screen(to),
                                          gdk_atom_intern_static_string("_NET_ACTIVE_WINDOW"))) {
    gdk_x11_display_error_trap_push(display);
    XSetInputFocus(GDK_DISPLAY_XDISPLAY(display), GDK_WINDOW_XID(to), RevertToParent, CurrentTime);
    gdk_x11_display_error_trap_pop_ignored(display);
  }
  // Keys that reached the window before that and wait to be handled would go
  // with it: they go to the window behind, in their place among the events.
  gdk_display_sync(display);
  for (GdkEvent* e : takeQueuedEvents()) {
    if (isKey(e) && e->key.window == own) retarget(e, to);
    gdk_event_put(e);
    gdk_event_free(e);
  }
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
bool returnTakesTypedName(wxWindow*) { return false; }
bool keysHeld() { return false; }
void keyboardToWindowBehind(wxWindow*) {}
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
