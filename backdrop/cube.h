// A wireframe cube of side 200 turning in the middle of the screen: eight
// corners rotated by a matrix built from three running angles, projected
// with a perspective divide around (320, 245), joined by twelve light-blue
// lines.  Every value is kept in single precision.
#pragma once

#include <array>

#include "platform/platform.h"
#include "platform/types.h"

namespace invitro {

struct CubePoint3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
};

struct CubePoint2 {
  float x = 0.0f;
  float y = 0.0f;
};

struct CubeEdge {
  int first;
  int second;
};

// The face at z = -100, the face at z = 100, then the four joining edges, in
// drawing order.
inline constexpr std::array<CubeEdge, 12> CubeEdges{{
    {0, 1}, {1, 2}, {2, 3}, {3, 0},
    {4, 5}, {5, 6}, {6, 7}, {7, 4},
    {0, 5}, {1, 4}, {2, 7}, {3, 6},
}};

constexpr float CubeAngleStepX = 0.02f;
constexpr float CubeAngleStepY = 0.03f;
constexpr float CubeAngleStepZ = 0.01f;

// Where each angle folds back by whole turns into [0, 2 pi).  The intro once
// kept the angles never wrapped; a float that only grows takes steps ever
// more coarsely rounded, until after some hours the turn goes visibly uneven
// and in the end stops.  Folding back at once would change every frame of
// the first hour, whose turn already follows the rounded sums, so each angle
// runs as before until the top of the range its first hour at 60 Hz reaches
// (X 4324, Y 6466, Z 2162 radians): that hour is drawn exactly as it always
// was, and every later turn moves with the steps of that hour.
constexpr float CubeAngleFoldX = 8192.0f;
constexpr float CubeAngleFoldY = 8192.0f;
constexpr float CubeAngleFoldZ = 4096.0f;

struct Cube {
  std::array<CubePoint3, 8> CubeVertices{};   // model corners, set once
  std::array<CubePoint3, 8> CubeRotated{};    // this frame's rotated corners
  std::array<CubePoint2, 8> CubeProjected{};  // this frame's screen points, unrounded
  // CubeMatrix[r][c]: row r, column c.
  std::array<std::array<float, 3>, 3> CubeMatrix{};
  float CubeAngleX = 0.0f;  // radians, folded back at CubeAngleFold*
  float CubeAngleY = 0.0f;
  float CubeAngleZ = 0.0f;
  Colour CubeEdgeColour = 0;
};

void InitCubeVertices(Cube& cube);
// Adds 0.02, 0.03 and 0.01 to the three angles; an angle whose step would
// reach its fold is first brought back into [0, 2 pi) by whole turns.
void AdvanceCubeAngles(Cube& cube);
// Builds CubeMatrix = Rz(c) Ry(b) Rx(a) and turns every corner by its
// transpose (each rotated coordinate is the dot product with a column).
void RotateCube(Cube& cube, float a, float b, float c);
// x * 256 / (z + 400) + 320, y * 256 / (z + 400) + 245.
void ProjectCube(Cube& cube);
// The twelve edges in one screen block; nothing when the block cannot begin.
void DrawCube(Cube& cube, PlatformLayer& platform);
// One edge between two projected corners, each rounded half to even.  Draws
// into the block the caller has open.
void DrawCubeEdge(Cube& cube, int first, int second, Colour colour, PlatformLayer& platform);

}  // namespace invitro
