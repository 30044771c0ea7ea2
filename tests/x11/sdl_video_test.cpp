// Whether SDL's video can host the intro's screen: a driver that shows
// nothing counts only when the user picked it by name.
#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <string>

#include "open_screen.h"

namespace invitro::testing {
namespace {

struct VideoCase {
  const char* name;
  bool withDisplay;
  const char* chosenDriver;  // SDL_VIDEODRIVER, or nullptr
  bool hosts;
  const char* driver;        // the driver SDL ends up with
};

TEST(SdlVideo, HostsTheScreenOnlyOnAVisibleOrDeliberatelyChosenDriver) {
  const VideoCase cases[] = {
      {"no display", false, nullptr, false, nullptr},
      {"X server", true, nullptr, true, "x11"},
      {"offscreen chosen", false, "offscreen", true, "offscreen"},
      {"offscreen chosen after x11", false, "x11,offscreen", true, "offscreen"},
      {"offscreen chosen in capitals", false, "OFFSCREEN", true, "offscreen"},
      {"x11 chosen without a server", false, "x11", false, nullptr},
  };
  for (const VideoCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedEnv noWayland("WAYLAND_DISPLAY", nullptr);
    ScopedEnv noX("DISPLAY", nullptr);
    ScopedEnv driver("SDL_VIDEODRIVER", c.chosenDriver);
    std::unique_ptr<XServer> server;
    if (c.withDisplay) {
      server = std::make_unique<XServer>(1024, 768);
      ASSERT_TRUE(server->started());
    }
    SdlBackend backend;
    EXPECT_EQ(backend.InitVideo(), c.hosts);
    EXPECT_EQ(backend.InitKeyboard(), c.hosts) << "the keyboard stands on the video";
    if (c.hosts) {
      ASSERT_NE(SDL_GetCurrentVideoDriver(), nullptr);
      EXPECT_EQ(std::string(SDL_GetCurrentVideoDriver()), c.driver);
    } else {
      EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u) << "a refused driver is shut again";
      EXPECT_FALSE(backend.OpenWindow(640, 480));
    }
  }
}

}  // namespace
}  // namespace invitro::testing
