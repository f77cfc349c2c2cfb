// Screenshots of forms, read from the X server.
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

bool saveScreenshot(Form& form, const std::string& pngPath) {
  wxWindow* w = wxForm(form).window();
  w->Update();
  settle();
  // Read from the X server on a connection of our own: the toolkit's screen
  // reading may hand back an earlier picture of the screen.
  Display* dpy = XOpenDisplay(nullptr);
  if (!dpy) return false;
  wxRect r = w->GetScreenRect();
  int sw = DisplayWidth(dpy, DefaultScreen(dpy)), sh = DisplayHeight(dpy, DefaultScreen(dpy));
  r.Intersect(wxRect(0, 0, sw, sh));
  bool ok = false;
  if (!r.IsEmpty()) {
    XImage* img = XGetImage(dpy, DefaultRootWindow(dpy), r.x, r.y, r.width, r.height, AllPlanes, ZPixmap);
    if (img) {
      wxImage out(r.width, r.height);
      int rs = shiftOf(img->red_mask), gs = shiftOf(img->green_mask), bs = shiftOf(img->blue_mask);
      for (int y = 0; y < r.height; ++y)
        for (int x = 0; x < r.width; ++x) {
          unsigned long px = XGetPixel(img, x, y);
          out.SetRGB(x, y, static_cast<unsigned char>((px & img->red_mask) >> rs),
                     static_cast<unsigned char>((px & img->green_mask) >> gs),
                     static_cast<unsigned char>((px & img->blue_mask) >> bs));
        }
      XDestroyImage(img);
      ok = out.SaveFile(wxs(pngPath), wxBITMAP_TYPE_PNG);
    }
  }
  XCloseDisplay(dpy);
  return ok;
}

}  // namespace platform::ui::wx
