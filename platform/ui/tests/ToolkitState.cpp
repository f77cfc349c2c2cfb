/*
 * Reads the state of the toolkit and the X server for window tests: whether all input sent so far
 * has been handled, what a top-level window of ours shows, which X window keys would reach, and
 * the toolkit's double-click limits. Most queries walk the list from gtk_window_list_toplevels,
 * match widgets to X window ids through their GdkWindow, and free the list before returning.
 * chooseCompletion goes further and selects a row in an entry's completion popup. Without an X11
 * display, inputHandled reports everything as handled.
 */
#include "platform/ui/tests/ToolkitState.h"

#include "platform/ui/wx/HeldKeys.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <wx/window.h>

namespace platform::ui::wx::windowtest {

// False while anything could still arrive: keys held back, events the server has not yet
// delivered, or events read but not yet dispatched by the toolkit.
bool inputHandled() {
  GdkDisplay* display = gdk_display_get_default();
  if (!display || !GDK_IS_X11_DISPLAY(display)) return true;
  // Keys a file dialog holds back reach their window later.
  if (gtk::keysHeld()) return false;
  // Held keys are checked first, since they are not on the X connection at all and XSync cannot
  // bring them in.
  Display* x = GDK_DISPLAY_XDISPLAY(display);
  // The round trip brings in every event the server made of what came before it.
  XSync(x, False);
  // XPending counts events already read from the server that the toolkit has not yet taken.
  if (XPending(x) > 0) return false;
  // The peeked event is a copy owned by the caller, so it is freed before answering.
  GdkEvent* queued = gdk_display_peek_event(display);
  if (!queued) return true;
  gdk_event_free(queued);
  return false;
}

namespace {

// Our top-level window shown as `xWindow`, from the toolkit's list `all`.
GtkWidget* topLevelOf(GList* all, unsigned long xWindow) {
  // Widgets not yet realized have no GdkWindow and are skipped. Returns null when no X11 window of
  // ours has that id.
  for (GList* at = all; at; at = at->next) {
    GdkWindow* window = gtk_widget_get_window(GTK_WIDGET(at->data));
    if (window && GDK_IS_X11_WINDOW(window) && GDK_WINDOW_XID(window) == xWindow) return GTK_WIDGET(at->data);
  }
  return nullptr;
}

// Depth-first: the first tree view found in child order is returned, null when the widget holds
// none.
GtkWidget* treeViewIn(GtkWidget* widget) {
  if (GTK_IS_TREE_VIEW(widget)) return widget;
  if (!GTK_IS_CONTAINER(widget)) return nullptr;
  GtkWidget* found = nullptr;
  GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
  for (GList* c = children; c && !found; c = c->next) found = treeViewIn(GTK_WIDGET(c->data));
  g_list_free(children);
  return found;
}

}  // namespace

// A window that is not ours comes back as a default-constructed state.
TopWindowState topWindowState(unsigned long xWindow) {
  TopWindowState state;
  GList* all = gtk_window_list_toplevels();
  if (GtkWidget* widget = topLevelOf(all, xWindow)) {
    state.shown = gtk_widget_get_mapped(widget);
    state.active = gtk_window_is_active(GTK_WINDOW(widget));
    state.modal = gtk_window_get_modal(GTK_WINDOW(widget));
    GdkWindow* window = gtk_widget_get_window(widget);
    // Busy means any cursor at all is set on the window, not one particular cursor.
    state.busy = window && gdk_window_get_cursor(window);
    GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(widget));
    if (focus) state.focusKind = G_OBJECT_TYPE_NAME(focus);
    if (focus && GTK_IS_ENTRY(focus)) state.entryText = gtk_entry_get_text(GTK_ENTRY(focus));
  }
  g_list_free(all);
  return state;
}

// Selects, without activating, the row of the focused entry's completion popup whose text equals
// `text` exactly. The popup is a mapped popup window transient for the window with id `xWindow`.
// Returns false when that window has no focused entry, the entry has no completion, no such popup
// is mapped, or no row matches.
bool chooseCompletion(unsigned long xWindow, const std::string& text) {
  bool chosen = false;
  GList* all = gtk_window_list_toplevels();
  GtkWidget* top = topLevelOf(all, xWindow);
  GtkWidget* focus = top ? gtk_window_get_focus(GTK_WINDOW(top)) : nullptr;
  GtkEntryCompletion* completion = focus && GTK_IS_ENTRY(focus) ? gtk_entry_get_completion(GTK_ENTRY(focus)) : nullptr;
  for (GList* at = all; at && completion && !chosen; at = at->next) {
    GtkWidget* list = GTK_WIDGET(at->data);
    if (gtk_window_get_window_type(GTK_WINDOW(list)) != GTK_WINDOW_POPUP || !gtk_widget_get_mapped(list) ||
        gtk_window_get_transient_for(GTK_WINDOW(list)) != GTK_WINDOW(top))
      continue;
    GtkWidget* view = treeViewIn(list);
    GtkTreeModel* model = view ? gtk_tree_view_get_model(GTK_TREE_VIEW(view)) : nullptr;
    GtkTreeIter row;
    for (bool more = model && gtk_tree_model_get_iter_first(model, &row); more && !chosen;
         more = gtk_tree_model_iter_next(model, &row)) {
      gchar* shown = nullptr;
      // The popup's model is read through the completion's text column; each fetched string is
      // freed whether it matched or not.
      gtk_tree_model_get(model, &row, gtk_entry_completion_get_text_column(completion), &shown, -1);
      if (shown && text == shown) {
        gtk_tree_selection_select_iter(gtk_tree_view_get_selection(GTK_TREE_VIEW(view)), &row);
        chosen = true;
      }
      g_free(shown);
    }
  }
  g_list_free(all);
  return chosen;
}

// Every mapped X11 top-level with exactly this title, in the toolkit's list order, so two windows
// sharing a title both appear. A window with no title is never returned.
std::vector<unsigned long> shownWindowsTitled(const std::string& title) {
  std::vector<unsigned long> found;
  GList* all = gtk_window_list_toplevels();
  for (GList* at = all; at; at = at->next) {
    GtkWidget* widget = GTK_WIDGET(at->data);
    GdkWindow* window = gtk_widget_get_window(widget);
    const char* named = gtk_window_get_title(GTK_WINDOW(widget));
    if (!window || !GDK_IS_X11_WINDOW(window) || !named || title != named || !gtk_widget_get_mapped(widget)) continue;
    // Mapped by the toolkit is asked of the server; the map event says it is done.
    if (gdk_window_get_state(window) & GDK_WINDOW_STATE_WITHDRAWN) continue;
    found.push_back(GDK_WINDOW_XID(window));
  }
  g_list_free(all);
  return found;
}

// When there are no default settings, the values DoubleClickLimits starts with are returned
// unchanged.
DoubleClickLimits doubleClickLimits() {
  DoubleClickLimits limits;
  if (GtkSettings* settings = gtk_settings_get_default())
    g_object_get(settings, "gtk-double-click-time", &limits.ms, "gtk-double-click-distance", &limits.distance, nullptr);
  return limits;
}

// True when any of our top-levels, popups included, is the active window.
bool keyboardHere() {
  bool here = false;
  GList* all = gtk_window_list_toplevels();
  for (GList* at = all; at && !here; at = at->next) here = gtk_window_is_active(GTK_WINDOW(at->data));
  g_list_free(all);
  return here;
}

// The last mapped top-level in list order wins, except that once a modal one is found, only later
// modal ones replace it. For the list frame, modal box, other frame, the result is the box's id;
// popups are never chosen, and 0 means none was found.
unsigned long windowForKeys() {
  unsigned long found = 0;
  bool modal = false;
  GList* all = gtk_window_list_toplevels();
  for (GList* at = all; at; at = at->next) {
    GtkWindow* window = GTK_WINDOW(at->data);
    GdkWindow* shown = gtk_widget_get_window(GTK_WIDGET(window));
    if (gtk_window_get_window_type(window) != GTK_WINDOW_TOPLEVEL || !gtk_widget_get_mapped(GTK_WIDGET(window)) ||
        !shown || !GDK_IS_X11_WINDOW(shown) || (modal && !gtk_window_get_modal(window)))
      continue;
    found = GDK_WINDOW_XID(shown);
    modal = gtk_window_get_modal(window);
  }
  g_list_free(all);
  return found;
}

// One line for failure messages, such as "focus GtkEntry acting, window active, X focus 4194310
// (window 4194310)". The X part is added only on an X11 display.
std::string keyboardReport(wxWindow* w) {
  GtkWidget* widget = w ? static_cast<GtkWidget*>(w->GetHandle()) : nullptr;
  GtkWidget* top = widget ? gtk_widget_get_toplevel(widget) : nullptr;
  if (!top || !GTK_IS_WINDOW(top)) return "no window";
  GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(top));
  std::string report = std::string("focus ") + (focus ? G_OBJECT_TYPE_NAME(focus) : "none") +
                       (focus && gtk_widget_has_focus(focus) ? " acting" : " not acting") +
                       (gtk_window_is_active(GTK_WINDOW(top)) ? ", window active" : ", window not active");
  GdkDisplay* display = gdk_display_get_default();
  GdkWindow* own = gtk_widget_get_window(top);
  if (display && GDK_IS_X11_DISPLAY(display) && own && GDK_IS_X11_WINDOW(own)) {
    Window x = 0;
    int revert = 0;
    // The server's focus is asked for separately, because it can differ from what the toolkit
    // believes is active.
    XGetInputFocus(GDK_DISPLAY_XDISPLAY(display), &x, &revert);
    report += ", X focus " + (x == PointerRoot ? std::string("pointer root") : std::to_string(x)) + " (window " +
              std::to_string(GDK_WINDOW_XID(own)) + ")";
  }
  return report;
}

}  // namespace platform::ui::wx::windowtest
