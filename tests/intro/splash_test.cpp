// The splash as the viewer sees it, frame by frame: compared with the same
// picture drawn straight through the raster at the size, place and
// intensity each frame should have.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "embedded_assets.h"
#include "facts/shared_facts.h"
#include "intro/splash.h"
#include "intro/startup.h"
#include "platform/headless_backend.h"
#include "platform/picture.h"
#include "platform/platform.h"
#include "platform/raster.h"
#include "platform/virtual_sound_device.h"

namespace invitro {
namespace {

std::vector<Colour> SplashDrawnAs(int size_step, int intensity) {
  Raster raster;
  auto picture = DecodePng(embedded::splash());
  EXPECT_TRUE(picture.has_value());
  raster.SetSpritePicture(SplashSprite, std::move(*picture));
  raster.SetSpriteDisplaySize(SplashSprite, 640 + 64 * size_step, 480 + 64 * size_step);
  raster.FillScreen(0);
  raster.DrawSprite(SplashSprite, -32 * size_step, -32 * size_step, intensity);
  return {raster.BackBuffer().begin(), raster.BackBuffer().end()};
}

TEST(Splash, FadesInFromBlackThenGrowsWhileFadingOut) {
  HeadlessBackend backend(3);
  VirtualSoundDevice sound;
  std::map<int, std::vector<Colour>> frames;
  const std::vector<int> wanted = {1, 2, 254, 255, 256, 381};
  backend.SetFrameSink([&](int frame, std::span<const Colour> pixels) {
    if (std::find(wanted.begin(), wanted.end(), frame) != wanted.end()) {
      frames[frame].assign(pixels.begin(), pixels.end());
    }
  });
  backend.CloseAfterFrame(381);
  auto intro = std::make_unique<Intro>();
  {
    PlatformLayer platform(backend, sound);
    StartUp(*intro, platform);
  }
  ASSERT_EQ(frames.size(), wanted.size());

  const std::vector<Colour> black(640 * 480, 0);
  EXPECT_EQ(frames[1], black) << "the first presented frame is black";
  EXPECT_EQ(frames[2], SplashDrawnAs(0, 1));
  EXPECT_EQ(frames[254], SplashDrawnAs(0, 253));
  // Fade-out frame k is drawn at (640 + 64k) x (480 + 64k) at (-32k, -32k).
  EXPECT_EQ(frames[255], SplashDrawnAs(0, 254));
  EXPECT_EQ(frames[256], SplashDrawnAs(1, 252));
  EXPECT_EQ(frames[381], SplashDrawnAs(126, 2));
}

}  // namespace
}  // namespace invitro
