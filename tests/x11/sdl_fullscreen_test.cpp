// F11 on a real X server with no window manager (a bare X server, as when X
// alone drives a beamer): the window covers the display and shows the
// screen at the largest whole factor, and comes back as it was.  The same
// with a window manager is the end-to-end test's (tests/e2e).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "open_screen.h"

namespace invitro::testing {
namespace {

// Every pixel different from its neighbours, so that a block of the wrong
// size, a shift or a smoothed edge shows.
std::vector<Colour> Pattern() {
  std::vector<Colour> pixels(640 * 480);
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      pixels[y * 640 + x] = RgbColour(x & 255, (y * 3) & 255, ((x + 7 * y) & 255) | 1);
    }
  }
  return pixels;
}

struct Geometry {
  int x, y, width, height;
  bool operator==(const Geometry&) const = default;
};

Geometry WindowGeometry(SdlBackend& backend) {
  const std::string info = RunCommand("xwininfo -id " + std::to_string(X11WindowId(backend.Window())));
  return {XwininfoField(info, "Absolute upper-left X:"), XwininfoField(info, "Absolute upper-left Y:"),
          XwininfoField(info, "Width:"), XwininfoField(info, "Height:")};
}

// Waits until the window has the geometry, handling its messages meanwhile
// as the intro does every frame.
bool WindowBecomes(OpenSdlScreen& s, Geometry wanted) {
  const bool reached = WaitFor([&] {
    while (s.backend.NextWindowEvent(s.black) != NoWindowEvent) {
    }
    return WindowGeometry(s.backend) == wanted;
  });
  s.DrainEvents();
  return reached;
}

// How many pixels of the display differ from the picture shown at `factor`
// with its top-left corner at (left, top) and black everywhere else; waits
// until none do.
std::size_t DisplayDiffers(const std::vector<Colour>& picture, int displayWidth, int displayHeight,
                           int left, int top, int factor) {
  std::size_t differing = 0;
  WaitFor([&] {
    const std::vector<std::uint32_t> shown = CaptureScreen(0, 0, displayWidth, displayHeight);
    if (shown.size() != static_cast<std::size_t>(displayWidth) * displayHeight) {
      differing = shown.size() + 1;
      return false;
    }
    differing = 0;
    for (int y = 0; y < displayHeight; ++y) {
      for (int x = 0; x < displayWidth; ++x) {
        const int px = x - left;
        const int py = y - top;
        const bool inside = px >= 0 && py >= 0 && px < 640 * factor && py < 480 * factor;
        const Colour expected = inside ? picture[py / factor * 640 + px / factor] : 0;
        differing += (shown[y * displayWidth + x] & 0xFFFFFF) != expected ? 1 : 0;
      }
    }
    return differing == 0;
  }, std::chrono::milliseconds(10000));
  return differing;
}

// F11 as the window system reports it, pressed or repeated while held.
void PushF11(SdlBackend& backend, bool repeat) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.windowID = SDL_GetWindowID(backend.Window());
  event.key.state = SDL_PRESSED;
  event.key.repeat = repeat ? 1 : 0;
  event.key.keysym.scancode = SDL_SCANCODE_F11;
  event.key.keysym.sym = SDLK_F11;
  ASSERT_EQ(SDL_PushEvent(&event), 1);
}

TEST(SdlFullscreen, F11CoversTheDisplayInWholePixelBlocksAndComesBackAsTheWindow) {
  OpenSdlScreen s(1920, 1080);
  ASSERT_TRUE(s.ok);
  s.DrainEvents();
  const std::vector<Colour> picture = Pattern();
  s.backend.Present(picture);
  ASSERT_EQ(DisplayDiffers(picture, 1920, 1080, 640, 300, 1), 0u);

  // A real key press: the keyboard snapshot reports F11 like any key while
  // the window follows it once.
  RunCommand("xdotool keydown F11");
  KeySnapshot keys{};
  EXPECT_TRUE(WaitFor([&] { return s.backend.ReadKeys(keys) && keys[key::F11]; }));
  RunCommand("xdotool keyup F11");
  EXPECT_TRUE(WindowBecomes(s, {0, 0, 1920, 1080})) << "the window covers the display";
  EXPECT_TRUE(s.backend.Fullscreen());
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE) << "the pointer is hidden";
  s.backend.Present(picture);
  EXPECT_EQ(DisplayDiffers(picture, 1920, 1080, 320, 60, 2), 0u);

  // A held key's repeats ask nothing more.
  PushF11(s.backend, true);
  s.DrainEvents();
  EXPECT_TRUE(s.backend.Fullscreen());

  // A renderer rebuilt after a lost display shows the same whole factor.
  SDL_Event reset{};
  reset.type = SDL_RENDER_DEVICE_RESET;
  ASSERT_EQ(SDL_PushEvent(&reset), 1);
  s.DrainEvents();
  s.backend.Present(picture);
  EXPECT_EQ(s.backend.RendererRebuilds(), 1);
  EXPECT_EQ(DisplayDiffers(picture, 1920, 1080, 320, 60, 2), 0u);

  // F11 again: the window of the start, centred, 1:1, the pointer back.
  PushF11(s.backend, false);
  EXPECT_TRUE(WindowBecomes(s, {640, 300, 640, 480}));
  EXPECT_FALSE(s.backend.Fullscreen());
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
  s.backend.Present(picture);
  EXPECT_EQ(DisplayDiffers(picture, 1920, 1080, 640, 300, 1), 0u);
}

TEST(SdlFullscreen, OnADisplaySmallerThanTheScreenThePictureIsShrunkToFit) {
  OpenSdlScreen s(600, 400);
  ASSERT_TRUE(s.ok);
  s.DrainEvents();
  const Colour band = RgbColour(0, 51, 100);
  const std::vector<Colour> picture(640 * 480, band);
  PushF11(s.backend, false);
  ASSERT_TRUE(WindowBecomes(s, {0, 0, 600, 400}));
  s.backend.Present(picture);
  // 4:3 in 600 x 400: 533 x 400 at (33, 0).  Edge columns may be blended by
  // the renderer; every other pixel is the picture's or black.
  std::size_t wrong = 0;
  WaitFor([&] {
    const std::vector<std::uint32_t> shown = CaptureScreen(0, 0, 600, 400);
    if (shown.size() != 600u * 400u) return false;
    wrong = 0;
    for (int y = 0; y < 400; ++y) {
      for (int x = 0; x < 600; ++x) {
        if (x == 33 || x == 32 || x == 33 + 533 || x == 33 + 532) continue;
        const Colour expected = x > 33 && x < 33 + 532 ? band : 0;
        wrong += (shown[y * 600 + x] & 0xFFFFFF) != expected ? 1 : 0;
      }
    }
    return wrong == 0;
  });
  EXPECT_EQ(wrong, 0u);
}

}  // namespace
}  // namespace invitro::testing
