// What each raster operation of a frame costs, on the intro's own pictures
// where it draws them: the floor (clearing the back buffer and copying it
// once, as presenting does), the fills, the lines, the strip copy, and the
// sprite draws of the splash, the logo, the typewriter pane and the scroller.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "embedded_assets.h"
#include "platform/picture.h"
#include "platform/raster.h"

namespace invitro {
namespace {

constexpr Colour Band = RgbColour(0, 51, 100);

Picture Decoded(std::span<const std::uint8_t> png) {
  auto picture = DecodePng(png);
  return picture ? std::move(*picture) : Picture{};
}

void BM_Floor(benchmark::State& state) {
  Raster raster;
  std::vector<Colour> shown(static_cast<std::size_t>(ScreenWidth) * ScreenHeight);
  for (auto _ : state) {
    raster.FillScreen(0);
    const auto buffer = raster.BackBuffer();
    std::copy(buffer.begin(), buffer.end(), shown.begin());
    benchmark::DoNotOptimize(shown.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Floor);

// The frame's clear (black) and a clear in another colour.
void BM_FillScreen(benchmark::State& state) {
  Raster raster;
  const Colour colour = static_cast<Colour>(state.range(0));
  for (auto _ : state) {
    raster.FillScreen(colour);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FillScreen)->Arg(0)->Arg(Band);

// The two bands: whole rows, 191 of them.
void BM_FillBoxBands(benchmark::State& state) {
  Raster raster;
  for (auto _ : state) {
    raster.BeginDrawing(ScreenTarget());
    raster.FillBox(0, 0, ScreenWidth, 101, Band);
    raster.FillBox(0, 390, ScreenWidth, 90, Band);
    raster.EndDrawing();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FillBoxBands);

// The stars: 384 one-pixel boxes.
void BM_FillBoxStars(benchmark::State& state) {
  Raster raster;
  for (auto _ : state) {
    raster.BeginDrawing(ScreenTarget());
    for (int i = 0; i < 384; ++i) raster.FillBox((i * 37) % 640, 102 + (i * 11) % 287, 1, 1, Band);
    raster.EndDrawing();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FillBoxStars);

// The cube: twelve edges about 150 pixels long.
void BM_DrawLineCube(benchmark::State& state) {
  Raster raster;
  for (auto _ : state) {
    raster.BeginDrawing(ScreenTarget());
    for (int i = 0; i < 12; ++i) {
      raster.DrawLineXY(250 + 7 * i, 170 + 3 * i, 390 - 5 * i, 320 - 4 * i, RgbColour(128, 128, 255));
    }
    raster.EndDrawing();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_DrawLineCube);

// Both rainbow lines: the 2640 x 1 strip copied twice, cut by the screen.
void BM_DrawImageAtRainbowLines(benchmark::State& state) {
  Raster raster;
  raster.NewImage(1, 2640, 1);
  for (auto _ : state) {
    raster.BeginDrawing(ScreenTarget());
    raster.DrawImageAt(1, -1200, 101);
    raster.DrawImageAt(1, -300, 389);
    raster.EndDrawing();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_DrawImageAtRainbowLines);

// The typewriter's glyph: cut from the font and copied into the pane.
void BM_TypeOneGlyph(benchmark::State& state) {
  Raster raster;
  raster.SetImagePicture(1000, Decoded(embedded::typewriter_font()));
  raster.NewSprite(11, 510, 272);
  int g = 0;
  for (auto _ : state) {
    raster.CopyImageRegion(1000, 2000, 16 * g, 0, 16, 16);
    raster.BeginDrawing(SpriteTarget(11));
    raster.DrawImageAt(2000, 17 * (g % 30), 17 * (g % 16));
    raster.EndDrawing();
    g = (g + 1) % 41;
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_TypeOneGlyph);

// The logo (623 x 99, opaque on its band-coloured ground) at full intensity.
void BM_DrawSpriteLogo(benchmark::State& state) {
  Raster raster;
  raster.SetSpritePicture(0, Decoded(embedded::logo()));
  for (auto _ : state) {
    raster.DrawSprite(0, 15, 0, 255);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_DrawSpriteLogo);

// The typewriter pane (510 x 272) at its intensity 254, with `range(0)` of
// its 16 visible lines typed full.
void BM_DrawSpritePane(benchmark::State& state) {
  Raster raster;
  raster.SetImagePicture(1000, Decoded(embedded::typewriter_font()));
  raster.NewSprite(11, 510, 272);
  const int lines = static_cast<int>(state.range(0));
  for (int cell = 0; cell < 30 * lines; ++cell) {
    raster.CopyImageRegion(1000, 2000, 16 * (cell % 41), 0, 16, 16);
    raster.BeginDrawing(SpriteTarget(11));
    raster.DrawImageAt(2000, 17 * (cell % 30), 17 * (cell / 30));
    raster.EndDrawing();
  }
  for (auto _ : state) {
    raster.DrawSprite(11, 65, 109, 254);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_DrawSpritePane)->Arg(0)->Arg(8)->Arg(16);

// The splash picture at its own size: full intensity and a fade step.
void BM_DrawSpriteSplash(benchmark::State& state) {
  Raster raster;
  raster.SetSpritePicture(20, Decoded(embedded::splash()));
  const int intensity = static_cast<int>(state.range(0));
  for (auto _ : state) {
    raster.DrawSprite(20, 0, 0, intensity);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_DrawSpriteSplash)->Arg(255)->Arg(128);

// The last splash fade-out frame: 640 x 480 blown up to 8704 x 8544.
void BM_DrawSpriteSplashBlownUp(benchmark::State& state) {
  Raster raster;
  raster.SetSpritePicture(20, Decoded(embedded::splash()));
  raster.SetSpriteDisplaySize(20, 8704, 8544);
  const int intensity = static_cast<int>(state.range(0));
  for (auto _ : state) {
    raster.DrawSprite(20, -4032, -4032, intensity);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_DrawSpriteSplashBlownUp)->Arg(255)->Arg(2);

// One frame of the scroller: 22 glyph cells cut from the font and drawn.
void BM_DrawSpriteScrollerCells(benchmark::State& state) {
  Raster raster;
  raster.SetSpritePicture(100, Decoded(embedded::scroller_font()));
  for (auto _ : state) {
    for (int i = 0; i < 22; ++i) {
      raster.SetSpriteClip(100, 32 * ((i * 7) % 43), 0, 32, 25);
      raster.DrawSprite(100, -20 + 32 * i, 400 + (i % 5) * 7, 255);
    }
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_DrawSpriteScrollerCells);

}  // namespace
}  // namespace invitro
