/*
 * Plays the splash as frame functions that each present one frame, plus SplashSequence, which
 * chains them for a host that blocks. Intro::SplashIntensity carries the fade from frame to frame:
 * the fade-in raises it by 1 until it reaches SplashFadeInFrames, StartSplashFadeOut starts the
 * main song and sets it to 254, and the fade-out lowers it by 2 to 0 while the picture grows.
 * Every frame pumps the window's events first, so a close ends the splash with the platform
 * already shut down.
 */
#include "intro/splash.h"

#include "backdrop/cube.h"
#include "facts/shared_facts.h"
#include "intro/frame_loop.h"
#include "platform/stage_log.h"

namespace invitro {

void DrawSplashFadeOut(Intro& intro, PlatformLayer& platform) {
  int w = platform.SpriteDisplayWidth(SplashSprite);
  int h = platform.SpriteDisplayHeight(SplashSprite);
  // The sizes differ from 640 x 480 by multiples of 64, so the halves are whole.
  platform.DrawSprite(SplashSprite, (ScreenWidth - w) / 2, (ScreenHeight - h) / 2,
                      intro.SplashIntensity);
  // The size grows after drawing, so each following fade-out frame draws the picture 64 pixels
  // wider and taller around the same centre.
  platform.SetSpriteDisplaySize(SplashSprite, w + 64, h + 64);
}

SplashFrame SplashFadeInFrame(Intro& intro, PlatformLayer& platform) {
  // Fade-in: intensities 0 .. 253, the first frame black.  Keys are read
  // every frame but none acts during the splash.
  if (PumpWindowEvents(platform) == StageEnd::WindowClosed) return SplashFrame::WindowClosed;
  platform.ReadKeyboard();
  platform.FillScreen(RgbColour(0, 0, 0));
  platform.DrawSprite(SplashSprite, 0, 0, intro.SplashIntensity);
  intro.SplashIntensity += 1;
  platform.PresentScreen();
  // Starting from 0 and drawing before the increment, the frame drawn at 253 leaves 254 and
  // returns Last, which makes 254 frames with the first one black.
  return intro.SplashIntensity < SplashFadeInFrames ? SplashFrame::More : SplashFrame::Last;
}

void StartSplashFadeOut(Intro& intro, PlatformLayer& platform) {
  platform.PlayModule(MainSongSlot);
  intro.SplashIntensity = 254;
  platform.FillScreen(RgbColour(0, 0, 0));
}

SplashFrame SplashFadeOutFrame(Intro& intro, PlatformLayer& platform) {
  // Fade-out: intensities 254, 252 .. 2, the picture 64 pixels larger each frame.
  if (PumpWindowEvents(platform) == StageEnd::WindowClosed) return SplashFrame::WindowClosed;
  platform.ReadKeyboard();
  platform.FillScreen(RgbColour(0, 0, 0));
  DrawSplashFadeOut(intro, platform);
  intro.SplashIntensity -= 2;
  platform.PresentScreen();
  // Starting from 254, the frame drawn at 2 leaves 0 and returns Last, which gives 127 fade-out
  // frames.
  return intro.SplashIntensity > 0 ? SplashFrame::More : SplashFrame::Last;
}

void FinishSplash(Intro& intro) { InitCubeVertices(intro.cube); }

StageEnd SplashSequence(Intro& intro, PlatformLayer& platform) {
  SplashFrame frame;
  while ((frame = SplashFadeInFrame(intro, platform)) == SplashFrame::More) {
  }
  if (frame == SplashFrame::WindowClosed) return StageEnd::WindowClosed;
  stage_log::Stage("the splash has faded in");
  StartSplashFadeOut(intro, platform);
  while ((frame = SplashFadeOutFrame(intro, platform)) == SplashFrame::More) {
  }
  if (frame == SplashFrame::WindowClosed) return StageEnd::WindowClosed;
  stage_log::Stage("the splash has faded out");
  platform.PauseMilliseconds(SplashPauseMilliseconds);
  FinishSplash(intro);
  stage_log::Stage("the splash ends");
  return StageEnd::Finished;
}

}  // namespace invitro
