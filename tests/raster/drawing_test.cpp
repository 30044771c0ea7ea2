// Drawing blocks and what is drawn inside them: boxes, lines and image
// copies, each clipped at the edges of its target.
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cstdint>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "platform/raster.h"
#include "raster/raster_test_support.h"

namespace invitro {
namespace {

using testing::ImagePixel;
using testing::PatternPicture;
using testing::ScreenCopy;

// BeginDrawing refuses ids that hold nothing of the requested kind, because image and sprite ids
// live apart. While a block is open, every further BeginDrawing fails, even one naming the same
// target.
TEST(DrawingBlock, OneAtATimeAndOnlyOnTargetsThatExist) {
  Raster raster;
  ASSERT_TRUE(raster.NewImage(1, 4, 4));
  ASSERT_TRUE(raster.NewSprite(2, 4, 4));
  // Image 9 was never created, so the call fails and no block is left open, which BlockOpen
  // confirms.
  EXPECT_FALSE(raster.BeginDrawing(ImageTarget(9)));
  EXPECT_FALSE(raster.BeginDrawing(SpriteTarget(1)));  // 1 is an image, not a sprite
  EXPECT_FALSE(raster.BlockOpen());

  // The same open, nest and close sequence runs for each of the three target kinds, so none of
  // them may skip the one-block-at-a-time rule.
  for (const DrawTarget target : {ScreenTarget(), ImageTarget(1), SpriteTarget(2)}) {
    ASSERT_TRUE(raster.BeginDrawing(target));
    EXPECT_TRUE(raster.BlockOpen());
    EXPECT_FALSE(raster.BeginDrawing(ScreenTarget()));
    EXPECT_FALSE(raster.BeginDrawing(target));
    // EndDrawing must close the block. Otherwise the ASSERT_TRUE on the next target's BeginDrawing
    // would stop the loop.
    raster.EndDrawing();
    EXPECT_FALSE(raster.BlockOpen());
  }
}

// Mode, colours, stops and the gradient vector set inside one block are dropped at EndDrawing, and
// the next block starts from its defaults.
TEST(DrawingBlock, ModeAndColoursBelongToTheBlock) {
  Raster raster;
  // FillScreen works outside a block. The grey lets cells no box touched be told apart from a
  // black fill.
  raster.FillScreen(RgbColour(200, 200, 200));
  ASSERT_TRUE(raster.BeginDrawing(ScreenTarget()));
  raster.SetFrontColour(RgbColour(255, 0, 0));
  raster.SetBackColour(RgbColour(0, 0, 255));
  // The back colour sits at position 0 and the front at 1. The vector runs from x 0 to 10, so
  // pixel 5 lands exactly on the green stop at 0.5 and must be pure green.
  raster.AddGradientStop(0.5f, RgbColour(0, 255, 0));
  raster.SetLinearGradient(0, 0, 10, 0);
  raster.SetDrawingMode(GradientMode);
  raster.FillBox(0, 0, 10, 1);
  raster.EndDrawing();
  EXPECT_EQ(raster.ScreenPixel(5, 0), RgbColour(0, 255, 0));

  // The next block starts over: solid mode with a black front colour.
  ASSERT_TRUE(raster.BeginDrawing(ScreenTarget()));
  // Nothing is set in this block, so the row must come out black (0). That shows the red front
  // colour and gradient mode from the last block did not survive.
  raster.FillBox(0, 1, 10, 1);
  raster.EndDrawing();
  for (int x = 0; x < 10; ++x) {
    EXPECT_EQ(raster.ScreenPixel(x, 1), 0u) << x;
  }
  // Solid mode fills with the front colour.
  ASSERT_TRUE(raster.BeginDrawing(ScreenTarget()));
  raster.SetFrontColour(RgbColour(1, 2, 3));
  raster.FillBox(0, 2, 10, 1);
  raster.EndDrawing();
  // The box spans columns 0 to 9 because the width is exclusive, so column 10 still shows the grey
  // from FillScreen.
  EXPECT_EQ(raster.ScreenPixel(9, 2), RgbColour(1, 2, 3));
  EXPECT_EQ(raster.ScreenPixel(10, 2), RgbColour(200, 200, 200));
}

// Calls made with no block open are ignored. The whole back buffer is compared before and after.
TEST(DrawingBlock, NothingIsDrawnOutsideABlock) {
  Raster raster;
  ASSERT_TRUE(raster.NewImage(1, 3, 3));
  const std::vector<Colour> before = ScreenCopy(raster);
  // A box, a line and an image copy are each tried, so any drawing path that skips the open-block
  // check would show up in the copy.
  raster.FillBox(0, 0, 10, 10, RgbColour(9, 9, 9));
  raster.DrawLineXY(0, 0, 9, 9, RgbColour(9, 9, 9));
  raster.DrawImageAt(1, 0, 0);
  EXPECT_EQ(ScreenCopy(raster), before);
}

// Paints into a 10 x 6 target of each kind and compares every pixel with
// the box cut to the target.
TEST(FillBox, ClippedAtTheTargetEdges) {
  // A box is x, y, width and height as passed to FillBox. A zero or negative width or height
  // paints nothing.
  struct Case {
    int x, y, width, height;
  };
  // The cases cover boxes wholly past the 10 x 6 target (x 10, y 6), empty and negative sizes, and
  // int extremes where x + width overflows int, for example INT_MAX - 1 + INT_MAX.
  const Case cases[] = {
      {3, 2, 1, 1},          {-5, -5, 8, 8},        {8, 4, 100, 100},   {0, 0, 10, 6},
      {0, 0, 0, 5},          {2, 2, -3, 3},         {2, 2, 3, 0},       {10, 0, 1, 1},
      {0, 6, 1, 1},          {-1, -1, 1, 1},        {-10, 3, INT_MAX, 1}, {INT_MAX - 1, 0, INT_MAX, 1},
      {INT_MIN, INT_MIN, INT_MAX, INT_MAX},          {INT_MIN, 0, INT_MAX, 6},
  };
  const Colour paint = RgbColour(10, 20, 30);
  // An image and a sprite with id 4 both exist in each Raster. The target kind alone decides which
  // of them is painted and checked.
  for (const DrawTarget target : {ImageTarget(4), SpriteTarget(4)}) {
    for (const Case& c : cases) {
      // A fresh Raster per case keeps one box's paint out of the next case's check.
      Raster raster;
      ASSERT_TRUE(raster.NewImage(4, 10, 6));
      ASSERT_TRUE(raster.NewSprite(4, 10, 6));
      ASSERT_TRUE(raster.BeginDrawing(target));
      raster.FillBox(c.x, c.y, c.width, c.height, paint);
      raster.EndDrawing();
      // This reads the pixel array of whichever object was the target. The other object is not
      // checked.
      const std::vector<Colour>& pixels = target.kind == DrawTarget::Kind::Image
                                              ? raster.FindImage(4)->pixels
                                              : raster.FindSprite(4)->pixels;
      for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 10; ++x) {
          // The bounds are computed in 64-bit so x + width cannot wrap. For example, {-10, 3,
          // INT_MAX, 1} covers every column of row 3, since -10 + INT_MAX is far above 9.
          const bool inside = x >= c.x && std::int64_t{x} < std::int64_t{c.x} + c.width &&
                              y >= c.y && std::int64_t{y} < std::int64_t{c.y} + c.height;
          // Pixels outside the box must still be 0, the black every new image and sprite starts
          // with.
          ASSERT_EQ(pixels[static_cast<std::size_t>(y) * 10 + x], inside ? paint : 0u)
              << "box " << c.x << "," << c.y << "," << c.width << "," << c.height << " pixel "
              << x << "," << y;
        }
      }
    }
  }
}

// This paints two full-width bands: rows 0 to 100 (height 101) and 90 rows starting at row 390.
// Only the two end columns are checked, so each band must reach both edges of every row.
TEST(FillBox, OnTheScreen) {
  Raster raster;
  ASSERT_TRUE(raster.BeginDrawing(ScreenTarget()));
  raster.FillBox(0, 0, 640, 101, RgbColour(0, 51, 100));
  raster.FillBox(0, 390, 640, 90, RgbColour(0, 51, 100));
  raster.EndDrawing();
  for (int y = 0; y < ScreenHeight; ++y) {
    // Row 100 belongs to the first band and row 101 does not, which matches its height of 101.
    const bool band = y <= 100 || y >= 390;
    EXPECT_EQ(raster.ScreenPixel(0, y), band ? 6566656u : 0u) << y;
    EXPECT_EQ(raster.ScreenPixel(639, y), band ? 6566656u : 0u) << y;
  }
}

using PixelSet = std::set<std::pair<int, int>>;

// Collects every non-black pixel of an image. Colour 0 counts as unlit, so a line drawn in black
// leaves no trace here.
PixelSet LitPixels(const Image& image) {
  PixelSet lit;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      if (image.pixels[static_cast<std::size_t>(y) * image.width + x] != 0) {
        lit.insert({x, y});
      }
    }
  }
  return lit;
}

// Draws one white line on a fresh black image and returns its lit pixels. EXPECT is used instead
// of ASSERT because gtest's ASSERT macros can only be used in functions returning void.
PixelSet DrawLineOnImage(int width, int height, int x1, int y1, int x2, int y2) {
  Raster raster;
  EXPECT_TRUE(raster.NewImage(1, width, height));
  EXPECT_TRUE(raster.BeginDrawing(ImageTarget(1)));
  raster.DrawLineXY(x1, y1, x2, y2, RgbColour(255, 255, 255));
  raster.EndDrawing();
  return LitPixels(*raster.FindImage(1));
}

// Whole lines inside a 40 x 30 image: both end points lit, one pixel per
// step along the longer axis, each step moving at most one pixel sideways.
TEST(DrawLine, EndPointsIncludedAndOnePixelPerStep) {
  struct Case {
    int x1, y1, x2, y2;
  };
  // The cases cover a single point, horizontal and vertical lines both ways, both diagonals,
  // shallow and steep slopes, and lines drawn in reverse, such as {1,2,38,9} against {38,9,1,2}.
  const Case cases[] = {{5, 5, 5, 5},   {0, 0, 39, 0},   {39, 29, 0, 29}, {3, 0, 3, 29},
                        {0, 0, 29, 29}, {29, 0, 0, 29},  {1, 2, 38, 9},   {38, 9, 1, 2},
                        {4, 27, 11, 1}, {20, 15, 21, 29}, {0, 29, 39, 0}};
  for (const Case& c : cases) {
    const PixelSet lit = DrawLineOnImage(40, 30, c.x1, c.y1, c.x2, c.y2);
    const auto where = ::testing::Message()
                       << "line " << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2;
    EXPECT_TRUE(lit.contains({c.x1, c.y1})) << where;
    EXPECT_TRUE(lit.contains({c.x2, c.y2})) << where;
    // For {1, 2, 38, 9}: dx is 37 and dy is 7, so x is the major axis and exactly 38 pixels must
    // be lit. When dx equals dy, x counts as major.
    const int dx = std::abs(c.x2 - c.x1), dy = std::abs(c.y2 - c.y1);
    const bool xMajor = dx >= dy;
    EXPECT_EQ(lit.size(), static_cast<std::size_t>(std::max(dx, dy) + 1)) << where;
    // Exactly one pixel per major coordinate, sideways moves of at most one.
    std::vector<int> minorAt(static_cast<std::size_t>(xMajor ? 40 : 30), -1);
    // Each lit pixel's minor coordinate is stored under its major one. A slot that is already set
    // means two pixels share a major coordinate.
    for (const auto& [x, y] : lit) {
      const int major = xMajor ? x : y, minor = xMajor ? y : x;
      EXPECT_EQ(minorAt[major], -1) << where;
      minorAt[major] = minor;
    }
    // previous starts at -1 so the first filled slot has nothing to compare with. Empty slots (-1)
    // are skipped, so only neighbouring lit pixels are compared.
    int previous = -1;
    for (int m : minorAt) {
      if (m < 0) continue;
      if (previous >= 0) {
        EXPECT_LE(std::abs(m - previous), 1) << where;
      }
      previous = m;
    }
  }
}

// A line cut by the edges of a small target lights exactly the pixels of the
// same line drawn whole on a large target, seen through the small one.
TEST(DrawLine, ClippedLineEqualsTheWholeLineCut) {
  // The coordinate range -150 to 190, shifted by 200, becomes 50 to 390. That lies wholly inside
  // the 600 x 600 image, so the reference line there is never clipped.
  constexpr int kOffset = 200, kBig = 600, kSmallW = 40, kSmallH = 30;
  const Colour white = RgbColour(255, 255, 255);
  Raster raster;
  ASSERT_TRUE(raster.NewImage(1, kBig, kBig));
  ASSERT_TRUE(raster.NewImage(2, kSmallW, kSmallH));
  // A fixed seed gives the same 3000 lines on every run, so a failing line can be repeated from
  // its printed end points.
  std::mt19937 random(1234);
  // The range reaches far past the 40 x 30 target on every side, so most lines are cut at one or
  // more edges.
  std::uniform_int_distribution<int> coordinate(-150, 190);
  int visible = 0;
  for (int n = 0; n < 3000; ++n) {
    const int x1 = coordinate(random), y1 = coordinate(random);
    const int x2 = coordinate(random), y2 = coordinate(random);
    // Each line is erased again (drawn in black) after it has been compared.
    ASSERT_TRUE(raster.BeginDrawing(ImageTarget(1)));
    raster.DrawLineXY(x1 + kOffset, y1 + kOffset, x2 + kOffset, y2 + kOffset, white);
    raster.EndDrawing();
    ASSERT_TRUE(raster.BeginDrawing(ImageTarget(2)));
    raster.DrawLineXY(x1, y1, x2, y2, white);
    raster.EndDrawing();
    // The unclipped reference must light both end points.
    ASSERT_EQ(ImagePixel(raster, 1, x1 + kOffset, y1 + kOffset), white);
    ASSERT_EQ(ImagePixel(raster, 1, x2 + kOffset, y2 + kOffset), white);
    // any records whether this line shows at all inside the small target, for the count checked
    // after the loop.
    bool any = false;
    for (int y = 0; y < kSmallH; ++y) {
      for (int x = 0; x < kSmallW; ++x) {
        // This is the reference pixel that the small target's pixel (x, y) must match.
        const Colour whole = ImagePixel(raster, 1, x + kOffset, y + kOffset);
        any = any || whole != 0;
        ASSERT_EQ(ImagePixel(raster, 2, x, y), whole)
            << "line " << x1 << "," << y1 << " - " << x2 << "," << y2 << " pixel " << x << ","
            << y;
      }
    }
    visible += any ? 1 : 0;
    // Redrawing the same lines in colour 0 returns both images to black before the next line. If a
    // redraw lit different pixels, the all-zero checks after the loop would fail.
    ASSERT_TRUE(raster.BeginDrawing(ImageTarget(1)));
    raster.DrawLineXY(x1 + kOffset, y1 + kOffset, x2 + kOffset, y2 + kOffset, 0);
    raster.EndDrawing();
    ASSERT_TRUE(raster.BeginDrawing(ImageTarget(2)));
    raster.DrawLineXY(x1, y1, x2, y2, 0);
    raster.EndDrawing();
  }
  EXPECT_EQ(raster.FindImage(1)->pixels, std::vector<Colour>(kBig * kBig, 0));
  EXPECT_EQ(raster.FindImage(2)->pixels, std::vector<Colour>(kSmallW * kSmallH, 0));
  // Enough of the random lines cross the small target for this to mean something.
  EXPECT_GT(visible, 300);
}

// End points far outside the screen: the visible pixels are right and the
// cost does not grow with the length of the line.
TEST(DrawLine, AbsurdEndPoints) {
  PixelSet slope;  // y = x / 2 through the origin, halves rounded up
  // The line through (-2e9, -1e9) and (2e9, 1e9) is y = x / 2. (x + 1) / 2 rounds halves up, so x
  // 3 gives row 2.
  for (int x = 0; x < ScreenWidth; ++x) {
    // Only points whose row exists on the screen are kept.
    if ((x + 1) / 2 < ScreenHeight) slope.insert({x, (x + 1) / 2});
  }
  // column is x 5 on every row. diagonal is y = x on every row, the path of the INT_MIN to INT_MAX
  // lines.
  PixelSet column, diagonal;
  for (int y = 0; y < ScreenHeight; ++y) {
    column.insert({5, y});
    diagonal.insert({y, y});
  }
  struct Case {
    int x1, y1, x2, y2;
    const PixelSet* expected;
  };
  // none is the expected result for lines that never cross the screen: one along row INT_MAX, one
  // along column INT_MIN.
  const PixelSet none;
  // The diagonal cases span the whole int range, where x2 - x1 does not fit in an int. Both
  // directions are tried for the vertical and diagonal lines.
  const Case cases[] = {
      {-2000000000, -1000000000, 2000000000, 1000000000, &slope},
      {5, -2000000000, 5, 2000000000, &column},
      {5, 2000000000, 5, -2000000000, &column},
      {INT_MIN, INT_MIN, INT_MAX, INT_MAX, &diagonal},
      {INT_MAX, INT_MAX, INT_MIN, INT_MIN, &diagonal},
      {INT_MIN, INT_MAX, INT_MAX, INT_MAX, &none},
      {INT_MIN, 0, INT_MIN, INT_MAX, &none},
  };
  for (const Case& c : cases) {
    Raster raster;
    ASSERT_TRUE(raster.BeginDrawing(ScreenTarget()));
    raster.DrawLineXY(c.x1, c.y1, c.x2, c.y2, RgbColour(255, 255, 255));
    raster.EndDrawing();
    PixelSet lit;
    for (int y = 0; y < ScreenHeight; ++y) {
      for (int x = 0; x < ScreenWidth; ++x) {
        // The screen starts black, so every non-black pixel is one the line drew.
        if (raster.ScreenPixel(x, y) != 0) lit.insert({x, y});
      }
    }
    EXPECT_EQ(lit, *c.expected) << "line " << c.x1 << "," << c.y1 << " - " << c.x2 << ","
                                << c.y2;
  }
  // Walking one of these lines step by step would take seconds each; drawn
  // a thousand times over they must still be quick.
  Raster raster;
  ASSERT_TRUE(raster.BeginDrawing(ScreenTarget()));
  // steady_clock never runs backwards, so changes to the wall clock cannot distort the elapsed
  // time.
  const auto start = std::chrono::steady_clock::now();
  for (int repeat = 0; repeat < 1000; ++repeat) {
    for (const Case& c : cases) {
      // The colour follows the repeat count, so the draws are not all identical. The first pass
      // draws in black.
      raster.DrawLineXY(c.x1, c.y1, c.x2, c.y2, static_cast<Colour>(repeat));
    }
  }
  const auto elapsed = std::chrono::steady_clock::now() - start;
  raster.EndDrawing();
  EXPECT_LT(elapsed, std::chrono::seconds(10));
}

// A 3 x 2 picture is copied into an 8 x 5 image filled with grey. The positions cut it at each
// edge, put it wholly outside, or use int extremes where x + 3 would overflow.
TEST(DrawImageAt, CopiesTheWholeImageClippedAtTheTarget) {
  struct Case {
    int x, y;
  };
  const Case cases[] = {{0, 0}, {2, 1}, {-1, -1}, {6, 4},       {-3, 0},       {8, 0},
                        {0, 5}, {7, -1}, {INT_MAX, 0}, {INT_MIN, INT_MIN}, {0, INT_MAX}};
  const Picture source = PatternPicture(3, 2);
  const Colour back = RgbColour(77, 77, 77);
  for (const Case& c : cases) {
    Raster raster;
    ASSERT_TRUE(raster.SetImagePicture(1, source));
    ASSERT_TRUE(raster.NewImage(2, 8, 5));
    ASSERT_TRUE(raster.BeginDrawing(ImageTarget(2)));
    // The grey fill shows which pixels DrawImageAt left alone.
    raster.FillBox(0, 0, 8, 5, back);
    raster.DrawImageAt(1, c.x, c.y);
    raster.DrawImageAt(99, 0, 0);  // no image 99: nothing
    raster.EndDrawing();
    for (int y = 0; y < 5; ++y) {
      for (int x = 0; x < 8; ++x) {
        // sx and sy are the source pixel the target pixel would show. They are 64-bit because x -
        // INT_MIN overflows int.
        const std::int64_t sx = std::int64_t{x} - c.x, sy = std::int64_t{y} - c.y;
        const bool inside = sx >= 0 && sx < 3 && sy >= 0 && sy < 2;
        ASSERT_EQ(ImagePixel(raster, 2, x, y),
                  inside ? source.pixels[static_cast<std::size_t>(sy * 3 + sx)] : back)
            << "image at " << c.x << "," << c.y << " pixel " << x << "," << y;
      }
    }
  }
}

// Image copies have no colour key, so a black 2 x 2 image overwrites screen pixels 638 to 639 and
// 478 to 479. Column 637 keeps its (5,5,5).
TEST(DrawImageAt, BlackPixelsAreCopiedToo) {
  Raster raster;
  ASSERT_TRUE(raster.NewImage(1, 2, 2));  // all black
  raster.FillScreen(RgbColour(5, 5, 5));
  ASSERT_TRUE(raster.BeginDrawing(ScreenTarget()));
  raster.DrawImageAt(1, 638, 478);
  raster.EndDrawing();
  EXPECT_EQ(raster.ScreenPixel(639, 479), 0u);
  EXPECT_EQ(raster.ScreenPixel(637, 479), RgbColour(5, 5, 5));
}

// An image drawn into itself reads every row before it is overwritten.
TEST(DrawImageAt, IntoItself) {
  // A 5 x 5 image is drawn onto itself, shifted in each direction. Pixels the shifted copy covers
  // must show the original source pixel, and the rest keep their own value.
  const Picture original = PatternPicture(5, 5);
  struct Case {
    int x, y;
  };
  for (const Case c : {Case{1, 1}, Case{-1, -2}, Case{2, 0}, Case{0, 3}, Case{-2, 1}}) {
    Raster raster;
    ASSERT_TRUE(raster.SetImagePicture(1, original));
    ASSERT_TRUE(raster.BeginDrawing(ImageTarget(1)));
    raster.DrawImageAt(1, c.x, c.y);
    raster.EndDrawing();
    for (int y = 0; y < 5; ++y) {
      for (int x = 0; x < 5; ++x) {
        const int sx = x - c.x, sy = y - c.y;
        const bool moved = sx >= 0 && sx < 5 && sy >= 0 && sy < 5;
        // For shift (1,1), pixel (2,2) must show original (1,1). If row 1 were overwritten before
        // being read, it would show original (0,0) instead.
        const int fx = moved ? sx : x, fy = moved ? sy : y;
        ASSERT_EQ(ImagePixel(raster, 1, x, y), original.pixels[fy * 5 + fx])
            << "shift " << c.x << "," << c.y << " pixel " << x << "," << y;
      }
    }
  }
}

// Once the open block's target is released, the later FillBox and DrawLineXY have nothing to write
// to. They must not bring image 3 back.
TEST(DrawingBlock, TargetReleasedInsideTheBlockDrawsNothing) {
  Raster raster;
  ASSERT_TRUE(raster.NewImage(3, 4, 4));
  ASSERT_TRUE(raster.BeginDrawing(ImageTarget(3)));
  raster.ReleaseImage(3);
  raster.FillBox(0, 0, 4, 4, RgbColour(1, 1, 1));
  raster.DrawLineXY(0, 0, 3, 3, RgbColour(1, 1, 1));
  raster.EndDrawing();
  EXPECT_EQ(raster.FindImage(3), nullptr);
  // A target recreated inside the block at another size is drawn at its new size.
  ASSERT_TRUE(raster.NewImage(3, 2, 2));
  ASSERT_TRUE(raster.BeginDrawing(ImageTarget(3)));
  // The id is replaced by a 6 x 1 image while the block is open. The oversized box then fills
  // exactly those 6 new pixels, so the block follows the id to the new image.
  ASSERT_TRUE(raster.NewImage(3, 6, 1));
  raster.FillBox(0, 0, 100, 100, RgbColour(1, 1, 1));
  raster.EndDrawing();
  EXPECT_EQ(raster.FindImage(3)->pixels, std::vector<Colour>(6, RgbColour(1, 1, 1)));
}

}  // namespace
}  // namespace invitro
