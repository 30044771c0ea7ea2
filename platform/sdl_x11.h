// The SDL backend's X11-only part.  On other systems (and other SDL video
// drivers) it answers as a desktop with a window manager would.
#pragma once

struct SDL_Window;

namespace invitro::x11_desktop {

// Whether a window manager runs on the default screen of the window's X
// display (the root window SDL's windows are made on), one that answers a
// request for fullscreen.  A bare X server (a beamer driven by X alone, a
// plain Xvfb) has none: there a window covers the display only when it is
// moved and sized to it.  True on every other system.
bool WindowManagerRuns(SDL_Window* window);

}  // namespace invitro::x11_desktop
