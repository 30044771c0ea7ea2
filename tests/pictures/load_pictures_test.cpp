// LoadPictures through the platform layer: each object gets its picture's
// size, and the pictures key out exactly what they should when drawn,
// whether our tool painted them or a graphician brought them.
#include <gtest/gtest.h>

#include <embedded_assets.h>

#include "assets/pictures.h"
#include "facts/shared_facts.h"
#include "platform/picture.h"
#include "support/embedded_origin.h"
#include "support/headless_platform.h"

namespace invitro {
namespace {

using testing::Composed;
using testing::HeadlessPlatform;

constexpr Colour Marker = RgbColour(255, 0, 255);

TEST(LoadPictures, EveryObjectHasItsPicturesSizeEvenOverAnIdInUse) {
  HeadlessPlatform platform;
  PlatformLayer& layer = platform.layer;
  // Ids already holding small objects are replaced, not kept.
  layer.NewSprite(LogoSprite, 5, 5);
  layer.NewImage(TypewriterFontImage, 3, 3);
  LoadPictures(layer);
  const Raster& raster = layer.raster();
  struct Expect {
    int id, width, height;
  };
  for (const Expect& e : {Expect{LogoSprite, LogoWidth, LogoHeight}, Expect{TypewriterPaneSprite, 510, 272},
                          Expect{SplashSprite, SplashWidth, SplashHeight},
                          Expect{ScrollerFontSprite, ScrollerFontWidth, ScrollerFontCellHeight}}) {
    SCOPED_TRACE(e.id);
    const Sprite* sprite = raster.FindSprite(e.id);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->pixelWidth, e.width);
    EXPECT_EQ(sprite->pixelHeight, e.height);
    EXPECT_EQ(layer.SpriteDisplayWidth(e.id), e.width);
    EXPECT_EQ(layer.SpriteDisplayHeight(e.id), e.height);
  }
  const Image* font = raster.FindImage(TypewriterFontImage);
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->width, TypewriterFontWidth);
  EXPECT_EQ(font->height, TypewriterFontCellSize);
  // The pane starts black all over, so it shows nothing.
  const Sprite* pane = raster.FindSprite(TypewriterPaneSprite);
  for (const Colour c : pane->pixels) ASSERT_EQ(c, 0u);
}

TEST(LoadPictures, ScrollerCellsCoverWhatLiesBeneathWithGroundMatchingTheBand) {
  HeadlessPlatform platform;
  PlatformLayer& layer = platform.layer;
  LoadPictures(layer);
  const auto strip = DecodePng(embedded::scroller_font());
  ASSERT_TRUE(strip.has_value());
  const Raster& raster = layer.raster();
  constexpr int Left = 100, Top = 400;
  // Cell 44, the space, is ground only in every font; a graphician's
  // letter may cover its whole cell.
  for (const int cell : {0, 12, 26, 37, 44}) {
    SCOPED_TRACE(cell);
    auto source = [&](int x, int y) { return strip->pixels[y * ScrollerFontWidth + cell * 32 + x]; };
    // A star beneath the tile, on a pixel where the tile shows its ground.
    int starX = -1, starY = -1;
    for (int i = 0; i < 32 * 25 && starX < 0; ++i) {
      if (source(i % 32, i / 32) == BandColour) starX = i % 32, starY = i / 32;
    }
    if (cell == ScrollerSpaceCell || Composed("scroller-font")) {
      ASSERT_GE(starX, 0);
    }
    layer.FillScreen(0);
    ASSERT_NE(layer.BeginDrawing(ScreenTarget()), 0);
    layer.FillBox(0, 390, 640, 90, BandColour);
    layer.FillBox(Left + starX, Top + starY, 1, 1, RgbColour(255, 255, 255));
    layer.EndDrawing();
    layer.SetSpriteClip(ScrollerFontSprite, cell * 32, 0, 32, 25);
    layer.DrawSprite(ScrollerFontSprite, Left, Top);
    // Wherever the tile shows ground it is exactly the band colour: no
    // rectangle shows, and the star is hidden.
    int ground = 0;
    for (int y = 0; y < 25; ++y) {
      for (int x = 0; x < 32; ++x) {
        if (source(x, y) != BandColour) continue;
        ++ground;
        ASSERT_EQ(raster.ScreenPixel(Left + x, Top + y), BandColour) << x << "," << y;
      }
    }
    if (Composed("scroller-font")) {
      EXPECT_GT(ground, 100);
    }
    // Drawn over black, every pixel of the tile is opaque.
    layer.FillScreen(0);
    layer.DrawSprite(ScrollerFontSprite, Left, Top);
    for (int y = 0; y < 25; ++y) {
      for (int x = 0; x < 32; ++x) {
        ASSERT_EQ(raster.ScreenPixel(Left + x, Top + y), source(x, y)) << x << "," << y;
      }
    }
  }
}

TEST(LoadPictures, LogoLetsTheBackgroundThroughOnlyWhereItIsPureBlack) {
  HeadlessPlatform platform;
  PlatformLayer& layer = platform.layer;
  LoadPictures(layer);
  const auto logo = DecodePng(embedded::logo());
  ASSERT_TRUE(logo.has_value());
  layer.FillScreen(Marker);
  layer.DrawSprite(LogoSprite, 0, 0);
  int through = 0, darkCovering = 0;
  for (int y = 0; y < LogoHeight; ++y) {
    for (int x = 0; x < LogoWidth; ++x) {
      const Colour source = logo->pixels[y * LogoWidth + x];
      const Colour shown = layer.raster().ScreenPixel(x, y);
      if (source == 0) {
        ++through;
        ASSERT_EQ(shown, Marker) << x << "," << y;
      } else {
        ASSERT_EQ(shown, source) << x << "," << y;
        darkCovering += (RedOf(source) < 24 && GreenOf(source) < 24 && BlueOf(source) < 40) ? 1 : 0;
      }
    }
  }
  if (Composed("logo")) {
    EXPECT_GT(through, 0);
    EXPECT_GT(darkCovering, 0) << "near-black shading must cover, not key out";
    EXPECT_EQ(layer.raster().ScreenPixel(0, 0), BandColour);
  }
}

// Our splash has no pure black, so it covers the whole screen; a
// graphician's may, and there the black screen beneath shows, as black.
TEST(LoadPictures, SplashCoversTheWholeScreenButItsPureBlack) {
  HeadlessPlatform platform;
  PlatformLayer& layer = platform.layer;
  LoadPictures(layer);
  const auto splash = DecodePng(embedded::splash());
  ASSERT_TRUE(splash.has_value());
  layer.FillScreen(Marker);
  layer.DrawSprite(SplashSprite, 0, 0);
  const auto shown = layer.raster().BackBuffer();
  for (std::size_t i = 0; i < shown.size(); ++i) {
    ASSERT_EQ(shown[i], splash->pixels[i] == 0 ? Marker : splash->pixels[i]) << i;
  }
}

}  // namespace
}  // namespace invitro
