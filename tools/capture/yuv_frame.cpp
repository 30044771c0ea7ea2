#include "tools/capture/yuv_frame.h"

#include <cstddef>

namespace invitro::capture {
namespace {

// BT.601's weights, squeezed into the limited range (219 / 255 for luma,
// 224 / 255 for chroma) and scaled by 65536; each chroma row sums to zero.
int Luma(int r, int g, int b) { return ((16829 * r + 33039 * g + 6416 * b + (1 << 15)) >> 16) + 16; }

// From the sums of a 2 x 2 block's four pixels: the sums carry four times
// the mean, so the shift is two bits wider.
int BlueDifference(int r4, int g4, int b4) {
  return ((-9714 * r4 - 19070 * g4 + 28784 * b4 + (1 << 17)) >> 18) + 128;
}
int RedDifference(int r4, int g4, int b4) {
  return ((28784 * r4 - 24103 * g4 - 4681 * b4 + (1 << 17)) >> 18) + 128;
}

}  // namespace

void ToYuv420(std::span<const Colour> frame, int width, int height, std::vector<std::uint8_t>& out) {
  const std::size_t lumaSize = static_cast<std::size_t>(width) * height;
  const std::size_t chromaWidth = static_cast<std::size_t>(width) / 2;
  out.resize(lumaSize + lumaSize / 2);
  std::uint8_t* y = out.data();
  std::uint8_t* u = y + lumaSize;
  std::uint8_t* v = u + lumaSize / 4;

  for (std::size_t i = 0; i < lumaSize; ++i) {
    const Colour c = frame[i];
    y[i] = static_cast<std::uint8_t>(Luma(RedOf(c), GreenOf(c), BlueOf(c)));
  }
  for (int row = 0; row < height / 2; ++row) {
    const Colour* top = frame.data() + static_cast<std::size_t>(row) * 2 * width;
    const Colour* bottom = top + width;
    for (std::size_t col = 0; col < chromaWidth; ++col) {
      const Colour a = top[2 * col], b = top[2 * col + 1], c = bottom[2 * col], d = bottom[2 * col + 1];
      const int r4 = RedOf(a) + RedOf(b) + RedOf(c) + RedOf(d);
      const int g4 = GreenOf(a) + GreenOf(b) + GreenOf(c) + GreenOf(d);
      const int b4 = BlueOf(a) + BlueOf(b) + BlueOf(c) + BlueOf(d);
      const std::size_t at = static_cast<std::size_t>(row) * chromaWidth + col;
      u[at] = static_cast<std::uint8_t>(BlueDifference(r4, g4, b4));
      v[at] = static_cast<std::uint8_t>(RedDifference(r4, g4, b4));
    }
  }
}

}  // namespace invitro::capture
