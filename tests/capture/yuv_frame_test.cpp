// The frames handed to the video encoder: BT.601 limited-range values for
// known colours, and chroma taken from each 2 x 2 block as a whole.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tools/capture/yuv_frame.h"

namespace invitro::capture {
namespace {

struct Expected {
  Colour colour;
  int y, u, v;
};

TEST(YuvFrame, GivesTheStandardValuesForKnownColours) {
  // The reference values of BT.601 in the limited range.
  const Expected cases[] = {
      {RgbColour(0, 0, 0), 16, 128, 128},     {RgbColour(255, 255, 255), 235, 128, 128},
      {RgbColour(255, 0, 0), 81, 90, 240},    {RgbColour(0, 255, 0), 145, 54, 34},
      {RgbColour(0, 0, 255), 41, 240, 110},   {RgbColour(128, 128, 128), 126, 128, 128},
      {RgbColour(255, 255, 0), 210, 16, 146}, {RgbColour(0, 255, 255), 170, 166, 16},
  };
  for (const Expected& e : cases) {
    const std::vector<Colour> frame(4 * 2, e.colour);
    std::vector<std::uint8_t> yuv;
    ToYuv420(frame, 4, 2, yuv);
    ASSERT_EQ(yuv.size(), 12u);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(yuv[i], e.y) << std::hex << e.colour;
    for (int i = 8; i < 10; ++i) EXPECT_EQ(yuv[i], e.u) << std::hex << e.colour;
    for (int i = 10; i < 12; ++i) EXPECT_EQ(yuv[i], e.v) << std::hex << e.colour;
  }
}

TEST(YuvFrame, KeepsLumaPerPixelAndTakesChromaFromEachTwoByTwoBlock) {
  // Left block: red and blue in its top row, black below; right block: white.
  const Colour r = RgbColour(255, 0, 0), b = RgbColour(0, 0, 255), k = 0, w = RgbColour(255, 255, 255);
  const std::vector<Colour> frame = {r, b, w, w,  //
                                     k, k, w, w};
  std::vector<std::uint8_t> yuv;
  ToYuv420(frame, 4, 2, yuv);
  const std::vector<std::uint8_t> luma(yuv.begin(), yuv.begin() + 8);
  EXPECT_EQ(luma, (std::vector<std::uint8_t>{81, 41, 235, 235, 16, 16, 235, 235}));
  // The left block's mean is (63.75, 0, 63.75): U and V of that colour.
  EXPECT_EQ(yuv[8], 147);
  EXPECT_EQ(yuv[10], 151);
  EXPECT_EQ(yuv[9], 128);
  EXPECT_EQ(yuv[11], 128);
}

}  // namespace
}  // namespace invitro::capture
