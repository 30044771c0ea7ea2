// A frame in the form video encoders take: planar YUV 4:2:0, BT.601
// colours in the limited range (luma 16-235, chroma 16-240), each chroma
// sample the mean of a 2 x 2 block.  Converting here, on the thread that
// renders, keeps the colour conversion off ffmpeg's single reading thread.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/picture_placement.h"
#include "platform/types.h"

namespace invitro::capture {

// Writes the Y plane, then U, then V into `out` (resized to
// width * height * 3 / 2 bytes).  Width and height must be even.
void ToYuv420(std::span<const Colour> frame, int width, int height, std::vector<std::uint8_t>& out);

// Where a frame sits in a larger video: always in whole pixels
// (platform/picture_placement.h), enlarged by the largest whole factor that
// fits and centred, its corner then moved to even coordinates so that no
// chroma block holds both picture and border.  The video must be at least as
// large as the frame in both directions.
PicturePlacement PlaceFrame(int frameWidth, int frameHeight, int videoWidth, int videoHeight);

// The frame enlarged by repeating every pixel, placed on black in a video
// of videoWidth x videoHeight (both even), then converted as ToYuv420
// would convert that whole picture.  Rows that repeat are copied, not
// converted again; `out` and the scratch rows keep their memory from one
// frame to the next.
class EnlargedYuv420 {
 public:
  EnlargedYuv420(int frameWidth, int frameHeight, int videoWidth, int videoHeight);

  // The converted video frame; valid until the next Convert.
  std::span<const std::uint8_t> Convert(std::span<const Colour> frame);
  const PicturePlacement& placement() const { return placement_; }

 private:
  void ConvertEnlarged(std::span<const Colour> frame);

  int frameWidth_, frameHeight_, videoWidth_, videoHeight_;
  PicturePlacement placement_;
  std::vector<std::uint8_t> out_;
  std::vector<std::uint8_t> lumaRow_;       // one frame row's luma
  std::vector<std::uint8_t> rowU_, rowV_;  // and its pixels' chroma, at even scales
  std::vector<int> chromaColumns_;     // per picture chroma column: its two frame columns
};

}  // namespace invitro::capture
