// A frame in the form video encoders take: planar YUV 4:2:0, BT.601
// colours in the limited range (luma 16-235, chroma 16-240), each chroma
// sample the mean of a 2 x 2 block.  Converting here, on the thread that
// renders, keeps the colour conversion off ffmpeg's single reading thread.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/types.h"

namespace invitro::capture {

// Writes the Y plane, then U, then V into `out` (resized to
// width * height * 3 / 2 bytes).  Width and height must be even.
void ToYuv420(std::span<const Colour> frame, int width, int height, std::vector<std::uint8_t>& out);

}  // namespace invitro::capture
