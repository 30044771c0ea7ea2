// Images: creation, pictures, cutting regions and the lifetime of ids.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <vector>

#include "platform/raster.h"
#include "raster/raster_test_support.h"

namespace invitro {
namespace {

using testing::ImagePixel;
using testing::PatternPicture;

// An id holds one image at a time. NewImage over a 20 x 10 picture gives a black 2640 x 1 image,
// and SetImagePicture over that takes the picture's size.
TEST(ImageIds, NewImageIsBlackAndReplacesTheOldOne) {
  Raster raster;
  ASSERT_TRUE(raster.SetImagePicture(1000, PatternPicture(20, 10)));
  EXPECT_EQ(raster.FindImage(1000)->width, 20);
  ASSERT_TRUE(raster.NewImage(1000, 2640, 1));
  const Image* image = raster.FindImage(1000);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->width, 2640);
  EXPECT_EQ(image->height, 1);
  EXPECT_EQ(image->pixels, std::vector<Colour>(2640, 0));
  // A picture loaded over it takes the picture's size.
  ASSERT_TRUE(raster.SetImagePicture(1000, PatternPicture(7, 3)));
  EXPECT_EQ(raster.FindImage(1000)->width, 7);
  EXPECT_EQ(raster.FindImage(1000)->height, 3);
  raster.ReleaseImage(1000);
  EXPECT_EQ(raster.FindImage(1000), nullptr);
  // Releasing the already empty id again must do nothing.
  raster.ReleaseImage(1000);
}

// Each bad size must make NewImage and CopyImageRegion fail. The bad sizes are zero, negative, a
// side over MaxObjectSide, MaxObjectSide squared (each side allowed but the area not), and int
// extremes.
TEST(ImageIds, BadSizesFailAndLeaveTheIdEmpty) {
  struct Case {
    int width, height;
  };
  const Case cases[] = {{0, 1},
                        {1, 0},
                        {-3, 4},
                        {4, -3},
                        {MaxObjectSide + 1, 1},
                        {MaxObjectSide, MaxObjectSide},
                        {INT_MAX, INT_MAX},
                        {INT_MIN, 2}};
  for (const Case& c : cases) {
    Raster raster;
    ASSERT_TRUE(raster.NewImage(2, 3, 3));
    // A failed NewImage empties id 2 rather than keeping its old 3 x 3 image.
    EXPECT_FALSE(raster.NewImage(2, c.width, c.height)) << c.width << "x" << c.height;
    EXPECT_EQ(raster.FindImage(2), nullptr) << c.width << "x" << c.height;

    ASSERT_TRUE(raster.NewImage(1, 4, 4));
    ASSERT_TRUE(raster.NewImage(2, 3, 3));
    // The copy fails with the same size, empties destination 2 and leaves source 1 in place.
    EXPECT_FALSE(raster.CopyImageRegion(1, 2, 0, 0, c.width, c.height))
        << c.width << "x" << c.height;
    EXPECT_EQ(raster.FindImage(2), nullptr) << c.width << "x" << c.height;
    EXPECT_NE(raster.FindImage(1), nullptr);
  }
  Raster raster;
  // The picture is declared 4 x 4 but holds 15 pixels instead of 16, so it is refused and id 3
  // stays empty.
  EXPECT_FALSE(raster.SetImagePicture(3, Picture{4, 4, std::vector<Colour>(15, 1)}));
  EXPECT_EQ(raster.FindImage(3), nullptr);
}

// Cuts of a 6 x 4 source, some reaching past its edges (read as black).
TEST(CopyImageRegion, CutsTheRectangleWithBlackOutside) {
  struct Case {
    int x, y, width, height;
  };
  // Example {-2, 3, 4, 3}: source columns -2 to 1 and rows 3 to 5 are read. Only columns 0 and 1
  // of row 3 lie inside the source, and the rest comes out black. The INT_MIN and INT_MAX origins
  // check that the offsets do not wrap back into the source.
  const Case cases[] = {{0, 0, 6, 4},  {1, 1, 3, 2},   {-2, 3, 4, 3},   {5, -1, 3, 6},
                        {-10, -10, 2, 2}, {6, 0, 1, 1}, {0, 4, 6, 1},   {-1, -1, 8, 6},
                        {INT_MIN, INT_MAX, 3, 3}, {INT_MAX, 0, 2, 4}};
  const Picture source = PatternPicture(6, 4);
  for (const Case& c : cases) {
    Raster raster;
    ASSERT_TRUE(raster.SetImagePicture(1000, source));
    ASSERT_TRUE(raster.CopyImageRegion(1000, 2000, c.x, c.y, c.width, c.height));
    const Image* cut = raster.FindImage(2000);
    ASSERT_NE(cut, nullptr);
    ASSERT_EQ(cut->width, c.width);
    ASSERT_EQ(cut->height, c.height);
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.width; ++x) {
        // The source coordinates are computed in 64-bit so INT_MAX + x cannot wrap.
        const std::int64_t sx = std::int64_t{c.x} + x, sy = std::int64_t{c.y} + y;
        const bool inside = sx >= 0 && sx < 6 && sy >= 0 && sy < 4;
        ASSERT_EQ(ImagePixel(raster, 2000, x, y),
                  inside ? source.pixels[static_cast<std::size_t>(sy * 6 + sx)] : 0u)
            << "cut " << c.x << "," << c.y << "," << c.width << "," << c.height << " pixel " << x
            << "," << y;
      }
    }
    EXPECT_EQ(raster.FindImage(1000)->pixels, source.pixels);  // source untouched
  }
}

// Fifty-nine more 16 x 16 cells are cut into id 2000, all the same size, and the pixel buffer must
// stay the same (data() unchanged).
TEST(CopyImageRegion, RecuttingKeepsTheStorage) {
  Raster raster;
  ASSERT_TRUE(raster.SetImagePicture(1000, PatternPicture(160, 96)));
  ASSERT_TRUE(raster.CopyImageRegion(1000, 2000, 0, 0, 16, 16));
  const Colour* storage = raster.FindImage(2000)->pixels.data();
  for (int glyph = 1; glyph < 60; ++glyph) {
    const int gx = (glyph % 10) * 16, gy = (glyph / 10) * 16;
    ASSERT_TRUE(raster.CopyImageRegion(1000, 2000, gx, gy, 16, 16));
    const Image* cut = raster.FindImage(2000);
    ASSERT_EQ(cut->pixels.data(), storage) << glyph;
    // PatternPicture gives pixel (gx + 3, gy + 5) red gx + 3, green gy + 5 and blue 1, because
    // every coordinate here stays below 256.
    ASSERT_EQ(ImagePixel(raster, 2000, 3, 5), RgbColour(gx + 3, gy + 5, 1)) << glyph;
  }
}

// A missing source fails without touching the destination: 2000 keeps width 4 and 2001 is not
// created.
TEST(CopyImageRegion, MissingSourceLeavesTheNewIdAlone) {
  Raster raster;
  ASSERT_TRUE(raster.SetImagePicture(2000, PatternPicture(4, 4)));
  EXPECT_FALSE(raster.CopyImageRegion(1000, 2000, 0, 0, 2, 2));
  ASSERT_NE(raster.FindImage(2000), nullptr);
  EXPECT_EQ(raster.FindImage(2000)->width, 4);
  EXPECT_FALSE(raster.CopyImageRegion(1000, 2001, 0, 0, 2, 2));
  EXPECT_EQ(raster.FindImage(2001), nullptr);
}

// Source and destination are the same id. The 3 x 3 cut from (2,1) must be read from the old 6 x 4
// pixels before id 5 is replaced by the cut.
TEST(CopyImageRegion, IntoItsOwnId) {
  const Picture source = PatternPicture(6, 4);
  Raster raster;
  ASSERT_TRUE(raster.SetImagePicture(5, source));
  ASSERT_TRUE(raster.CopyImageRegion(5, 5, 2, 1, 3, 3));
  const Image* cut = raster.FindImage(5);
  ASSERT_EQ(cut->width, 3);
  ASSERT_EQ(cut->height, 3);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 3; ++x) {
      const Colour expected =
          y + 1 < 4 ? source.pixels[(y + 1) * 6 + x + 2] : 0u;
      EXPECT_EQ(ImagePixel(raster, 5, x, y), expected) << x << "," << y;
    }
  }
}

}  // namespace
}  // namespace invitro
