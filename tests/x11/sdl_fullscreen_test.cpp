// F11 on a real X server with no window manager (a bare X server, as when X
// alone drives a beamer): the window covers the display and shows the
// screen at the largest whole factor where that fills the display, else
// sharp-filled to its height; F9 switches between the two; F11 again brings
// the window back as it was.  The same with a window manager is the
// end-to-end test's (tests/e2e).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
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

// A key as the window system reports it, pressed or repeated while held.
void PushKey(SdlBackend& backend, SDL_Scancode key, bool repeat) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.windowID = SDL_GetWindowID(backend.Window());
  event.key.state = SDL_PRESSED;
  event.key.repeat = repeat ? 1 : 0;
  event.key.keysym.scancode = key;
  event.key.keysym.sym = SDL_GetKeyFromScancode(key);
  ASSERT_EQ(SDL_PushEvent(&event), 1);
}

void PushF11(SdlBackend& backend, bool repeat) { PushKey(backend, SDL_SCANCODE_F11, repeat); }

// Every pixel unlike its neighbours in every channel, so that a mix and a
// neighbour mixed in where it should not be both show.
std::vector<Colour> NoisePattern() {
  std::vector<Colour> pixels(640 * 480);
  std::uint32_t state = 12345;
  for (Colour& pixel : pixels) {
    state = state * 1664525u + 1013904223u;
    pixel = state >> 8;
  }
  return pixels;
}

struct Rect {
  int x, y, width, height;
};

struct FillSeen {
  std::size_t broken = 0;  // pixels that break the rule, or black outside that is not
  std::size_t mixes = 0;   // pixels that show none of the picture pixels they cover
  std::size_t inside = 0;
};

// The display against the picture sharp-filled into `placed`: every pixel
// inside within 3 per channel of the range of the picture pixels its own
// square covers, every pixel outside black.  Waits until none breaks that.
FillSeen SharpFillSeen(const std::vector<Colour>& picture, int displayWidth, int displayHeight,
                       Rect placed) {
  FillSeen seen;
  auto channel = [](std::uint32_t colour, int c) { return static_cast<int>(colour >> (8 * c) & 255); };
  WaitFor([&] {
    const std::vector<std::uint32_t> shown = CaptureScreen(0, 0, displayWidth, displayHeight);
    seen = FillSeen{};
    if (shown.size() != static_cast<std::size_t>(displayWidth) * displayHeight) {
      seen.broken = 1;
      return false;
    }
    for (int y = 0; y < displayHeight; ++y) {
      for (int x = 0; x < displayWidth; ++x) {
        const std::uint32_t pixel = shown[y * displayWidth + x] & 0xFFFFFF;
        const int sx = x - placed.x, sy = y - placed.y;
        if (sx < 0 || sy < 0 || sx >= placed.width || sy >= placed.height) {
          seen.broken += pixel != 0 ? 1 : 0;
          continue;
        }
        ++seen.inside;
        // The picture pixels under this pixel's square.
        const int left = sx * 640 / placed.width, right = ((sx + 1) * 640 - 1) / placed.width;
        const int top = sy * 480 / placed.height, bottom = ((sy + 1) * 480 - 1) / placed.height;
        bool outside = false, matchesOne = false;
        for (int c = 0; c < 3; ++c) {
          int low = 255, high = 0;
          for (int py = top; py <= bottom; ++py) {
            for (int px = left; px <= right; ++px) {
              low = std::min(low, channel(picture[py * 640 + px], c));
              high = std::max(high, channel(picture[py * 640 + px], c));
            }
          }
          outside = outside || channel(pixel, c) < low - 3 || channel(pixel, c) > high + 3;
        }
        for (int py = top; py <= bottom; ++py) {
          for (int px = left; px <= right; ++px) {
            bool near = true;
            for (int c = 0; c < 3; ++c) {
              near = near && std::abs(channel(pixel, c) - channel(picture[py * 640 + px], c)) <= 3;
            }
            matchesOne = matchesOne || near;
          }
        }
        seen.broken += outside ? 1 : 0;
        seen.mixes += matchesOne ? 0 : 1;
      }
    }
    return seen.broken == 0;
  }, std::chrono::milliseconds(10000));
  return seen;
}

// Handles window messages until the backend's placement is in `mode`.
bool PlacedIn(OpenSdlScreen& s, PictureMode mode) {
  return WaitFor([&] {
    while (s.backend.NextWindowEvent(s.black) != NoWindowEvent) {
    }
    s.backend.Present(s.black);  // a placement is made as a frame is shown
    return s.backend.Placement().mode == mode;
  });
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

TEST(SdlFullscreen, WhereWholePixelsLeaveMuchBlackF11FillsTheHeightSharpAndF9SwitchesBack) {
  OpenSdlScreen s(1366, 768);
  ASSERT_TRUE(s.ok);
  s.DrainEvents();
  const std::vector<Colour> picture = NoisePattern();
  const Rect filled{171, 0, 1024, 768};
  PushF11(s.backend, false);
  ASSERT_TRUE(WindowBecomes(s, {0, 0, 1366, 768}));
  s.backend.Present(picture);
  FillSeen seen = SharpFillSeen(picture, 1366, 768, filled);
  EXPECT_EQ(seen.broken, 0u) << "pixels that mix in what they do not cover, or not black outside";
  EXPECT_GT(seen.mixes * 10, seen.inside) << "a fill of 1.6x mixes where picture pixels meet";

  // Lost targets and a lost device: the intermediate is made again.
  for (const Uint32 type : {SDL_RENDER_TARGETS_RESET, SDL_RENDER_DEVICE_RESET}) {
    SDL_Event reset{};
    reset.type = type;
    ASSERT_EQ(SDL_PushEvent(&reset), 1);
    s.DrainEvents();
    s.backend.Present(picture);
    seen = SharpFillSeen(picture, 1366, 768, filled);
    EXPECT_EQ(seen.broken, 0u) << "after event " << type;
    EXPECT_GT(seen.mixes * 10, seen.inside) << "after event " << type;
  }
  EXPECT_EQ(s.backend.RendererRebuilds(), 1);

  // A real F9: the keyboard snapshot reports it like any key; the picture
  // goes to whole pixels, 1x at the centre.
  RunCommand("xdotool keydown F9");
  KeySnapshot keys{};
  EXPECT_TRUE(WaitFor([&] { return s.backend.ReadKeys(keys) && keys[key::F9]; }));
  RunCommand("xdotool keyup F9");
  ASSERT_TRUE(PlacedIn(s, PictureMode::WholePixels));
  s.backend.Present(picture);
  EXPECT_EQ(DisplayDiffers(picture, 1366, 768, 363, 144, 1), 0u);

  // Back to the window, where F9 changes nothing, and to fullscreen again:
  // the choice holds.
  PushF11(s.backend, false);
  ASSERT_TRUE(WindowBecomes(s, {363, 144, 640, 480}));
  PushKey(s.backend, SDL_SCANCODE_F9, false);
  PushF11(s.backend, false);
  ASSERT_TRUE(WindowBecomes(s, {0, 0, 1366, 768}));
  s.backend.Present(picture);
  EXPECT_EQ(DisplayDiffers(picture, 1366, 768, 363, 144, 1), 0u);

  // And F9 once more: the fill.
  PushKey(s.backend, SDL_SCANCODE_F9, false);
  ASSERT_TRUE(PlacedIn(s, PictureMode::Fill));
  s.backend.Present(picture);
  EXPECT_EQ(SharpFillSeen(picture, 1366, 768, filled).broken, 0u);
}

}  // namespace
}  // namespace invitro::testing
