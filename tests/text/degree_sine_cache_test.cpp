// The scroller's remembered sines: every answer has the bits of a fresh
// evaluation, whatever the slots held before.
#include "text/degree_sine_cache.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>

#include "platform/trigonometry.h"
#include "platform/types.h"

namespace invitro {
namespace {

std::uint32_t Bits(float f) { return std::bit_cast<std::uint32_t>(f); }
std::uint32_t FreshBits(float degrees) { return Bits(Sine(DegreesToRadians(degrees))); }

TEST(DegreeSineCache, EveryAnswerHasTheBitsOfAFreshSine) {
  // With 8 slots, angles 16 degrees apart share a slot, as do 0 and -0 and
  // the halves of a pair of whole degrees.
  const float angles[] = {
      0.0f,      2.0f,       18.0f,      2.0f,      34.0f,     18.0f,     -0.0f,    0.0f,
      -0.0f,     90.0f,      91.0f,      90.0f,     90.5f,     180.0f,    270.0f,   524288.0f,
      524290.0f, 524304.0f,  524290.0f,  16777216.0f, 16777218.0f, 0x1p31f, -90.0f, -2.0f,
      0x1p32f,   1e30f,      std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(),
  };
  struct Case {
    const char* name;
    int evenAngles;  // 0: never resized
  };
  const Case cases[] = {{"eight slots", 8}, {"one slot", 1}, {"no slots", 0}, {"room for the show", 5300}};
  for (const Case& c : cases) {
    DegreeSineCache cache;
    if (c.evenAngles > 0) cache.Resize(c.evenAngles);
    for (int pass = 0; pass < 2; ++pass) {
      for (const float degrees : angles) {
        EXPECT_EQ(Bits(cache.SineOfDegrees(degrees)), FreshBits(degrees))
            << c.name << ", pass " << pass << ", " << degrees << " degrees";
      }
    }
  }
}

}  // namespace
}  // namespace invitro
