// Sine and cosine for the effects, the same bits on every build.  The C
// libraries of Linux, Windows and the browser round some results
// differently (by one unit in the last place), which moves a cube corner or
// a scroller letter by a pixel now and then; these give one answer
// everywhere, as accurate as those libraries (within half a unit in the last
// place, rarely a hair more).
//
// Radians in.  Accurate for |radians| <= SineArgumentLimit, far beyond what
// the effects reach (they fold their angles back below ten thousand
// radians); beyond it, and for infinities and NaN, the result is NaN.
#pragma once

namespace invitro {

constexpr double SineArgumentLimit = 1048576.0;  // 2^20

float Sine(float radians);
float Cosine(float radians);
double Sine(double radians);

}  // namespace invitro
