// The raster: every pixel the intro draws passes through here.
//
// Choices made here, beyond what the callers rely on:
// - Colours are stored as 24-bit values; a value's top byte is dropped on
//   every write, so a stored pixel is black exactly when its colour is.
// - Blending rounds to the nearest integer: channel = (sprite * a +
//   back * (255 - a) + 127) / 255 with a = intensity clamped to 0..255.  The
//   exact quotient never ends in one half (255 is odd), so there is no tie
//   rule; a = 0 keeps the back buffer, a = 255 gives the sprite's colour.
// - Scaling samples at pixel centres: displayed column d of a clip w pixels
//   wide shown d_w wide reads clip column (2d + 1) * w / (2 d_w), rounded
//   down; rows likewise.  At integer enlargements this is plain repetition.
// - Lines step along their longer axis; at step i the shorter axis has moved
//   by i * minor / major rounded to nearest, halves away from the start.
// - A gradient that is not horizontal projects each pixel onto the vector
//   from its start to its end; a gradient with equal end points is position 0
//   everywhere.  Gradient fills work on every target.
// - Failed creation (bad size) leaves the id empty, since creating under an
//   id in use frees the old object first.  A copy whose source is missing
//   leaves the new id as it was.
//
// Speed (measured by bench/frame_bench and bench/raster_bench): rows are
// filled, copied and blended four pixels at a time, and every sprite keeps
// the runs of its opaque and see-through pixels, so a draw skips empty
// stretches and copies or blends opaque ones without testing each pixel.
#include "platform/raster.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

namespace invitro {

namespace {

constexpr Colour ColourMask = 0x00FFFFFF;

bool SizeAllowed(int width, int height) {
  if (width <= 0 || height <= 0 || width > MaxObjectSide || height > MaxObjectSide) {
    return false;
  }
  return static_cast<std::int64_t>(width) * height <= MaxObjectPixels;
}

// A decoded picture fit to become a sprite or image: an allowed size, as
// many pixels as that size says, and colours with nothing above 24 bits.
bool TakePicture(Picture& picture) {
  if (!SizeAllowed(picture.width, picture.height) ||
      picture.pixels.size() != static_cast<std::size_t>(picture.width) * picture.height) {
    return false;
  }
  for (Colour& c : picture.pixels) {
    c &= ColourMask;
  }
  return true;
}

// Blends two packed colours: the red and blue channels travel together in one
// word, green in another; each 16-bit field holds at most 255 * 255 + 127.
inline Colour Blend(Colour sprite, Colour back, std::uint32_t a) {
  const std::uint32_t na = 255 - a;
  std::uint32_t rb = (sprite & 0xFF00FF) * a + (back & 0xFF00FF) * na + 0x7F007F;
  std::uint32_t g = (sprite & 0x00FF00) * a + (back & 0x00FF00) * na + 0x007F00;
  // v / 255 == (v + 1 + (v >> 8)) >> 8 for every v below 65535.
  rb = ((rb + 0x10001 + ((rb >> 8) & 0xFF00FF)) >> 8) & 0xFF00FF;
  g >>= 8;  // green as a plain number, 0 .. 65152
  g = ((g + 1 + (g >> 8)) >> 8) & 0xFF;
  return rb | (g << 8);
}

// Rows of pixels four at a time, in the compiler's portable vector types
// (SSE2 on x86-64, plain registers where there is no vector unit).  Every
// lane computes exactly what Blend computes for one pixel.
typedef std::uint32_t Pixels4 __attribute__((vector_size(16)));
typedef std::uint16_t Lanes8 __attribute__((vector_size(16)));

inline Pixels4 Load4(const Colour* p) {
  Pixels4 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

inline void Store4(Colour* p, Pixels4 v) { std::memcpy(p, &v, sizeof v); }

// True when all four pixels are TransparentColour.
inline bool AllTransparent4(const Colour* p) {
  std::uint64_t half[2];
  std::memcpy(half, p, sizeof half);
  return (half[0] | half[1]) == 0;
}

// Blend on four pixels: red and blue in one 16-bit lane each, green (and a
// zero) in the other word, so no field ever carries into its neighbour.
inline Pixels4 Blend4(Pixels4 sprite, Pixels4 back, std::uint16_t a) {
  const std::uint16_t na = static_cast<std::uint16_t>(255 - a);
  const Pixels4 redBlue = {0xFF00FF, 0xFF00FF, 0xFF00FF, 0xFF00FF};
  const Pixels4 green = {0xFF, 0xFF, 0xFF, 0xFF};
  Lanes8 rb = reinterpret_cast<Lanes8>(sprite & redBlue) * a +
              reinterpret_cast<Lanes8>(back & redBlue) * na + 127;
  Lanes8 g = reinterpret_cast<Lanes8>((sprite >> 8) & green) * a +
             reinterpret_cast<Lanes8>((back >> 8) & green) * na + 127;
  // v / 255 == (v + 1 + (v >> 8)) >> 8 for every v below 65535; here v is
  // at most 255 * 255 + 127, so nothing leaves its 16-bit lane.
  rb = (rb + 1 + (rb >> 8)) >> 8;
  g = (g + 1 + (g >> 8)) >> 8;
  return reinterpret_cast<Pixels4>(rb) | (reinterpret_cast<Pixels4>(g) << 8);
}

// dst[i] = src[i] where src[i] is not TransparentColour.
void KeyedCopyRow(Colour* dst, const Colour* src, int count) {
  int i = 0;
  for (; i + 4 <= count; i += 4) {
    if (AllTransparent4(src + i)) {
      continue;
    }
    const Pixels4 p = Load4(src + i);
    const Pixels4 keep = reinterpret_cast<Pixels4>(p == 0);  // all ones where transparent
    Store4(dst + i, p | (Load4(dst + i) & keep));
  }
  for (; i < count; ++i) {
    if (src[i] != TransparentColour) {
      dst[i] = src[i];
    }
  }
}

// dst[i] = Blend(src[i], dst[i], a) where src[i] is not TransparentColour.
void KeyedBlendRow(Colour* dst, const Colour* src, int count, std::uint32_t a) {
  const auto a16 = static_cast<std::uint16_t>(a);
  int i = 0;
  for (; i + 4 <= count; i += 4) {
    if (AllTransparent4(src + i)) {
      continue;
    }
    const Pixels4 p = Load4(src + i);
    const Pixels4 back = Load4(dst + i);
    const Pixels4 keep = reinterpret_cast<Pixels4>(p == 0);
    Store4(dst + i, (Blend4(p, back, a16) & ~keep) | (back & keep));
  }
  for (; i < count; ++i) {
    if (src[i] != TransparentColour) {
      dst[i] = Blend(src[i], dst[i], a);
    }
  }
}

// dst[i] = Blend(src[i], dst[i], a), every src[i] opaque.
void BlendRow(Colour* dst, const Colour* src, int count, std::uint32_t a) {
  const auto a16 = static_cast<std::uint16_t>(a);
  int i = 0;
  for (; i + 4 <= count; i += 4) {
    Store4(dst + i, Blend4(Load4(src + i), Load4(dst + i), a16));
  }
  for (; i < count; ++i) {
    dst[i] = Blend(src[i], dst[i], a);
  }
}

// An opaque run at least this long is copied or blended without looking
// at each pixel's key; shorter runs are left to the keyed rows, which take
// a mixed stretch this many pixels at a time.
constexpr int LongRun = 16;
constexpr int MixedStretch = 64;

// One sprite row (or its visible part) onto the screen, by its runs.
void DrawRowByRuns(Colour* dst, const Colour* src, const std::int8_t* runs, int count,
                   std::uint32_t a) {
  int c = 0;
  while (c < count) {
    const int run = runs[c];
    const int left = count - c;
    if (run < 0) {
      c += std::min(-run, left);
      continue;
    }
    if (run >= LongRun) {
      const int n = std::min(run, left);
      if (a == 255) {
        std::memcpy(dst + c, src + c, static_cast<std::size_t>(n) * sizeof(Colour));
      } else {
        BlendRow(dst + c, src + c, n, a);
      }
      c += n;
      continue;
    }
    const int n = std::min(MixedStretch, left);
    if (a == 255) {
      KeyedCopyRow(dst + c, src + c, n);
    } else {
      KeyedBlendRow(dst + c, src + c, n, a);
    }
    c += n;
  }
}

// Brings the runs of one row up to date after columns [from, to) changed.
// A run depends only on the pixels from its own column rightwards within its
// block, so the work goes right to left from `to` and stops left of `from`
// as soon as a run comes out as it was (at the latest at a block's end).
void UpdateRuns(const Colour* pixels, std::int8_t* runs, int width, int from, int to) {
  for (int j = to - 1; j >= 0; --j) {
    const bool blockEnd = j + 1 == width || (j + 1) % SpriteRunBlock == 0;
    const int next = blockEnd ? 0 : runs[j + 1];
    const int run = pixels[j] != TransparentColour ? std::max(next, 0) + 1 : std::min(next, 0) - 1;
    if (j < from && runs[j] == run) {
      break;
    }
    runs[j] = static_cast<std::int8_t>(run);  // |run| <= SpriteRunBlock
  }
}

void ComputeAllRuns(Sprite& s) {
  s.runs.resize(s.pixels.size());
  for (int row = 0; row < s.pixelHeight; ++row) {
    const std::size_t start = static_cast<std::size_t>(row) * s.pixelWidth;
    UpdateRuns(s.pixels.data() + start, s.runs.data() + start, s.pixelWidth, 0, s.pixelWidth);
  }
}

// count pixels of one colour: the first stretch stored four at a time, the
// rest copied from it by the C library's block copy, as fast as its fill.
void FillPixels(Colour* dst, std::size_t count, Colour colour) {
  if (colour == 0) {
    std::memset(dst, 0, count * sizeof(Colour));
    return;
  }
  constexpr std::size_t Stretch = 1024;
  const std::size_t first = std::min(count, Stretch);
  const Pixels4 four = {colour, colour, colour, colour};
  std::size_t i = 0;
  for (; i + 4 <= first; i += 4) {
    Store4(dst + i, four);
  }
  for (; i < first; ++i) {
    dst[i] = colour;
  }
  for (; i < count; i += Stretch) {
    std::memcpy(dst + i, dst, std::min(Stretch, count - i) * sizeof(Colour));
  }
}

__extension__ typedef __int128 Wide;

// How far a line has moved along its shorter axis after i steps along the
// longer one: i * minor / major rounded to nearest, halves up.
inline std::int64_t MinorOffset(std::int64_t i, std::int64_t minor, std::int64_t major) {
  const Wide num = static_cast<Wide>(2) * i * minor + major;
  return static_cast<std::int64_t>(num / (static_cast<Wide>(2) * major));
}

}  // namespace

Raster::Raster() : backBuffer_(static_cast<std::size_t>(ScreenWidth) * ScreenHeight, 0) {
  stops_.reserve(16);
}

Colour Raster::ScreenPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= ScreenWidth || y >= ScreenHeight) {
    return 0;
  }
  return backBuffer_[static_cast<std::size_t>(y) * ScreenWidth + x];
}

void Raster::FillScreen(Colour colour) {
  FillPixels(backBuffer_.data(), backBuffer_.size(), colour & ColourMask);
}

// ---------------------------------------------------------------- sprites

bool Raster::NewSprite(int id, int width, int height) {
  sprites_.erase(id);
  if (!SizeAllowed(width, height)) {
    return false;
  }
  Sprite& s = sprites_[id];
  s.pixelWidth = width;
  s.pixelHeight = height;
  s.pixels.assign(static_cast<std::size_t>(width) * height, TransparentColour);
  ComputeAllRuns(s);
  s.clipX = s.clipY = 0;
  s.clipWidth = s.displayWidth = width;
  s.clipHeight = s.displayHeight = height;
  return true;
}

bool Raster::SetSpritePicture(int id, Picture picture) {
  sprites_.erase(id);
  if (!TakePicture(picture)) {
    return false;
  }
  Sprite& s = sprites_[id];
  s.pixelWidth = picture.width;
  s.pixelHeight = picture.height;
  s.pixels = std::move(picture.pixels);
  ComputeAllRuns(s);
  s.clipX = s.clipY = 0;
  s.clipWidth = s.displayWidth = s.pixelWidth;
  s.clipHeight = s.displayHeight = s.pixelHeight;
  return true;
}

bool Raster::DrawSprite(int id, int x, int y, int intensity) {
  if (blockOpen_) {
    return false;
  }
  const auto it = sprites_.find(id);
  if (it == sprites_.end()) {
    return false;
  }
  const Sprite& s = it->second;
  const std::uint32_t a = static_cast<std::uint32_t>(std::clamp(intensity, 0, 255));
  if (a == 0 || s.clipWidth <= 0 || s.clipHeight <= 0 || s.displayWidth <= 0 ||
      s.displayHeight <= 0) {
    return true;
  }
  // The part of the displayed rectangle that lies on the screen, in
  // displayed coordinates relative to (x, y).
  const std::int64_t left = std::max<std::int64_t>(0, -static_cast<std::int64_t>(x));
  const std::int64_t top = std::max<std::int64_t>(0, -static_cast<std::int64_t>(y));
  const std::int64_t right =
      std::min<std::int64_t>(s.displayWidth, static_cast<std::int64_t>(ScreenWidth) - x);
  const std::int64_t bottom =
      std::min<std::int64_t>(s.displayHeight, static_cast<std::int64_t>(ScreenHeight) - y);
  if (left >= right || top >= bottom) {
    return true;
  }
  const int columns = static_cast<int>(right - left);  // at most ScreenWidth
  const bool scaledColumns = s.clipWidth != s.displayWidth;
  const bool scaledRows = s.clipHeight != s.displayHeight;
  if (scaledColumns) {
    const std::int64_t cw = s.clipWidth, dw = s.displayWidth;
    for (int c = 0; c < columns; ++c) {
      const std::int64_t d = left + c;
      sourceColumns_[c] = s.clipX + static_cast<int>((2 * d + 1) * cw / (2 * dw));
    }
  }
  const std::int64_t ch = s.clipHeight, dh = s.displayHeight;
  const int screenX = static_cast<int>(x + left);
  int gatheredRow = -1;  // the source row now in scaledRow_
  for (std::int64_t d = top; d < bottom; ++d) {
    // Unscaled rows run 1:1: (2d + 1) * h / 2h is d.
    const int sourceRow =
        s.clipY + static_cast<int>(scaledRows ? (2 * d + 1) * ch / (2 * dh) : d);
    const Colour* src = s.pixels.data() + static_cast<std::size_t>(sourceRow) * s.pixelWidth;
    Colour* dst = backBuffer_.data() + static_cast<std::size_t>(y + d) * ScreenWidth + screenX;
    if (!scaledColumns) {
      const std::size_t first = static_cast<std::size_t>(sourceRow) * s.pixelWidth +
                                static_cast<std::size_t>(s.clipX + left);
      DrawRowByRuns(dst, s.pixels.data() + first, s.runs.data() + first, columns, a);
      continue;
    }
    // The row as displayed, gathered once for all the screen rows that show
    // the same source row.
    if (sourceRow != gatheredRow) {
      for (int c = 0; c < columns; ++c) {
        scaledRow_[c] = src[sourceColumns_[c]];
      }
      gatheredRow = sourceRow;
    }
    if (a == 255) {
      KeyedCopyRow(dst, scaledRow_.data(), columns);
    } else {
      KeyedBlendRow(dst, scaledRow_.data(), columns, a);
    }
  }
  return true;
}

bool Raster::SetSpriteClip(int id, int x, int y, int width, int height) {
  const auto it = sprites_.find(id);
  if (it == sprites_.end()) {
    return false;
  }
  Sprite& s = it->second;
  x = std::clamp(x, 0, s.pixelWidth);
  y = std::clamp(y, 0, s.pixelHeight);
  if (width == -1) {
    width = s.pixelWidth;
  }
  if (height == -1) {
    height = s.pixelHeight;
  }
  width = std::clamp(width, 0, s.pixelWidth - x);
  height = std::clamp(height, 0, s.pixelHeight - y);
  s.clipX = x;
  s.clipY = y;
  s.clipWidth = s.displayWidth = width;
  s.clipHeight = s.displayHeight = height;
  return true;
}

bool Raster::SetSpriteDisplaySize(int id, int width, int height) {
  const auto it = sprites_.find(id);
  if (it == sprites_.end()) {
    return false;
  }
  Sprite& s = it->second;
  s.displayWidth = width == -1 ? s.pixelWidth : std::max(width, 0);
  s.displayHeight = height == -1 ? s.pixelHeight : std::max(height, 0);
  return true;
}

int Raster::SpriteDisplayWidth(int id) const {
  const Sprite* s = FindSprite(id);
  return s ? s->displayWidth : 0;
}

int Raster::SpriteDisplayHeight(int id) const {
  const Sprite* s = FindSprite(id);
  return s ? s->displayHeight : 0;
}

void Raster::ReleaseSprite(int id) { sprites_.erase(id); }

void Raster::ReleaseAllSprites() { sprites_.clear(); }

const Sprite* Raster::FindSprite(int id) const {
  const auto it = sprites_.find(id);
  return it == sprites_.end() ? nullptr : &it->second;
}

// ---------------------------------------------------------------- images

bool Raster::NewImage(int id, int width, int height) {
  images_.erase(id);
  if (!SizeAllowed(width, height)) {
    return false;
  }
  Image& image = images_[id];
  image.width = width;
  image.height = height;
  image.pixels.assign(static_cast<std::size_t>(width) * height, 0);
  return true;
}

bool Raster::SetImagePicture(int id, Picture picture) {
  images_.erase(id);
  if (!TakePicture(picture)) {
    return false;
  }
  Image& image = images_[id];
  image.width = picture.width;
  image.height = picture.height;
  image.pixels = std::move(picture.pixels);
  return true;
}

bool Raster::CopyImageRegion(int sourceId, int newId, int x, int y, int width, int height) {
  const auto sourceIt = images_.find(sourceId);
  if (sourceIt == images_.end()) {
    return false;
  }
  if (!SizeAllowed(width, height)) {
    images_.erase(newId);
    return false;
  }
  const Image& source = sourceIt->second;
  const auto readSource = [&source](std::int64_t sx, std::int64_t sy) -> Colour {
    if (sx < 0 || sy < 0 || sx >= source.width || sy >= source.height) {
      return 0;
    }
    return source.pixels[static_cast<std::size_t>(sy) * source.width +
                         static_cast<std::size_t>(sx)];
  };
  const std::size_t count = static_cast<std::size_t>(width) * height;
  if (sourceId == newId) {
    // Cutting an image into itself: read everything before overwriting.
    std::vector<Colour> cut(count);
    for (int row = 0; row < height; ++row) {
      for (int col = 0; col < width; ++col) {
        cut[static_cast<std::size_t>(row) * width + col] =
            readSource(static_cast<std::int64_t>(x) + col, static_cast<std::int64_t>(y) + row);
      }
    }
    Image& same = images_[newId];
    same.width = width;
    same.height = height;
    same.pixels = std::move(cut);
    return true;
  }
  // An existing image keeps its storage: resize reallocates only when it grows
  // beyond its capacity.
  Image& target = images_[newId];
  target.width = width;
  target.height = height;
  target.pixels.resize(count);
  for (int row = 0; row < height; ++row) {
    const std::int64_t sy = static_cast<std::int64_t>(y) + row;
    Colour* dst = target.pixels.data() + static_cast<std::size_t>(row) * width;
    if (sy < 0 || sy >= source.height) {
      std::fill(dst, dst + width, Colour{0});
      continue;
    }
    // Columns [from, to) of the new row lie inside the source.
    const std::int64_t from = std::clamp<std::int64_t>(-static_cast<std::int64_t>(x), 0, width);
    const std::int64_t to = std::clamp<std::int64_t>(
        static_cast<std::int64_t>(source.width) - x, from, width);
    std::fill(dst, dst + from, Colour{0});
    if (to > from) {
      const Colour* src = source.pixels.data() + static_cast<std::size_t>(sy) * source.width +
                          static_cast<std::size_t>(x + from);
      std::copy(src, src + (to - from), dst + from);
    }
    std::fill(dst + to, dst + width, Colour{0});
  }
  return true;
}

void Raster::ReleaseImage(int id) { images_.erase(id); }

void Raster::ReleaseAllImages() { images_.clear(); }

const Image* Raster::FindImage(int id) const {
  const auto it = images_.find(id);
  return it == images_.end() ? nullptr : &it->second;
}

// ---------------------------------------------------------------- blocks

void Raster::ResetBlockState() {
  drawingMode_ = SolidMode;
  frontColour_ = 0;
  backColour_ = 0;
  stops_.clear();
  gradientX1_ = gradientY1_ = gradientX2_ = gradientY2_ = 0;
  touchedX0_ = touchedY0_ = touchedX1_ = touchedY1_ = 0;
}

bool Raster::BeginDrawing(DrawTarget target) {
  if (blockOpen_) {
    return false;
  }
  if (target.kind == DrawTarget::Kind::Sprite && !sprites_.contains(target.id)) {
    return false;
  }
  if (target.kind == DrawTarget::Kind::Image && !images_.contains(target.id)) {
    return false;
  }
  blockOpen_ = true;
  target_ = target;
  ResetBlockState();
  return true;
}

void Raster::EndDrawing() {
  // The sprite's runs where the block wrote, worked out from its pixels (the
  // sprite may have been replaced meanwhile: the rectangle is cut to it).
  if (blockOpen_ && target_.kind == DrawTarget::Kind::Sprite && touchedX0_ < touchedX1_) {
    const auto it = sprites_.find(target_.id);
    if (it != sprites_.end()) {
      Sprite& s = it->second;
      const int x0 = static_cast<int>(std::min<std::int64_t>(touchedX0_, s.pixelWidth));
      const int x1 = static_cast<int>(std::min<std::int64_t>(touchedX1_, s.pixelWidth));
      const std::int64_t y1 = std::min<std::int64_t>(touchedY1_, s.pixelHeight);
      for (std::int64_t row = touchedY0_; row < y1; ++row) {
        const std::size_t start = static_cast<std::size_t>(row) * s.pixelWidth;
        UpdateRuns(s.pixels.data() + start, s.runs.data() + start, s.pixelWidth, x0, x1);
      }
    }
  }
  blockOpen_ = false;
  target_ = ScreenTarget();
  ResetBlockState();
}

Raster::Surface Raster::CurrentSurface() {
  if (!blockOpen_) {
    return {};
  }
  switch (target_.kind) {
    case DrawTarget::Kind::Screen:
      return {backBuffer_.data(), ScreenWidth, ScreenHeight};
    case DrawTarget::Kind::Sprite: {
      const auto it = sprites_.find(target_.id);
      if (it == sprites_.end()) {
        return {};
      }
      return {it->second.pixels.data(), it->second.pixelWidth, it->second.pixelHeight};
    }
    case DrawTarget::Kind::Image: {
      const auto it = images_.find(target_.id);
      if (it == images_.end()) {
        return {};
      }
      return {it->second.pixels.data(), it->second.width, it->second.height};
    }
  }
  return {};
}

void Raster::Touch(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1) {
  if (target_.kind != DrawTarget::Kind::Sprite) {
    return;
  }
  if (touchedX0_ >= touchedX1_) {
    touchedX0_ = x0, touchedY0_ = y0, touchedX1_ = x1, touchedY1_ = y1;
    return;
  }
  touchedX0_ = std::min(touchedX0_, x0);
  touchedY0_ = std::min(touchedY0_, y0);
  touchedX1_ = std::max(touchedX1_, x1);
  touchedY1_ = std::max(touchedY1_, y1);
}

// Clips a box to a surface; false when nothing is left.
static bool ClipBox(std::int64_t& x0, std::int64_t& y0, std::int64_t& x1, std::int64_t& y1,
                    int surfaceWidth, int surfaceHeight) {
  x0 = std::max<std::int64_t>(x0, 0);
  y0 = std::max<std::int64_t>(y0, 0);
  x1 = std::min<std::int64_t>(x1, surfaceWidth);
  y1 = std::min<std::int64_t>(y1, surfaceHeight);
  return x0 < x1 && y0 < y1;
}

void Raster::FillBox(int x, int y, int width, int height, Colour colour) {
  const Surface surface = CurrentSurface();
  if (surface.pixels == nullptr || width <= 0 || height <= 0) {
    return;
  }
  std::int64_t x0 = x, y0 = y;
  std::int64_t x1 = x0 + width, y1 = y0 + height;
  if (!ClipBox(x0, y0, x1, y1, surface.width, surface.height)) {
    return;
  }
  Touch(x0, y0, x1, y1);
  colour &= ColourMask;
  if (x0 == 0 && x1 == surface.width) {  // whole rows lie one after another
    FillPixels(surface.pixels + static_cast<std::size_t>(y0) * surface.width,
               static_cast<std::size_t>((y1 - y0) * surface.width), colour);
    return;
  }
  for (std::int64_t row = y0; row < y1; ++row) {
    Colour* line = surface.pixels + static_cast<std::size_t>(row) * surface.width;
    FillPixels(line + x0, static_cast<std::size_t>(x1 - x0), colour);
  }
}

void Raster::FillBox(int x, int y, int width, int height) {
  if (drawingMode_ != GradientMode) {
    FillBox(x, y, width, height, frontColour_);
    return;
  }
  const Surface surface = CurrentSurface();
  if (surface.pixels == nullptr || width <= 0 || height <= 0) {
    return;
  }
  std::int64_t x0 = x, y0 = y;
  std::int64_t x1 = x0 + width, y1 = y0 + height;
  if (!ClipBox(x0, y0, x1, y1, surface.width, surface.height)) {
    return;
  }
  Touch(x0, y0, x1, y1);
  for (std::int64_t row = y0; row < y1; ++row) {
    Colour* line = surface.pixels + static_cast<std::size_t>(row) * surface.width;
    for (std::int64_t col = x0; col < x1; ++col) {
      line[col] = GradientColourAt(static_cast<int>(col), static_cast<int>(row));
    }
  }
}

void Raster::DrawLineXY(int x1, int y1, int x2, int y2, Colour colour) {
  const Surface surface = CurrentSurface();
  if (surface.pixels == nullptr) {
    return;
  }
  colour &= ColourMask;
  const std::int64_t dx = static_cast<std::int64_t>(x2) - x1;
  const std::int64_t dy = static_cast<std::int64_t>(y2) - y1;
  const bool xMajor = std::abs(dx) >= std::abs(dy);
  // Work along the major axis M and the minor axis m.
  const std::int64_t major = xMajor ? std::abs(dx) : std::abs(dy);
  const std::int64_t minor = xMajor ? std::abs(dy) : std::abs(dx);
  const std::int64_t startM = xMajor ? x1 : y1;
  const std::int64_t startm = xMajor ? y1 : x1;
  const std::int64_t stepM = (xMajor ? dx : dy) < 0 ? -1 : 1;
  const std::int64_t stepm = (xMajor ? dy : dx) < 0 ? -1 : 1;
  const std::int64_t sizeM = xMajor ? surface.width : surface.height;
  const std::int64_t sizem = xMajor ? surface.height : surface.width;

  // Steps i in [first, last] keep the major coordinate on the surface.
  std::int64_t first = 0, last = major;
  if (stepM > 0) {
    first = std::max(first, -startM);
    last = std::min(last, sizeM - 1 - startM);
  } else {
    first = std::max(first, startM - (sizeM - 1));
    last = std::min(last, startM);
  }
  if (first > last) {
    return;
  }
  if (major == 0) {  // a single point, already known to be inside on the major axis
    if (startm >= 0 && startm < sizem) {
      const std::int64_t px = xMajor ? startM : startm, py = xMajor ? startm : startM;
      Touch(px, py, px + 1, py + 1);
      surface.pixels[static_cast<std::size_t>(py) * surface.width + px] = colour;
    }
    return;
  }
  // The minor offset k(i) never decreases; keep the steps whose k lies in
  // [kLow, kHigh], which are the ones on the surface along the minor axis.
  const std::int64_t kLow = stepm > 0 ? -startm : startm - (sizem - 1);
  const std::int64_t kHigh = stepm > 0 ? sizem - 1 - startm : startm;
  if (kLow > kHigh) {
    return;
  }
  {  // first step with k >= kLow
    std::int64_t lo = first, hi = last + 1;
    while (lo < hi) {
      const std::int64_t mid = lo + (hi - lo) / 2;
      if (MinorOffset(mid, minor, major) >= kLow) {
        hi = mid;
      } else {
        lo = mid + 1;
      }
    }
    first = lo;
  }
  {  // last step with k <= kHigh
    std::int64_t lo = first - 1, hi = last;
    while (lo < hi) {
      const std::int64_t mid = hi - (hi - lo) / 2;
      if (MinorOffset(mid, minor, major) <= kHigh) {
        lo = mid;
      } else {
        hi = mid - 1;
      }
    }
    last = lo;
  }
  if (first > last) {
    return;
  }
  // Walk the visible steps with the usual error term, started at `first`.
  std::int64_t k = MinorOffset(first, minor, major);
  {  // the rectangle between the first and the last pixel
    const std::int64_t m0 = startM + stepM * first, m1 = startM + stepM * last;
    const std::int64_t n0 = startm + stepm * k, n1 = startm + stepm * MinorOffset(last, minor, major);
    const std::int64_t mLow = std::min(m0, m1), mHigh = std::max(m0, m1) + 1;
    const std::int64_t nLow = std::min(n0, n1), nHigh = std::max(n0, n1) + 1;
    if (xMajor) {
      Touch(mLow, nLow, mHigh, nHigh);
    } else {
      Touch(nLow, mLow, nHigh, mHigh);
    }
  }
  const Wide twoMajor = static_cast<Wide>(2) * major;
  std::int64_t rem = static_cast<std::int64_t>(
      (static_cast<Wide>(2) * first * minor + major) % twoMajor);
  const std::int64_t twoMajor64 = 2 * major, twoMinor = 2 * minor;
  for (std::int64_t i = first; i <= last; ++i) {
    const std::int64_t m = startM + stepM * i;
    const std::int64_t n = startm + stepm * k;
    const std::int64_t px = xMajor ? m : n, py = xMajor ? n : m;
    surface.pixels[static_cast<std::size_t>(py) * surface.width + px] = colour;
    rem += twoMinor;
    if (rem >= twoMajor64) {
      rem -= twoMajor64;
      ++k;
    }
  }
}

void Raster::DrawImageAt(int id, int x, int y) {
  const Surface surface = CurrentSurface();
  const auto it = images_.find(id);
  if (surface.pixels == nullptr || it == images_.end()) {
    return;
  }
  const Image& image = it->second;
  std::int64_t x0 = x, y0 = y;
  std::int64_t x1 = x0 + image.width, y1 = y0 + image.height;
  if (!ClipBox(x0, y0, x1, y1, surface.width, surface.height)) {
    return;
  }
  Touch(x0, y0, x1, y1);
  const std::size_t count = static_cast<std::size_t>(x1 - x0);
  const auto copyRow = [&](std::int64_t row) {
    const Colour* src = image.pixels.data() + static_cast<std::size_t>(row - y) * image.width +
                        static_cast<std::size_t>(x0 - x);
    Colour* dst = surface.pixels + static_cast<std::size_t>(row) * surface.width +
                  static_cast<std::size_t>(x0);
    std::memmove(dst, src, count * sizeof(Colour));
  };
  // An image drawn into itself moving down is copied from the bottom up, so
  // every row is read before it is overwritten.
  if (surface.pixels == image.pixels.data() && y > 0) {
    for (std::int64_t row = y1 - 1; row >= y0; --row) {
      copyRow(row);
    }
  } else {
    for (std::int64_t row = y0; row < y1; ++row) {
      copyRow(row);
    }
  }
}

// ---------------------------------------------------------------- gradient

void Raster::SetDrawingMode(int mode) { drawingMode_ = mode; }

void Raster::SetFrontColour(Colour colour) { frontColour_ = colour & ColourMask; }

void Raster::SetBackColour(Colour colour) { backColour_ = colour & ColourMask; }

void Raster::AddGradientStop(float position, Colour colour) {
  if (!(position >= 0.0f)) {  // also catches NaN
    position = 0.0f;
  }
  position = std::min(position, 1.0f);
  colour &= ColourMask;
  const auto at = std::lower_bound(
      stops_.begin(), stops_.end(), position,
      [](const GradientStop& stop, float p) { return stop.position < p; });
  if (at != stops_.end() && at->position == position) {
    at->colour = colour;
    return;
  }
  stops_.insert(at, GradientStop{position, colour});
}

void Raster::SetLinearGradient(int x1, int y1, int x2, int y2) {
  gradientX1_ = x1;
  gradientY1_ = y1;
  gradientX2_ = x2;
  gradientY2_ = y2;
}

Colour Raster::GradientColourAt(int x, int y) const {
  // Position along the gradient, in single precision.
  float p = 0.0f;
  if (gradientY1_ == gradientY2_ && gradientX1_ != gradientX2_) {
    p = static_cast<float>(static_cast<std::int64_t>(x) - gradientX1_) /
        static_cast<float>(static_cast<std::int64_t>(gradientX2_) - gradientX1_);
  } else if (gradientX1_ != gradientX2_ || gradientY1_ != gradientY2_) {
    const double vx = static_cast<double>(gradientX2_) - gradientX1_;
    const double vy = static_cast<double>(gradientY2_) - gradientY1_;
    const double dot = (static_cast<double>(x) - gradientX1_) * vx +
                       (static_cast<double>(y) - gradientY1_) * vy;
    p = static_cast<float>(dot / (vx * vx + vy * vy));
  }
  p = std::clamp(p, 0.0f, 1.0f);

  // prev and next: the stops around p (back colour at 0, front colour at 1).
  float prevPosition = 0.0f, nextPosition = 1.0f;
  Colour prev = backColour_, next = frontColour_;
  const auto above = std::upper_bound(
      stops_.begin(), stops_.end(), p,
      [](float value, const GradientStop& stop) { return value < stop.position; });
  if (above != stops_.end()) {
    nextPosition = above->position;
    next = above->colour;
  }
  if (above != stops_.begin()) {
    prevPosition = std::prev(above)->position;
    prev = std::prev(above)->colour;
  }
  if (!(nextPosition > prevPosition)) {
    return prev;
  }
  const float t = (p - prevPosition) / (nextPosition - prevPosition);
  // next * t + prev * (1 - t), as prev + (next - prev) * t: with a
  // single-precision t this is exact in double, so truncation sees the true
  // value (equal channels stay equal, 255 does not become 254).
  const auto channel = [t](int from, int to) {
    const double value = from + (to - from) * static_cast<double>(t);
    return static_cast<Colour>(std::clamp(static_cast<int>(value), 0, 255));
  };
  return channel(RedOf(prev), RedOf(next)) | channel(GreenOf(prev), GreenOf(next)) << 8 |
         channel(BlueOf(prev), BlueOf(next)) << 16;
}

}  // namespace invitro
