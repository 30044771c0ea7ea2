/*
 * Turns a cube's model corners into screen lines. RotateCube fills CubeRotated from CubeVertices,
 * ProjectCube reads CubeRotated into CubeProjected, and DrawCube joins CubeProjected points, so
 * they must run in that order after InitCubeVertices. AdvanceCubeAngles only moves the angles that
 * a caller passes to RotateCube.
 */
#include "backdrop/cube.h"

#include <cmath>
#include <numbers>

#include "platform/trigonometry.h"

namespace invitro {
namespace {

constexpr float kEyeDistance = 400.0f;
constexpr float kFocalLength = 256.0f;
constexpr float kCentreX = 320.0f;
constexpr float kCentreY = 245.0f;

// The fold comes before a step that would reach it, so no sum is ever
// rounded as coarsely as at the fold, and the turn across it is one step.
float AdvanceAngle(float angle, float step, float fold) {
  // Example: with step 0.02 and fold 8192, an angle of 8191.99 is first cut back in double by
  // whole turns of 2 pi and then stepped, so the sum lands near the start of the range instead of
  // past the fold.
  if (angle >= fold - step) {
    angle = static_cast<float>(std::fmod(static_cast<double>(angle), 2.0 * std::numbers::pi));
  }
  return angle + step;
}

}  // namespace

void InitCubeVertices(Cube& cube) {
  // Corners 0-3 form the face at z = -100 and corners 4-7 the face at z = 100, matching the
  // indices in CubeEdges.
  cube.CubeVertices = {{
      {-100.0f, -100.0f, -100.0f},
      {100.0f, -100.0f, -100.0f},
      {100.0f, 100.0f, -100.0f},
      {-100.0f, 100.0f, -100.0f},
      {100.0f, -100.0f, 100.0f},
      {-100.0f, -100.0f, 100.0f},
      {-100.0f, 100.0f, 100.0f},
      {100.0f, 100.0f, 100.0f},
  }};
}

void AdvanceCubeAngles(Cube& cube) {
  cube.CubeAngleX = AdvanceAngle(cube.CubeAngleX, CubeAngleStepX, CubeAngleFoldX);
  cube.CubeAngleY = AdvanceAngle(cube.CubeAngleY, CubeAngleStepY, CubeAngleFoldY);
  cube.CubeAngleZ = AdvanceAngle(cube.CubeAngleZ, CubeAngleStepZ, CubeAngleFoldZ);
}

void RotateCube(Cube& cube, float a, float b, float c) {
  const float sa = Sine(a), ca = Cosine(a);
  const float sb = Sine(b), cb = Cosine(b);
  const float sc = Sine(c), cc = Cosine(c);
  auto& m = cube.CubeMatrix;
  m[0][0] = cc * cb;
  m[1][0] = sc * cb;
  m[2][0] = -sb;
  m[0][1] = cc * sb * sa - sc * ca;
  m[1][1] = sc * sb * sa + ca * cc;
  m[2][1] = sa * cb;
  m[0][2] = cc * sb * ca + sc * sa;
  m[1][2] = sc * sb * ca - cc * sa;
  m[2][2] = ca * cb;
  for (std::size_t i = 0; i < cube.CubeVertices.size(); ++i) {
    const CubePoint3& v = cube.CubeVertices[i];
    CubePoint3& r = cube.CubeRotated[i];
    r.x = m[0][0] * v.x + m[1][0] * v.y + m[2][0] * v.z;
    r.y = m[0][1] * v.x + m[1][1] * v.y + m[2][1] * v.z;
    r.z = m[0][2] * v.x + m[1][2] * v.y + m[2][2] * v.z;
  }
}

void ProjectCube(Cube& cube) {
  for (std::size_t i = 0; i < cube.CubeRotated.size(); ++i) {
    const CubePoint3& r = cube.CubeRotated[i];
    // Rotation keeps every corner within about 173 of the centre, so depth stays at least about
    // 227 and never reaches zero. A corner at (100, 0, 0) lands at column 100 * 256 / 400 + 320 =
    // 384.
    const float depth = r.z + kEyeDistance;
    cube.CubeProjected[i].x = r.x * kFocalLength / depth + kCentreX;
    cube.CubeProjected[i].y = r.y * kFocalLength / depth + kCentreY;
  }
}

void DrawCube(Cube& cube, PlatformLayer& platform) {
  // The colour is set before the begin check, so it holds this value even on a frame that draws
  // nothing.
  cube.CubeEdgeColour = RgbColour(128, 128, 255);
  if (platform.BeginDrawing(ScreenTarget()) == 0) return;
  for (const CubeEdge& edge : CubeEdges) {
    DrawCubeEdge(cube, edge.first, edge.second, cube.CubeEdgeColour, platform);
  }
  platform.EndDrawing();
}

void DrawCubeEdge(Cube& cube, int first, int second, Colour colour, PlatformLayer& platform) {
  const CubePoint2& from = cube.CubeProjected[first];
  const CubePoint2& to = cube.CubeProjected[second];
  platform.DrawLineXY(RoundHalfEven(from.x), RoundHalfEven(from.y), RoundHalfEven(to.x),
                      RoundHalfEven(to.y), colour);
}

}  // namespace invitro
