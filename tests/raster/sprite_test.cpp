// Sprites: blending, colour key, clipping at the screen, nearest-pixel
// scaling, clip rectangles, display sizes and the lifetime of ids.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/raster.h"
#include "raster/raster_test_support.h"

namespace invitro {
namespace {

using testing::PatternPicture;
using testing::RowPicture;
using testing::ScreenCopy;

// The sprite is two pixels drawn at (10,20). At intensity 128, red is (200*128 + 100*127)/255 =
// 150.2, which gives 150, and green and blue likewise give 150 and 100.
TEST(SpriteBlend, IntensityTable) {
  const Colour back = RgbColour(100, 50, 200);
  const Colour sprite = RgbColour(200, 250, 1);
  struct Case {
    int intensity;
    Colour expected;
  };
  const Case cases[] = {
      {0, back},
      {-40, back},  // clamped to 0
      {128, RgbColour(150, 150, 100)},
      {255, sprite},
      {1000, sprite},  // clamped to 255
  };
  for (const Case& c : cases) {
    Raster raster;
    raster.FillScreen(back);
    ASSERT_TRUE(raster.SetSpritePicture(3, RowPicture({sprite, sprite})));
    EXPECT_TRUE(raster.DrawSprite(3, 10, 20, c.intensity));
    EXPECT_EQ(raster.ScreenPixel(10, 20), c.expected) << "intensity " << c.intensity;
    EXPECT_EQ(raster.ScreenPixel(11, 20), c.expected) << "intensity " << c.intensity;
    // Column 12 is just past the two-pixel sprite and keeps the back colour.
    EXPECT_EQ(raster.ScreenPixel(12, 20), back) << "intensity " << c.intensity;
  }
}

// Every intensity against the real-valued blend rounded to nearest, over a
// spread of sprite and back-buffer channel values on all three channels.
TEST(SpriteBlend, MatchesRoundedRealBlend) {
  // The channel values sit near 0, the middle and 255. Each sprite and back pair becomes one pixel
  // of a single-row sprite, 10 x 11 = 110 pixels wide.
  const int values[] = {0, 1, 2, 63, 64, 127, 128, 129, 191, 254, 255};
  std::vector<Colour> row;
  std::vector<Colour> backs;
  for (int s : values) {
    for (int d : values) {
      if (s == 0) {
        continue;  // a black sprite pixel would be keyed out on every channel
      }
      // Sprite green runs opposite to red and blue, and back blue runs opposite to red and green,
      // so each channel sees different pairs.
      row.push_back(RgbColour(s, 255 - s, s));
      backs.push_back(RgbColour(d, d, 255 - d));
    }
  }
  const int width = static_cast<int>(row.size());
  ASSERT_LE(width, ScreenWidth);
  Raster raster;
  ASSERT_TRUE(raster.SetSpritePicture(1, RowPicture(row)));
  // The back row is repainted before each of the 256 intensities, because each draw blends into
  // the screen.
  for (int a = 0; a <= 255; ++a) {
    ASSERT_TRUE(raster.BeginDrawing(ScreenTarget()));
    for (int i = 0; i < width; ++i) {
      raster.FillBox(i, 0, 1, 1, backs[i]);
    }
    raster.EndDrawing();
    ASSERT_TRUE(raster.DrawSprite(1, 0, 0, a));
    for (int i = 0; i < width; ++i) {
      const Colour s = row[i];
      const Colour d = backs[i];
      // The reference blend uses the real value a / 255, rounded with lround (halves away from
      // zero).
      const auto blend = [a](int sc, int dc) {
        const double alpha = a / 255.0;
        return static_cast<int>(std::lround(sc * alpha + dc * (1.0 - alpha)));
      };
      const Colour expected = RgbColour(blend(RedOf(s), RedOf(d)), blend(GreenOf(s), GreenOf(d)),
                                        blend(BlueOf(s), BlueOf(d)));
      ASSERT_EQ(raster.ScreenPixel(i, 0), expected) << "intensity " << a << " pixel " << i;
    }
  }
}

// The key is exact black only: pixels one step from black on a single channel still draw at full
// strength.
TEST(SpriteDraw, BlackIsKeyedOutAndEveryOtherColourIsOpaque) {
  Raster raster;
  const Colour grey = RgbColour(90, 90, 90);
  raster.FillScreen(grey);
  const Colour nearBlack = RgbColour(1, 0, 0);
  const Colour deepBlue = RgbColour(0, 0, 1);
  ASSERT_TRUE(raster.SetSpritePicture(7, RowPicture({nearBlack, 0, deepBlue, 0})));
  ASSERT_TRUE(raster.DrawSprite(7, 0, 0, 255));
  EXPECT_EQ(raster.ScreenPixel(0, 0), nearBlack);
  EXPECT_EQ(raster.ScreenPixel(1, 0), grey);
  EXPECT_EQ(raster.ScreenPixel(2, 0), deepBlue);
  EXPECT_EQ(raster.ScreenPixel(3, 0), grey);

  // A sprite painted in a drawing block: black paint makes pixels see-through,
  // any other colour opaque.
  ASSERT_TRUE(raster.BeginDrawing(SpriteTarget(7)));
  // Painting black into a sprite makes that pixel see-through when drawn.
  raster.FillBox(0, 0, 1, 1, 0);
  raster.FillBox(1, 0, 1, 1, RgbColour(5, 6, 7));
  raster.EndDrawing();
  raster.FillScreen(grey);
  ASSERT_TRUE(raster.DrawSprite(7, 0, 0, 255));
  EXPECT_EQ(raster.ScreenPixel(0, 0), grey);
  EXPECT_EQ(raster.ScreenPixel(1, 0), RgbColour(5, 6, 7));

  // A new sprite is all black, hence draws nothing at all.
  ASSERT_TRUE(raster.NewSprite(8, 50, 40));
  const std::vector<Colour> before = ScreenCopy(raster);
  ASSERT_TRUE(raster.DrawSprite(8, 10, 10, 255));
  EXPECT_EQ(ScreenCopy(raster), before);
}

// A 4 x 2 sprite drawn at positions that cut it at each screen edge, or put it
// wholly outside.  Expected: for each screen pixel, the sprite pixel it shows.
TEST(SpriteDraw, ClippedAtTheScreenEdges) {
  struct Case {
    int x, y;
  };
  // The positions cut the 4 x 2 sprite at each screen edge, put it just outside, or use int
  // extremes where x + 4 would overflow.
  const Case cases[] = {{-2, 5}, {-3, -1}, {637, 10}, {100, 479}, {638, 478},
                        {-4, 0}, {640, 0}, {0, -2},   {0, 480},   {INT_MIN, INT_MIN},
                        {INT_MAX, INT_MAX}, {INT_MAX, 0}, {0, INT_MIN}};
  const Picture picture = PatternPicture(4, 2);
  for (const Case& c : cases) {
    Raster raster;
    const Colour back = RgbColour(9, 9, 9);
    raster.FillScreen(back);
    ASSERT_TRUE(raster.SetSpritePicture(1, picture));
    ASSERT_TRUE(raster.DrawSprite(1, c.x, c.y, 255));
    for (int y = 0; y < ScreenHeight; ++y) {
      for (int x = 0; x < ScreenWidth; ++x) {
        // The offsets are 64-bit because x - INT_MIN does not fit in int.
        const std::int64_t sx = std::int64_t{x} - c.x, sy = std::int64_t{y} - c.y;
        const bool inside = sx >= 0 && sx < 4 && sy >= 0 && sy < 2;
        const Colour expected =
            inside ? picture.pixels[static_cast<std::size_t>(sy * 4 + sx)] : back;
        ASSERT_EQ(raster.ScreenPixel(x, y), expected)
            << "sprite at " << c.x << "," << c.y << " screen " << x << "," << y;
      }
    }
  }
}

// Reference: the screen pixel (sx, sy) of a sprite drawn at (x, y) shows the
// clip pixel nearest to the centre of the displayed pixel, worked out in
// floating point, blended over the background; every seventh picture pixel
// is black and keyed out.
void ExpectScaledDraw(Picture picture, int clipX, int clipY, int clipW, int clipH, int displayW,
                      int displayH, int x, int y, int intensity) {
  // Every seventh pixel in row-major order is blackened, so keyed-out pixels fall in varying
  // columns and rows.
  for (std::size_t i = 0; i < picture.pixels.size(); i += 7) {
    picture.pixels[i] = TransparentColour;
  }
  const Colour back = RgbColour(30, 60, 90);
  Raster raster;
  raster.FillScreen(back);
  ASSERT_TRUE(raster.SetSpritePicture(20, picture));
  ASSERT_TRUE(raster.SetSpriteClip(20, clipX, clipY, clipW, clipH));
  ASSERT_TRUE(raster.SetSpriteDisplaySize(20, displayW, displayH));
  ASSERT_TRUE(raster.DrawSprite(20, x, y, intensity));
  const double alpha = intensity / 255.0;
  const auto blend = [alpha](int sc, int dc) {
    return static_cast<int>(std::lround(sc * alpha + dc * (1.0 - alpha)));
  };
  for (int sy = 0; sy < ScreenHeight; ++sy) {
    for (int sx = 0; sx < ScreenWidth; ++sx) {
      const double dx = static_cast<double>(sx) - x, dy = static_cast<double>(sy) - y;
      Colour expected = back;
      if (dx >= 0 && dx < displayW && dy >= 0 && dy < displayH) {
        // Display column dx maps to clip column floor((dx + 0.5) * clipW / displayW). For a clip 3
        // wide shown 5 wide, dx 0 to 4 map to 0, 0, 1, 2, 2.
        const int px = clipX + static_cast<int>(std::floor((dx + 0.5) * clipW / displayW));
        const int py = clipY + static_cast<int>(std::floor((dy + 0.5) * clipH / displayH));
        const Colour p = picture.pixels[static_cast<std::size_t>(py) * picture.width + px];
        if (p != TransparentColour) {
          expected = RgbColour(blend(RedOf(p), RedOf(back)), blend(GreenOf(p), GreenOf(back)),
                               blend(BlueOf(p), BlueOf(back)));
        }
      }
      ASSERT_EQ(raster.ScreenPixel(sx, sy), expected)
          << "display " << displayW << "x" << displayH << " at " << x << "," << y
          << " intensity " << intensity << " screen " << sx << "," << sy;
    }
  }
}

TEST(SpriteScale, NearestPixelTable) {
  struct Case {
    int pictureW, pictureH, clipX, clipY, clipW, clipH, displayW, displayH, x, y, intensity;
  };
  // Besides plain enlargement and shrinking, the cases include displays far larger than the screen
  // at negative origins, so only a small part of the scaled picture is visible, and low and mid
  // intensities.
  const Case cases[] = {
      {2, 2, 0, 0, 2, 2, 4, 4, 0, 0, 255},            // doubled: 2x2 blocks
      {3, 1, 0, 0, 3, 1, 5, 3, 7, 7, 255},            // uneven enlargement
      {8, 6, 0, 0, 8, 6, 3, 2, 1, 1, 255},            // shrunk
      {640, 480, 0, 0, 640, 480, 640, 480, 0, 0, 77},  // the splash fading in
      {640, 480, 0, 0, 640, 480, 704, 544, -32, -32, 252},     // second fade-out frame
      {640, 480, 0, 0, 640, 480, 8704, 8544, -4032, -4032, 2},  // last fade-out frame
      {640, 480, 0, 0, 640, 480, 8704, 8544, -4032, -4032, 255},
      {1500, 25, 96, 0, 32, 25, 96, 75, 600, 450, 255},  // one cell, tripled, cut by two edges
      {300, 200, 10, 20, 100, 50, 640, 480, 0, 0, 128},  // clip blown up to the screen
  };
  for (const Case& c : cases) {
    ExpectScaledDraw(PatternPicture(c.pictureW, c.pictureH), c.clipX, c.clipY, c.clipW, c.clipH,
                     c.displayW, c.displayH, c.x, c.y, c.intensity);
  }
}

// A zero display width, a negative height (stored as 0) and an empty clip each let DrawSprite
// succeed while leaving the screen unchanged.
TEST(SpriteScale, ZeroDisplaySizeDrawsNothing) {
  Raster raster;
  ASSERT_TRUE(raster.SetSpritePicture(1, PatternPicture(10, 10)));
  const std::vector<Colour> before = ScreenCopy(raster);
  ASSERT_TRUE(raster.SetSpriteDisplaySize(1, 0, 10));
  EXPECT_TRUE(raster.DrawSprite(1, 0, 0, 255));
  ASSERT_TRUE(raster.SetSpriteDisplaySize(1, 10, -5));  // negative raised to 0
  EXPECT_EQ(raster.SpriteDisplayHeight(1), 0);
  EXPECT_TRUE(raster.DrawSprite(1, 0, 0, 255));
  ASSERT_TRUE(raster.SetSpriteClip(1, 3, 3, 0, 5));  // empty clip
  EXPECT_TRUE(raster.DrawSprite(1, 0, 0, 255));
  EXPECT_EQ(ScreenCopy(raster), before);
}

// SetSpriteClip clamps to the 1500 x 40 sprite. A size of -1 reaches the edge ({100, 0, -1, -1}
// gives 1400 x 40), and other negatives give 0. A negative origin is raised to 0 with the width
// kept, and {1490, 0, 100, 5} is cut to width 10.
TEST(SpriteClip, ClampingTable) {
  struct Case {
    int x, y, width, height;
    int clipX, clipY, clipWidth, clipHeight;
  };
  // The sprite is 1500 x 40.
  const Case cases[] = {
      {100, 0, -1, -1, 100, 0, 1400, 40},
      {0, 0, 32, 25, 0, 0, 32, 25},
      {-5, -5, 10, 10, 0, 0, 10, 10},
      {1600, 50, 10, 10, 1500, 40, 0, 0},
      {1490, 0, 100, 5, 1490, 0, 10, 5},
      {0, 0, -7, -2, 0, 0, 0, 0},
      {10, 39, 5, -1, 10, 39, 5, 1},
      {INT_MIN, INT_MAX, INT_MAX, INT_MAX, 0, 40, 1500, 0},
      {1499, 39, INT_MIN, INT_MAX, 1499, 39, 0, 1},
  };
  for (const Case& c : cases) {
    Raster raster;
    ASSERT_TRUE(raster.NewSprite(100, 1500, 40));
    // The display size 77 x 88 is set first, so the final checks show SetSpriteClip resets it to
    // the clip size.
    ASSERT_TRUE(raster.SetSpriteDisplaySize(100, 77, 88));
    ASSERT_TRUE(raster.SetSpriteClip(100, c.x, c.y, c.width, c.height));
    const Sprite* s = raster.FindSprite(100);
    ASSERT_NE(s, nullptr);
    const auto where = ::testing::Message() << "clip " << c.x << "," << c.y << "," << c.width
                                            << "," << c.height;
    EXPECT_EQ(s->clipX, c.clipX) << where;
    EXPECT_EQ(s->clipY, c.clipY) << where;
    EXPECT_EQ(s->clipWidth, c.clipWidth) << where;
    EXPECT_EQ(s->clipHeight, c.clipHeight) << where;
    EXPECT_EQ(raster.SpriteDisplayWidth(100), c.clipWidth) << where;
    EXPECT_EQ(raster.SpriteDisplayHeight(100), c.clipHeight) << where;
  }
}

// Clip (1,0,2,1) of the row a b c d draws only b and c, at screen columns 0 and 1.
TEST(SpriteClip, DrawsOnlyTheClipAndDisplaySizeLeavesTheClipAlone) {
  const Colour a = RgbColour(1, 2, 3), b = RgbColour(4, 5, 6), c = RgbColour(7, 8, 9),
               d = RgbColour(10, 11, 12);
  Raster raster;
  const Colour back = RgbColour(50, 50, 50);
  raster.FillScreen(back);
  ASSERT_TRUE(raster.SetSpritePicture(100, RowPicture({a, b, c, d})));
  ASSERT_TRUE(raster.SetSpriteClip(100, 1, 0, 2, 1));
  ASSERT_TRUE(raster.DrawSprite(100, 0, 0, 255));
  EXPECT_EQ(raster.ScreenPixel(0, 0), b);
  EXPECT_EQ(raster.ScreenPixel(1, 0), c);
  EXPECT_EQ(raster.ScreenPixel(2, 0), back);

  // Display size -1 is the pixel size; the clip (b, c) is stretched over 4.
  ASSERT_TRUE(raster.SetSpriteDisplaySize(100, -1, -1));
  EXPECT_EQ(raster.SpriteDisplayWidth(100), 4);
  EXPECT_EQ(raster.SpriteDisplayHeight(100), 1);
  const Sprite* s = raster.FindSprite(100);
  EXPECT_EQ(s->clipX, 1);
  EXPECT_EQ(s->clipWidth, 2);
  // Two clip pixels are stretched over 4. Columns 0 to 3 map to floor(0.5/2), floor(1.5/2),
  // floor(2.5/2) and floor(3.5/2), which are 0, 0, 1, 1, giving b, b, c, c.
  ASSERT_TRUE(raster.DrawSprite(100, 0, 1, 255));
  EXPECT_EQ(raster.ScreenPixel(0, 1), b);
  EXPECT_EQ(raster.ScreenPixel(1, 1), b);
  EXPECT_EQ(raster.ScreenPixel(2, 1), c);
  EXPECT_EQ(raster.ScreenPixel(3, 1), c);
  EXPECT_EQ(raster.ScreenPixel(4, 1), back);
}

// SetSpritePicture drops the earlier clip (5,5,10,10) and takes the whole 30 x 20 picture as clip
// and display size. NewSprite then replaces it with a 3 x 4 sprite that is all transparent.
TEST(SpriteIds, RecreatingAnIdReplacesTheOldSprite) {
  Raster raster;
  ASSERT_TRUE(raster.NewSprite(11, 510, 272));
  ASSERT_TRUE(raster.SetSpriteClip(11, 5, 5, 10, 10));
  ASSERT_TRUE(raster.SetSpritePicture(11, PatternPicture(30, 20)));
  const Sprite* s = raster.FindSprite(11);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->pixelWidth, 30);
  EXPECT_EQ(s->pixelHeight, 20);
  EXPECT_EQ(s->clipX, 0);
  EXPECT_EQ(s->clipWidth, 30);
  EXPECT_EQ(raster.SpriteDisplayWidth(11), 30);
  EXPECT_EQ(raster.SpriteDisplayHeight(11), 20);

  ASSERT_TRUE(raster.NewSprite(11, 3, 4));
  s = raster.FindSprite(11);
  EXPECT_EQ(s->pixelWidth, 3);
  EXPECT_EQ(s->pixelHeight, 4);
  EXPECT_EQ(s->pixels, std::vector<Colour>(12, TransparentColour));
  EXPECT_EQ(raster.SpriteDisplayWidth(11), 3);

  raster.ReleaseSprite(11);
  EXPECT_EQ(raster.FindSprite(11), nullptr);
  raster.ReleaseSprite(11);  // releasing an empty id does nothing
}

// Every sprite call on an id that holds nothing fails or returns 0 and leaves the screen alone.
TEST(SpriteIds, EmptyIdsDoNothing) {
  Raster raster;
  raster.FillScreen(RgbColour(1, 1, 1));
  const std::vector<Colour> before = ScreenCopy(raster);
  EXPECT_FALSE(raster.DrawSprite(42, 0, 0, 255));
  EXPECT_FALSE(raster.SetSpriteClip(42, 0, 0, 1, 1));
  EXPECT_FALSE(raster.SetSpriteDisplaySize(42, 5, 5));
  EXPECT_EQ(raster.SpriteDisplayWidth(42), 0);
  EXPECT_EQ(raster.SpriteDisplayHeight(42), 0);
  EXPECT_FALSE(raster.BeginDrawing(SpriteTarget(42)));
  EXPECT_FALSE(raster.BlockOpen());
  EXPECT_EQ(ScreenCopy(raster), before);
}

struct BadSize {
  int width, height;
};
// These are sizes NewSprite must refuse: zero or negative sides, a side over MaxObjectSide,
// MaxObjectSide squared, and int extremes whose product overflows.
const BadSize kBadSizes[] = {
    {0, 5},
    {5, 0},
    {-1, 5},
    {5, -1},
    {MaxObjectSide + 1, 1},
    {1, MaxObjectSide + 1},
    {MaxObjectSide, MaxObjectSide},  // each side allowed, the product is not
    {INT_MAX, INT_MAX},
    {INT_MIN, INT_MIN},
    {INT_MAX, -1},
};

TEST(SpriteIds, BadSizesFailAndLeaveTheIdEmpty) {
  for (const BadSize& bad : kBadSizes) {
    Raster raster;
    ASSERT_TRUE(raster.NewSprite(5, 8, 8));
    // A refused NewSprite also empties id 5, which held an 8 x 8 sprite.
    EXPECT_FALSE(raster.NewSprite(5, bad.width, bad.height)) << bad.width << "x" << bad.height;
    EXPECT_EQ(raster.FindSprite(5), nullptr) << bad.width << "x" << bad.height;
  }
  Raster raster;
  // A picture whose pixel array does not match its size is refused.
  Picture broken{10, 10, std::vector<Colour>(99, 1)};
  EXPECT_FALSE(raster.SetSpritePicture(5, broken));
  EXPECT_EQ(raster.FindSprite(5), nullptr);
  // The largest sizes that are allowed work.
  EXPECT_TRUE(raster.NewSprite(5, MaxObjectSide, 1));
  EXPECT_TRUE(raster.NewSprite(6, 1, MaxObjectSide));
}

// DrawSprite writes to the screen outside any block. It fails while a block is open and works once
// EndDrawing has closed it.
TEST(SpriteDraw, NotWhileABlockIsOpen) {
  Raster raster;
  ASSERT_TRUE(raster.SetSpritePicture(1, PatternPicture(5, 5)));
  const std::vector<Colour> before = ScreenCopy(raster);
  ASSERT_TRUE(raster.BeginDrawing(ScreenTarget()));
  EXPECT_FALSE(raster.DrawSprite(1, 0, 0, 255));
  raster.EndDrawing();
  EXPECT_EQ(ScreenCopy(raster), before);
  EXPECT_TRUE(raster.DrawSprite(1, 0, 0, 255));
  EXPECT_NE(ScreenCopy(raster), before);
}

}  // namespace
}  // namespace invitro
