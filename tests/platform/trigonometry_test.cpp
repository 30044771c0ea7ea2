// The effects' own sine and cosine: as accurate as the C library's, and
// exactly odd and even.  That every build gives the same bits is shown by the
// golden capture, which each build checks against the same table.
#include "platform/trigonometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numbers>
#include <vector>

namespace invitro {
namespace {

#ifdef __GLIBC__
// The reference is glibc's long double sine and cosine.

// How far `got` lies from `want`, in units in the last place of Real.
template <typename Real>
double UnitsOff(Real got, long double want) {
  const int exponent = std::max(std::ilogb(static_cast<Real>(want)), std::numeric_limits<Real>::min_exponent - 1);
  const long double unit = std::ldexp(1.0L, exponent - (std::numeric_limits<Real>::digits - 1));
  return static_cast<double>(std::fabs(static_cast<long double>(got) - want) / unit);
}

// Floats from 2^-12 to 2^20 radians, spread over every binade, and those
// nearest the multiples of pi/2 up to ten thousand radians (the effects'
// range), where the result is smallest and the reduction hardest.
std::vector<float> FloatSamples() {
  std::vector<float> xs;
  auto bits = [](float f) {
    std::uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
  };
  for (std::uint32_t b = bits(0x1p-12f); b < bits(0x1p20f); b += 397) {
    float x;
    std::memcpy(&x, &b, sizeof x);
    xs.push_back(x);
  }
  for (int k = 1; k * std::numbers::pi / 2 < 10000.0; ++k) {
    const auto x = static_cast<float>(k * std::numbers::pi / 2);
    xs.insert(xs.end(), {std::nextafter(x, 0.0f), x, std::nextafter(x, 1e9f)});
  }
  return xs;
}

struct Accuracy {
  double ours = 0, library = 0;  // the largest error seen, in units in the last place
};

TEST(Trigonometry, AsAccurateAsTheCLibraryAndExactlyOddOrEven) {
  static_assert(std::numeric_limits<long double>::digits >= 64);
  Accuracy sine, cosine, doubleSine;
  for (float x : FloatSamples()) {
    const long double s = sinl(x), c = cosl(x);
    sine.ours = std::max(sine.ours, UnitsOff(Sine(x), s));
    sine.library = std::max(sine.library, UnitsOff(std::sin(x), s));
    cosine.ours = std::max(cosine.ours, UnitsOff(Cosine(x), c));
    cosine.library = std::max(cosine.library, UnitsOff(std::cos(x), c));
    ASSERT_EQ(Sine(-x), -Sine(x)) << x;
    ASSERT_EQ(Cosine(-x), Cosine(x)) << x;
  }
  // The swinging logo's doubles: a turn and a little more.
  for (double x = 0; x < 7.0; x += 0x1p-17 + 0x1p-40) {
    const long double s = sinl(x);
    doubleSine.ours = std::max(doubleSine.ours, UnitsOff(Sine(x), s));
    doubleSine.library = std::max(doubleSine.library, UnitsOff(std::sin(x), s));
    ASSERT_EQ(Sine(-x), -Sine(x)) << x;
  }
  // Debian 12's glibc measured 0.56, 0.56 and 0.52 units on these samples;
  // ours rounds the floats correctly and the doubles nearly so.
  const struct {
    const char* name;
    Accuracy seen;
    double limit;
  } cases[] = {
      {"float sine", sine, 0.5001},
      {"float cosine", cosine, 0.5001},
      {"double sine", doubleSine, 0.514},
  };
  for (const auto& c : cases) {
    EXPECT_LE(c.seen.ours, c.limit) << c.name << "; the C library's: " << c.seen.library;
    EXPECT_LE(c.seen.ours, std::max(c.seen.library, 0.5001)) << c.name << " is less accurate than the C library's";
  }
}
#else
TEST(Trigonometry, AsAccurateAsTheCLibraryAndExactlyOddOrEven) {
  GTEST_SKIP() << "the reference is glibc's long double sine";
}
#endif

TEST(Trigonometry, ZerosLimitsAndWhatIsNotANumber) {
  constexpr float Limit = static_cast<float>(SineArgumentLimit);
  constexpr float Infinity = std::numeric_limits<float>::infinity();
  EXPECT_EQ(Sine(0.0f), 0.0f);
  EXPECT_TRUE(std::signbit(Sine(-0.0f)));
  EXPECT_TRUE(std::signbit(Sine(-0.0)));
  EXPECT_EQ(Cosine(0.0f), 1.0f);
  EXPECT_EQ(Sine(static_cast<float>(std::numbers::pi / 2)), 1.0f);
  EXPECT_EQ(Cosine(static_cast<float>(std::numbers::pi)), -1.0f);
  EXPECT_FLOAT_EQ(Sine(Limit), static_cast<float>(sin(static_cast<double>(Limit))));
  for (float x : {std::nextafter(Limit, Infinity), -std::nextafter(Limit, Infinity), Infinity, -Infinity,
                  std::numeric_limits<float>::quiet_NaN()}) {
    EXPECT_TRUE(std::isnan(Sine(x))) << x;
    EXPECT_TRUE(std::isnan(Cosine(x))) << x;
    EXPECT_TRUE(std::isnan(Sine(static_cast<double>(x)))) << x;
  }
}

}  // namespace
}  // namespace invitro
