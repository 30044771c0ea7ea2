// A window manager that follows the desktop conventions of freedesktop.org
// names a window of its own on the root window (_NET_SUPPORTING_WM_CHECK),
// and that window names itself in turn; a name left behind by a manager that
// has gone points nowhere.  Xlib is whichever SDL loaded: it is looked up in
// the running process, never linked or loaded here.
#include "platform/sdl_x11.h"

#include <SDL.h>
#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <dlfcn.h>
#endif

namespace invitro::x11_desktop {

#if defined(SDL_VIDEO_DRIVER_X11)
namespace {

struct Xlib {
  decltype(&XInternAtom) internAtom = nullptr;
  decltype(&XGetWindowProperty) getWindowProperty = nullptr;
  decltype(&XFree) free = nullptr;
  decltype(&XDefaultRootWindow) defaultRootWindow = nullptr;
  decltype(&XSetErrorHandler) setErrorHandler = nullptr;
  decltype(&XSync) sync = nullptr;

  bool Found() const {
    return internAtom != nullptr && getWindowProperty != nullptr && free != nullptr &&
           defaultRootWindow != nullptr && setErrorHandler != nullptr && sync != nullptr;
  }
};

template <typename Function>
void Find(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(library, name));
}

// Set while a window that may have gone is asked about.
bool xErrorSeen = false;
int NoteXError(Display*, XErrorEvent*) {
  xErrorSeen = true;
  return 0;
}

// The window named by the property, or 0 when there is none (or an error).
::Window NamedWindow(const Xlib& x, Display* display, ::Window window, Atom property) {
  Atom type = None;
  int format = 0;
  unsigned long items = 0;
  unsigned long left = 0;
  unsigned char* data = nullptr;
  ::Window named = 0;
  if (x.getWindowProperty(display, window, property, 0, 1, False, XA_WINDOW, &type, &format,
                          &items, &left, &data) == Success &&
      type == XA_WINDOW && format == 32 && items == 1 && data != nullptr) {
    named = *reinterpret_cast<const ::Window*>(data);  // format 32 arrives as longs
  }
  if (data != nullptr) x.free(data);
  return named;
}

}  // namespace

bool WindowManagerRuns(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE ||
      info.subsystem != SDL_SYSWM_X11 || info.info.x11.display == nullptr) {
    return true;
  }
  void* library = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  if (library == nullptr) {
    return true;  // cannot ask: leave it to SDL's own way
  }
  Xlib x;
  Find(library, "XInternAtom", x.internAtom);
  Find(library, "XGetWindowProperty", x.getWindowProperty);
  Find(library, "XFree", x.free);
  Find(library, "XDefaultRootWindow", x.defaultRootWindow);
  Find(library, "XSetErrorHandler", x.setErrorHandler);
  Find(library, "XSync", x.sync);
  bool runs = true;
  if (x.Found()) {
    Display* display = info.info.x11.display;
    const Atom check = x.internAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    const ::Window named =
        check == None ? 0 : NamedWindow(x, display, x.defaultRootWindow(display), check);
    if (named == 0) {
      runs = false;
    } else {
      // The named window may be gone: its error is noted, not fatal.
      x.sync(display, False);
      xErrorSeen = false;
      const auto previous = x.setErrorHandler(&NoteXError);
      const ::Window self = NamedWindow(x, display, named, check);
      x.sync(display, False);
      x.setErrorHandler(previous);
      runs = !xErrorSeen && self == named;
    }
  }
  dlclose(library);
  return runs;
}

#else

bool WindowManagerRuns(SDL_Window*) { return true; }

#endif

}  // namespace invitro::x11_desktop
