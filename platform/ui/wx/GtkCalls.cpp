#include "platform/ui/wx/GtkCalls.h"

#include <dlfcn.h>
#include <wx/listbox.h>

#include <string>

namespace platform::ui::wx::gtk {

namespace {

// Declared here by hand: only GTK's run-time library is installed, not its headers.
struct Allocation {
  int x, y, width, height;
};
using SizeQuery = void (*)(void* widget, int* minimum, int* natural);
using SetFlag = void (*)(void* notebook, int flag);
using GetFlag = int (*)(void* widget);
using NthPage = void* (*)(void* notebook, int page);
using TabLabel = void* (*)(void* notebook, void* child);
using GetAllocation = void (*)(void* widget, Allocation* allocation);
using GetChild = void* (*)(void* bin);
using KeyHandler = int (*)(void* widget, void* event, void* data);
using FreeData = void (*)(void* data, void* closure);
using Connect = unsigned long (*)(void* instance, const char* signal, KeyHandler handler, void* data,
                                  FreeData destroy, int flags);
using EventField = int (*)(const void* event, unsigned* value);
using EventType = int (*)(const void* event);
using SetActive = void (*)(void* combo, int index);
using GetText = const char* (*)(void* entry);
using SetText = void (*)(void* entry, const char* text);
using BlockMatched = unsigned (*)(void* instance, int mask, unsigned signal, unsigned detail, void* closure,
                                  void* func, void* data);
constexpr int kMatchData = 1 << 4;  // G_SIGNAL_MATCH_DATA

template <class Fn>
Fn find(const char* name) {
  // A program that loads its window face as a module holds GTK out of the
  // global scope: ask the library that is loaded already by its name.
  static void* gtk = dlopen("libgtk-3.so.0", RTLD_LAZY | RTLD_NOLOAD);
  return reinterpret_cast<Fn>(dlsym(gtk ? gtk : RTLD_DEFAULT, name));
}

#ifdef __WXGTK__
void* widgetOf(wxWindow* w) { return w ? static_cast<void*>(w->GetHandle()) : nullptr; }
#else
void* widgetOf(wxWindow*) { return nullptr; }
#endif

}  // namespace

bool minimumSize(wxWindow* w, wxSize& size) {
  static auto width = find<SizeQuery>("gtk_widget_get_preferred_width");
  static auto height = find<SizeQuery>("gtk_widget_get_preferred_height");
  void* widget = widgetOf(w);
  if (!width || !height || !widget) return false;
  int natural = 0;
  width(widget, &size.x, &natural);
  height(widget, &size.y, &natural);
  return true;
}

bool tabsWidth(wxNotebook* book, int& result) {
  static auto width = find<SizeQuery>("gtk_widget_get_preferred_width");
  static auto scrollable = find<SetFlag>("gtk_notebook_set_scrollable");
  void* widget = widgetOf(book);
  if (!width || !scrollable || !widget) return false;
  // Without scroll arrows the notebook asks for the room of all its tabs.
  int natural = 0;
  scrollable(widget, 0);
  width(widget, &result, &natural);
  scrollable(widget, 1);
  return true;
}

bool tabShown(wxNotebook* book, size_t page, wxRect& where) {
  static auto nth = find<NthPage>("gtk_notebook_get_nth_page");
  static auto label = find<TabLabel>("gtk_notebook_get_tab_label");
  static auto childVisible = find<GetFlag>("gtk_widget_get_child_visible");
  static auto mapped = find<GetFlag>("gtk_widget_get_mapped");
  static auto allocation = find<GetAllocation>("gtk_widget_get_allocation");
  void* widget = widgetOf(book);
  if (!nth || !label || !childVisible || !mapped || !allocation || !widget) return false;
  void* tab = label(widget, nth(widget, static_cast<int>(page)));
  if (!tab || !childVisible(tab) || !mapped(tab)) return false;
  Allocation a{}, own{};
  allocation(tab, &a);
  allocation(widget, &own);
  // A notebook without a window of its own allocates its children in its parent's pixels.
  where = wxRect(a.x - own.x, a.y - own.y, a.width, a.height);
  return true;
}

bool keepFocusOnArrow(wxWindow* combo) {
  static auto focusOnClick = find<SetFlag>("gtk_widget_set_focus_on_click");
  void* widget = widgetOf(combo);
  if (!focusOnClick || !widget) return false;
  focusOnClick(widget, 0);
  return true;
}

// A combo box's text field, nullptr when the toolkit cannot tell.
void* textFieldOf(wxWindow* combo) {
  static auto child = find<GetChild>("gtk_bin_get_child");
  void* widget = widgetOf(combo);
  return widget && child ? child(widget) : nullptr;
}

// Sets an entry's text without the handlers that `owner` connected to it.
bool setTextUnheard(void* entry, void* owner, const std::string& text) {
  static auto setText = find<SetText>("gtk_entry_set_text");
  static auto block = find<BlockMatched>("g_signal_handlers_block_matched");
  static auto unblock = find<BlockMatched>("g_signal_handlers_unblock_matched");
  if (!setText || !block || !unblock) return false;
  block(entry, kMatchData, 0, 0, nullptr, nullptr, owner);
  setText(entry, text.c_str());
  unblock(entry, kMatchData, 0, 0, nullptr, nullptr, owner);
  return true;
}

bool openListOn(wxWindow* combo, int index) {
  static auto setActive = find<SetActive>("gtk_combo_box_set_active");
  static auto getText = find<GetText>("gtk_entry_get_text");
  void* widget = widgetOf(combo);
  void* entry = textFieldOf(combo);
  if (!setActive || !getText || !entry) return false;
  const std::string text = getText(entry);
  setActive(widget, index);
  // The box forgets its entry when its text field's text changes: its own
  // handler of that change (the one that carries the box) stays unheard.
  return setTextUnheard(entry, widget, text);
}

bool listCursorTo(wxWindow* list, int index) {
#ifdef __WXGTK__
  using NewPath = void* (*)(int first, ...);
  using FreePath = void (*)(void* path);
  using SetCursor = void (*)(void* view, void* path, void* column, int edit);
  static auto newPath = find<NewPath>("gtk_tree_path_new_from_indices");
  static auto freePath = find<FreePath>("gtk_tree_path_free");
  static auto setCursor = find<SetCursor>("gtk_tree_view_set_cursor");
  auto* box = dynamic_cast<wxListBox*>(list);
  if (!newPath || !freePath || !setCursor || !box || !box->m_treeview || index < 0) return false;
  void* path = newPath(index, -1);
  setCursor(box->m_treeview, path, nullptr, 0);
  freePath(path);
  return true;
#else
  (void)list;
  (void)index;
  return false;
#endif
}

bool comboArrowWidth(wxWindow* combo, int& result) {
  using SizeRequest = void (*)(void* widget, int* width, int* height);
  static auto width = find<SizeQuery>("gtk_widget_get_preferred_width");
  static auto getRequest = find<SizeRequest>("gtk_widget_get_size_request");
  static auto setRequest = find<void (*)(void*, int, int)>("gtk_widget_set_size_request");
  void* entry = textFieldOf(combo);
  if (!width || !getRequest || !setRequest || !entry) return false;
  // The sizes the toolkit itself asks for, not the one wxWidgets gave the box.
  int requestWidth = -1, requestHeight = -1;
  getRequest(widgetOf(combo), &requestWidth, &requestHeight);
  setRequest(widgetOf(combo), -1, -1);
  int whole = 0, text = 0, natural = 0;
  width(widgetOf(combo), &whole, &natural);
  width(entry, &text, &natural);
  setRequest(widgetOf(combo), requestWidth, requestHeight);
  result = whole - text;
  return result > 0;
}

bool narrowList(wxWindow* combo) {
  struct List {
    void* data;
    List* next;
    List* prev;
  };
  using GetCells = List* (*)(void* layout);
  using FreeList = void (*)(List* list);
  using SetProperties = void (*)(void* object, const char* name, ...);
  static auto cells = find<GetCells>("gtk_cell_layout_get_cells");
  static auto freeList = find<FreeList>("g_list_free");
  static auto set = find<SetProperties>("g_object_set");
  static auto fixedWidth = find<SetFlag>("gtk_combo_box_set_popup_fixed_width");
  constexpr int kEllipsizeEnd = 3;  // PANGO_ELLIPSIZE_END
  void* widget = widgetOf(combo);
  if (!cells || !freeList || !set || !fixedWidth || !widget) return false;
  // A cut-short entry asks for little width; the open list gives each its whole width.
  List* all = cells(widget);
  for (List* cell = all; cell; cell = cell->next) set(cell->data, "ellipsize", kEllipsizeEnd, nullptr);
  freeList(all);
  fixedWidth(widget, 0);
  return true;
}

bool textFieldWidth(wxWindow* combo, int& result) {
  static auto allocation = find<GetAllocation>("gtk_widget_get_allocation");
  void* entry = textFieldOf(combo);
  if (!allocation || !entry) return false;
  Allocation a{};
  allocation(entry, &a);
  result = a.width;
  return true;
}

namespace {

using KeyFirst = std::function<bool(int key)>;

// GDK's key symbols and modifier bits, from its stable interface.
constexpr unsigned kReturn = 0xff0d, kKeypadEnter = 0xff8d, kIsoEnter = 0xfe34, kSpace = 0x20;
constexpr int kKeyPress = 8;
constexpr unsigned kShiftMask = 1u << 0, kControlMask = 1u << 2, kAltMask = 1u << 3;

int wxKeyOf(unsigned keyval) {
  if (keyval == kReturn || keyval == kIsoEnter) return WXK_RETURN;
  if (keyval == kKeypadEnter) return WXK_NUMPAD_ENTER;
  if (keyval == kSpace) return WXK_SPACE;
  return 0;
}

// The event readers a key hook needs, found once.
struct EventCalls {
  EventField keyval = find<EventField>("gdk_event_get_keyval");
  EventField state = find<EventField>("gdk_event_get_state");
  EventType type = find<EventType>("gdk_event_get_event_type");
  bool ok() const { return keyval && state && type; }
};

const EventCalls& eventCalls() {
  static const EventCalls calls;
  return calls;
}

int onKeyPress(void*, void* event, void* data) {
  const EventCalls& e = eventCalls();
  unsigned key = 0, modifiers = 0;
  if (e.type(event) != kKeyPress || !e.keyval(event, &key) || !e.state(event, &modifiers)) return 0;
  if (modifiers & (kShiftMask | kControlMask | kAltMask)) return 0;
  const int wxKey = wxKeyOf(key);
  return wxKey && (*static_cast<KeyFirst*>(data))(wxKey) ? 1 : 0;
}

void freeKeyFirst(void* data, void*) { delete static_cast<KeyFirst*>(data); }

}  // namespace

bool keyPressFirst(wxWindow* top, std::function<bool(int key)> first) {
  static auto connect = find<Connect>("g_signal_connect_data");
  void* widget = widgetOf(top);
  if (!connect || !eventCalls().ok() || !widget) return false;
  // Its "event" signal comes before "key-press-event", whose first handler is wxWidgets'.
  return connect(widget, "event", onKeyPress, new KeyFirst(std::move(first)), freeKeyFirst, 0) != 0;
}

bool allocateNow(wxWindow* top) {
  using CheckResize = void (*)(void* container);
  static auto check = find<CheckResize>("gtk_container_check_resize");
  if (!check || !widgetOf(top)) return false;
  check(widgetOf(top));
  return true;
}

}  // namespace platform::ui::wx::gtk
