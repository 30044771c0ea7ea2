// The frames handed to the video encoder: BT.601 limited-range values for
// known colours, chroma taken from each 2 x 2 block as a whole, and a frame
// enlarged by a whole factor and centred in a larger video.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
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

// Runs of one colour are converted once and repeated; a stretch that
// differs from the one before in a single pixel, and one that comes back
// after it, are converted anew.
TEST(YuvFrame, RunsOfOneColourKeepTheirValuesWhereTheyChange) {
  const Colour r = RgbColour(255, 0, 0), b = RgbColour(0, 0, 255), k = 0, w = RgbColour(255, 255, 255);
  const std::vector<Colour> frame = {r, r, r, r, r, r, r, b, r, r, r, r,  //
                                     k, k, k, k, k, k, k, k, w, w, w, w};
  std::vector<std::uint8_t> yuv;
  ToYuv420(frame, 12, 2, yuv);
  const std::vector<std::uint8_t> luma(yuv.begin(), yuv.begin() + 24);
  EXPECT_EQ(luma, (std::vector<std::uint8_t>{81, 81, 81, 81, 81, 81, 81, 41, 81, 81, 81, 81,  //
                                             16, 16, 16, 16, 16, 16, 16, 16, 235, 235, 235, 235}));
  // Red over black and red over white have one chroma, (127.5, 0, 0)'s;
  // red and blue over black is the block of the test above.
  const std::vector<std::uint8_t> u(yuv.begin() + 24, yuv.begin() + 30), v(yuv.begin() + 30, yuv.end());
  EXPECT_EQ(u, (std::vector<std::uint8_t>{109, 109, 109, 147, 109, 109}));
  EXPECT_EQ(v, (std::vector<std::uint8_t>{184, 184, 184, 151, 184, 184}));
}

struct PlacementCase {
  int videoWidth, videoHeight;
  int factor, x, y;
};

TEST(YuvFrame, PlacesTheFrameAtTheLargestWholeFactorCentredOnEvenCoordinates) {
  const PlacementCase cases[] = {
      {640, 480, 1, 0, 0},       {1280, 720, 1, 320, 120}, {1920, 1080, 2, 320, 60},
      {2560, 1440, 3, 320, 0},   {3840, 2160, 4, 640, 120},
      {1922, 1080, 2, 320, 60},  // (1922 - 1280) / 2 is 321: one column to the left
      {1920, 1446, 3, 0, 2},     // (1446 - 1440) / 2 is 3
      {1280, 960, 2, 0, 0},      {3840, 1080, 2, 1280, 60},
  };
  for (const auto& c : cases) {
    const PicturePlacement p = PlaceFrame(640, 480, c.videoWidth, c.videoHeight);
    EXPECT_EQ(p.factor, c.factor) << c.videoWidth << "x" << c.videoHeight;
    EXPECT_EQ(p.x, c.x) << c.videoWidth << "x" << c.videoHeight;
    EXPECT_EQ(p.y, c.y) << c.videoWidth << "x" << c.videoHeight;
  }
}

// What the enlarged conversion must equal: every pixel repeated into a
// block, the picture put on black, and the whole converted as one frame.
std::vector<std::uint8_t> EnlargedByHand(const std::vector<Colour>& frame, int width, int height,
                                         int videoWidth, int videoHeight) {
  const PicturePlacement p = PlaceFrame(width, height, videoWidth, videoHeight);
  std::vector<Colour> video(static_cast<std::size_t>(videoWidth) * videoHeight, 0);
  for (int y = 0; y < height * p.factor; ++y) {
    for (int x = 0; x < width * p.factor; ++x) {
      video[static_cast<std::size_t>(p.y + y) * videoWidth + p.x + x] =
          frame[static_cast<std::size_t>(y / p.factor) * width + x / p.factor];
    }
  }
  std::vector<std::uint8_t> yuv;
  ToYuv420(video, videoWidth, videoHeight, yuv);
  return yuv;
}

TEST(YuvFrame, AnEnlargedFrameIsTheWholeEnlargedPictureConverted) {
  // A small frame of random colours, so that every block differs from its
  // neighbours; the video sizes give factors 1 to 4 and offsets on both sides.
  const int width = 10, height = 6;
  std::mt19937 random(5);
  std::vector<Colour> frame(width * height);
  for (Colour& c : frame) c = random() & 0xFFFFFF;
  const std::pair<int, int> sizes[] = {{10, 6},  {14, 10}, {20, 12}, {24, 16},
                                       {30, 20}, {34, 22}, {42, 26}, {44, 24}};
  for (const auto& [videoWidth, videoHeight] : sizes) {
    EnlargedYuv420 converter(width, height, videoWidth, videoHeight);
    const auto expected = EnlargedByHand(frame, width, height, videoWidth, videoHeight);
    for (int round = 0; round < 2; ++round) {  // the second conversion reuses the buffers
      const auto got = converter.Convert(frame);
      ASSERT_EQ(std::vector<std::uint8_t>(got.begin(), got.end()), expected)
          << videoWidth << "x" << videoHeight << " at " << converter.placement().factor << "x";
    }
  }
}

}  // namespace
}  // namespace invitro::capture
