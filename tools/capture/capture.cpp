#include "tools/capture/capture.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "facts/shared_facts.h"
#include "intro/splash.h"
#include "intro/startup.h"
#include "platform/headless_backend.h"
#include "platform/platform.h"
#include "platform/virtual_sound_device.h"
#include "tools/capture/frame_png.h"
#include "tools/capture/video_encoder.h"
#include "tools/capture/wav_file.h"

namespace invitro::capture {
namespace {

// The splash's frames, then the pause's still frames (facts/shared_facts.h).
constexpr int PauseAfterFrame = SplashFrames;
constexpr int PauseFrames = SplashPauseFrames;

Stage StageOf(int frame, int& stageFrame) {
  if (frame <= SplashFadeInFrames) {
    stageFrame = frame;
    return Stage::FadeIn;
  }
  if (frame <= PauseAfterFrame) {
    stageFrame = frame - SplashFadeInFrames;
    return Stage::FadeOut;
  }
  if (frame <= PauseAfterFrame + PauseFrames) {
    stageFrame = frame - PauseAfterFrame;
    return Stage::Pause;
  }
  stageFrame = frame - PauseAfterFrame - PauseFrames;
  return Stage::Loop;
}

// The headless backend with the viewer's frame numbering on top: it numbers
// presented frames, turns the pause after the splash into still frames, and
// plays each frame's sound just before the next frame is shown.
class CaptureBackend : public Backend {
 public:
  CaptureBackend(HeadlessBackend& inner, VirtualSoundDevice& sound, const CaptureRun& run,
                 CaptureResult& result)
      : inner_(inner), sound_(sound), run_(run), result_(result) {}

  bool InitVideo() override { return inner_.InitVideo(); }
  bool InitKeyboard() override { return inner_.InitKeyboard(); }
  bool OpenWindow(int w, int h) override { return inner_.OpenWindow(w, h); }
  bool OpenScreen(int w, int h) override { return inner_.OpenScreen(w, h); }
  void Present(std::span<const Colour> backBuffer) override {
    inner_.Present(backBuffer);
    Capture();
  }
  int NextWindowEvent(std::span<const Colour> backBuffer) override {
    int event = inner_.NextWindowEvent(backBuffer);
    if (event == WindowCloseEvent) PlayPendingSound();  // the last frame's sound, before the end
    return event;
  }
  bool ReadKeys(KeySnapshot& keys) override { return inner_.ReadKeys(keys); }
  std::uint32_t Milliseconds() override { return inner_.Milliseconds(); }
  void Pause(int milliseconds) override {
    inner_.Pause(milliseconds);
    if (captured_ == 0) return;  // the pause before the window opens shows nothing
    int stills = milliseconds * CapturedFramesPerSecond / 1000;
    for (int i = 0; i < stills && !stopped_; ++i) Capture();
  }
  void ShowMessageBox(const char* title, const char* text) override {
    inner_.ShowMessageBox(title, text);
  }
  std::uint64_t RandomSeed() override { return inner_.RandomSeed(); }
  bool CanDraw(DrawTarget target) override { return inner_.CanDraw(target); }
  void CloseKeyboard() override { inner_.CloseKeyboard(); }
  void CloseScreen() override { inner_.CloseScreen(); }
  void CloseWindow() override { inner_.CloseWindow(); }

  // After the program has ended: the last frame's sound, if it never came.
  void Finish() {
    if (pendingSound_) {
      pendingSound_ = false;
      DeliverSound(silence_);
    }
  }

 private:
  void PlayPendingSound() {
    if (!pendingSound_) return;
    pendingSound_ = false;
    if (!sound_.IsOpen()) {
      DeliverSound(silence_);
      return;
    }
    sound_.ClearPlayed();
    sound_.Advance(SampleFramesPerFrame);
    DeliverSound(sound_.Played());
    sound_.ClearPlayed();
  }

  void DeliverSound(std::span<const std::int16_t> samples) {
    if (run_.onSound) {
      run_.onSound(captured_, samples);
    } else {
      result_.sound.insert(result_.sound.end(), samples.begin(), samples.end());
    }
  }

  void Capture() {
    PlayPendingSound();
    int number = ++captured_;
    int stageFrame = 0;
    Stage stage = StageOf(number, stageFrame);
    if (run_.onFrame) run_.onFrame({number, stage, stageFrame, Shown()});
    result_.frames = number;
    pendingSound_ = true;
    const bool last = run_.lastFrame && number >= *run_.lastFrame;
    if ((last || (run_.stop && run_.stop())) && !stopped_) {
      stopped_ = true;
      inner_.QueueWindowEvent(WindowCloseEvent);
    }
  }

  HeadlessBackend& inner_;
  VirtualSoundDevice& sound_;
  const CaptureRun& run_;
  CaptureResult& result_;
  // The frame on show: the inner backend's copy of the last one presented
  // (the pause's stills show it again); black before the screen has shown any.
  std::span<const Colour> Shown() const {
    const auto& last = inner_.LastFrame();
    if (last.size() == black_.size()) return last;
    return black_;
  }

  const std::vector<Colour> black_ = std::vector<Colour>(ScreenWidth * ScreenHeight, 0);
  const std::vector<std::int16_t> silence_ =
      std::vector<std::int16_t>(SampleFramesPerFrame * SoundChannels, 0);
  int captured_ = 0;
  bool pendingSound_ = false;
  bool stopped_ = false;
};

// Capture frame numbers to the program's presented-frame numbers: the pause
// frames have no program step, so a key held only then does nothing.
void HoldKeys(HeadlessBackend& backend, const std::vector<KeyHold>& keys) {
  for (const auto& k : keys) {
    int first = k.firstFrame, last = std::min(k.lastFrame, PauseAfterFrame);
    if (first <= last) backend.HoldKeyDuringFrames(k.keyCode, first, last);
    first = std::max(k.firstFrame, PauseAfterFrame + PauseFrames + 1) - PauseFrames;
    last = k.lastFrame - PauseFrames;
    if (first <= last) backend.HoldKeyDuringFrames(k.keyCode, first, last);
  }
}

// The bar on standard error every 30 frames, with the pace and the time
// left, and at the end the time the whole capture took.  Drawn only for
// someone watching a terminal; otherwise standard error carries nothing
// but errors.
class Progress {
 public:
  Progress(bool on, int total)
      : on_(on), total_(std::max(1, total)), start_(std::chrono::steady_clock::now()) {}
  ~Progress() { End(false); }

  void Update(int frame) {
    if (!on_ || (frame % 30 != 0 && frame != total_)) return;
    const double seconds = Seconds();
    const double fps = seconds > 0 ? frame / seconds : 0;
    const int left = fps > 0 ? static_cast<int>((total_ - frame) / fps + 0.5) : 0;
    Bar(frame, fps);
    std::fprintf(stderr, "  %d:%02d left\033[K", left / 60, left % 60);
    std::fflush(stderr);
  }

  // After the last frame, and the video finished: the total time when all
  // went well; a fresh line for the error message otherwise.
  void End(bool finished) {
    if (!on_) return;
    on_ = false;
    if (finished) {
      const double seconds = Seconds();
      Bar(total_, seconds > 0 ? total_ / seconds : 0);
      std::fprintf(stderr, "  done in %.1f s\033[K", seconds);
    }
    std::fputc('\n', stderr);
  }

 private:
  double Seconds() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  }
  void Bar(int frame, double fps) const {
    const int width = 40, done = std::min(width, frame * width / total_);
    std::fprintf(stderr, "\r[%.*s%*s] frame %d/%d  %.0f fps", done,
                 "========================================", width - done, "", frame, total_, fps);
  }

  bool on_;
  int total_;
  std::chrono::steady_clock::time_point start_;
};

}  // namespace

const char* StageName(Stage stage) {
  switch (stage) {
    case Stage::FadeIn: return "fade_in";
    case Stage::FadeOut: return "fade_out";
    case Stage::Pause: return "pause";
    case Stage::Loop: return "loop";
  }
  return "";
}

CaptureResult RunCapture(const CaptureRun& run) {
  CaptureResult result;
  HeadlessBackend headless(run.seed);
  VirtualSoundDevice sound;
  HoldKeys(headless, run.keys);
  CaptureBackend backend(headless, sound, run, result);
  auto intro = std::make_unique<Intro>();
  {
    PlatformLayer platform(backend, sound);
    platform.songs().DriveRefillsFrom(sound);  // refills in step with the frames
    StartUp(*intro, platform);
  }
  backend.Finish();
  return result;
}

int CaptureToFiles(const CaptureOptions& options) {
  namespace fs = std::filesystem;
  const fs::path dir(options.outDir);
  int first = options.frames ? options.frames->first : 1;
  int total = options.frames ? options.frames->second : 0;
  if (!options.frames) {
    for (const auto& k : options.keys) {
      if (k.keyCode == key::Escape) total = total ? std::min(total, k.firstFrame) : k.firstFrame;
    }
  }
  const auto wantPng = [&options, first](int frame) {
    if (options.pngFrames) return frame >= options.pngFrames->first && frame <= options.pngFrames->second;
    return options.png && frame >= first;
  };
  Progress progress(options.progress && isatty(STDERR_FILENO), total);
  const auto fail = [&progress](const std::string& what) {
    progress.End(false);
    std::fprintf(stderr, "invitro-capture: %s\n", what.c_str());
    return 1;
  };

  std::FILE* csv = std::fopen((dir / "frames.csv").string().c_str(), "w");
  if (!csv) return fail("cannot write " + (dir / "frames.csv").string());
  std::fprintf(csv, "frame,stage,stage_frame\n");

  // The sound of the written frames only, aligned with the first of them.
  const bool wantWav = !options.wavFile.empty(), wantVideo = !options.videoFile.empty();
  WavWriter wav;
  if (wantWav && !wav.Open(options.wavFile)) {
    std::fclose(csv);
    return fail("cannot write " + options.wavFile);
  }
  VideoEncoder video;
  std::string error;
  if (wantVideo &&
      !video.Start(options.ffmpeg, options.videoFile, options.videoWidth, options.videoHeight, error)) {
    std::fclose(csv);
    return fail(error);
  }

  std::string writeError;
  bool videoStopped = false;
  char name[32];
  CaptureRun run;
  run.seed = options.seed;
  run.keys = options.keys;
  if (options.frames) run.lastFrame = options.frames->second;
  run.onFrame = [&](const CapturedFrame& frame) {
    progress.Update(frame.number);
    if (frame.number < first || !writeError.empty() || videoStopped) return;
    if (wantVideo) video.AddFrame(frame.pixels);
    if (wantPng(frame.number)) {
      std::snprintf(name, sizeof name, "frame-%06d.png", frame.number);
      if (!WriteFramePng((dir / name).string(), frame.pixels, ScreenWidth, ScreenHeight)) {
        writeError = "cannot write " + (dir / name).string();
      }
    }
    std::fprintf(csv, "%d,%s,%d\n", frame.number, StageName(frame.stage), frame.stageFrame);
  };
  run.onSound = [&](int frame, std::span<const std::int16_t> samples) {
    if (frame < first || !writeError.empty() || videoStopped) return;
    if (wantWav) wav.Append(samples);
    if (wantVideo && !video.AddSound(samples)) videoStopped = true;
  };
  run.stop = [&] { return !writeError.empty() || videoStopped; };
  RunCapture(run);
  if (std::fclose(csv) != 0 && writeError.empty()) writeError = "cannot write frames.csv";
  if (wantWav && !wav.Finish() && writeError.empty()) writeError = "cannot write " + options.wavFile;
  // A failure here leaves the video unfinished: the encoder removes it.
  if (!writeError.empty()) return fail(writeError);
  if (wantVideo && !video.Finish(error)) return fail(error);
  progress.End(true);
  return 0;
}

}  // namespace invitro::capture
