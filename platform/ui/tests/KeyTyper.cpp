// keytyper PACE_MS KEY...: types the keys through the X server from a process
// of its own, PACE_MS apart, as a person's hand does: whatever the program
// under test is busy with, the next key comes on time. A key is a keysym name
// ("Return", "a", "R", "slash"), with "ctrl+", "alt+" or "shift+" before it;
// a keysym found only on a key's shifted level gets Shift on its own.
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <X11/extensions/XTest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Chord {
  std::vector<KeyCode> modifiers;
  KeyCode key = 0;
};

bool parse(Display* display, std::string text, Chord& chord) {
  static const struct {
    const char* prefix;
    KeySym modifier;
  } kModifiers[] = {{"ctrl+", XK_Control_L}, {"alt+", XK_Alt_L}, {"shift+", XK_Shift_L}};
  for (bool found = true; found;) {
    found = false;
    for (const auto& m : kModifiers) {
      const std::string prefix = m.prefix;
      if (text.size() > prefix.size() && text.compare(0, prefix.size(), prefix) == 0) {
        chord.modifiers.push_back(XKeysymToKeycode(display, m.modifier));
        text.erase(0, prefix.size());
        found = true;
      }
    }
  }
  const KeySym sym = XStringToKeysym(text.c_str());
  if (sym == NoSymbol) return false;
  chord.key = XKeysymToKeycode(display, sym);
  if (!chord.key) return false;
  int perCode = 0;
  KeySym* syms = XGetKeyboardMapping(display, chord.key, 1, &perCode);
  const bool shifted = syms && perCode > 1 && syms[0] != sym && syms[1] == sym;
  if (syms) XFree(syms);
  if (shifted) chord.modifiers.push_back(XKeysymToKeycode(display, XK_Shift_L));
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: keytyper PACE_MS KEY...\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  int event = 0, error = 0, major = 0, minor = 0;
  if (!display || !XTestQueryExtension(display, &event, &error, &major, &minor)) {
    std::fprintf(stderr, "keytyper: no X server with the XTest extension\n");
    return 1;
  }
  const useconds_t pace = static_cast<useconds_t>(std::atoi(argv[1])) * 1000;
  std::vector<Chord> chords;
  for (int i = 2; i < argc; ++i) {
    Chord chord;
    if (!parse(display, argv[i], chord)) {
      std::fprintf(stderr, "keytyper: no key for \"%s\"\n", argv[i]);
      return 2;
    }
    chords.push_back(chord);
  }
  for (const Chord& chord : chords) {
    for (KeyCode m : chord.modifiers) XTestFakeKeyEvent(display, m, True, CurrentTime);
    XTestFakeKeyEvent(display, chord.key, True, CurrentTime);
    XTestFakeKeyEvent(display, chord.key, False, CurrentTime);
    for (auto m = chord.modifiers.rbegin(); m != chord.modifiers.rend(); ++m)
      XTestFakeKeyEvent(display, *m, False, CurrentTime);
    XSync(display, False);
    usleep(pace);
  }
  XCloseDisplay(display);
  return 0;
}
