/*
 * Runs the main screen. Each frame reads the keyboard, drains the window's events, runs every
 * entry of FrameSteps in order and then the hidden-song keys. The loop repeats until a frame ends
 * with Escape held or the window closes, and a close shuts the platform down before the callers
 * unwind.
 */
#include "intro/frame_loop.h"

#include "intro/frame_steps.h"
#include "intro/startup.h"
#include "music/hidden_song_keys.h"

namespace invitro {

StageEnd PumpWindowEvents(PlatformLayer& platform) {
  // NextWindowEvent returning 0 ends the drain, and any event other than a close request is
  // dropped.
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
  for (const FrameStep& step : FrameSteps) step.run(intro, platform);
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
