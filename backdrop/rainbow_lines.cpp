#include "backdrop/rainbow_lines.h"

#include <array>

#include "facts/shared_facts.h"

namespace invitro {
namespace {

struct GradientStop {
  float position;
  Colour colour;
};

// Packed colours, red in the low byte.  The last two lie beyond the strip's
// 2640 columns but still shape the part that is painted.
constexpr std::array<GradientStop, 7> kRainbowStops{{
    {0.125f, 0x00FF00},  // green
    {0.25f, 0x00FFFF},   // yellow
    {0.375f, 0x0000FF},  // red
    {0.5f, 0xFFFF00},    // cyan
    {0.625f, 0x00FFFF},  // yellow
    {0.75f, 0x00FF00},   // green
    {0.875f, 0x0000FF},  // red
}};

constexpr Colour kCyan = RgbColour(0, 255, 255);
constexpr int kGradientLength = 4000;

void PaintRainbowStrip(PlatformLayer& platform) {
  if (platform.NewImage(RainbowStripImage, RainbowStripWidth, 1) == 0) return;
  if (platform.BeginDrawing(ImageTarget(RainbowStripImage)) == 0) return;
  platform.SetDrawingMode(GradientMode);
  platform.SetFrontColour(kCyan);
  for (const GradientStop& stop : kRainbowStops) platform.AddGradientStop(stop.position, stop.colour);
  platform.SetBackColour(kCyan);
  platform.SetLinearGradient(0, 0, kGradientLength, 0);
  platform.FillBox(0, 0, RainbowStripWidth, 1);
  platform.EndDrawing();
}

// Both branches apply to both lines: at or past 0 a line jumps back by the
// wrap step, at or before the wrap bound it jumps forward by it.
std::int32_t WrapRainbow(std::int32_t x, std::int32_t wrap) {
  if (x >= 0) return x + wrap;
  if (x <= wrap) return x - wrap;
  return x;
}

}  // namespace

void BuildRainbowStrip(RainbowLines& lines, PlatformLayer& platform) {
  PaintRainbowStrip(platform);
  lines.RainbowWrap = -2000;
  lines.RainbowTopX = lines.RainbowWrap;
  lines.RainbowBottomX = lines.RainbowWrap / 8 * 2;
}

void DrawRainbowLines(RainbowLines& lines, Starfield& stars, PlatformLayer& platform) {
  if (platform.BeginDrawing(ScreenTarget()) == 0) return;
  platform.DrawImageAt(RainbowStripImage, lines.RainbowTopX, UpperRainbowRow);
  platform.DrawImageAt(RainbowStripImage, lines.RainbowBottomX, LowerRainbowRow);
  lines.RainbowTopX += RainbowStep;
  lines.RainbowBottomX -= RainbowStep;
  lines.RainbowTopX = WrapRainbow(lines.RainbowTopX, lines.RainbowWrap);
  lines.RainbowBottomX = WrapRainbow(lines.RainbowBottomX, lines.RainbowWrap);
  DrawStarfield(stars, platform);
  platform.EndDrawing();
}

}  // namespace invitro
