// The real window on a real X server: where it sits, what it looks like, and
// that presented pixels, repaints and a lost renderer reach the screen.
#include <gtest/gtest.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

#include "open_screen.h"

namespace invitro::testing {
namespace {

// True when each line of xprop's output names a property with an empty value.
bool EveryNameEmpty(const std::string& xprop) {
  std::istringstream lines(xprop);
  std::string line;
  int seen = 0;
  while (std::getline(lines, line)) {
    const std::size_t equals = line.find(" = ");
    if (equals == std::string::npos) {
      return false;  // "not found" or an error
    }
    std::string value = line.substr(equals + 3);
    value.erase(value.find_last_not_of(" \t") + 1);
    if (!value.empty() && value != "\"\"") {
      return false;
    }
    ++seen;
  }
  return seen == 2;
}

struct Placement {
  int displayWidth, displayHeight;
  int left, top;
};

TEST(SdlWindow, BorderlessUntitledAndCentredOnThePrimaryDisplay) {
  const Placement cases[] = {
      {1024, 768, 192, 144},  // the usual case
      {1281, 1025, 320, 272}, // odd margins: whole pixels, rounded down
      {800, 400, 80, 0},      // too short: pinned to the top
      {600, 400, 0, 0},       // smaller than the window: top-left corner
      {640, 480, 0, 0},
  };
  for (const Placement& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.displayWidth << "x" << c.displayHeight);
    XServer server(c.displayWidth, c.displayHeight);
    ASSERT_TRUE(server.started());
    // SDL writes the decoration hints only on a server where a window
    // manager has made their atom known; play that part.
    RunCommand("xprop -root -f _MOTIF_WM_HINTS 32c -set _MOTIF_WM_HINTS 0");
    SdlBackend backend;
    ASSERT_TRUE(backend.InitVideo());
    ASSERT_TRUE(backend.OpenWindow(640, 480));
    ASSERT_TRUE(backend.OpenScreen(640, 480));
    const std::vector<Colour> black(640 * 480, 0);
    backend.Present(black);
    while (backend.NextWindowEvent(black) != NoWindowEvent) {
    }
    const unsigned long id = X11WindowId(backend.Window());
    ASSERT_NE(id, 0u);
    const std::string info = RunCommand("xwininfo -id " + std::to_string(id));
    EXPECT_EQ(XwininfoField(info, "Absolute upper-left X:"), c.left) << info;
    EXPECT_EQ(XwininfoField(info, "Absolute upper-left Y:"), c.top) << info;
    EXPECT_EQ(XwininfoField(info, "Width:"), 640);
    EXPECT_EQ(XwininfoField(info, "Height:"), 480);
    EXPECT_EQ(XwininfoField(info, "Border width:"), 0);
    EXPECT_NE(info.find("IsViewable"), std::string::npos) << info;
    // No title: every name property is there and empty.
    const std::string names = RunCommand("xprop -id " + std::to_string(id) + " WM_NAME _NET_WM_NAME");
    EXPECT_TRUE(EveryNameEmpty(names)) << names;
    // The window manager is asked for no decorations at all (flags: the
    // decorations are given; decorations: none).
    const std::string hints = RunCommand("xprop -id " + std::to_string(id) + " _MOTIF_WM_HINTS");
    EXPECT_NE(hints.find("= 0x2, 0x0, 0x0"), std::string::npos) << hints;
  }
}

// SDL replaces the window's X window when it makes the renderer, which can
// take seconds on a loaded machine: until the screen is open no window of
// ours is mapped (no viewer watches an empty window that then vanishes, and
// no one finds a window that is about to be replaced); then exactly one is,
// the one that stays, centred.
TEST(SdlWindow, NoWindowShowsBeforeItsScreenThenTheOneThatStays) {
  XServer server(1024, 768);
  ASSERT_TRUE(server.started());
  const std::string visible = "xdotool search --onlyvisible --pid " + std::to_string(getpid());
  SdlBackend backend;
  ASSERT_TRUE(backend.InitVideo());
  ASSERT_TRUE(backend.OpenWindow(640, 480));
  EXPECT_EQ(RunCommand(visible), "");
  ASSERT_TRUE(backend.OpenScreen(640, 480));
  const std::string id = std::to_string(X11WindowId(backend.Window()));
  EXPECT_EQ(RunCommand(visible), id + "\n");
  const std::string info = RunCommand("xwininfo -id " + id);
  EXPECT_NE(info.find("IsViewable"), std::string::npos) << info;
  EXPECT_EQ(XwininfoField(info, "Absolute upper-left X:"), 192) << info;
  EXPECT_EQ(XwininfoField(info, "Absolute upper-left Y:"), 144) << info;
}

// A picture whose every pixel tells where it is and which channel is which.
std::vector<Colour> Pattern(int seed) {
  std::vector<Colour> pixels(640 * 480);
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      pixels[y * 640 + x] =
          RgbColour(x & 255, (y + seed) & 255, (3 * x + y + 40 * seed) & 255);
    }
  }
  return pixels;
}

// Waits until the window's area on the X screen shows `expected`; returns
// how many pixels still differ.
std::size_t ScreenDiffers(const std::vector<Colour>& expected, int left = 192, int top = 144) {
  std::size_t differing = expected.size();
  WaitFor([&] {
    const std::vector<std::uint32_t> shown = CaptureScreen(left, top, 640, 480);
    if (shown.size() != expected.size()) {
      return false;
    }
    differing = 0;
    for (std::size_t i = 0; i < shown.size(); ++i) {
      differing += shown[i] != expected[i] ? 1 : 0;
    }
    return differing == 0;
  });
  return differing;
}

TEST(SdlScreen, PresentedPixelsReachTheXScreenOneToOne) {
  OpenSdlScreen s;
  ASSERT_TRUE(s.ok);
  s.DrainEvents();
  const std::vector<Colour> first = Pattern(0);
  s.backend.Present(first);
  EXPECT_EQ(ScreenDiffers(first), 0u);
  // The area around the window stays the X server's own: the window is
  // exactly 640 x 480, not stretched over more.
  const std::vector<std::uint32_t> band = CaptureScreen(192, 144 + 480, 640, 1);
  ASSERT_EQ(band.size(), 640u);
  const std::vector<Colour> second = Pattern(7);
  s.backend.Present(second);
  EXPECT_EQ(ScreenDiffers(second), 0u);
  EXPECT_EQ(CaptureScreen(192, 144 + 480, 640, 1), band);
}

TEST(SdlScreen, ARepaintRequestShowsTheGivenBackBufferAgain) {
  OpenSdlScreen s;
  ASSERT_TRUE(s.ok);
  s.DrainEvents();
  s.backend.Present(Pattern(1));
  ASSERT_EQ(ScreenDiffers(Pattern(1)), 0u);
  const std::vector<Colour> repaint = Pattern(2);
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.windowID = SDL_GetWindowID(s.backend.Window());
  event.window.event = SDL_WINDOWEVENT_EXPOSED;
  ASSERT_EQ(SDL_PushEvent(&event), 1);
  int code = NoWindowEvent;
  for (int i = 0; i < 100 && code != WindowRepaintEvent; ++i) {
    code = s.backend.NextWindowEvent(repaint);
  }
  EXPECT_EQ(code, WindowRepaintEvent);
  EXPECT_EQ(ScreenDiffers(repaint), 0u);
}

TEST(SdlScreen, ALostRendererIsRebuiltInsideThePresent) {
  OpenSdlScreen s;
  ASSERT_TRUE(s.ok);
  s.DrainEvents();
  struct Case {
    Uint32 eventType;
    int rebuildsAfter;
  };
  const Case cases[] = {{SDL_RENDER_TARGETS_RESET, 0}, {SDL_RENDER_DEVICE_RESET, 1},
                        {SDL_RENDER_DEVICE_RESET, 2}};
  int seed = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.eventType);
    SDL_Event event{};
    event.type = c.eventType;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
    s.DrainEvents();
    const std::vector<Colour> after = Pattern(seed++);
    s.backend.Present(after);
    EXPECT_EQ(s.backend.RendererRebuilds(), c.rebuildsAfter);
    EXPECT_EQ(ScreenDiffers(after), 0u);
  }
}

struct EventCase {
  const char* name;
  Uint32 type;
  Uint8 windowEvent;
  bool ourWindow;
  int code;
};

TEST(SdlScreen, WindowMessagesMapToTheIntrosEventCodes) {
  OpenSdlScreen s;
  ASSERT_TRUE(s.ok);
  const EventCase cases[] = {
      {"quit", SDL_QUIT, 0, false, WindowCloseEvent},
      {"close", SDL_WINDOWEVENT, SDL_WINDOWEVENT_CLOSE, true, WindowCloseEvent},
      {"exposed", SDL_WINDOWEVENT, SDL_WINDOWEVENT_EXPOSED, true, WindowRepaintEvent},
      {"restored", SDL_WINDOWEVENT, SDL_WINDOWEVENT_RESTORED, true, WindowRepaintEvent},
      {"focus", SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_GAINED, true, WindowOtherEvent},
      {"another window closes", SDL_WINDOWEVENT, SDL_WINDOWEVENT_CLOSE, false, WindowOtherEvent},
      {"key", SDL_KEYDOWN, 0, false, WindowOtherEvent},
  };
  for (const EventCase& c : cases) {
    SCOPED_TRACE(c.name);
    s.DrainEvents();
    EXPECT_EQ(s.backend.NextWindowEvent(s.black), NoWindowEvent);
    SDL_Event event{};
    event.type = c.type;
    if (c.type == SDL_WINDOWEVENT) {
      event.window.windowID = c.ourWindow ? SDL_GetWindowID(s.backend.Window()) : 9999;
      event.window.event = c.windowEvent;
    }
    ASSERT_EQ(SDL_PushEvent(&event), 1);
    EXPECT_EQ(s.backend.NextWindowEvent(s.black), c.code);
  }
}

}  // namespace
}  // namespace invitro::testing
