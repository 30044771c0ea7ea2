#include "backdrop/cube.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "support/headless_platform.h"

namespace invitro {
namespace {

struct Pixel {
  int x, y;
  friend bool operator==(const Pixel&, const Pixel&) = default;
};

void PrintTo(const Pixel& p, std::ostream* os) { *os << "(" << p.x << ", " << p.y << ")"; }

Pixel Rounded(const CubePoint2& p) { return {RoundHalfEven(p.x), RoundHalfEven(p.y)}; }

// The cube's motion alone, frame after frame (the first frame through the
// frame loop itself is tested with the intro).
void TurnOneFrame(Cube& cube) {
  AdvanceCubeAngles(cube);
  RotateCube(cube, cube.CubeAngleX, cube.CubeAngleY, cube.CubeAngleZ);
  ProjectCube(cube);
}

constexpr Colour kEdgeColour = RgbColour(128, 128, 255);

TEST(Cube, AtAngleZeroTheMatrixIsIdentityAndOnlyPerspectiveApplies) {
  Cube cube;
  InitCubeVertices(cube);
  RotateCube(cube, 0.0f, 0.0f, 0.0f);
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) EXPECT_EQ(cube.CubeMatrix[r][c], r == c ? 1.0f : 0.0f) << r << "," << c;
  }
  ProjectCube(cube);
  struct Case {
    float x, y;
    Pixel drawn;
  };
  // Near face (z = -100) scaled by 256/300, far face (z = 100) by 256/500.
  const Case expected[8] = {
      {234.6667f, 159.6667f, {235, 160}}, {405.3333f, 159.6667f, {405, 160}},
      {405.3333f, 330.3333f, {405, 330}}, {234.6667f, 330.3333f, {235, 330}},
      {371.2f, 193.8f, {371, 194}},       {268.8f, 193.8f, {269, 194}},
      {268.8f, 296.2f, {269, 296}},       {371.2f, 296.2f, {371, 296}},
  };
  for (int i = 0; i < 8; ++i) {
    EXPECT_NEAR(cube.CubeProjected[i].x, expected[i].x, 1e-3) << "vertex " << i;
    EXPECT_NEAR(cube.CubeProjected[i].y, expected[i].y, 1e-3) << "vertex " << i;
    EXPECT_EQ(Rounded(cube.CubeProjected[i]), expected[i].drawn) << "vertex " << i;
  }
}

// Each rotated coordinate is the vertex dotted with a column of the matrix:
// a quarter turn about z (c = pi/2) takes (x, y) to (y, -x).
TEST(Cube, RotatesByTheTransposeOfTheMatrix) {
  Cube cube;
  InitCubeVertices(cube);
  RotateCube(cube, 0.0f, 0.0f, std::numbers::pi_v<float> / 2);
  for (int i = 0; i < 8; ++i) {
    const CubePoint3& v = cube.CubeVertices[i];
    const CubePoint3& r = cube.CubeRotated[i];
    EXPECT_NEAR(r.x, v.y, 1e-3) << "vertex " << i;
    EXPECT_NEAR(r.y, -v.x, 1e-3) << "vertex " << i;
    EXPECT_NEAR(r.z, v.z, 1e-3) << "vertex " << i;
  }
}

// The theoretical extremes are 320 +- 123 and 245 +- 123; the turning cube
// reaches them but never leaves them.
TEST(Cube, StaysWithinItsBoxOverManyFrames) {
  Cube cube;
  InitCubeVertices(cube);
  int left = 640, right = -1, top = 480, bottom = -1;
  for (int frame = 1; frame <= 20000; ++frame) {
    TurnOneFrame(cube);
    for (const CubePoint2& p : cube.CubeProjected) {
      const Pixel drawn = Rounded(p);
      left = std::min(left, drawn.x);
      right = std::max(right, drawn.x);
      top = std::min(top, drawn.y);
      bottom = std::max(bottom, drawn.y);
    }
  }
  EXPECT_EQ(left, 197);
  EXPECT_EQ(right, 443);
  EXPECT_EQ(top, 122);
  EXPECT_EQ(bottom, 368);
}

// A party screen runs the intro all weekend.  Started as if 72 hours at
// 144 Hz had passed (the angles a clock that never lost a step would give),
// or just below where the angles fold back, the cube must turn in every
// frame of a second as it turns in the show's first second: the same angle
// steps, to within the rounding the first hour already has.
TEST(Cube, TurnsAfterSeventyTwoHoursAsInTheFirstSecond) {
  constexpr int kFramesPerSecond = 144;
  constexpr double kFrames72Hours = 72.0 * 3600.0 * kFramesPerSecond;
  using Angles = std::array<float, 3>;
  const Angles steps = {CubeAngleStepX, CubeAngleStepY, CubeAngleStepZ};
  // Each frame's change of the three angles, as turns of the cube: whole
  // turns do not count.
  auto secondOfSteps = [](const Angles& start) {
    Cube cube;
    InitCubeVertices(cube);
    cube.CubeAngleX = start[0];
    cube.CubeAngleY = start[1];
    cube.CubeAngleZ = start[2];
    std::vector<Angles> changes;
    for (int frame = 0; frame < kFramesPerSecond; ++frame) {
      const Angles before = {cube.CubeAngleX, cube.CubeAngleY, cube.CubeAngleZ};
      TurnOneFrame(cube);
      const Angles after = {cube.CubeAngleX, cube.CubeAngleY, cube.CubeAngleZ};
      Angles change{};
      for (std::size_t a = 0; a < 3; ++a) {
        change[a] = static_cast<float>(std::remainder(static_cast<double>(after[a]) - before[a],
                                                      2.0 * std::numbers::pi));
      }
      changes.push_back(change);
    }
    return changes;
  };
  const std::vector<Angles> first = secondOfSteps({0.0f, 0.0f, 0.0f});
  struct Case {
    const char* name;
    Angles start;
  };
  const Case cases[] = {
      {"72 hours at 144 Hz",
       {static_cast<float>(kFrames72Hours * CubeAngleStepX), static_cast<float>(kFrames72Hours * CubeAngleStepY),
        static_cast<float>(kFrames72Hours * CubeAngleStepZ)}},
      {"half a second before the folds",
       {CubeAngleFoldX - 72 * CubeAngleStepX, CubeAngleFoldY - 72 * CubeAngleStepY,
        CubeAngleFoldZ - 72 * CubeAngleStepZ}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<Angles> later = secondOfSteps(c.start);
    // The first hour's own sums round a step by up to 0.7 per cent.
    int wrongSteps = 0;
    for (int frame = 0; frame < kFramesPerSecond; ++frame) {
      for (std::size_t a = 0; a < 3; ++a) {
        if (std::abs(later[frame][a] - first[frame][a]) > 0.01f * steps[a]) {
          if (wrongSteps++ == 0) ADD_FAILURE() << "frame " << frame << " angle " << a << ": " << later[frame][a]
                                               << " where the first second turned " << first[frame][a];
        }
      }
    }
    EXPECT_EQ(wrongSteps, 0);
  }
}

TEST(Cube, DrawsItsTwelveEdgesInLightBlue) {
  testing::HeadlessPlatform platform;
  Cube cube;
  InitCubeVertices(cube);
  TurnOneFrame(cube);
  platform.layer.FillScreen(0);
  DrawCube(cube, platform.layer);
  EXPECT_EQ(cube.CubeEdgeColour, kEdgeColour);
  const Raster& raster = platform.layer.raster();
  EXPECT_FALSE(raster.BlockOpen());
  for (int i = 0; i < 8; ++i) {
    const Pixel p = Rounded(cube.CubeProjected[i]);
    EXPECT_EQ(raster.ScreenPixel(p.x, p.y), kEdgeColour) << "vertex " << i;
  }
  // Every lit pixel is light blue and inside the corners' box; the twelve
  // edges, each well over 50 pixels long, light well over 800 pixels.
  int lit = 0;
  for (int y = 0; y < ScreenHeight; ++y) {
    for (int x = 0; x < ScreenWidth; ++x) {
      const Colour pixel = raster.ScreenPixel(x, y);
      if (pixel == 0) continue;
      ++lit;
      ASSERT_EQ(pixel, kEdgeColour) << x << "," << y;
      ASSERT_TRUE(x >= 236 && x <= 408 && y >= 158 && y <= 331) << x << "," << y;
    }
  }
  EXPECT_GT(lit, 800);
}

TEST(Cube, DrawsNothingWhenTheScreenBlockCannotBegin) {
  testing::HeadlessPlatform platform;
  Cube cube;
  InitCubeVertices(cube);
  TurnOneFrame(cube);
  const Colour marker = RgbColour(4, 5, 6);
  platform.layer.FillScreen(marker);
  platform.backend.FailDrawing(ScreenTarget());
  DrawCube(cube, platform.layer);
  for (Colour pixel : platform.layer.raster().BackBuffer()) ASSERT_EQ(pixel, marker);
  EXPECT_FALSE(platform.layer.raster().BlockOpen());
}

// Projected points round half to even; an edge whose ends meet on one pixel
// draws that pixel alone.
TEST(Cube, EdgeEndsRoundHalfToEven) {
  struct Case {
    float x, y;
    Pixel drawn;
  };
  const Case cases[] = {
      {300.5f, 301.5f, {300, 302}},
      {301.5f, 300.5f, {302, 300}},
      {250.4999f, 250.5001f, {250, 251}},
      {222.5f, 224.5f, {222, 224}},
  };
  for (const Case& c : cases) {
    testing::HeadlessPlatform platform;
    Cube cube;
    cube.CubeProjected[2] = {c.x, c.y};
    cube.CubeProjected[5] = {c.x, c.y};
    platform.layer.FillScreen(0);
    ASSERT_NE(platform.layer.BeginDrawing(ScreenTarget()), 0);
    DrawCubeEdge(cube, 2, 5, kEdgeColour, platform.layer);
    platform.layer.EndDrawing();
    std::vector<Pixel> lit;
    for (int y = 0; y < ScreenHeight; ++y) {
      for (int x = 0; x < ScreenWidth; ++x) {
        if (platform.layer.raster().ScreenPixel(x, y) != 0) lit.push_back({x, y});
      }
    }
    EXPECT_EQ(lit, std::vector<Pixel>{c.drawn}) << c.x << ", " << c.y;
  }
}

}  // namespace
}  // namespace invitro
