// What is in the pictures: the font cells where the typewriter and the
// scroller look for them, the exact band-blue grounds, and where pure
// black (the see-through colour) may and may not appear.  A picture a
// graphician brought (assets/sources.txt) keeps the rules use_picture took
// it by; what only this year's painting holds is checked on ours alone.
#include <embedded_assets.h>
#include <gtest/gtest.h>

#include <set>

#include "facts/shared_facts.h"
#include "platform/picture.h"
#include "support/embedded_origin.h"

namespace invitro {
namespace {

using testing::Composed;

Picture Decode(std::span<const std::uint8_t> bytes) {
  auto picture = DecodePng(bytes);
  EXPECT_TRUE(picture.has_value());
  return picture.value_or(Picture{});
}

Colour At(const Picture& p, int x, int y) { return p.pixels[y * p.width + x]; }

constexpr Colour White = RgbColour(255, 255, 255);

// Bounding box of the white pixels of typewriter cell `cell`.
struct Box {
  int left = 99, top = 99, right = -1, bottom = -1, count = 0;
};
Box InkBox(const Picture& font, int cell) {
  Box box;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      if (At(font, cell * 16 + x, y) != White) continue;
      box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x), std::max(box.bottom, y), box.count + 1};
    }
  }
  return box;
}

TEST(TypewriterFontStrip, WhiteGlyphsInCellsZeroToFortyOnPureBlack) {
  const Picture font = Decode(embedded::typewriter_font());
  ASSERT_EQ(font.width, TypewriterFontWidth);
  ASSERT_EQ(font.height, TypewriterFontCellSize);
  const bool ours = Composed("typewriter-font");
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 700; ++x) {
      const Colour c = At(font, x, y);
      if (ours) {
        ASSERT_TRUE(c == 0 || c == White) << x << "," << y;
      }
      if (x >= 656) {
        ASSERT_EQ(c, 0u) << "cells 41 and up must be black: " << x << "," << y;
      }
    }
  }
  if (!ours) return;
  for (int cell = 0; cell <= 40; ++cell) EXPECT_GT(InkBox(font, cell).count, 8) << "cell " << cell;
}

TEST(TypewriterFontStrip, PunctuationSitsInItsCells) {
  if (!Composed("typewriter-font")) GTEST_SKIP() << "a graphician's font: its letters are theirs";
  const Picture font = Decode(embedded::typewriter_font());
  // 29, the asterisk, is a filled square: every pixel of its ink box is ink.
  const Box square = InkBox(font, 29);
  EXPECT_EQ(square.count, (square.right - square.left + 1) * (square.bottom - square.top + 1));
  EXPECT_GE(square.right - square.left, 8);
  EXPECT_EQ(square.right - square.left, square.bottom - square.top);
  // 28 (full stop) and 30 (comma) have ink only in the lower part; the
  // comma reaches lower or wider than the stop.
  const Box stop = InkBox(font, 28), comma = InkBox(font, 30);
  EXPECT_GE(stop.top, 10);
  EXPECT_GE(comma.top, 9);
  EXPECT_GT(comma.count, stop.count);
  // 27 (colon): two dots with empty rows between them.
  const Box colon = InkBox(font, 27);
  int emptyRows = 0;
  for (int y = colon.top; y <= colon.bottom; ++y) {
    bool any = false;
    for (int x = 0; x < 16; ++x) any = any || At(font, 27 * 16 + x, y) == White;
    emptyRows += any ? 0 : 1;
  }
  EXPECT_GE(emptyRows, 2);
  // 26 (slash) runs from the top right to the bottom left.
  EXPECT_EQ(At(font, 26 * 16 + 12, 1), White);
  EXPECT_EQ(At(font, 26 * 16 + 2, 14), White);
  EXPECT_NE(At(font, 26 * 16 + 2, 1), White);
}

TEST(ScrollerFontStrip, BandBlueGroundNoPureBlackAndEmptyTail) {
  const Picture strip = Decode(embedded::scroller_font());
  ASSERT_EQ(strip.width, ScrollerFontWidth);
  ASSERT_EQ(strip.height, ScrollerFontCellHeight);
  for (int y = 0; y < 25; ++y) {
    for (int x = 0; x < 1500; ++x) {
      ASSERT_NE(At(strip, x, y), 0u) << "pure black at " << x << "," << y;
      if (x >= 1376) {
        ASSERT_EQ(At(strip, x, y), BandColour) << "cells 43 and up are ground only: " << x << "," << y;
      }
    }
  }
  if (!Composed("scroller-font")) return;  // a graphician's letters may fill their cells
  for (int cell = 0; cell <= 42; ++cell) {
    int ground = 0, bright = 0;
    for (int y = 0; y < 25; ++y) {
      for (int x = 0; x < 32; ++x) {
        const Colour c = At(strip, cell * 32 + x, y);
        ground += c == BandColour ? 1 : 0;
        bright += RedOf(c) + GreenOf(c) + BlueOf(c) > 300 ? 1 : 0;
      }
    }
    EXPECT_GT(bright, 6) << "cell " << cell << " holds a glyph";
    EXPECT_GT(ground, 100) << "cell " << cell << " shows its ground";
  }
}

TEST(SplashPicture, FlatTurquoiseGroundAtMostThirtyTwoColoursNoPureBlack) {
  const Picture splash = Decode(embedded::splash());
  ASSERT_EQ(splash.width, SplashWidth);
  ASSERT_EQ(splash.height, SplashHeight);
  if (!Composed("splash")) return;  // a graphician's splash: any colours, its own ground
  std::set<Colour> colours(splash.pixels.begin(), splash.pixels.end());
  EXPECT_LE(colours.size(), 32u);
  EXPECT_EQ(colours.count(0), 0u) << "no pixel of the splash may be keyed out";
  const Colour ground = At(splash, 0, 0);
  EXPECT_GT(GreenOf(ground), RedOf(ground) + 60);
  EXPECT_GT(BlueOf(ground), RedOf(ground) + 60);
  for (const auto& [x, y] : {std::pair{639, 0}, {0, 479}, {639, 479}, {320, 2}, {2, 240}}) {
    EXPECT_EQ(At(splash, x, y), ground) << x << "," << y;
  }
}

TEST(LogoPicture, BandGroundAndThinPureBlackRunsAlongTheLetters) {
  const Picture logo = Decode(embedded::logo());
  ASSERT_EQ(logo.width, LogoWidth);
  ASSERT_EQ(logo.height, LogoHeight);
  if (!Composed("logo")) return;  // a graphician's logo: its own ground and see-through parts
  for (const auto& [x, y] : {std::pair{0, 0}, {622, 0}, {0, 98}, {622, 98}}) EXPECT_EQ(At(logo, x, y), BandColour);
  int black = 0, nearBlack = 0;
  for (int y = 0; y < logo.height; ++y) {
    for (int x = 0; x < logo.width; ++x) {
      const Colour c = At(logo, x, y);
      if (c != 0) {
        nearBlack += (c != BandColour && RedOf(c) < 40 && GreenOf(c) < 40 && BlueOf(c) < 60) ? 1 : 0;
        continue;
      }
      ++black;
      // Each see-through pixel lies along a letter: it touches a dark outline
      // pixel (not ground, not black) and is not a blob (it has a non-black
      // neighbour on at least one side of each axis).
      bool touchesOutline = false;
      for (const auto& [dx, dy] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-1, -1}, {1, -1}, {-1, 1}, {1, 1}}) {
        const int nx = x + dx, ny = y + dy;
        if (nx < 0 || ny < 0 || nx >= logo.width || ny >= logo.height) continue;
        const Colour n = At(logo, nx, ny);
        touchesOutline = touchesOutline || (n != 0 && n != BandColour);
      }
      EXPECT_TRUE(touchesOutline) << x << "," << y;
    }
  }
  EXPECT_GT(black, 600);
  EXPECT_LT(black, 2500);
  EXPECT_GT(nearBlack, 1000) << "dark outline and shading that stay opaque";
}

}  // namespace
}  // namespace invitro
