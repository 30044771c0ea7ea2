// Where the 640 x 480 picture goes on an area (a display, a window's output,
// a page's stage), in the area's own pixels, integers throughout, every size
// and corner rounded down.  Two modes:
// - whole pixels: enlarged by the largest whole factor N that fits, so that
//   every picture pixel becomes an exact N x N block, centred on black;
// - fill: the largest rectangle of the picture's shape that fits, centred.
//   It is drawn sharp: first enlarged by whole pixels to the intermediate
//   factor K, the smallest whole factor at least the scale, then smoothed
//   down to the rectangle, so that each area pixel mixes only the picture
//   pixels its own square covers.
// The rule chooses whole pixels where they fill at least 85% of the area's
// limiting side (1920 x 1080, 2560 x 1440, 3840 x 2160), else fill (1366 x
// 768, 1920 x 1200, a phone).  On an area smaller than the picture both
// modes shrink it to the same rectangle, keeping its shape.
#pragma once

#include <optional>

namespace invitro {

enum class PictureMode { WholePixels, Fill };

struct PicturePlacement {
  PictureMode mode = PictureMode::WholePixels;
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  // Whole pixels: the whole factor, or 0 when the picture had to be shrunk
  // to fit.  Fill: 0.
  int factor = 0;
  // Fill: the intermediate's whole factor K.  Whole pixels: 0.
  int intermediateFactor = 0;
};

// The mode the rule chooses for the area.
PictureMode RuleMode(int areaWidth, int areaHeight, int pictureWidth, int pictureHeight);

// The mode that is not `mode`: what a switch asks for.
PictureMode OtherMode(PictureMode mode);

// The placement on an area of areaWidth x areaHeight in the chosen mode, or
// in the rule's when none was chosen; an empty placement when a size is not
// positive.
PicturePlacement PlacePicture(int areaWidth, int areaHeight, int pictureWidth, int pictureHeight,
                              std::optional<PictureMode> chosen = std::nullopt);

}  // namespace invitro
