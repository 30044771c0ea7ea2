#include "intro/splash.h"

#include "backdrop/cube.h"
#include "intro/frame_loop.h"
#include "intro/ids.h"

namespace invitro {

void DrawSplashFadeOut(Intro& intro, PlatformLayer& platform) {
  int w = platform.SpriteDisplayWidth(SplashSprite);
  int h = platform.SpriteDisplayHeight(SplashSprite);
  // The sizes differ from 640 x 480 by multiples of 64, so the halves are whole.
  platform.DrawSprite(SplashSprite, (ScreenWidth - w) / 2, (ScreenHeight - h) / 2,
                      intro.SplashIntensity);
  platform.SetSpriteDisplaySize(SplashSprite, w + 64, h + 64);
}

StageEnd SplashSequence(Intro& intro, PlatformLayer& platform) {
  // Fade-in: intensities 0 .. 253, the first frame black.  Keys are read
  // every frame but none acts during the splash.
  do {
    if (PumpWindowEvents(platform) == StageEnd::WindowClosed) return StageEnd::WindowClosed;
    platform.ReadKeyboard();
    platform.FillScreen(RgbColour(0, 0, 0));
    platform.DrawSprite(SplashSprite, 0, 0, intro.SplashIntensity);
    intro.SplashIntensity += 1;
    platform.PresentScreen();
  } while (intro.SplashIntensity < SplashFadeInFrames);

  platform.PlayModule(MainSongSlot);
  intro.SplashIntensity = 254;
  platform.FillScreen(RgbColour(0, 0, 0));

  // Fade-out: intensities 254, 252 .. 2, the picture 64 pixels larger each frame.
  do {
    if (PumpWindowEvents(platform) == StageEnd::WindowClosed) return StageEnd::WindowClosed;
    platform.ReadKeyboard();
    platform.FillScreen(RgbColour(0, 0, 0));
    DrawSplashFadeOut(intro, platform);
    intro.SplashIntensity -= 2;
    platform.PresentScreen();
  } while (intro.SplashIntensity > 0);

  platform.PauseMilliseconds(1000);
  InitCubeVertices(intro.cube);
  return StageEnd::Finished;
}

}  // namespace invitro
