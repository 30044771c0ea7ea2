/*
 * Checks the starfield through its public calls. InitStarfield fills each layer of StarTable from
 * the HeadlessPlatform's seeded random draws, and each DrawStarfield call, made between
 * BeginDrawing and EndDrawing, both plots the stars and moves them. The tests pin stars in place
 * by writing StarTable directly after init, then read the headless raster back to see which pixels
 * lit. kLayerLooks holds the expected speed and grey of each layer and is indexed from 0, while
 * cases and failure messages count layers from 1.
 */
#include "backdrop/starfield.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "support/headless_platform.h"

namespace invitro {
namespace {

// Expected look of one layer: how far its stars move per frame and the grey they are plotted in.
struct LayerLook {
  float speed;
  Colour colour;
};
// Slowest and dimmest layer first; the tests index this table with layer - 1.
constexpr LayerLook kLayerLooks[StarLayers] = {
    {3.0f, RgbColour(64, 64, 64)},
    {4.0f, RgbColour(128, 128, 128)},
    {5.0f, RgbColour(255, 255, 255)},
};

// Clears the screen to 0 first, so any non-zero pixel afterwards was plotted in this frame. A
// failed ASSERT here returns only from this helper, not from the calling test.
void DrawFrame(Starfield& stars, testing::HeadlessPlatform& platform) {
  platform.layer.FillScreen(0);
  ASSERT_NE(platform.layer.BeginDrawing(ScreenTarget()), 0);
  DrawStarfield(stars, platform.layer);
  platform.layer.EndDrawing();
}

TEST(Starfield, InitPlacesStarsRandomlyInTheFieldWithTheirLayersSpeedAndGrey) {
  // Several seeds, so the bounds and looks must hold for more than one random sequence.
  for (std::uint64_t seed : {1u, 2u, 99u}) {
    testing::HeadlessPlatform platform(seed);
    Starfield stars;
    InitStarfield(stars, platform.layer);
    std::set<int> columns, rows;
    for (int layer = 0; layer < StarLayers; ++layer) {
      for (const Star& star : stars.StarTable[layer]) {
        EXPECT_GE(star.X, 0);
        EXPECT_LE(star.X, 640);
        // The field is rows 102 to 388 inclusive, which the last test also requires of every drawn
        // frame.
        EXPECT_GE(star.Y, 102);
        EXPECT_LE(star.Y, 388);
        EXPECT_EQ(star.Speed, kLayerLooks[layer].speed) << "layer " << layer + 1;
        EXPECT_EQ(star.Colour, kLayerLooks[layer].colour) << "layer " << layer + 1;
        columns.insert(star.X);
        rows.insert(star.Y);
      }
    }
    // 384 uniform draws spread over hundreds of values.
    EXPECT_GT(columns.size(), 150u) << "seed " << seed;
    // Repeated draws keep the distinct counts well under 384, but a constant or narrow generator
    // falls far below these bounds.
    EXPECT_GT(rows.size(), 120u) << "seed " << seed;
  }
}

// Column then row, star by star, layer 1 first: the same draws a second
// layer with the same seed makes in that order.
TEST(Starfield, InitDrawsColumnThenRowForEachStarInTableOrder) {
  testing::HeadlessPlatform platform(7);
  // A second platform with the same seed repeats the draws InitStarfield should make, so any
  // extra, missing or reordered draw shifts every later comparison.
  testing::HeadlessPlatform replay(7);
  Starfield stars;
  InitStarfield(stars, platform.layer);
  for (int layer = 0; layer < StarLayers; ++layer) {
    for (int i = 0; i < StarsPerLayer; ++i) {
      const int x = replay.layer.RandomUpTo(640);
      const int y = replay.layer.RandomInRange(388, 102);
      // ASSERT stops at the first mismatch, because every comparison after it would be shifted as
      // well.
      ASSERT_EQ(stars.StarTable[layer][i].X, x) << layer << "/" << i;
      ASSERT_EQ(stars.StarTable[layer][i].Y, y) << layer << "/" << i;
    }
  }
}

// Every star but the one under test is parked on row 102; the test star runs
// on row 300, where exactly it (or nothing) must show.
TEST(Starfield, StarsMoveLeftAndWrapToColumn640) {
  constexpr int kNone = -1;
  struct Case {
    const char* name;
    int layer;  // 1..3
    int startX;
    // Frames are checked after drawing, so a frame shows the star where it stood before that
    // frame's move.
    int drawn[3];  // column seen in frames 1-3, or kNone
    // X after each frame's move; a move that reaches 0 or below lands on 640 in the same frame.
    int xAfter[3];
  };
  // Example: a layer 3 star (speed 5) at 5 is drawn at 5 and moves to 0, which wraps to 640. At
  // 640 it lights nothing and moves to 635, and the third frame draws it at 635.
  const Case cases[] = {
      {"layer 3 at 5 reaches 0 and wraps", 3, 5, {5, kNone, 635}, {640, 635, 630}},
      {"layer 1 at 2 reaches -1 and wraps", 1, 2, {2, kNone, 637}, {640, 637, 634}},
      {"layer 2 at 4 reaches 0 and wraps", 2, 4, {4, kNone, 636}, {640, 636, 632}},
      {"layer 3 at 6 is drawn at 1 before wrapping", 3, 6, {6, 1, kNone}, {1, 640, 635}},
      {"layer 1 created at 640", 1, 640, {kNone, 637, 634}, {637, 634, 631}},
      {"layer 2 created at 640", 2, 640, {kNone, 636, 632}, {636, 632, 628}},
      {"layer 3 created at 640", 3, 640, {kNone, 635, 630}, {635, 630, 625}},
      {"layer 1 created at 0 shows there once", 1, 0, {0, kNone, 637}, {640, 637, 634}},
  };
  constexpr int kRow = 300;
  for (const Case& c : cases) {
    testing::HeadlessPlatform platform;
    Starfield stars;
    InitStarfield(stars, platform.layer);
    // Parking every other star on row 102 leaves row 300 to the star under test.
    for (auto& layer : stars.StarTable) {
      for (Star& star : layer) star.Y = 102;
    }
    // A reference into the table, so star.X follows each move that DrawStarfield makes.
    Star& star = stars.StarTable[c.layer - 1][17];
    star.X = c.startX;
    star.Y = kRow;
    for (int frame = 0; frame < 3; ++frame) {
      DrawFrame(stars, platform);
      std::vector<int> lit;
      for (int x = 0; x < ScreenWidth; ++x) {
        const Colour pixel = platform.layer.raster().ScreenPixel(x, kRow);
        if (pixel != 0) {
          lit.push_back(x);
          EXPECT_EQ(pixel, kLayerLooks[c.layer - 1].colour) << c.name;
        }
      }
      const std::vector<int> expected =
          c.drawn[frame] == kNone ? std::vector<int>{} : std::vector<int>{c.drawn[frame]};
      EXPECT_EQ(lit, expected) << c.name << ", frame " << frame + 1;
      // Y is checked too: moving must never change a star's row.
      EXPECT_EQ(star.X, c.xAfter[frame]) << c.name << ", frame " << frame + 1;
      EXPECT_EQ(star.Y, kRow) << c.name;
    }
  }
}

// Once wrapped, each layer repeats 640, 640 - speed, ... down to its last
// column above 0, then 640 again.
TEST(Starfield, WrappedStarsRepeatAFixedCycle) {
  struct Case {
    int layer;
    int period;
    int leftmost;
  };
  // Worked for layer 1 (speed 3): from 640, frame 213 leaves it at 640 - 639 = 1 and frame 214
  // reaches -2, which wraps to 640. Layer 2 reaches 4 after 159 frames and 0 after 160; layer 3
  // reaches 5 after 127 frames and 0 after 128.
  const Case cases[] = {{1, 214, 1}, {2, 160, 4}, {3, 128, 5}};
  for (const Case& c : cases) {
    testing::HeadlessPlatform platform;
    Starfield stars;
    InitStarfield(stars, platform.layer);
    Star& star = stars.StarTable[c.layer - 1][0];
    star.X = 640;
    int leftmost = 640;
    int frames = 0;
    do {
      // No FillScreen here: only the star's position is checked, not the pixels.
      ASSERT_NE(platform.layer.BeginDrawing(ScreenTarget()), 0);
      DrawStarfield(stars, platform.layer);
      platform.layer.EndDrawing();
      ++frames;
      // Because the wrap happens within the same call, X is never 0 or below between frames.
      ASSERT_GT(star.X, 0);
      leftmost = std::min(leftmost, star.X);
    } while (star.X != 640 && frames < 1000);
    EXPECT_EQ(frames, c.period) << "layer " << c.layer;
    EXPECT_EQ(leftmost, c.leftmost) << "layer " << c.layer;
  }
}

// Layer 1 is drawn first and layer 3 last: the brighter star wins a shared pixel.
TEST(Starfield, BrighterLayerCoversDimmerOnASharedPixel) {
  struct Case {
    bool layerPresent[StarLayers];
    Colour seen;
  };
  // Layer 1 is present in every case, so the pixel is always lit and only the last layer drawn
  // decides its colour.
  const Case cases[] = {
      {{true, true, true}, RgbColour(255, 255, 255)},
      {{true, true, false}, RgbColour(128, 128, 128)},
      {{true, false, true}, RgbColour(255, 255, 255)},
      {{true, false, false}, RgbColour(64, 64, 64)},
  };
  for (const Case& c : cases) {
    testing::HeadlessPlatform platform;
    Starfield stars;
    InitStarfield(stars, platform.layer);
    // Parking all stars on row 102 keeps random stars off row 250, so only the placed stars can
    // reach pixel (321, 250).
    for (auto& layer : stars.StarTable) {
      for (Star& star : layer) star.Y = 102;
    }
    for (int layer = 0; layer < StarLayers; ++layer) {
      if (!c.layerPresent[layer]) continue;
      stars.StarTable[layer][50].X = 321;
      stars.StarTable[layer][50].Y = 250;
    }
    DrawFrame(stars, platform);
    EXPECT_EQ(platform.layer.raster().ScreenPixel(321, 250), c.seen);
  }
}

TEST(Starfield, StarsStayOnTheirRowsBetweenTheRainbowLines) {
  for (std::uint64_t seed : {3u, 4u}) {
    testing::HeadlessPlatform platform(seed);
    Starfield stars;
    InitStarfield(stars, platform.layer);
    // A copy of the starting state, to show that only X changes over 300 frames.
    const Starfield start = stars;
    int litInField = 0;
    for (int frame = 1; frame <= 300; ++frame) {
      DrawFrame(stars, platform);
      const auto screen = platform.layer.raster().BackBuffer();
      for (int y = 0; y < ScreenHeight; ++y) {
        const bool inField = y >= 102 && y <= 388;
        for (int x = 0; x < ScreenWidth; ++x) {
          const Colour pixel = screen[y * ScreenWidth + x];
          // Outside the field every pixel must stay 0 in every frame; ASSERT ends the test at the
          // first stray pixel.
          if (!inField) {
            ASSERT_EQ(pixel, 0u) << "frame " << frame << " at " << x << "," << y;
          } else if (frame == 300 && pixel != 0) {
            ++litInField;
          }
        }
      }
    }
    // The bound is below the 384 stars because stars can share a pixel or stand where nothing is
    // drawn.
    EXPECT_GT(litInField, 300);
    for (int layer = 0; layer < StarLayers; ++layer) {
      for (int i = 0; i < StarsPerLayer; ++i) {
        ASSERT_EQ(stars.StarTable[layer][i].Y, start.StarTable[layer][i].Y);
        ASSERT_EQ(stars.StarTable[layer][i].Colour, start.StarTable[layer][i].Colour);
        ASSERT_EQ(stars.StarTable[layer][i].Speed, start.StarTable[layer][i].Speed);
      }
    }
  }
}

}  // namespace
}  // namespace invitro
