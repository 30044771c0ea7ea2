// The intro rendered offline: the program's own start-up, splash and frame
// loop on the headless backend at a fixed 60 frames per second, with every
// frame numbered as a viewer sees it and 735 sample frames of sound each.
//   frames 1-254     fade_in
//   frames 255-381   fade_out
//   frames 382-441   pause (the screen stands still; no program step runs)
//   frame 441 + n    loop frame n
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "facts/shared_facts.h"
#include "platform/sound_device.h"
#include "platform/types.h"
#include "tools/capture/capture_options.h"

namespace invitro::capture {

// The sound of one captured frame: 735 sample frames.
constexpr int SampleFramesPerFrame = SoundRate / CapturedFramesPerSecond;

enum class Stage { FadeIn, FadeOut, Pause, Loop };
const char* StageName(Stage stage);

struct CapturedFrame {
  int number;      // 1-based, as the viewer sees it
  Stage stage;
  int stageFrame;  // 1-based within its stage
  std::span<const Colour> pixels;
};

struct CaptureRun {
  std::uint64_t seed = 1;
  std::vector<KeyHold> keys;     // capture frame numbers
  std::optional<int> lastFrame;  // stop after this frame; none: run until Escape
  std::function<void(const CapturedFrame&)> onFrame;
  // The sound played after frame `frame`, 735 sample frames of interleaved
  // stereo.  When set, the sound goes here and is not kept in the result.
  std::function<void(int frame, std::span<const std::int16_t> samples)> onSound;
  // Asked after each frame: true ends the run there, as lastFrame would.
  std::function<bool()> stop;
};

struct CaptureResult {
  int frames = 0;                     // frames captured in all
  std::vector<std::int16_t> sound;    // interleaved stereo, 735 sample frames per frame
                                      // (empty when the run's onSound took it)
};

// Runs the intro once.  Sound for frame n is what plays after frame n is
// presented and before frame n + 1 is.
CaptureResult RunCapture(const CaptureRun& run);

// The whole tool: frames.csv, PNG frames, WAV and video as the options say.
// Everything streams: each frame and its sound go into one ffmpeg as they
// are made (video_encoder.h), and the WAV is written as the sound is made.
// Memory stays the same however long the capture.  Returns the exit status
// (0, or 1 when something could not be written or ffmpeg failed).
int CaptureToFiles(const CaptureOptions& options);

}  // namespace invitro::capture
