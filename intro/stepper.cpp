/*
 * Drives the same start-up, splash, pauses, frame loop and end as StartUp, as a state machine that
 * advances one host frame per Step call. stage_ records where the show is, and stages that present
 * nothing fall through to the next one within the same call. Each presented frame, and each step
 * spent in the splash pause, adds to shown_. Each path to Ended goes through End, after which Step
 * returns false.
 */
#include "intro/stepper.h"

#include "intro/frame_loop.h"
#include "intro/splash.h"
#include "intro/startup.h"

namespace invitro {

bool IntroStepper::PauseOver(int milliseconds) {
  const std::uint32_t now = platform_.MillisecondClock();
  if (!pauseStarted_) {
    pauseStarted_ = true;
    pauseStart_ = now;
  }
  // The unsigned subtraction stays right when the 32-bit clock wraps between the start and now: a
  // start of 0xFFFFFF00 and a now of 0x100 give 512.
  if (static_cast<std::uint32_t>(now - pauseStart_) < static_cast<std::uint32_t>(milliseconds)) {
    return false;
  }
  pauseStarted_ = false;
  return true;
}

bool IntroStepper::End() {
  stage_ = Stage::Ended;
  return false;
}

bool IntroStepper::Step() {
  // Stages that present nothing run on into the next within the same step;
  // a pause begins in the step after a presented frame, once the display
  // has shown it.
  for (;;) {
    switch (stage_) {
      case Stage::Start:
        if (!PrepareSound(platform_)) return End();
        stage_ = Stage::StartUpPause;
        break;
      case Stage::StartUpPause:
        if (!PauseOver(StartUpPauseMilliseconds)) return true;
        if (!PrepareScreen(intro_, platform_)) return End();
        stage_ = Stage::FadeIn;
        break;
      case Stage::FadeIn:
        switch (SplashFadeInFrame(intro_, platform_)) {
          case SplashFrame::WindowClosed: return End();
          case SplashFrame::Last:
            StartSplashFadeOut(intro_, platform_);
            stage_ = Stage::FadeOut;
            break;
          case SplashFrame::More: break;
        }
        // The frame is counted even when the result is Last, because that frame was presented
        // before the stage switched to the fade-out.
        ++shown_;
        return true;
      case Stage::FadeOut:
        switch (SplashFadeOutFrame(intro_, platform_)) {
          case SplashFrame::WindowClosed: return End();
          case SplashFrame::Last: stage_ = Stage::SplashPause; break;
          case SplashFrame::More: break;
        }
        ++shown_;
        return true;
      case Stage::SplashPause:
        if (!PauseOver(SplashPauseMilliseconds)) {
          ++shown_;
          return true;
        }
        FinishSplash(intro_);
        stage_ = Stage::Loop;
        break;
      case Stage::Loop:
        switch (RunFrame(intro_, platform_)) {
          case FrameResult::Continue: ++shown_; return true;
          case FrameResult::Escape:
            ++shown_;
            OrderlyEnd(platform_);
            return End();
          case FrameResult::WindowClosed: return End();
        }
        return End();
      case Stage::Ended: return false;
    }
  }
}

}  // namespace invitro
