// The whole show one display frame at a time, for a host that owns the frame
// loop (the browser: web/main.cpp).  The same start-up, splash, pauses,
// frame loop and end as StartUp, in the same order and through the same
// functions; only the two pauses differ: rather than block, a step that
// falls in one returns at once until the clock says the second has passed.
#pragma once

#include <cstdint>

#include "intro/intro.h"
#include "platform/platform.h"

namespace invitro {

class IntroStepper {
 public:
  IntroStepper(Intro& intro, PlatformLayer& platform) : intro_(intro), platform_(platform) {}

  // One display frame: runs the show until it has presented a frame or
  // must wait in a pause.  False once the show has ended (Escape, the
  // window closed, or a device could not be prepared); it has then gone
  // through the same end as StartUp.
  bool Step();
  bool Ended() const { return stage_ == Stage::Ended; }
  // The frames a viewer has seen since the splash began, numbered as the
  // capture tool numbers them: every presented frame and every step spent
  // in the pause after the splash (the last splash frame stays on screen).
  int ShownFrames() const { return shown_; }

 private:
  enum class Stage { Start, StartUpPause, FadeIn, FadeOut, SplashPause, Loop, Ended };
  // Starts the pause's second on its first step and tells whether it has passed.
  bool PauseOver(int milliseconds);
  bool End();

  Intro& intro_;
  PlatformLayer& platform_;
  Stage stage_ = Stage::Start;
  bool pauseStarted_ = false;
  std::uint32_t pauseStart_ = 0;
  int shown_ = 0;
};

}  // namespace invitro
