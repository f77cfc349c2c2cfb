// Screenshots of forms, read from the X server.
#include <wx/app.h>

#include "platform/ui/wx/GtkCalls.h"
#include "platform/ui/wx/WxForm.h"

// After our headers: the X11 headers define macros (None, Status...) that
// would clash with names declared there.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace platform::ui::wx {

namespace {

int shiftOf(unsigned long mask) {
  int n = 0;
  while (mask && !(mask & 1)) {
    mask >>= 1;
    ++n;
  }
  return n;
}

}  // namespace

wxImage screenPixels(const Rect& area) {
  // Read from the X server on a connection of our own: the toolkit's screen
  // reading may hand back an earlier picture of the screen.
  Display* dpy = XOpenDisplay(nullptr);
  if (!dpy) return wxImage();
  wxRect r(area.x, area.y, area.w, area.h);
  int sw = DisplayWidth(dpy, DefaultScreen(dpy)), sh = DisplayHeight(dpy, DefaultScreen(dpy));
  r.Intersect(wxRect(0, 0, sw, sh));
  wxImage out;
  if (!r.IsEmpty()) {
    XImage* img = XGetImage(dpy, DefaultRootWindow(dpy), r.x, r.y, r.width, r.height, AllPlanes, ZPixmap);
    if (img) {
      out.Create(r.width, r.height);
      int rs = shiftOf(img->red_mask), gs = shiftOf(img->green_mask), bs = shiftOf(img->blue_mask);
      for (int y = 0; y < r.height; ++y)
        for (int x = 0; x < r.width; ++x) {
          unsigned long px = XGetPixel(img, x, y);
          out.SetRGB(x, y, static_cast<unsigned char>((px & img->red_mask) >> rs),
                     static_cast<unsigned char>((px & img->green_mask) >> gs),
                     static_cast<unsigned char>((px & img->blue_mask) >> bs));
        }
      XDestroyImage(img);
    }
  }
  XCloseDisplay(dpy);
  return out;
}

bool saveScreenshot(Form& form, const std::string& pngPath) {
  wxWindow* w = wxForm(form).window();
  // A layout still queued goes first; then the window as the screen shows it.
  if (wxTheApp) wxTheApp->Yield(true);
  gtk::drawnOnScreen(wxGetTopLevelParent(w), 5000);
  wxRect r = w->GetScreenRect();
  wxImage shot = screenPixels({r.x, r.y, r.width, r.height});
  return shot.IsOk() && shot.SaveFile(wxs(pngPath), wxBITMAP_TYPE_PNG);
}

}  // namespace platform::ui::wx
