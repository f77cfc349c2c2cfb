#include "platform/ui/wx/HeldKeys.h"

#ifdef __WXGTK__
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <wx/app.h>
#endif

#include <algorithm>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

namespace platform::ui::wx::gtk {

#ifdef __WXGTK__

namespace {

// Keys typed further apart than this still follow each other this soon.
constexpr guint32 kMostBetweenKeys = 150;

constexpr const char* kFileDialog = "kv-file-dialog";
// A row of the name box's completions that the keys did not move to is only
// where the pointer happened to rest over the list: Return would write that
// row into the box and do nothing more.
constexpr const char* kChosenWithKeys = "kv-completion-chosen";
// A dialog's window whose busy pointer is watched.
constexpr const char* kPointerWatched = "kv-pointer-watched";

struct Pressed {
  guint16 keycode;
  GdkWindow* window;  // referenced
};

enum class Stage { Name, Box, BoxAnswered, Done };

// A file dialog answering the Return on its name.
struct Answer {
  GtkWidget* dialog;     // referenced
  Stage stage;
  std::string folder;    // the folder it showed at the Return
  GtkWidget* box;        // the last box it showed, referenced; nullptr before
  unsigned awaitedKey;   // the key the stage began with, while it is being dispatched; 0 once it was
};

struct Gate {
  bool installed = false;
  std::deque<GdkEvent*> waiting;         // keys, in the order typed
  guint turn = 0;                        // the timer of the next waiting key
  std::vector<Answer> answering;         // file dialogs answering their Return
  std::vector<Pressed> pressed;          // where each key down went: its release follows it
  GtkWidget* handedTo = nullptr;         // asked of the window manager to get the keyboard (referenced)
  unsigned keysDispatched = 0;           // numbers the key presses handed to the toolkit
  guint restLook = 0;                    // the idle call that looks whether the dialogs are done with their keys
  GtkWidget* closing = nullptr;          // the modal window whose keys are caught as it goes (referenced)
  guint catchLook = 0;                   // the timer that looks whether the keyboard is ours again
  gint64 catchEnd = 0;                   // when the catch ends whatever happened (monotonic, microseconds)
};
Gate gGate;

bool isKey(const GdkEvent* e) { return e->type == GDK_KEY_PRESS || e->type == GDK_KEY_RELEASE; }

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

// Where a key typed into `w` acts now: `w`, or the window behind it while it
// is gone; nullptr when no window is left.
GdkWindow* windowStillShown(GdkWindow* w) {
  GtkWidget* widget = windowOf(w);
  for (int hops = 0; hops < 8 && !shown(w); ++hops) {
    widget = windowBehind(widget);
    w = widget ? gtk_widget_get_window(widget) : nullptr;
    if (!w) return nullptr;
  }
  return shown(w) ? w : nullptr;
}

// A key for a window of ours under a modal one acts on the modal one, the
// one shown last when there are several: the toolkit hands a key on to a
// modal window only inside its group of windows, which a file dialog need
// not share.
GdkWindow* modalOver(GdkWindow* w) {
  GtkWidget* widget = windowOf(w);
  if (!widget || gtk_window_get_modal(GTK_WINDOW(widget)) ||
      gtk_window_get_window_type(GTK_WINDOW(widget)) != GTK_WINDOW_TOPLEVEL)
    return w;
  GtkWidget* modal = nullptr;
  GList* tops = gtk_window_list_toplevels();
  for (GList* at = tops; at; at = at->next) {
    GtkWindow* top = GTK_WINDOW(at->data);
    if (gtk_window_get_modal(top) && gtk_window_get_window_type(top) == GTK_WINDOW_TOPLEVEL &&
        gtk_widget_get_mapped(GTK_WIDGET(top)) && shown(gtk_widget_get_window(GTK_WIDGET(top))))
      modal = GTK_WIDGET(top);
  }
  g_list_free(tops);
  return modal ? gtk_widget_get_window(modal) : w;
}

void retarget(GdkEvent* e, GdkWindow* to) {
  if (e->key.window == to) return;
  if (e->key.window) g_object_unref(e->key.window);
  e->key.window = GDK_WINDOW(g_object_ref(to));
}

// --- the file dialog answering Return ---

std::string folderShown(GtkWidget* dialog) {
  gchar* uri = gtk_file_chooser_get_current_folder_uri(GTK_FILE_CHOOSER(dialog));
  std::string folder = uri ? uri : "";
  g_free(uri);
  return folder;
}

// A window shown over `dialog` (a question, an error) other than `answered`,
// not the popup of its completions; nullptr when none.
GtkWidget* boxOver(GtkWidget* dialog, GtkWidget* answered) {
  GtkWidget* found = nullptr;
  GList* tops = gtk_window_list_toplevels();
  for (GList* at = tops; at && !found; at = at->next) {
    GtkWindow* w = GTK_WINDOW(at->data);
    if (gtk_window_get_transient_for(w) == GTK_WINDOW(dialog) && GTK_WIDGET(w) != answered &&
        gtk_window_get_window_type(w) == GTK_WINDOW_TOPLEVEL && gtk_widget_get_mapped(GTK_WIDGET(w)))
      found = GTK_WIDGET(w);
  }
  g_list_free(tops);
  return found;
}

void boxAnswered(GtkDialog* box, gint response, gpointer dialog);

// Where a dialog's answer to its Return stands, as the toolkit shows it now:
// the dialog still answers (keys wait), shows a box (`shownBox`, new; keys go
// to it), or the box was given a key and is still at it (keys wait); the
// dialog gone, the folder it opened or the box's answer other than accepting
// the name end it. The toolkit telling that it is done with the key (the
// dialog or box at rest) ends it too, as the rest look finds it.
Stage stageNow(const Answer& a, GtkWidget*& shownBox) {
  shownBox = nullptr;
  if (a.stage == Stage::Done || !gtk_widget_get_mapped(a.dialog)) return Stage::Done;
  if (a.stage == Stage::Name) {
    if (folderShown(a.dialog) != a.folder) return Stage::Done;
    if ((shownBox = boxOver(a.dialog, a.box))) return Stage::Box;
  }
  // A box gone with no key of ours answering it leaves the dialog as it is.
  if (a.stage == Stage::Box && !gtk_widget_get_mapped(a.box)) return Stage::Done;
  return a.stage;
}

bool waits(Stage stage) { return stage == Stage::Name || stage == Stage::BoxAnswered; }

// True while a file dialog answers its Return; forgets those whose outcome shows.
bool answering() {
  bool waiting = false;
  auto& all = gGate.answering;
  for (auto at = all.begin(); at != all.end();) {
    GtkWidget* box = nullptr;
    at->stage = stageNow(*at, box);
    if (box) {
      if (at->box) g_object_unref(at->box);
      at->box = GTK_WIDGET(g_object_ref(box));
      if (GTK_IS_DIALOG(box)) g_signal_connect(box, "response", G_CALLBACK(boxAnswered), at->dialog);
    }
    if (at->stage != Stage::Done) {
      waiting = waiting || waits(at->stage);
      ++at;
      continue;
    }
    g_object_unref(at->dialog);
    if (at->box) g_object_unref(at->box);
    at = all.erase(at);
  }
  return waiting;
}

// True until a window of ours shown has the keyboard again after a modal
// window went and the window manager was asked to give it on.
bool keyboardAway() {
  if (!gGate.handedTo || !gtk_widget_get_mapped(gGate.handedTo)) return false;
  bool back = false;
  GList* tops = gtk_window_list_toplevels();
  for (GList* at = tops; at && !back; at = at->next)
    back = gtk_widget_get_mapped(GTK_WIDGET(at->data)) && gtk_window_is_active(GTK_WINDOW(at->data));
  g_list_free(tops);
  return !back;
}

// The keys wait while the keyboard is away, so that they act after the window
// behind is back in use, as it was before; forgets the window once it is.
bool handingOver() {
  if (keyboardAway()) return true;
  if (gGate.handedTo) g_object_unref(gGate.handedTo);
  gGate.handedTo = nullptr;
  return false;
}

// True while a modal window of ours that the toolkit shows is not yet on the
// screen (the X server maps it when the window manager has taken it on): the
// keys typed for it would reach the window behind.
bool modalOpening() {
  bool opening = false;
  GList* tops = gtk_window_list_toplevels();
  for (GList* at = tops; at && !opening; at = at->next) {
    GtkWindow* top = GTK_WINDOW(at->data);
    GdkWindow* window = gtk_widget_get_window(GTK_WIDGET(top));
    opening = gtk_window_get_modal(top) && gtk_window_get_window_type(top) == GTK_WINDOW_TOPLEVEL &&
              gtk_widget_get_mapped(GTK_WIDGET(top)) && window &&
              (gdk_window_get_state(window) & GDK_WINDOW_STATE_WITHDRAWN);
  }
  g_list_free(tops);
  return opening;
}

// Keys wait while a dialog answers its Return, a modal window opens or the
// keyboard changes hands.
bool holding() {
  const bool answers = answering();
  return handingOver() || modalOpening() || answers;
}

void goOn();

// The box over a file dialog answered: Replace (its accept) has the dialog
// answer the name again, until it is gone; any other answer leaves it shown.
void boxAnswered(GtkDialog* box, gint response, gpointer dialog) {
  for (Answer& a : gGate.answering) {
    if (a.dialog != dialog || a.box != GTK_WIDGET(box) || a.stage == Stage::Done) continue;
    a.stage = response == GTK_RESPONSE_ACCEPT ? Stage::Name : Stage::Done;
    a.folder = folderShown(a.dialog);
  }
  goOn();
}

// Every key that goes to a dialog's box, whatever it does there: the keys
// after it wait until the box is done with it (answered, or at rest).
void watchTheBox(const GdkEvent* e) {
  if (e->key.is_modifier) return;
  for (Answer& a : gGate.answering)
    if (a.stage == Stage::Box) {
      a.stage = Stage::BoxAnswered;
      a.awaitedKey = gGate.keysDispatched;
    }
}

// --- the toolkit at rest with a key ---

bool showsBusy(GtkWidget* top) {
  GdkWindow* shown = gtk_widget_get_window(top);
  return shown && gdk_window_get_cursor(shown);
}

// True when the window `top` is done with the keys it was given, as far as
// it shows: none of its buttons is being pressed (a button the keyboard
// presses clicks only a moment later) and its pointer does not show it busy
// (a file dialog looking up a name or a folder in the background).
bool atRest(GtkWidget* top) {
  GtkWindow* w = GTK_WINDOW(top);
  for (GtkWidget* button : {gtk_window_get_focus(w), gtk_window_get_default_widget(w)})
    if (button && GTK_IS_BUTTON(button) && (gtk_widget_get_state_flags(button) & GTK_STATE_FLAG_ACTIVE)) return false;
  return !showsBusy(top);
}

// A dialog that has handled the key its stage began with, and is at rest
// with nothing else to run first, has shown all that key does: its keys go
// on, to the dialog where it stays with nothing changed, to its box where the
// box stays.
gboolean lookAtRest(gpointer) {
  gGate.restLook = 0;
  answering();
  for (Answer& a : gGate.answering) {
    if (a.awaitedKey) continue;
    if (a.stage == Stage::Name && atRest(a.dialog))
      a.stage = Stage::Done;
    else if (a.stage == Stage::BoxAnswered)
      a.stage = !gtk_widget_get_mapped(a.box) ? Stage::Done : atRest(a.box) ? Stage::Box : a.stage;
  }
  goOn();
  return G_SOURCE_REMOVE;
}

// Looks once the main loop has nothing else to run: what the key set going
// (a redraw, a window shown, a button's click) comes first.
void lookWhenIdle() {
  if (gGate.restLook) return;
  for (const Answer& a : gGate.answering)
    if (!a.awaitedKey && waits(a.stage)) {
      gGate.restLook = g_idle_add_full(G_PRIORITY_LOW, lookAtRest, nullptr, nullptr);
      return;
    }
}

// A button pressed or let go, a busy pointer set or taken away: the dialog may
// be at rest now.
gboolean stateChanged(GSignalInvocationHint*, guint, const GValue*, gpointer) {
  lookWhenIdle();
  return TRUE;
}
void pointerChanged(GObject*, GParamSpec*, gpointer) { lookWhenIdle(); }

// An Escape typed while a file dialog shows it is busy answering its Return
// reaches the dialog at once: the person gives up on what may never end.
bool givesUp(const GdkEvent* e) {
  if (e->type != GDK_KEY_PRESS || e->key.keyval != GDK_KEY_Escape ||
      (e->key.state & gtk_accelerator_get_default_mod_mask()))
    return false;
  for (const Answer& a : gGate.answering)
    if (a.stage == Stage::Name && gtk_widget_get_mapped(a.dialog) && showsBusy(a.dialog)) return true;
  return false;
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
  for (GList* at = tops; at; at = at->next) {
    GtkWindow* w = GTK_WINDOW(at->data);
    if (gtk_window_get_window_type(w) == GTK_WINDOW_POPUP && gtk_window_get_transient_for(w) == GTK_WINDOW(dialog) &&
        gtk_widget_get_mapped(GTK_WIDGET(w)))
      unselectRows(GTK_WIDGET(w), nullptr);
  }
  g_list_free(tops);
}

bool movesInList(guint key) {
  return key == GDK_KEY_Up || key == GDK_KEY_Down || key == GDK_KEY_KP_Up || key == GDK_KEY_KP_Down ||
         key == GDK_KEY_Page_Up || key == GDK_KEY_Page_Down;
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
    if (!e->key.is_modifier) g_object_set_data(G_OBJECT(name), kChosenWithKeys, movesInList(key) ? name : nullptr);
    return;
  }
  if ((e->key.state & gtk_accelerator_get_default_mod_mask()) || !*gtk_entry_get_text(GTK_ENTRY(name))) return;
  // Return then takes the row the keys chose, and the dialog stays.
  if (g_object_get_data(G_OBJECT(name), kChosenWithKeys)) return;
  unselectCompletions(dialog);
  GtkWidget* accept = gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
  if (accept && !gtk_widget_get_sensitive(accept)) gtk_widget_set_sensitive(accept, TRUE);
  GdkWindow* shown = gtk_widget_get_window(dialog);
  if (shown && !g_object_get_data(G_OBJECT(shown), kPointerWatched)) {
    g_object_set_data(G_OBJECT(shown), kPointerWatched, shown);
    g_signal_connect(shown, "notify::cursor", G_CALLBACK(pointerChanged), nullptr);
  }
  for (Answer& a : gGate.answering)
    if (a.dialog == dialog) {
      a.awaitedKey = gGate.keysDispatched;
      return;
    }
  gGate.answering.push_back(
      {GTK_WIDGET(g_object_ref(dialog)), Stage::Name, folderShown(dialog), nullptr, gGate.keysDispatched});
}

// --- the gate ---

// A key's release goes where its press went, and is dropped once that window
// is gone; a press goes to its window, or the window behind while it is gone.
bool toWhereItActs(GdkEvent* e) {
  auto& pressed = gGate.pressed;
  auto at = std::find_if(pressed.begin(), pressed.end(),
                         [e](const Pressed& p) { return p.keycode == e->key.hardware_keycode; });
  GdkWindow* to = nullptr;
  if (e->type == GDK_KEY_RELEASE && at != pressed.end()) {
    to = shown(at->window) ? at->window : nullptr;
  } else {
    to = windowStillShown(e->key.window);
    if (to) to = modalOver(to);
  }
  if (to) retarget(e, to);
  if (at != pressed.end()) {
    g_object_unref(at->window);
    pressed.erase(at);
  }
  if (to && e->type == GDK_KEY_PRESS) pressed.push_back({e->key.hardware_keycode, GDK_WINDOW(g_object_ref(to))});
  return to != nullptr;
}

void deliver(GdkEvent* e) {
  const bool press = e->type == GDK_KEY_PRESS;
  if (isKey(e) && !toWhereItActs(e)) return;
  const unsigned key = press ? ++gGate.keysDispatched : 0;
  if (press) {
    watchTheBox(e);
    watchTheName(e);
  }
  gtk_main_do_event(e);
  if (!press) return;
  for (Answer& a : gGate.answering)
    if (a.awaitedKey == key) a.awaitedKey = 0;
  lookWhenIdle();
}

gboolean nextKey(gpointer) {
  gGate.turn = 0;
  if (gGate.waiting.empty() || holding()) return G_SOURCE_REMOVE;
  GdkEvent* e = gGate.waiting.front();
  gGate.waiting.pop_front();
  // The next key is timed before this one acts: a window it opens runs its
  // own loop and gets the keys typed for it.
  if (!gGate.waiting.empty()) {
    const guint32 typed = e->key.time, next = gGate.waiting.front()->key.time;
    gGate.turn = g_timeout_add(next > typed ? std::min(next - typed, kMostBetweenKeys) : 0, nextKey, nullptr);
  }
  deliver(e);
  gdk_event_free(e);
  return G_SOURCE_REMOVE;
}

// The waiting keys go on once no dialog answers its Return any more.
void goOn() {
  if (!gGate.waiting.empty() && !gGate.turn && !holding()) gGate.turn = g_timeout_add(0, nextKey, nullptr);
}

void gate(GdkEvent* e, gpointer) {
  if (isKey(e) && (!gGate.waiting.empty() || holding()) && !givesUp(e))
    gGate.waiting.push_back(gdk_event_copy(e));
  else
    deliver(e);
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
// before now: the keys wait at the gate, in the order typed, and the other
// events go back to the toolkit in theirs. Keys the server sent to a window
// that has just closed would otherwise be dropped with the window.
void keysOnTheirWayWait(GdkDisplay* display) {
  gdk_display_sync(display);
  std::vector<GdkEvent*> others;
  while (GdkEvent* e = gdk_display_get_event(display)) {
    if (isKey(e))
      gGate.waiting.push_back(e);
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
  return GDK_IS_X11_WINDOW(w) &&
         gdk_x11_screen_supports_net_wm_hint(gdk_window_get_screen(w),
                                             gdk_atom_intern_static_string("_NET_ACTIVE_WINDOW"));
}

// True when the X server's keyboard focus is on `top` or a window inside it
// (the toolkit gives it to a small window of its own inside the top-level).
bool hasServerFocus(GdkWindow* top) {
  Display* x = GDK_WINDOW_XDISPLAY(top);
  Window focus = None;
  int revert = 0;
  XGetInputFocus(x, &focus, &revert);
  for (int depth = 0; depth < 8 && focus != None && focus != PointerRoot; ++depth) {
    if (focus == GDK_WINDOW_XID(top)) return true;
    Window root = None, parent = None, *children = nullptr;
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
// the focus when it is typed. As a modal window goes, that is for a moment no
// window of ours (the screen, the manager's frame), until the manager gives
// the focus on; on a busy machine the manager can be late by several keys,
// and may even give the focus to the going window after it has handled its
// last key. Those keys would reach no program. While the keyboard changes
// hands, the window behind holds the keyboard: the server sends every key to
// the program, and the gate sends each where it acts. The hold ends once the
// going window is off the screen and the focus is on a window of ours again,
// or, should that never come (the person went to another program), after a
// second.

constexpr gint64 kLongestCatch = 1000 * 1000;

// True when the X server's focus is on a window of ours shown, other than
// the going one.
bool focusBackWithUs(GtkWidget* going) {
  bool ours = false;
  GList* tops = gtk_window_list_toplevels();
  for (GList* at = tops; at && !ours; at = at->next) {
    GtkWidget* top = GTK_WIDGET(at->data);
    GdkWindow* w = gtk_widget_get_window(top);
    ours = top != going && w && GDK_IS_X11_WINDOW(w) && shown(w) && hasServerFocus(w);
  }
  g_list_free(tops);
  return ours;
}

void endCatch() {
  if (!gGate.closing) return;
  GdkDisplay* display = gtk_widget_get_display(gGate.closing);
  // A grab the toolkit made meanwhile (a list opened) replaced ours: it is the
  // toolkit's to end.
  if (!gdk_display_device_is_grabbed(display, gdk_seat_get_keyboard(gdk_display_get_default_seat(display)))) {
    XUngrabKeyboard(GDK_DISPLAY_XDISPLAY(display), CurrentTime);
    XFlush(GDK_DISPLAY_XDISPLAY(display));
  }
  g_object_unref(gGate.closing);
  gGate.closing = nullptr;
  if (gGate.catchLook) g_source_remove(gGate.catchLook);
  gGate.catchLook = 0;
}

// Ends the catch once the going window is off the screen and the keyboard is
// ours again.
void lookAtTheCatch() {
  GtkWidget* going = gGate.closing;
  if (!going) return;
  GdkWindow* w = gtk_widget_get_window(going);
  const bool gone = !w || !gdk_window_is_viewable(w);
  if (g_get_monotonic_time() > gGate.catchEnd || (gone && focusBackWithUs(going)))
    endCatch();
}

gboolean catchTick(gpointer) {
  lookAtTheCatch();
  if (gGate.closing) return G_SOURCE_CONTINUE;
  gGate.catchLook = 0;
  return G_SOURCE_REMOVE;
}

// The modal window `closing` is about to go: where it has the keyboard, the
// window behind it gets it now, from the X server itself, and the window
// behind holds the keyboard until it is ours again.
void keyboardOnBefore(GtkWidget* closing) {
  GtkWidget* behind = windowBehind(closing);
  GdkWindow* from = gtk_widget_get_window(closing);
  GdkWindow* to = behind ? gtk_widget_get_window(behind) : nullptr;
  if (!from || !to || !GDK_IS_X11_WINDOW(from) || !managerGivesKeyboard(to) || !gtk_widget_get_mapped(behind) ||
      !shown(to))
    return;
  GdkDisplay* display = gtk_widget_get_display(closing);
  Display* x = GDK_DISPLAY_XDISPLAY(display);
  endCatch();
  gdk_x11_display_error_trap_push(display);
  if (hasServerFocus(from)) XSetInputFocus(x, GDK_WINDOW_XID(to), RevertToParent, CurrentTime);
  const bool caught =
      XGrabKeyboard(x, GDK_WINDOW_XID(to), True, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess;
  gdk_x11_display_error_trap_pop_ignored(display);
  if (!caught) return;
  gGate.closing = GTK_WIDGET(g_object_ref(closing));
  gGate.catchEnd = g_get_monotonic_time() + kLongestCatch;
  gGate.catchLook = g_timeout_add(20, catchTick, nullptr);
}

// A box the toolkit shows over a file dialog of ours (whether to replace a
// file) answered: the keyboard goes back to the dialog before the box goes.
gboolean boxOverFileDialogAnswered(GSignalInvocationHint*, guint, const GValue* params, gpointer) {
  GObject* box = G_OBJECT(g_value_get_object(&params[0]));
  GtkWindow* over = GTK_IS_WINDOW(box) ? gtk_window_get_transient_for(GTK_WINDOW(box)) : nullptr;
  if (over && g_object_get_data(G_OBJECT(over), kFileDialog)) keyboardOnBefore(GTK_WIDGET(box));
  return TRUE;
}

// The modal window `closed` has just gone (a box answered, a file dialog
// done): the keyboard goes to the window behind it at once, asked of the
// window manager with the time of the event that closed it, and the keys on
// their way to it act there.
void handOver(GtkWidget* closed) {
  GtkWidget* behind = windowBehind(closed);
  GdkWindow* to = behind ? gtk_widget_get_window(behind) : nullptr;
  if (to && managerGivesKeyboard(to) && gtk_widget_get_mapped(behind)) {
    gdk_window_focus(to, gtk_get_current_event_time());
    if (gGate.handedTo) g_object_unref(gGate.handedTo);
    gGate.handedTo = GTK_WIDGET(g_object_ref(behind));
  }
  keysOnTheirWayWait(gtk_widget_get_display(closed));
}

void fileDialogGone(GtkWidget* dialog, gpointer) { handOver(dialog); }

}  // namespace

bool passEventsThroughKeyGate() {
  static const bool watched = [] {
    install();
    g_signal_add_emission_hook(g_signal_lookup("state-flags-changed", GTK_TYPE_WIDGET), 0, stateChanged, nullptr,
                               nullptr);
    // Before the box's own handlers, which take it away. The signal exists
    // once the class is made, maybe not yet.
    g_type_class_ref(GTK_TYPE_DIALOG);
    g_signal_add_emission_hook(g_signal_lookup("response", GTK_TYPE_DIALOG), 0, boxOverFileDialogAnswered, nullptr,
                               nullptr);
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
  g_signal_connect(widget, "unmap", G_CALLBACK(fileDialogGone), nullptr);
  return passEventsThroughKeyGate();
}

bool keysHeld() {
  if (!gGate.waiting.empty() || keyboardAway() || modalOpening()) return true;
  return std::any_of(gGate.answering.begin(), gGate.answering.end(), [](const Answer& a) {
    GtkWidget* box = nullptr;
    return waits(stageNow(a, box));
  });
}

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
