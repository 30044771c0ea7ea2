// Where the 640 x 480 picture goes on a larger area: enlarged by the largest
// whole factor that fits, so that every picture pixel becomes an exact
// N x N block, and centred with black around it.  On an area smaller than
// the picture no whole factor fits; the picture is then shrunk to fit,
// keeping its shape.
#pragma once

namespace invitro {

struct PicturePlacement {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  // The whole factor, or 0 when the picture had to be shrunk to fit.
  int factor = 0;
};

// The placement on an area of areaWidth x areaHeight; an empty placement
// when either size is not positive.
PicturePlacement FitWholePixels(int areaWidth, int areaHeight, int pictureWidth,
                                int pictureHeight);

}  // namespace invitro
