#include "platform/trigonometry.h"

#include <cstdint>
#include <limits>

// Plain IEEE double arithmetic only, in a fixed order: this file is built
// without contracting a multiply and an add into one rounding (CMake sets
// -ffp-contract=off), so every build rounds each step the same way.
namespace invitro {
namespace {

// pi/2 in three parts.  The first two have 33 significant bits, so k times
// either is exact for |k| < 2^20; the third is the next 53 bits, rounded.
// Their sum is pi/2 within 2^-122.
constexpr double HalfPi1 = 0x1.921fb544p+0;
constexpr double HalfPi2 = 0x1.0b4611a6p-34;
constexpr double HalfPi3 = 0x1.3198a2e037073p-69;
constexpr double TwoOverPi = 0x1.45f306dc9c883p-1;
// Adding and taking away 1.5 * 2^52 rounds to the nearest integer, halves to even.
constexpr double RoundingShift = 0x1.8p52;

constexpr double Factorial(int n) {
  double f = 1.0;
  for (int i = 2; i <= n; ++i) f *= i;  // exact in a double up to 22!
  return f;
}

// The Taylor series: on |r| <= pi/4 the first term left out is below 2^-68
// of the result.
template <int First, int Last>
constexpr double Series(double z) {
  constexpr double coefficient = ((First / 2) % 2 == 0 ? 1.0 : -1.0) / Factorial(First);
  if constexpr (First + 2 > Last) {
    return coefficient;
  } else {
    return coefficient + z * Series<First + 2, Last>(z);
  }
}

// a * b exactly, as the rounded product and what the rounding lost (Dekker's
// product: each factor split into halves of 26 bits, whose products are
// exact).
struct Exact {
  double value, lost;
};

constexpr Exact SplitInHalves(double a) {
  const double scaled = 0x1.0000002p27 * a;  // (2^27 + 1) a
  const double high = scaled - (scaled - a);
  return {high, a - high};
}

constexpr Exact Product(double a, double b) {
  const double p = a * b;
  const Exact x = SplitInHalves(a), y = SplitInHalves(b);
  const double lost = ((x.value * y.value - p) + x.value * y.lost + x.lost * y.value) + x.lost * y.lost;
  return {p, lost};
}

// a + b exactly, for |a| >= |b|.
Exact Sum(double a, double b) {
  const double s = a + b;
  return {s, b - (s - a)};
}

// sin(r + tail) for |r| <= pi/4 (a little more when the quadrant was rounded
// the other way), tail below half a unit of r.  The largest terms, r and
// -r^3/6, are carried with what their rounding lost, so that the result is
// rounded once, in the last addition.
double SineNearZero(double r, double tail) {
  constexpr double SixthHigh = 1.0 / 6.0;
  constexpr Exact SixTimesHigh = Product(6.0, SixthHigh);
  constexpr double SixthLow = ((1.0 - SixTimesHigh.value) - SixTimesHigh.lost) / 6.0;  // 1/6 - SixthHigh
  const Exact square = Product(r, r);
  const double z = square.value;
  const Exact cube = Product(r, z);
  const double cubeLost = cube.lost + r * square.lost;
  const Exact third = Product(cube.value, SixthHigh);  // r^3/6
  const double thirdLost = third.lost + (cube.value * SixthLow + cubeLost * SixthHigh);
  const double rest = cube.value * z * Series<5, 21>(z);  // r^5/5! - r^7/7! + ...
  const Exact lead = Sum(r, -third.value);
  return lead.value + (lead.lost + ((rest - thirdLost) + tail * (1.0 - 0.5 * z)));
}

// cos(r + tail) on the same range: 1 - r^2/2 and r^4/24 carried with what
// their rounding lost, the rest added to them once.  The tail moves the
// result by tail times sin r.
double CosineNearZero(double r, double tail) {
  constexpr double TwentyFourthHigh = 1.0 / 24.0;
  constexpr Exact TwentyFourTimesHigh = Product(24.0, TwentyFourthHigh);
  constexpr double TwentyFourthLow = ((1.0 - TwentyFourTimesHigh.value) - TwentyFourTimesHigh.lost) / 24.0;
  const Exact square = Product(r, r);
  const double z = square.value;
  const double half = 0.5 * z;  // exact, as is half of what z lost
  const Exact lead = Sum(1.0, -half);
  const Exact fourth = Product(z, z);
  const double fourthLost = fourth.lost + 2.0 * z * square.lost;
  const Exact second = Product(fourth.value, TwentyFourthHigh);  // r^4/24
  const double secondLost = second.lost + (fourth.value * TwentyFourthLow + fourthLost * TwentyFourthHigh);
  const double rest = fourth.value * z * Series<6, 20>(z);  // -r^6/6! + r^8/8! - ...
  const Exact top = Sum(lead.value, second.value);
  return top.value + (top.lost + (lead.lost + ((secondLost + rest) - (0.5 * square.lost + tail * r * (1.0 - z / 6.0)))));
}

// x = k pi/2 + r + tail: the quadrant k mod 4 and the remainder.
struct Reduced {
  int quadrant;
  double r, tail;
};

Reduced Reduce(double x) {
  const double k = (x * TwoOverPi + RoundingShift) - RoundingShift;
  const double w = x - k * HalfPi1;  // exact: k * HalfPi1 is, and lies close to x
  const double t = k * HalfPi2;      // exact
  // w - t with what its rounding lost, then the third part.
  const double hi = w - t;
  const double back = hi - w;
  double lo = (w - (hi - back)) - (t + back);
  lo -= k * HalfPi3;
  const double r = hi + lo;
  const double tail = lo - (r - hi);
  const auto quadrant = static_cast<int>(static_cast<std::int64_t>(k) & 3);
  return {quadrant, r, tail};
}

bool InRange(double x) { return x >= -SineArgumentLimit && x <= SineArgumentLimit; }

}  // namespace

double Sine(double radians) {
  if (!InRange(radians)) return std::numeric_limits<double>::quiet_NaN();
  if (radians == 0.0) return radians;  // keeps the sign of a zero
  const Reduced x = Reduce(radians);
  switch (x.quadrant) {
    case 0: return SineNearZero(x.r, x.tail);
    case 1: return CosineNearZero(x.r, x.tail);
    case 2: return -SineNearZero(x.r, x.tail);
    default: return -CosineNearZero(x.r, x.tail);
  }
}

float Sine(float radians) { return static_cast<float>(Sine(static_cast<double>(radians))); }

float Cosine(float radians) {
  const double x = radians;
  if (!InRange(x)) return std::numeric_limits<float>::quiet_NaN();
  const Reduced reduced = Reduce(x);
  double c;
  switch (reduced.quadrant) {
    case 0: c = CosineNearZero(reduced.r, reduced.tail); break;
    case 1: c = -SineNearZero(reduced.r, reduced.tail); break;
    case 2: c = -CosineNearZero(reduced.r, reduced.tail); break;
    default: c = SineNearZero(reduced.r, reduced.tail); break;
  }
  return static_cast<float>(c);
}

}  // namespace invitro
