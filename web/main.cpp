// The intro in a browser tab.  The page (shell.html) calls invitro_web_start
// on the viewer's click; from then on the show takes one step per browser
// frame, the first within the click itself so that the sound output opens
// inside the viewer's gesture.  When the show ends the page is told and may
// start it again.  The page also reads the show's state through the
// functions below, and reports the tab being hidden or shown.
//
// The page has no threads: each browser frame first runs the song slots'
// refill rule (FrameDrivenRefills), then the show's step.
#include <SDL.h>
#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>

#include "intro/intro.h"
#include "intro/stepper.h"
#include "platform/frame_driven_refills.h"
#include "platform/platform.h"
#include "platform/sdl_sound_device.h"
#include "web/web_backend.h"

namespace invitro {
namespace {

struct Show {
  Show(std::optional<std::uint64_t> testSeed, int holdAt) : backend(testSeed), holdAtFrame(holdAt) {
    sound.SetPullHook(
        [](void* self, int frames) { static_cast<Show*>(self)->refills.BeforePull(frames, SDL_GetTicks()); },
        this);
  }
  WebBackend backend;
  SdlSoundDevice sound;
  std::unique_ptr<Intro> intro = std::make_unique<Intro>();
  PlatformLayer platform{backend, sound};
  FrameDrivenRefills refills{platform.songs()};
  IntroStepper stepper{*intro, platform};
  int holdAtFrame;             // test mode: no steps once this frame is shown (0: never)
  double skipStepsUntil = 0;   // test mode: no steps before then (emscripten_get_now)
  double longestRefillFrame = 0;  // ms, the longest browser frame that rendered a half
};

std::unique_ptr<Show> show;
// The page's stage and chosen mode, kept for the next show.
struct Stage {
  int width = 0;
  int height = 0;
  std::optional<PictureMode> chosen;
} stage;

// Runs the show's step unless the test mode holds it; false once it ended.
bool StepUnlessHeld(Show& s) {
  if (s.holdAtFrame > 0 && s.stepper.ShownFrames() >= s.holdAtFrame) return true;
  if (emscripten_get_now() < s.skipStepsUntil) return true;
  s.backend.BeginFrame();
  return s.stepper.Step();
}

void BrowserFrame() {
  if (!show) return;
  const double started = emscripten_get_now();
  const bool refilled = show->refills.Frame(SDL_GetTicks());
  const bool goesOn = StepUnlessHeld(*show);
  if (refilled) {
    show->longestRefillFrame = std::max(show->longestRefillFrame, emscripten_get_now() - started);
  }
  if (goesOn) return;
  emscripten_cancel_main_loop();
  show.reset();
  EM_ASM({
    if (Module.onShowEnded) Module.onShowEnded();
  });
}

}  // namespace
}  // namespace invitro

extern "C" {

// test: non-zero for the test mode, with the given seed; holdAtFrame: in the
// test mode, the frame to stop at (0 runs on).
EMSCRIPTEN_KEEPALIVE void invitro_web_start(int test, std::uint32_t seed, int holdAtFrame) {
  using invitro::show;
  if (show) return;
  show = std::make_unique<invitro::Show>(test ? std::optional<std::uint64_t>(seed) : std::nullopt,
                                         test ? holdAtFrame : 0);
  show->backend.SetStage(invitro::stage.width, invitro::stage.height, invitro::stage.chosen);
  invitro::BrowserFrame();
  if (show) emscripten_set_main_loop(&invitro::BrowserFrame, 0, 0);
}

EMSCRIPTEN_KEEPALIVE int invitro_web_running() { return invitro::show ? 1 : 0; }

EMSCRIPTEN_KEEPALIVE int invitro_web_shown_frames() {
  return invitro::show ? invitro::show->stepper.ShownFrames() : 0;
}

// The song slot playing now, -1 for none.
EMSCRIPTEN_KEEPALIVE int invitro_web_playing_slot() {
  if (!invitro::show) return -1;
  auto& songs = invitro::show->platform.songs();
  for (int slot = 0; slot < songs.SlotCount(); ++slot) {
    if (songs.IsPlaying(slot)) return slot;
  }
  return -1;
}

// Where the sound output stands in the playing song's ring, -1 for none:
// it moves on while the music is heard.
EMSCRIPTEN_KEEPALIVE int invitro_web_play_cursor() {
  const int slot = invitro_web_playing_slot();
  return slot < 0 ? -1 : invitro::show->platform.songs().PlayCursor(slot);
}

// How often the play position entered a ring half still due (0 while the
// music is whole), and the longest browser frame that rendered a half.
EMSCRIPTEN_KEEPALIVE int invitro_web_underruns() {
  return invitro::show ? invitro::show->refills.Underruns() : 0;
}

EMSCRIPTEN_KEEPALIVE double invitro_web_longest_refill_ms() {
  return invitro::show ? invitro::show->longestRefillFrame : 0;
}

// Test mode: the show skips its steps for a while, its frames coming on.
EMSCRIPTEN_KEEPALIVE void invitro_web_skip_steps(int milliseconds) {
  if (invitro::show) invitro::show->skipStepsUntil = emscripten_get_now() + milliseconds;
}

// The stage's size in device pixels, and the mode the viewer chose: 0 for
// the rule's, 1 whole pixels, 2 fill.
EMSCRIPTEN_KEEPALIVE void invitro_web_set_stage(int width, int height, int chosen) {
  using invitro::PictureMode;
  invitro::stage = {width, height,
                    chosen == 1   ? std::optional<PictureMode>(PictureMode::WholePixels)
                    : chosen == 2 ? std::optional<PictureMode>(PictureMode::Fill)
                                  : std::nullopt};
  if (invitro::show) invitro::show->backend.SetStage(width, height, invitro::stage.chosen);
}

// A hidden tab pauses the show, its clock and its music.
EMSCRIPTEN_KEEPALIVE void invitro_web_set_hidden(int hidden) {
  if (!invitro::show) return;
  invitro::show->backend.SetHidden(hidden != 0);
  invitro::show->sound.SetPaused(hidden != 0);
  if (hidden) {
    emscripten_pause_main_loop();
  } else {
    emscripten_resume_main_loop();
  }
}

// Test mode: the page takes no frames for a while, as a browser throttles
// a frame out of view, while the sound plays on.
EMSCRIPTEN_KEEPALIVE void invitro_web_stop_frames(int stopped) {
  if (!invitro::show) return;
  if (stopped) {
    emscripten_pause_main_loop();
  } else {
    emscripten_resume_main_loop();
  }
}

}  // extern "C"

int main() { return 0; }
