// The platform layer's own rules: numbers, ids, keys, and what an operation
// does before its device is ready.
#include <gtest/gtest.h>

#include <numbers>
#include <set>
#include <vector>

#include "embedded_assets.h"
#include "support/headless_platform.h"

namespace invitro {
namespace {

// Red is the low byte, then green, then blue: 0 + 51 * 256 + 100 * 65536 = 6566656.
TEST(Numbers, PackColoursAndRoundHalvesToEven) {
  EXPECT_EQ(RgbColour(0, 51, 100), 6566656u);
  EXPECT_EQ(RgbColour(255, 0, 0), 0x0000FFu);
  EXPECT_EQ(RgbColour(0, 255, 255), 0xFFFF00u);
  struct Case {
    double value;
    int rounded;
  };
  // Exact halves go to the even neighbour. 14.99f is not a half once widened to double, so it
  // rounds to 15.
  for (Case c : {Case{0.5, 0}, {1.5, 2}, {2.5, 2}, {300.5, 300}, {301.5, 302}, {-0.5, 0},
                 {-1.5, -2}, {-2.5, -2}, {14.99f, 15}, {-191.6, -192}}) {
    EXPECT_EQ(RoundHalfEven(c.value), c.rounded) << c.value;
  }
  EXPECT_EQ(DegreesToRadians(180), static_cast<float>(std::numbers::pi));
  EXPECT_EQ(DegreesToRadians(90), static_cast<float>(std::numbers::pi / 2));
}

TEST(Numbers, RandomRangesIncludeBothEndsAndSurviveAReversedPair) {
  testing::HeadlessPlatform p(123);
  std::set<int> upTo640, range, reversed;
  // 200000 draws are enough to reach all 641 values of 0 to 640, so both ends are checked as seen.
  for (int i = 0; i < 200000; ++i) {
    ASSERT_EQ(p.layer.RandomUpTo(0), 0);
    upTo640.insert(p.layer.RandomUpTo(640));
    // The bounds are given high first, yet the draws still cover 102 to 388.
    range.insert(p.layer.RandomInRange(388, 102));
    reversed.insert(p.layer.RandomInRange(2, 5));
  }
  EXPECT_EQ(*upTo640.begin(), 0);
  EXPECT_EQ(*upTo640.rbegin(), 640);
  EXPECT_EQ(upTo640.size(), 641u);
  EXPECT_EQ(*range.begin(), 102);
  EXPECT_EQ(*range.rbegin(), 388);
  EXPECT_EQ(reversed, (std::set<int>{2, 3, 4, 5}));
  for (int i = 0; i < 1000; ++i) {
    // A negative bound gives values between it and 0.
    int v = p.layer.RandomUpTo(-3);
    ASSERT_TRUE(v >= -3 && v <= 0) << v;
  }
}

// Seeds 5 and 5 give equal sequences, while seed 6 gives a different one.
TEST(Numbers, TheSameSeedGivesTheSameSequence) {
  testing::HeadlessPlatform a(5), b(5), c(6);
  std::vector<int> sa, sb, sc;
  for (int i = 0; i < 50; ++i) {
    sa.push_back(a.layer.RandomUpTo(640));
    sb.push_back(b.layer.RandomUpTo(640));
    sc.push_back(c.layer.RandomUpTo(640));
  }
  EXPECT_EQ(sa, sb);
  EXPECT_NE(sa, sc);
}

TEST(Ids, AFailedLoadLeavesTheIdEmptyAndEmptyIdsDoNothing) {
  testing::HeadlessPlatform p;
  ASSERT_EQ(p.layer.NewSprite(20, 8, 8), 1);
  std::vector<std::uint8_t> garbage(100, 0x55);
  // 100 bytes of 0x55 are not a PNG; the load returns 0 and the sprite made just before it is
  // gone.
  EXPECT_EQ(p.layer.LoadSpriteFromMemory(20, garbage), 0);
  EXPECT_EQ(p.layer.SpriteDisplayWidth(20), 0) << "the old sprite went with the failed load";
  EXPECT_EQ(p.layer.DrawSprite(20, 0, 0), 0);
  EXPECT_EQ(p.layer.SetSpriteClip(20, 0, 0, 4, 4), 0);
  // Ids 77 and 78 were never made, and song 3 was never loaded.
  EXPECT_EQ(p.layer.CopyImageRegion(77, 78, 0, 0, 4, 4), 0);
  EXPECT_EQ(p.layer.PlayModule(3), 0);
  p.layer.ReleaseSprite(20);  // releasing nothing does nothing
  p.layer.ReleaseImage(999);
  // A picture loaded over an empty sprite takes the picture's size.
  ASSERT_EQ(p.layer.NewSprite(0, 5, 5), 1);
  ASSERT_EQ(p.layer.LoadSpriteFromMemory(0, embedded::logo()), 1);
  EXPECT_EQ(p.layer.SpriteDisplayWidth(0), 623);
  EXPECT_EQ(p.layer.SpriteDisplayHeight(0), 99);
}

// With no screen open, sprite creation and screen drawing fail, and no frame reaches the backend.
TEST(Devices, NothingIsDrawnOrLoadedBeforeTheScreenIsOpen) {
  testing::HeadlessPlatform p(1, /*openScreen=*/false);
  EXPECT_EQ(p.layer.NewSprite(11, 510, 272), 0);
  EXPECT_EQ(p.layer.BeginDrawing(ScreenTarget()), 0);
  EXPECT_EQ(p.layer.PresentScreen(), 0);
  EXPECT_EQ(p.layer.NextWindowEvent(), 0);
  EXPECT_EQ(p.layer.LoadModuleFromMemory(0, embedded::song00()), 0)
      << "no song before the sound output";
  // Images need no screen: the rainbow strip is painted before the window opens.
  EXPECT_EQ(p.layer.NewImage(1, 2640, 1), 1);
  EXPECT_EQ(p.layer.BeginDrawing(ImageTarget(1)), 1);
  p.layer.EndDrawing();
  EXPECT_EQ(p.backend.PresentedFrames(), 0);
}

// KeyHeld reads the snapshot taken by the last ReadKeyboard. An unfocused read returns 0 and
// leaves every key up; out-of-range codes read as up.
TEST(Keys, AnInvalidSnapshotReadsEveryKeyAsUp) {
  testing::HeadlessPlatform p;
  p.backend.HoldKey(key::Escape);
  p.layer.ReadKeyboard();
  EXPECT_EQ(p.layer.KeyHeld(key::Escape), 1);
  EXPECT_EQ(p.layer.KeyHeld(key::Escape), 1) << "a level, not an edge";
  p.backend.SetFocused(false);
  EXPECT_EQ(p.layer.ReadKeyboard(), 0);
  EXPECT_EQ(p.layer.KeyHeld(key::Escape), 0);
  p.backend.SetFocused(true);
  p.layer.ReadKeyboard();
  EXPECT_EQ(p.layer.KeyHeld(key::Escape), 1);
  EXPECT_EQ(p.layer.KeyHeld(-1), 0);
  EXPECT_EQ(p.layer.KeyHeld(100000), 0);
}

}  // namespace
}  // namespace invitro
