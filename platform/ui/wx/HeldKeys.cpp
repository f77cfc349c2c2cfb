#include "platform/ui/wx/HeldKeys.h"

#ifdef __WXGTK__
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <wx/app.h>
#endif

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/ui/KeyHold.h"

namespace platform::ui::wx::gtk {

#ifdef __WXGTK__

namespace {

using Window = KeyHold::Window;

constexpr const char* kFileDialog = "kv-file-dialog";
// A row of the name box's completions that the keys did not move to is only
// where the pointer happened to rest over the list: Return would write that
// row into the box and do nothing more.
constexpr const char* kChosenWithKeys = "kv-completion-chosen";
// The name a Return was typed on and the folder shown then, until the next key.
constexpr const char* kNameReturned = "kv-name-returned";
// A name box whose emptying is watched.
constexpr const char* kNameWatched = "kv-name-watched";
// A dialog's window whose busy pointer is watched.
constexpr const char* kPointerWatched = "kv-pointer-watched";

KeyHold::Millis now() { return g_get_monotonic_time() / 1000; }

bool isKey(const GdkEvent* e) { return e->type == GDK_KEY_PRESS || e->type == GDK_KEY_RELEASE; }

GdkWindow* gdkOf(Window w) { return reinterpret_cast<GdkWindow*>(w); }
Window idOf(GdkWindow* w) { return reinterpret_cast<Window>(w); }
Window idOf(GtkWidget* widget) { return widget ? idOf(gtk_widget_get_window(widget)) : 0; }

bool shown(GdkWindow* w) { return w && !gdk_window_is_destroyed(w) && gdk_window_is_viewable(w); }

// The top-level window of ours `w` belongs to; nullptr once it is destroyed.
GtkWidget* windowOf(GdkWindow* w) {
  gpointer data = nullptr;
  if (w) gdk_window_get_user_data(gdk_window_get_toplevel(w), &data);
  return data && GTK_IS_WINDOW(data) ? GTK_WIDGET(data) : nullptr;
}

GtkWidget* mainWindow() {
  wxWindow* top = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
  GtkWidget* widget = top ? top->GetHandle() : nullptr;
  return widget ? gtk_widget_get_toplevel(widget) : nullptr;
}

// The window keys for `widget` go to once it is gone: the one it stood over,
// or the program's main window for one that stood over none.
GtkWidget* windowBehind(GtkWidget* widget) {
  GtkWindow* owner = widget ? gtk_window_get_transient_for(GTK_WINDOW(widget)) : nullptr;
  GtkWidget* behind = owner ? GTK_WIDGET(owner) : mainWindow();
  return behind == widget ? nullptr : behind;
}

// Each top-level window of ours shown, until `visit` says it is the one.
template <class Visit>
GtkWidget* findTopLevel(Visit visit) {
  GtkWidget* found = nullptr;
  GList* tops = gtk_window_list_toplevels();
  for (GList* at = tops; at && !found; at = at->next)
    if (gtk_widget_get_mapped(GTK_WIDGET(at->data)) && visit(GTK_WINDOW(at->data))) found = GTK_WIDGET(at->data);
  g_list_free(tops);
  return found;
}

bool isModal(GtkWindow* w) {
  return gtk_window_get_modal(w) && gtk_window_get_window_type(w) == GTK_WINDOW_TOPLEVEL;
}

bool showsBusy(GtkWidget* top) {
  GdkWindow* shown = top ? gtk_widget_get_window(top) : nullptr;
  return shown && gdk_window_get_cursor(shown);
}

std::string folderShown(GtkWidget* dialog) {
  if (!dialog || !GTK_IS_FILE_CHOOSER(dialog)) return "";
  gchar* uri = gtk_file_chooser_get_current_folder_uri(GTK_FILE_CHOOSER(dialog));
  std::string folder = uri ? uri : "";
  g_free(uri);
  return folder;
}

Window kept(GtkWidget* widget);

// The windows of the process as the toolkit has them now.
class Toolkit : public KeyHold::Windows {
 public:
  bool shown(Window w) const override { return gtk::shown(gdkOf(w)); }
  Window behind(Window w) const override { return idOf(windowBehind(windowOf(gdkOf(w)))); }
  // The modal one shown last when there are several: the toolkit hands a key
  // on to a modal window only inside its group of windows, which a file
  // dialog need not share.
  Window modalOver(Window w) const override {
    GtkWidget* widget = windowOf(gdkOf(w));
    if (!widget || gtk_window_get_modal(GTK_WINDOW(widget)) ||
        gtk_window_get_window_type(GTK_WINDOW(widget)) != GTK_WINDOW_TOPLEVEL)
      return w;
    GtkWidget* modal = nullptr;
    findTopLevel([&modal](GtkWindow* top) {
      if (isModal(top) && gtk::shown(gtk_widget_get_window(GTK_WIDGET(top)))) modal = GTK_WIDGET(top);
      return false;
    });
    return modal ? idOf(modal) : w;
  }
  bool keyboardOurs(Window going) const override {
    return findTopLevel([going](GtkWindow* top) {
      GdkWindow* w = gtk_widget_get_window(GTK_WIDGET(top));
      return idOf(w) != going && gtk::shown(w) && gtk_window_is_active(top);
    });
  }
  // None of its buttons is being pressed (a button the keyboard presses
  // clicks only a moment later) and its pointer does not show it busy (a
  // file dialog looking up a name or a folder in the background).
  bool atRest(Window w) const override {
    GtkWidget* top = windowOf(gdkOf(w));
    if (!top) return true;
    for (GtkWidget* button : {gtk_window_get_focus(GTK_WINDOW(top)), gtk_window_get_default_widget(GTK_WINDOW(top))})
      if (button && GTK_IS_BUTTON(button) && (gtk_widget_get_state_flags(button) & GTK_STATE_FLAG_ACTIVE)) return false;
    return !showsBusy(top);
  }
  bool busy(Window w) const override { return showsBusy(windowOf(gdkOf(w))); }
  std::string folder(Window dialog) const override { return folderShown(windowOf(gdkOf(dialog))); }
  // Not the popup of its completions.
  Window boxOver(Window dialog, Window except) const override {
    GtkWidget* over = windowOf(gdkOf(dialog));
    return kept(findTopLevel([over, except](GtkWindow* w) {
      return over && gtk_window_get_transient_for(w) == GTK_WINDOW(over) &&
             idOf(gtk_widget_get_window(GTK_WIDGET(w))) != except &&
             gtk_window_get_window_type(w) == GTK_WINDOW_TOPLEVEL;
    }));
  }
};

struct Gate {
  bool installed = false;
  Toolkit toolkit;
  KeyHold hold{toolkit};
  std::vector<GdkWindow*> kept;  // referenced while the hold may still ask about them
  guint turn = 0;                // the timer of the next waiting key
  guint boundLook = 0;           // the timer that ends a hold by its bound
  KeyHold::Millis boundLookAt = -1;
  guint restLook = 0;            // the idle call that looks whether the dialogs are done with their keys
};
Gate gGate;

// The hold may ask about `w` later: it stays alive until then.
Window kept(GdkWindow* w) {
  if (w && std::find(gGate.kept.begin(), gGate.kept.end(), w) == gGate.kept.end())
    gGate.kept.push_back(GDK_WINDOW(g_object_ref(w)));
  return idOf(w);
}
Window kept(GtkWidget* widget) { return kept(widget ? gtk_widget_get_window(widget) : nullptr); }

void forgetWindows() {
  if (gGate.hold.keepsWindows()) return;
  for (GdkWindow* w : gGate.kept) g_object_unref(w);
  gGate.kept.clear();
}

KeyHold::Key keyOf(GdkEvent* e) {
  const guint keyval = e->key.keyval;
  return {.event = reinterpret_cast<std::uintptr_t>(e),
          .window = kept(windowOf(e->key.window)),
          .code = e->key.hardware_keycode,
          .press = e->type == GDK_KEY_PRESS,
          .modifier = e->key.is_modifier != 0,
          .escape = keyval == GDK_KEY_Escape && !(e->key.state & gtk_accelerator_get_default_mod_mask()),
          .typedAt = e->key.time};
}

void goOn();

// Looks once the main loop has nothing else to run: what the key set going
// (a redraw, a window shown, a button's click) comes first.
gboolean lookAtRest(gpointer) {
  gGate.restLook = 0;
  gGate.hold.lookAtRest(now());
  goOn();
  return G_SOURCE_REMOVE;
}

void lookWhenIdle() {
  if (!gGate.restLook && gGate.hold.wantsRestLook())
    gGate.restLook = g_idle_add_full(G_PRIORITY_LOW, lookAtRest, nullptr, nullptr);
}

// A button pressed or let go, a busy pointer set or taken away: the dialog may
// be at rest now.
gboolean stateChanged(GSignalInvocationHint*, guint, const GValue*, gpointer) {
  lookWhenIdle();
  return TRUE;
}
void pointerChanged(GObject*, GParamSpec*, gpointer) { lookWhenIdle(); }

// --- the file dialog answering Return ---

void unselectRows(GtkWidget* widget, gpointer) {
  if (GTK_IS_TREE_VIEW(widget))
    gtk_tree_selection_unselect_all(gtk_tree_view_get_selection(GTK_TREE_VIEW(widget)));
  else if (GTK_IS_CONTAINER(widget))
    gtk_container_forall(GTK_CONTAINER(widget), unselectRows, nullptr);
}

// The completion list is a popup window of its own over the dialog.
void unselectCompletions(GtkWidget* dialog) {
  findTopLevel([dialog](GtkWindow* w) {
    if (gtk_window_get_window_type(w) == GTK_WINDOW_POPUP && gtk_window_get_transient_for(w) == GTK_WINDOW(dialog))
      unselectRows(GTK_WIDGET(w), nullptr);
    return false;
  });
}

bool movesInList(guint key) {
  return key == GDK_KEY_Up || key == GDK_KEY_Down || key == GDK_KEY_KP_Up || key == GDK_KEY_KP_Down ||
         key == GDK_KEY_Page_Up || key == GDK_KEY_Page_Down;
}

// A Return on a name the dialog had chosen itself in its list (the first
// row, chosen as the folder was read) can have the toolkit empty the name box
// a moment later, as it drops its list's choice: the dialog then answers with
// no name and stays, and what was typed is gone. Until the next key the name
// goes back into the box while the dialog shows the same folder, unless the
// name is that folder's ("." or "./"): the dialog empties it as it opens it.
// Told from the name alone: the file system may be slow to answer.
struct ReturnedName {
  std::string name, folder;
};

void nameEmptied(GtkEditable* box, gpointer dialog) {
  const auto* returned = static_cast<const ReturnedName*>(g_object_get_data(G_OBJECT(box), kNameReturned));
  if (returned && !*gtk_entry_get_text(GTK_ENTRY(box)) && folderShown(GTK_WIDGET(dialog)) == returned->folder)
    gtk_entry_set_text(GTK_ENTRY(box), returned->name.c_str());
}

void keepReturnedName(GtkWidget* dialog, GtkWidget* box) {
  g_object_set_data(G_OBJECT(box), kNameReturned, nullptr);
  const std::string name = gtk_entry_get_text(GTK_ENTRY(box));
  gchar* local = gtk_file_chooser_get_current_folder(GTK_FILE_CHOOSER(dialog));
  const std::string folder = local ? local : "";
  g_free(local);
  if (folder.empty() || name[0] == '~') return;
  gchar* named = g_canonicalize_filename(name.c_str(), folder.c_str());
  const bool thisFolder = folder == named;
  g_free(named);
  if (thisFolder) return;
  if (!g_object_get_data(G_OBJECT(box), kNameWatched)) {
    g_object_set_data(G_OBJECT(box), kNameWatched, box);
    g_signal_connect(box, "changed", G_CALLBACK(nameEmptied), dialog);
  }
  g_object_set_data_full(G_OBJECT(box), kNameReturned, new ReturnedName{name, folderShown(dialog)},
                         [](gpointer p) { delete static_cast<ReturnedName*>(p); });
}

// A key on its way to a file dialog's name box (through the popup of its
// completions while that shows). Return on a typed name makes the accept
// button available (the toolkit does so only a while after the typing, and
// until then Return would do nothing), and the dialog answers it from now on.
void watchTheName(const GdkEvent* e) {
  GtkWidget* dialog = windowOf(e->key.window);
  if (dialog && gtk_window_get_window_type(GTK_WINDOW(dialog)) == GTK_WINDOW_POPUP)
    dialog = GTK_WIDGET(gtk_window_get_transient_for(GTK_WINDOW(dialog)));
  if (!dialog || !g_object_get_data(G_OBJECT(dialog), kFileDialog)) return;
  GtkWidget* name = gtk_window_get_focus(GTK_WINDOW(dialog));
  // The name box only: the search box beside the list is an entry too.
  if (!name || !GTK_IS_ENTRY(name) || std::strcmp(G_OBJECT_TYPE_NAME(name), "GtkFileChooserEntry") != 0) return;
  const guint key = e->key.keyval;
  if (key != GDK_KEY_Return && key != GDK_KEY_KP_Enter && key != GDK_KEY_ISO_Enter) {
    if (!e->key.is_modifier) {
      g_object_set_data(G_OBJECT(name), kChosenWithKeys, movesInList(key) ? name : nullptr);
      g_object_set_data(G_OBJECT(name), kNameReturned, nullptr);
    }
    return;
  }
  if ((e->key.state & gtk_accelerator_get_default_mod_mask()) || !*gtk_entry_get_text(GTK_ENTRY(name))) return;
  // Return then takes the row the keys chose, and the dialog stays.
  if (g_object_get_data(G_OBJECT(name), kChosenWithKeys)) return;
  unselectCompletions(dialog);
  keepReturnedName(dialog, name);
  GtkWidget* accept = gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
  if (accept && !gtk_widget_get_sensitive(accept)) gtk_widget_set_sensitive(accept, TRUE);
  GdkWindow* shown = gtk_widget_get_window(dialog);
  if (shown && !g_object_get_data(G_OBJECT(shown), kPointerWatched)) {
    g_object_set_data(G_OBJECT(shown), kPointerWatched, shown);
    g_signal_connect(shown, "notify::cursor", G_CALLBACK(pointerChanged), nullptr);
  }
  gGate.hold.returnOnName(kept(dialog), now());
}

// --- the gate ---

void deliver(GdkEvent* e) {
  if (!isKey(e)) {
    gtk_main_do_event(e);
    return;
  }
  const KeyHold::Key key = keyOf(e);
  GdkWindow* to = gdkOf(gGate.hold.route(key));
  if (to) kept(to);
  forgetWindows();
  if (!to) return;
  if (to != e->key.window && windowOf(to) != windowOf(e->key.window)) {
    if (e->key.window) g_object_unref(e->key.window);
    e->key.window = GDK_WINDOW(g_object_ref(to));
  }
  if (!key.press) {
    gtk_main_do_event(e);
    return;
  }
  const unsigned press = gGate.hold.delivering(key);
  watchTheName(e);
  gtk_main_do_event(e);
  gGate.hold.handled(press);
  lookWhenIdle();
}

gboolean nextKey(gpointer) {
  gGate.turn = 0;
  KeyHold::Millis after = -1;
  const std::optional<KeyHold::Key> key = gGate.hold.next(now(), after);
  if (!key) return G_SOURCE_REMOVE;
  // The next key is timed before this one acts: a window it opens runs its
  // own loop and gets the keys typed for it.
  if (after >= 0) gGate.turn = g_timeout_add(static_cast<guint>(after), nextKey, nullptr);
  GdkEvent* e = reinterpret_cast<GdkEvent*>(key->event);
  deliver(e);
  gdk_event_free(e);
  return G_SOURCE_REMOVE;
}

gboolean boundReached(gpointer) {
  gGate.boundLook = 0;
  gGate.boundLookAt = -1;
  goOn();
  return G_SOURCE_REMOVE;
}

// The waiting keys go on once no hold lasts; a hold that lasts is looked at
// again when its bound comes.
void goOn() {
  const KeyHold::Millis at = now();
  if (!gGate.hold.held(at)) {
    forgetWindows();
    return;
  }
  if (!gGate.turn) gGate.turn = g_timeout_add(0, nextKey, nullptr);
  const KeyHold::Millis bound = gGate.hold.boundAt();
  if (bound < 0 || (gGate.boundLook && gGate.boundLookAt <= bound)) return;
  if (gGate.boundLook) g_source_remove(gGate.boundLook);
  gGate.boundLookAt = bound;
  gGate.boundLook = g_timeout_add(static_cast<guint>(std::max<KeyHold::Millis>(bound - at, 0) + 1), boundReached, nullptr);
}

void gate(GdkEvent* e, gpointer) {
  GdkEvent* copy = isKey(e) ? gdk_event_copy(e) : nullptr;
  if (!copy || !gGate.hold.typed(keyOf(copy), now())) {
    if (copy) gdk_event_free(copy);
    deliver(e);
  }
  // What came (a dialog gone, a box shown) may let the waiting keys go.
  goOn();
  lookWhenIdle();
}

void install();

void replaced(gpointer) { gGate.installed = false; }

// Before each step of any main loop: the gate again where a Yield put the
// toolkit's own handler back.
gboolean beforeEachStep(GSource*, gint* timeout) {
  if (!gGate.installed) install();
  *timeout = -1;
  return FALSE;
}
gboolean neverReady(GSource*) { return FALSE; }
gboolean nothingToDo(GSource*, GSourceFunc, gpointer) { return G_SOURCE_CONTINUE; }
GSourceFuncs gWatch = {beforeEachStep, neverReady, nothingToDo, nullptr, nullptr, nullptr};

void install() {
  gdk_event_handler_set(gate, nullptr, replaced);
  gGate.installed = true;
}

void outcomeMayShow(GtkWidget*, gpointer) { goOn(); }

// Whatever the toolkit has read and not yet handled, and what the server sent
// before now: the keys wait their turn, in the order typed, and the other
// events go back to the toolkit in theirs. Keys the server sent to a window
// that has just closed would otherwise be dropped with the window.
void keysOnTheirWayWait(GdkDisplay* display) {
  gdk_display_sync(display);
  std::vector<GdkEvent*> others;
  while (GdkEvent* e = gdk_display_get_event(display)) {
    if (isKey(e))
      gGate.hold.waitTurn(keyOf(e));
    else
      others.push_back(e);
  }
  for (GdkEvent* e : others) {
    gdk_event_put(e);
    gdk_event_free(e);
  }
  goOn();
}

// True when a window manager hands the keyboard from window to window.
// Without one the keyboard follows the pointer: a window given it would keep
// it from the windows shown later.
bool managerGivesKeyboard(GdkWindow* w) {
  return w && GDK_IS_X11_WINDOW(w) &&
         gdk_x11_screen_supports_net_wm_hint(gdk_window_get_screen(w),
                                             gdk_atom_intern_static_string("_NET_ACTIVE_WINDOW"));
}

// True when the X server's keyboard focus is on `top` or a window inside it
// (the toolkit gives it to a small window of its own inside the top-level).
bool hasServerFocus(GdkWindow* top) {
  Display* x = GDK_WINDOW_XDISPLAY(top);
  ::Window focus = None;
  int revert = 0;
  XGetInputFocus(x, &focus, &revert);
  for (int depth = 0; depth < 8 && focus != None && focus != PointerRoot; ++depth) {
    if (focus == GDK_WINDOW_XID(top)) return true;
    ::Window root = None, parent = None, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(x, focus, &root, &parent, &children, &count)) return false;
    if (children) XFree(children);
    if (parent == root) return false;
    focus = parent;
  }
  return false;
}

// --- keys typed as a modal window goes ---
//
// Under a window manager the X server sends each key to the window that has
// the focus when it is typed. As a modal window goes, that would for a moment
// be no window of ours (the screen, the manager's frame) until the manager
// gives the focus on, and on a busy machine the manager is late by several
// keys. So the window behind takes the focus from the server itself before
// the going one leaves the screen: the manager, which learns of the focus
// change before the window going, has nothing to give on, and the keys typed
// meanwhile reach the program. They wait until the going window is off the
// screen and a window of ours has the keyboard again, a second at most.

// The modal window `closing` is about to go: where it has the keyboard, the
// window behind it gets it now.
void keyboardOnBefore(GtkWidget* closing) {
  GtkWidget* behind = windowBehind(closing);
  GdkWindow* from = gtk_widget_get_window(closing);
  GdkWindow* to = behind ? gtk_widget_get_window(behind) : nullptr;
  if (!from || !GDK_IS_X11_WINDOW(from) || !managerGivesKeyboard(to) || !gtk_widget_get_mapped(behind) || !shown(to))
    return;
  GdkDisplay* display = gtk_widget_get_display(closing);
  gdk_x11_display_error_trap_push(display);
  if (hasServerFocus(from))
    XSetInputFocus(GDK_DISPLAY_XDISPLAY(display), GDK_WINDOW_XID(to), RevertToParent, CurrentTime);
  gdk_x11_display_error_trap_pop_ignored(display);
  gGate.hold.going(kept(closing), now());
}

// A box answered: one the toolkit shows over a file dialog of ours (whether
// to replace a file) gives the keyboard back to the dialog before it goes.
gboolean boxAnswered(GSignalInvocationHint*, guint, const GValue* params, gpointer) {
  GObject* box = G_OBJECT(g_value_get_object(&params[0]));
  GtkWindow* over = GTK_IS_WINDOW(box) ? gtk_window_get_transient_for(GTK_WINDOW(box)) : nullptr;
  if (over && g_object_get_data(G_OBJECT(over), kFileDialog)) keyboardOnBefore(GTK_WIDGET(box));
  if (GTK_IS_WIDGET(box))
    gGate.hold.boxAnswered(idOf(GTK_WIDGET(box)), g_value_get_int(&params[1]) == GTK_RESPONSE_ACCEPT);
  goOn();
  return TRUE;
}

// A modal window shows: the keys typed for it wait until it is on the screen
// (the X server maps it once the window manager has taken it on), as they
// would reach the window behind.
gboolean windowMapped(GSignalInvocationHint*, guint, const GValue* params, gpointer) {
  GObject* shown = G_OBJECT(g_value_get_object(&params[0]));
  if (GTK_IS_WINDOW(shown) && isModal(GTK_WINDOW(shown))) gGate.hold.opening(kept(GTK_WIDGET(shown)), now());
  return TRUE;
}

// The modal window `closed` has just gone (a box answered, a file dialog
// done): the keyboard goes to the window behind it, asked of the window
// manager with the time of the event that closed it, and the keys on their
// way to it act there.
void handOver(GtkWidget* closed) {
  GtkWidget* behind = windowBehind(closed);
  GdkWindow* to = behind ? gtk_widget_get_window(behind) : nullptr;
  if (managerGivesKeyboard(to) && gtk_widget_get_mapped(behind)) {
    gdk_window_focus(to, gtk_get_current_event_time());
    gGate.hold.going(kept(closed), now());
  }
  keysOnTheirWayWait(gtk_widget_get_display(closed));
}

}  // namespace

bool passEventsThroughKeyGate() {
  static const bool watched = [] {
    install();
    g_signal_add_emission_hook(g_signal_lookup("state-flags-changed", GTK_TYPE_WIDGET), 0, stateChanged, nullptr,
                               nullptr);
    g_signal_add_emission_hook(g_signal_lookup("map", GTK_TYPE_WIDGET), 0, windowMapped, nullptr, nullptr);
    // Before the box's own handlers, which take it away. The signal exists
    // once the class is made, maybe not yet.
    g_type_class_ref(GTK_TYPE_DIALOG);
    g_signal_add_emission_hook(g_signal_lookup("response", GTK_TYPE_DIALOG), 0, boxAnswered, nullptr, nullptr);
    GSource* watch = g_source_new(&gWatch, sizeof(GSource));
    g_source_set_priority(watch, G_PRIORITY_HIGH);
    g_source_attach(watch, nullptr);
    g_source_unref(watch);
    return true;
  }();
  return watched;
}

bool returnTakesTypedName(wxWindow* dialog) {
  GtkWidget* widget = dialog ? dialog->GetHandle() : nullptr;
  if (!widget || !GTK_IS_FILE_CHOOSER(widget) || !GTK_IS_DIALOG(widget)) return false;
  g_object_set_data(G_OBJECT(widget), kFileDialog, widget);
  // A folder opened in the dialog brings no event of its own.
  g_signal_connect(widget, "current-folder-changed", G_CALLBACK(outcomeMayShow), nullptr);
  return passEventsThroughKeyGate();
}

bool keysHeld() { return gGate.hold.held(now()); }

void keyboardToWindowBehind(wxWindow* dialog) {
  if (GtkWidget* widget = dialog ? dialog->GetHandle() : nullptr) handOver(widget);
}

void keyboardBehindBeforeClosing(wxWindow* dialog) {
  if (GtkWidget* widget = dialog ? dialog->GetHandle() : nullptr) keyboardOnBefore(widget);
}

#else  // another port: nothing to hold

bool passEventsThroughKeyGate() { return false; }
bool returnTakesTypedName(wxWindow*) { return false; }
bool keysHeld() { return false; }
void keyboardToWindowBehind(wxWindow*) {}
void keyboardBehindBeforeClosing(wxWindow*) {}

#endif

}  // namespace platform::ui::wx::gtk
