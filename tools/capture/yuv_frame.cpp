#include "tools/capture/yuv_frame.h"

#include <algorithm>
#include <cstddef>
#include <cstring>


namespace invitro::capture {
namespace {

constexpr std::uint8_t BlackLuma = 16, BlackChroma = 128;

// BT.601's weights, squeezed into the limited range (219 / 255 for luma,
// 224 / 255 for chroma) and scaled by 65536; each chroma row sums to zero.
constexpr int LumaRed = 16829, LumaGreen = 33039, LumaBlue = 6416;
int Luma(int r, int g, int b) {
  return ((LumaRed * r + LumaGreen * g + LumaBlue * b + (1 << 15)) >> 16) + BlackLuma;
}

// From the sums of a 2 x 2 block's four pixels: the sums carry four times
// the mean, so the shift is two bits wider.
int BlueDifference(int r4, int g4, int b4) {
  return ((-9714 * r4 - 19070 * g4 + 28784 * b4 + (1 << 17)) >> 18) + 128;
}
int RedDifference(int r4, int g4, int b4) {
  return ((28784 * r4 - 24103 * g4 - 4681 * b4 + (1 << 17)) >> 18) + 128;
}

// Four pixels at a time in the compiler's portable vector types (SSE2 on
// x86-64); every lane computes exactly what Luma computes for one pixel.
// The intro's frames are mostly runs of one colour (the black sky, the
// bands), so four pixels equal to the four before reuse their bytes.
typedef std::uint32_t Lanes4 __attribute__((vector_size(16)));

void LumaRow(const Colour* pixels, std::uint8_t* out, std::size_t count) {
  std::uint64_t last[2] = {};
  std::uint8_t bytes[4] = {};
  bool known = false;
  std::size_t i = 0;
  for (; i + 4 <= count; i += 4) {
    std::uint64_t now[2];
    std::memcpy(now, pixels + i, sizeof now);
    if (!known || now[0] != last[0] || now[1] != last[1]) {
      known = true;
      last[0] = now[0], last[1] = now[1];
      Lanes4 p;
      std::memcpy(&p, pixels + i, sizeof p);
      const Lanes4 r = p & 0xFF, g = (p >> 8) & 0xFF, b = (p >> 16) & 0xFF;
      const Lanes4 y = ((LumaRed * r + LumaGreen * g + LumaBlue * b + (1 << 15)) >> 16) + BlackLuma;
      for (int lane = 0; lane < 4; ++lane) bytes[lane] = static_cast<std::uint8_t>(y[lane]);
    }
    std::memcpy(out + i, bytes, sizeof bytes);
  }
  for (; i < count; ++i) {
    out[i] = static_cast<std::uint8_t>(Luma(RedOf(pixels[i]), GreenOf(pixels[i]), BlueOf(pixels[i])));
  }
}

// The chroma of a 2 x 2 block from its four pixels, and again only when
// they differ from the block before.  Red and blue are summed in the two
// halves of one word and green in another: four 8-bit values never carry
// out of their 16 bits.
class Chroma {
 public:
  void Of(Colour a, Colour b, Colour c, Colour d, std::uint8_t& u, std::uint8_t& v) {
    if (!known_ || a != last_[0] || b != last_[1] || c != last_[2] || d != last_[3]) {
      known_ = true;
      last_[0] = a, last_[1] = b, last_[2] = c, last_[3] = d;
      const std::uint32_t redBlue = (a & 0xFF00FF) + (b & 0xFF00FF) + (c & 0xFF00FF) + (d & 0xFF00FF);
      const std::uint32_t green = (a & 0xFF00) + (b & 0xFF00) + (c & 0xFF00) + (d & 0xFF00);
      const int r4 = static_cast<int>(redBlue & 0xFFFF), g4 = static_cast<int>(green >> 8);
      const int b4 = static_cast<int>(redBlue >> 16);
      u_ = static_cast<std::uint8_t>(BlueDifference(r4, g4, b4));
      v_ = static_cast<std::uint8_t>(RedDifference(r4, g4, b4));
    }
    u = u_, v = v_;
  }

 private:
  Colour last_[4] = {};
  bool known_ = false;
  std::uint8_t u_ = 0, v_ = 0;
};

// The border either side of a picture row: `before` bytes ahead of it and
// the rest of the `width` after its `picture` bytes.
void Borders(std::uint8_t* row, int width, int before, int picture, std::uint8_t border) {
  std::memset(row, border, static_cast<std::size_t>(before));
  std::memset(row + before + picture, border, static_cast<std::size_t>(width - before - picture));
}

// Each of `count` bytes written `times` times over, not a call per byte:
// one copy of the row at factor 1, one 16- or 32-bit store per byte at 2
// and 4, and a store per written byte at any other factor (3).
void Repeat(const std::uint8_t* bytes, int count, int times, std::uint8_t* out) {
  const auto spread = [&](auto ones) {  // ones: 0x0101 or 0x01010101
    for (int i = 0; i < count; ++i, out += sizeof ones) {
      const auto value = static_cast<decltype(ones)>(bytes[i] * ones);
      std::memcpy(out, &value, sizeof value);
    }
  };
  switch (times) {
    case 1: std::memcpy(out, bytes, static_cast<std::size_t>(count)); break;
    case 2: spread(std::uint16_t{0x0101}); break;
    case 4: spread(std::uint32_t{0x01010101}); break;
    default:
      for (int i = 0; i < count; ++i) {
        for (int j = 0; j < times; ++j) *out++ = bytes[i];
      }
  }
}

}  // namespace

void ToYuv420(std::span<const Colour> frame, int width, int height, std::vector<std::uint8_t>& out) {
  const std::size_t lumaSize = static_cast<std::size_t>(width) * height;
  const std::size_t chromaWidth = static_cast<std::size_t>(width) / 2;
  out.resize(lumaSize + lumaSize / 2);
  std::uint8_t* y = out.data();
  std::uint8_t* u = y + lumaSize;
  std::uint8_t* v = u + lumaSize / 4;

  LumaRow(frame.data(), y, lumaSize);
  Chroma chroma;
  for (int row = 0; row < height / 2; ++row) {
    const Colour* top = frame.data() + static_cast<std::size_t>(row) * 2 * width;
    const Colour* bottom = top + width;
    for (std::size_t col = 0; col < chromaWidth; ++col) {
      const std::size_t at = static_cast<std::size_t>(row) * chromaWidth + col;
      chroma.Of(top[2 * col], top[2 * col + 1], bottom[2 * col], bottom[2 * col + 1], u[at], v[at]);
    }
  }
}

PicturePlacement PlaceFrame(int frameWidth, int frameHeight, int videoWidth, int videoHeight) {
  PicturePlacement placed =
      PlacePicture(videoWidth, videoHeight, frameWidth, frameHeight, PictureMode::WholePixels);
  placed.factor = std::max(1, placed.factor);
  // Rounded down to even: 1922 - 1280 places the picture at 320.
  placed.x &= ~1;
  placed.y &= ~1;
  return placed;
}

EnlargedYuv420::EnlargedYuv420(int frameWidth, int frameHeight, int videoWidth, int videoHeight)
    : frameWidth_(frameWidth),
      frameHeight_(frameHeight),
      videoWidth_(videoWidth),
      videoHeight_(videoHeight),
      placement_(PlaceFrame(frameWidth, frameHeight, videoWidth, videoHeight)),
      out_(static_cast<std::size_t>(videoWidth) * videoHeight * 3 / 2),
      lumaRow_(static_cast<std::size_t>(frameWidth)),
      rowU_(static_cast<std::size_t>(frameWidth)),
      rowV_(static_cast<std::size_t>(frameWidth)) {
  // Chroma column j of the picture covers picture columns 2j and 2j + 1.
  const int chromaColumns = frameWidth * placement_.factor / 2;
  chromaColumns_.resize(static_cast<std::size_t>(chromaColumns) * 2);
  for (int j = 0; j < chromaColumns; ++j) {
    chromaColumns_[2 * static_cast<std::size_t>(j)] = 2 * j / placement_.factor;
    chromaColumns_[2 * static_cast<std::size_t>(j) + 1] = (2 * j + 1) / placement_.factor;
  }
}

std::span<const std::uint8_t> EnlargedYuv420::Convert(std::span<const Colour> frame) {
  if (videoWidth_ == frameWidth_ && videoHeight_ == frameHeight_) {
    ToYuv420(frame, frameWidth_, frameHeight_, out_);
  } else {
    ConvertEnlarged(frame);
  }
  return out_;
}

void EnlargedYuv420::ConvertEnlarged(std::span<const Colour> frame) {
  const int k = placement_.factor;
  const int pictureWidth = frameWidth_ * k, pictureHeight = frameHeight_ * k;
  const std::size_t lumaWidth = static_cast<std::size_t>(videoWidth_);
  std::uint8_t* y = out_.data();

  // Luma: a frame row becomes k equal video rows.
  for (int row = 0; row < videoHeight_; ++row) {
    std::uint8_t* out = y + row * lumaWidth;
    const int r = row - placement_.y;
    if (r < 0 || r >= pictureHeight) {
      std::memset(out, BlackLuma, lumaWidth);
    } else if (r % k != 0) {
      std::memcpy(out, out - lumaWidth, lumaWidth);
    } else {
      const Colour* source = frame.data() + static_cast<std::size_t>(r / k) * frameWidth_;
      LumaRow(source, lumaRow_.data(), lumaRow_.size());
      Borders(out, videoWidth_, placement_.x, pictureWidth, BlackLuma);
      Repeat(lumaRow_.data(), frameWidth_, k, out + placement_.x);
    }
  }

  // Chroma: each sample from the frame pixels under its 2 x 2 block; at an
  // even scale those are one pixel, and rows repeat scale / 2 times.
  const std::size_t chromaWidth = lumaWidth / 2;
  const int chromaHeight = videoHeight_ / 2;
  std::uint8_t* u = y + lumaWidth * videoHeight_;
  std::uint8_t* v = u + chromaWidth * chromaHeight;
  const int top = placement_.y / 2, left = placement_.x / 2;
  const int chromaPictureWidth = pictureWidth / 2, chromaPictureHeight = pictureHeight / 2;
  int lastRows[2] = {-1, -1};
  Chroma chroma;
  for (int row = 0; row < chromaHeight; ++row) {
    std::uint8_t* outU = u + row * chromaWidth;
    std::uint8_t* outV = v + row * chromaWidth;
    const int c = row - top;
    if (c < 0 || c >= chromaPictureHeight) {
      std::memset(outU, BlackChroma, chromaWidth);
      std::memset(outV, BlackChroma, chromaWidth);
      continue;
    }
    const int rows[2] = {2 * c / k, (2 * c + 1) / k};
    if (rows[0] == lastRows[0] && rows[1] == lastRows[1]) {
      std::memcpy(outU, outU - chromaWidth, chromaWidth);
      std::memcpy(outV, outV - chromaWidth, chromaWidth);
      continue;
    }
    lastRows[0] = rows[0], lastRows[1] = rows[1];
    const Colour* upper = frame.data() + static_cast<std::size_t>(rows[0]) * frameWidth_;
    const Colour* lower = frame.data() + static_cast<std::size_t>(rows[1]) * frameWidth_;
    Borders(outU, videoWidth_ / 2, left, chromaPictureWidth, BlackChroma);
    Borders(outV, videoWidth_ / 2, left, chromaPictureWidth, BlackChroma);
    if (k % 2 == 0) {
      // The block lies on one frame pixel: each pixel's chroma, k / 2 times.
      for (int x = 0; x < frameWidth_; ++x) {
        chroma.Of(upper[x], upper[x], upper[x], upper[x], rowU_[x], rowV_[x]);
      }
      Repeat(rowU_.data(), frameWidth_, k / 2, outU + left);
      Repeat(rowV_.data(), frameWidth_, k / 2, outV + left);
      continue;
    }
    for (int j = 0; j < chromaPictureWidth; ++j) {
      const int a = chromaColumns_[2 * static_cast<std::size_t>(j)];
      const int b = chromaColumns_[2 * static_cast<std::size_t>(j) + 1];
      chroma.Of(upper[a], upper[b], lower[a], lower[b], outU[left + j], outV[left + j]);
    }
  }
}

}  // namespace invitro::capture
