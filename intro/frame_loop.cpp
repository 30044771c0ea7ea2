#include "intro/frame_loop.h"

#include "backdrop/bands.h"
#include "intro/startup.h"
#include "music/hidden_song_keys.h"

namespace invitro {

StageEnd PumpWindowEvents(PlatformLayer& platform) {
  while (int event = platform.NextWindowEvent()) {
    if (event == WindowCloseEvent) {
      ShutDown(platform);
      return StageEnd::WindowClosed;
    }
  }
  return StageEnd::Finished;
}

FrameResult RunFrame(Intro& intro, PlatformLayer& platform) {
  platform.ReadKeyboard();
  if (PumpWindowEvents(platform) == StageEnd::WindowClosed) return FrameResult::WindowClosed;
  platform.FillScreen(RgbColour(0, 0, 0));
  DrawBands(platform);
  SwingLogo(intro.logo, platform);
  DrawRainbowLines(intro.rainbowLines, intro.starfield, platform);
  AdvanceCubeAngles(intro.cube);
  RotateCube(intro.cube, intro.cube.CubeAngleX, intro.cube.CubeAngleY, intro.cube.CubeAngleZ);
  ProjectCube(intro.cube);
  DrawCube(intro.cube, platform);
  DrawTypewriter(intro.typewriter, intro.texts, platform);
  DrawScroller(intro.scroller, intro.texts, platform);
  platform.PresentScreen();
  HandleHiddenSongKeys(platform);
  return platform.KeyHeld(key::Escape) ? FrameResult::Escape : FrameResult::Continue;
}

StageEnd FrameLoop(Intro& intro, PlatformLayer& platform) {
  for (;;) {
    switch (RunFrame(intro, platform)) {
      case FrameResult::Continue: break;
      case FrameResult::Escape: return StageEnd::Finished;
      case FrameResult::WindowClosed: return StageEnd::WindowClosed;
    }
  }
}

}  // namespace invitro
