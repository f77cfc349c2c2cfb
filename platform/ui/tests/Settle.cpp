#include "platform/ui/tests/Settle.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/utils.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "platform/ui/tests/StepGuard.h"
#include "platform/ui/tests/ToolkitState.h"

namespace platform::ui::wx {

namespace {

using Clock = std::chrono::steady_clock;

// Our top-level windows that the program has shown (popups included).
std::vector<GtkWidget*> shownWindows() {
  std::vector<GtkWidget*> shown;
  GList* all = gtk_window_list_toplevels();
  for (GList* at = all; at; at = at->next)
    if (gtk_widget_get_visible(GTK_WIDGET(at->data))) shown.push_back(GTK_WIDGET(at->data));
  g_list_free(all);
  return shown;
}

std::string nameOf(GtkWidget* window) {
  const char* title = gtk_window_get_title(GTK_WINDOW(window));
  if (title && *title) return "the window \"" + std::string(title) + "\"";
  return std::string("an untitled ") + G_OBJECT_TYPE_NAME(window);
}

// The X server shows the window: the window manager, when one runs, has mapped it.
bool mapped(GtkWidget* window) {
  GdkWindow* w = gtk_widget_get_window(window);
  if (!w) return false;
  const GdkWindowState state = gdk_window_get_state(w);
  return !(state & GDK_WINDOW_STATE_WITHDRAWN) || (state & GDK_WINDOW_STATE_ICONIFIED);
}

GdkFrameClock* frameClock(GtkWidget* window) {
  GdkWindow* w = gtk_widget_get_window(window);
  return w && gdk_window_is_viewable(w) ? gdk_window_get_frame_clock(w) : nullptr;
}

// What keeps the program from rest at this look, "" when nothing does. The
// look runs the idle handlers once more and dispatches nothing else.
std::string unrest() {
  if (!windowtest::inputHandled()) return "the X server still had events for the program";
  if (wxTheApp->HasPendingEvents()) return "wxWidgets still had events queued";
  // Not the bare main context: wxWidgets' own idle source would count there.
  if (wxTheApp->EventsPending()) return "the toolkit's main loop still had work ready";
  if (wxTheApp->ProcessIdle()) return "idle handlers asked for more idle time";
  for (GtkWidget* w : shownWindows())
    if (!mapped(w)) return nameOf(w) + " was shown but not mapped on the screen";
  return "";
}

// Asks each shown window for a frame and runs the toolkit until each has drawn
// it (what it had to draw is drawn) or `end` passes. Returns the window that
// drew none, "" when all did.
std::string drawFrames(Clock::time_point end) {
  struct Frame {
    GtkWidget* window;
    GdkFrameClock* clock;
    gint64 before;
  };
  std::vector<Frame> frames;
  for (GtkWidget* w : shownWindows())
    if (GdkFrameClock* clock = frameClock(w)) {
      // Both may go away meanwhile: the window closed by what the frame sets off.
      g_object_ref(w);
      g_object_ref(clock);
      frames.push_back({w, clock, gdk_frame_clock_get_frame_counter(clock)});
      gdk_frame_clock_request_phase(clock, GDK_FRAME_CLOCK_PHASE_PAINT);
    }
  auto waiting = [&]() -> const Frame* {
    for (const Frame& f : frames)
      if (gdk_frame_clock_get_frame_counter(f.clock) <= f.before && frameClock(f.window) == f.clock) return &f;
    return nullptr;
  };
  const Frame* late = waiting();
  // The toolkit's own Yield, not a bare step of the main loop: it also sends the
  // idle events in which wxWidgets takes a control's new size.
  while (late && Clock::now() < end) {
    wxMilliSleep(1);
    wxTheApp->Yield(true);
    late = waiting();
  }
  std::string what = late ? nameOf(late->window) + " drew no frame asked of it" : "";
  for (const Frame& f : frames) {
    g_object_unref(f.clock);
    g_object_unref(f.window);
  }
  return what;
}

}  // namespace

void settle() {
  if (!wxTheApp) return;
  if (wxEventLoopBase* loop = wxEventLoopBase::GetActive(); loop && loop->IsYielding()) return;
  const Clock::time_point start = Clock::now();
  // A modal window answered inside the Yield below runs its own loop there for
  // as long as its steps take; the patience counts from the last of them.
  auto deadline = [start] { return std::max(start, windowtest::lastStepTime()) + std::chrono::seconds(kSettleSeconds); };
  std::string what;
  // At rest twice in a row, a drawn frame between: what the first look's events
  // and drawing set off is done too.
  for (int quiet = 0; quiet < 2;) {
    if (Clock::now() > deadline()) {
      ADD_FAILURE() << "the windows did not come to rest within " << kSettleSeconds
                    << " s after the step: " << windowtest::lastStep() << "; " << what;
      return;
    }
    wxTheApp->Yield(true);
    what = unrest();
    if (what.empty()) what = drawFrames(deadline());
    if (what.empty()) {
      ++quiet;
      continue;
    }
    quiet = 0;
    wxMilliSleep(1);  // the server or the window manager is still at work
  }
}

}  // namespace platform::ui::wx
