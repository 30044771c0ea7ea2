/*
 * Defines the one ordered table of frame steps. Each entry pairs a name with a lambda that
 * captures nothing, so it converts to the plain function pointer that FrameStep holds. The order
 * is the layering, with later steps drawing over earlier ones, so moving an entry changes what
 * covers what, and PresentScreen has to stay last.
 */
#include "intro/frame_steps.h"

#include "backdrop/bands.h"

namespace invitro {

const std::array<FrameStep, 8> FrameSteps = {{
    {"FillScreen", [](Intro&, PlatformLayer& platform) { platform.FillScreen(RgbColour(0, 0, 0)); }},
    {"DrawBands", [](Intro&, PlatformLayer& platform) { DrawBands(platform); }},
    {"SwingLogo", [](Intro& intro, PlatformLayer& platform) { SwingLogo(intro.logo, platform); }},
    {"DrawRainbowLines",
     [](Intro& intro, PlatformLayer& platform) {
       DrawRainbowLines(intro.rainbowLines, intro.starfield, platform);
     }},
    {"Cube",
     [](Intro& intro, PlatformLayer& platform) {
       Cube& cube = intro.cube;
       // The angles advance before the rotation, so the cube is drawn already turned by one step
       // on every frame, including the first.
       AdvanceCubeAngles(cube);
       RotateCube(cube, cube.CubeAngleX, cube.CubeAngleY, cube.CubeAngleZ);
       ProjectCube(cube);
       DrawCube(cube, platform);
     }},
    {"DrawTypewriter",
     [](Intro& intro, PlatformLayer& platform) { DrawTypewriter(intro.typewriter, intro.texts, platform); }},
    {"DrawScroller",
     [](Intro& intro, PlatformLayer& platform) { DrawScroller(intro.scroller, intro.texts, platform); }},
    {"PresentScreen", [](Intro&, PlatformLayer& platform) { platform.PresentScreen(); }},
}};

}  // namespace invitro
