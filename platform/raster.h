// All pixel work of the intro: the 640 x 480 back buffer, the sprite and
// image tables, drawing blocks, boxes, lines, image copies, sprite drawing
// with intensity, colour key, clip rectangle and nearest-pixel scaling, and
// the gradient fill.  Shared by every backend, so a frame is the same bytes
// whichever backend presents it.  No operation reads or writes outside a
// pixel array; ids that hold nothing make an operation do nothing.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <span>
#include <vector>

#include "platform/picture.h"
#include "platform/types.h"

namespace invitro {

constexpr int ScreenWidth = 640;
constexpr int ScreenHeight = 480;

// Largest width or height a sprite or image may have; larger requests fail
// instead of trying to allocate gigabytes.
constexpr int MaxObjectSide = 16384;
// Largest pixel count (width * height) of one sprite or image: 64 MB.
constexpr std::int64_t MaxObjectPixels = std::int64_t{1} << 24;

constexpr int SpriteRunBlock = 64;

struct Sprite {
  int pixelWidth = 0;
  int pixelHeight = 0;
  std::vector<Colour> pixels;  // pixelWidth * pixelHeight; TransparentColour is see-through
  // One per pixel: +n where the pixel begins n opaque pixels, -n where it
  // begins n transparent ones, counted to the end of their run but never
  // past the end of the pixel's block of SpriteRunBlock columns.  Kept true
  // by every write, so a draw skips see-through stretches and copies opaque
  // ones whole, and a write never recounts more than a block to its left.
  std::vector<std::int8_t> runs;
  int clipX = 0, clipY = 0, clipWidth = 0, clipHeight = 0;
  int displayWidth = 0, displayHeight = 0;
};

struct Image {
  int width = 0;
  int height = 0;
  std::vector<Colour> pixels;  // width * height, opaque
};

class Raster {
 public:
  Raster();

  // The back buffer, row-major, ScreenWidth * ScreenHeight colours.
  std::span<const Colour> BackBuffer() const { return backBuffer_; }
  Colour ScreenPixel(int x, int y) const;
  void FillScreen(Colour colour);

  // Sprites.  Creating an id in use frees the old sprite first; bad sizes fail.
  bool NewSprite(int id, int width, int height);
  bool SetSpritePicture(int id, Picture picture);  // pixel, clip and display size from the picture
  bool DrawSprite(int id, int x, int y, int intensity);
  bool SetSpriteClip(int id, int x, int y, int width, int height);
  bool SetSpriteDisplaySize(int id, int width, int height);
  int SpriteDisplayWidth(int id) const;
  int SpriteDisplayHeight(int id) const;
  void ReleaseSprite(int id);
  void ReleaseAllSprites();
  const Sprite* FindSprite(int id) const;

  // Images (plain 24-bit arrays).
  bool NewImage(int id, int width, int height);
  bool SetImagePicture(int id, Picture picture);
  // Re-cutting into an existing id of the same size reuses its storage, so a
  // glyph cut every frame allocates nothing.
  bool CopyImageRegion(int sourceId, int newId, int x, int y, int width, int height);
  void ReleaseImage(int id);
  void ReleaseAllImages();
  const Image* FindImage(int id) const;

  // Drawing blocks: one open at a time.  BeginDrawing fails (returns false)
  // when a block is already open or the target holds nothing.
  bool BeginDrawing(DrawTarget target);
  void EndDrawing();
  bool BlockOpen() const { return blockOpen_; }

  // Inside a block; clipped at the target's edges.
  void FillBox(int x, int y, int width, int height, Colour colour);
  void FillBox(int x, int y, int width, int height);  // front colour, or the gradient in GradientMode
  void DrawLineXY(int x1, int y1, int x2, int y2, Colour colour);
  void DrawImageAt(int id, int x, int y);
  void SetDrawingMode(int mode);
  void SetFrontColour(Colour colour);
  void SetBackColour(Colour colour);
  void AddGradientStop(float position, Colour colour);
  void SetLinearGradient(int x1, int y1, int x2, int y2);

 private:
  struct GradientStop {
    float position;
    Colour colour;
  };
  struct Surface {
    Colour* pixels = nullptr;
    int width = 0;
    int height = 0;
  };
  Surface CurrentSurface();
  // Notes pixels [x0, x1) x [y0, y1) of the block's target as written.
  void Touch(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1);
  Colour GradientColourAt(int x, int y) const;
  void ResetBlockState();

  std::vector<Colour> backBuffer_;
  std::map<int, Sprite> sprites_;
  std::map<int, Image> images_;

  bool blockOpen_ = false;
  DrawTarget target_{};
  int drawingMode_ = SolidMode;
  Colour frontColour_ = 0;
  Colour backColour_ = 0;
  std::vector<GradientStop> stops_;  // added stops, sorted by position
  int gradientX1_ = 0, gradientY1_ = 0, gradientX2_ = 0, gradientY2_ = 0;
  // What the open block has written into its sprite, as one rectangle; the
  // sprite's runs are brought up to date there when the block ends.
  std::int64_t touchedX0_ = 0, touchedY0_ = 0, touchedX1_ = 0, touchedY1_ = 0;
  // Source column of each visible screen column of the sprite being drawn,
  // and one scaled row as it is displayed.
  std::array<int, ScreenWidth> sourceColumns_{};
  std::array<Colour, ScreenWidth> scaledRow_{};
};

}  // namespace invitro
