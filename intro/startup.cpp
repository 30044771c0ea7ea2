/*
 * Carries the intro from nothing to the main screen and out again. PrepareSound opens the sound
 * output and loads the songs; PrepareScreen builds the effects' state, opens the window and
 * screen, and loads the pictures; then the splash and the frame loop run. Each failure goes
 * through Fail, which shows a box and shuts the platform down, so the callers only return false.
 * After Escape, OrderlyEnd releases the sprites and images and stops the songs before the same
 * ShutDown.
 */
#include "intro/startup.h"

#include "assets/pictures.h"
#include "assets/embedded_songs.h"
#include "facts/shared_facts.h"
#include "intro/frame_loop.h"
#include "intro/splash.h"
#include "platform/stage_log.h"

namespace invitro {
namespace {

constexpr const char* OopsTitle = "Oops!";

// A device that cannot be prepared: tell the viewer, then the common end.
bool Fail(PlatformLayer& platform, const char* text) {
  platform.ShowErrorBox(OopsTitle, text);
  ShutDown(platform);
  return false;
}

}  // namespace

void OrderlyEnd(PlatformLayer& platform) {
  platform.ReleaseSprite(SplashSprite);
  platform.ReleaseSprite(LogoSprite);
  platform.ReleaseSprite(ScrollerFontSprite);
  platform.ReleaseImage(RainbowStripImage);
  platform.ReleaseImage(TypewriterFontImage);
  platform.StopModules(AllSlots);
  ShutDown(platform);
}

void ShutDown(PlatformLayer& platform) { platform.Close(); }

bool PrepareSound(PlatformLayer& platform) {
  if (!platform.InitSoundOutput()) return Fail(platform, "Sound could not be initialized, quitting!");
  LoadSongs(platform);
  stage_log::Stage("the songs are loaded");
  return true;
}

bool PrepareIntro(Intro& intro, PlatformLayer& platform) {
  if (!PrepareSound(platform)) return false;
  // This blocking second between sound and screen is the one IntroStepper replaces with its
  // StartUpPause stage, which returns at once while waiting.
  platform.PauseMilliseconds(StartUpPauseMilliseconds);
  return PrepareScreen(intro, platform);
}

bool PrepareScreen(Intro& intro, PlatformLayer& platform) {
  if (!platform.InitSpriteScreen()) return Fail(platform, "Video could not be initialized, quitting!");
  if (!platform.InitKeyboardInput()) {
    return Fail(platform, "Keyboard could not be initialized, quitting!");
  }

  // BuildInvitationTexts has to come first, because CreateScrollWave takes ScrollTextLength from
  // the texts it fills and InitScrollerWave reads them too.
  BuildInvitationTexts(intro.texts, intro.scroller, intro.typewriter);
  intro.starfield = Starfield{};
  intro.cube = Cube{};
  CreateScrollWave(intro.scroller, intro.texts.ScrollTextLength);
  InitScrollerWave(intro.scroller, intro.texts);
  InitStarfield(intro.starfield, platform);
  intro.SplashIntensity = 0;
  BuildRainbowStrip(intro.rainbowLines, platform);

  // The window and screen are not expected to fail; if they do, end with a
  // box rather than draw into a screen that is not there.
  if (!platform.OpenMainWindow(IntroWindowId, 0, 0, ScreenWidth, ScreenHeight, "", BorderlessCentred)) {
    return Fail(platform, "The window could not be opened, quitting!");
  }
  if (!platform.OpenWindowScreen(platform.MainWindowHandle(IntroWindowId), 0, 0, ScreenWidth, ScreenHeight)) {
    return Fail(platform, "The screen could not be opened, quitting!");
  }
  platform.FillScreen(RgbColour(0, 0, 0));
  LoadPictures(platform);
  stage_log::Stage("the pictures are loaded");
  return true;
}

bool StartUpToMainScreen(Intro& intro, PlatformLayer& platform) {
  return PrepareIntro(intro, platform) && SplashSequence(intro, platform) == StageEnd::Finished;
}

int StartUp(Intro& intro, PlatformLayer& platform) {
  // Every early end has already shut the platform down, so these returns skip OrderlyEnd, which
  // would shut it down a second time.
  if (!StartUpToMainScreen(intro, platform)) return 0;
  if (FrameLoop(intro, platform) == StageEnd::WindowClosed) return 0;
  OrderlyEnd(platform);
  return 0;
}

}  // namespace invitro
