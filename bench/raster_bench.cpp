// What the raster costs per frame: the floor (clearing the back buffer and
// copying it once, as presenting does) against the sprite draws of the intro.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "platform/picture.h"
#include "platform/raster.h"

namespace invitro {
namespace {

Picture OpaquePicture(int width, int height) {
  Picture picture{width, height, {}};
  picture.pixels.reserve(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      picture.pixels.push_back(RgbColour(x & 0xFF, y & 0xFF, 1 + ((x ^ y) & 0x7F)));
    }
  }
  return picture;
}

void BM_Floor(benchmark::State& state) {
  Raster raster;
  std::vector<Colour> shown(static_cast<std::size_t>(ScreenWidth) * ScreenHeight);
  Colour colour = 0;
  for (auto _ : state) {
    raster.FillScreen(colour++);
    const auto buffer = raster.BackBuffer();
    std::copy(buffer.begin(), buffer.end(), shown.begin());
    benchmark::DoNotOptimize(shown.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Floor);

// The splash picture at its own size, opaque (255) and blended (128).
void BM_FullScreenSprite(benchmark::State& state) {
  Raster raster;
  raster.SetSpritePicture(20, OpaquePicture(ScreenWidth, ScreenHeight));
  const int intensity = static_cast<int>(state.range(0));
  for (auto _ : state) {
    raster.DrawSprite(20, 0, 0, intensity);
    benchmark::DoNotOptimize(raster.BackBuffer().data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FullScreenSprite)->Arg(255)->Arg(128);

// The last splash fade-out frame: 640 x 480 blown up to 8704 x 8544.
void BM_SplashBlownUp(benchmark::State& state) {
  Raster raster;
  raster.SetSpritePicture(20, OpaquePicture(ScreenWidth, ScreenHeight));
  raster.SetSpriteDisplaySize(20, 8704, 8544);
  const int intensity = static_cast<int>(state.range(0));
  for (auto _ : state) {
    raster.DrawSprite(20, -4032, -4032, intensity);
    benchmark::DoNotOptimize(raster.BackBuffer().data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_SplashBlownUp)->Arg(255)->Arg(2);

// One frame of the scroller: 22 glyph cells cut from the strip and drawn.
void BM_ScrollerCells(benchmark::State& state) {
  Raster raster;
  raster.SetSpritePicture(100, OpaquePicture(1500, 25));
  for (auto _ : state) {
    for (int i = 0; i < 22; ++i) {
      raster.SetSpriteClip(100, 32 * ((i * 7) % 43), 0, 32, 25);
      raster.DrawSprite(100, -20 + 32 * i, 400 + (i % 5) * 7, 255);
    }
    benchmark::DoNotOptimize(raster.BackBuffer().data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ScrollerCells);

}  // namespace
}  // namespace invitro
