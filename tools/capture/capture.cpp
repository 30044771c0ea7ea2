#include "tools/capture/capture.h"

#include <algorithm>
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
#include "tools/capture/program_pipe.h"
#include "tools/capture/wav_file.h"
#include "tools/capture/yuv_frame.h"

namespace invitro::capture {
namespace {

constexpr int PauseAfterFrame = SplashFadeInFrames + SplashFadeOutFrames;  // 381
constexpr int PauseFrames = SplashPauseMilliseconds * CaptureFrameRate / 1000;  // 60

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
    last_.assign(backBuffer.begin(), backBuffer.end());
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
    int stills = milliseconds * CaptureFrameRate / 1000;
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
    if (run_.onFrame) run_.onFrame({number, stage, stageFrame, last_});
    result_.frames = number;
    pendingSound_ = true;
    if (run_.lastFrame && number >= *run_.lastFrame && !stopped_) {
      stopped_ = true;
      inner_.QueueWindowEvent(WindowCloseEvent);
    }
  }

  HeadlessBackend& inner_;
  VirtualSoundDevice& sound_;
  const CaptureRun& run_;
  CaptureResult& result_;
  std::vector<Colour> last_ = std::vector<Colour>(ScreenWidth * ScreenHeight, 0);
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

class Progress {
 public:
  Progress(bool on, int total) : on_(on), total_(std::max(1, total)) {}
  void Update(int frame) {
    if (!on_ || (frame % 30 != 0 && frame != total_)) return;
    int width = 40, done = std::min(width, frame * width / total_);
    std::fprintf(stderr, "\r[%.*s%*s] frame %d/%d", done, "========================================",
                 width - done, "", frame, total_);
    std::fflush(stderr);
  }
  ~Progress() {
    if (on_) std::fputc('\n', stderr);
  }

 private:
  bool on_;
  int total_;
};

// The video as it streams in: raw YUV 4:2:0 frames at 60 per second,
// converted by us, encoded by libx264's fastest preset at constant quality
// 18 and marked as BT.601 in the limited range so players show our colours.
std::vector<std::string> VideoEncoderArgs(const std::string& videoOnly) {
  return {"ffmpeg", "-y", "-loglevel", "error", "-f", "rawvideo", "-pix_fmt", "yuv420p",
          "-video_size", std::to_string(ScreenWidth) + "x" + std::to_string(ScreenHeight),
          "-framerate", std::to_string(CaptureFrameRate), "-i", "-",
          "-c:v", "libx264", "-preset", "ultrafast", "-crf", "18",
          "-colorspace", "smpte170m", "-color_primaries", "smpte170m", "-color_trc", "smpte170m",
          "-color_range", "tv", videoOnly};
}

// The sound joined to the finished video: the video stream copied as it is.
std::vector<std::string> JoinSoundArgs(const std::string& videoOnly, const std::string& wav,
                                       const std::string& video) {
  return {"ffmpeg", "-y", "-loglevel", "error", "-i", videoOnly, "-i", wav,
          "-map", "0:v", "-map", "1:a", "-c:v", "copy", "-c:a", "aac", "-b:a", "192k",
          "-shortest", video};
}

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
  const auto fail = [](const std::string& what) {
    std::fprintf(stderr, "invitro-capture: %s\n", what.c_str());
    return 1;
  };

  std::FILE* csv = std::fopen((dir / "frames.csv").c_str(), "w");
  if (!csv) return fail("cannot write " + (dir / "frames.csv").string());
  std::fprintf(csv, "frame,stage,stage_frame\n");

  // The sound of the written frames only, aligned with the first of them.
  std::string wav = options.wavFile;
  if (wav.empty() && !options.videoFile.empty()) wav = (dir / "capture.wav").string();
  WavWriter wavWriter;
  if (!wav.empty() && !wavWriter.Open(wav)) {
    std::fclose(csv);
    return fail("cannot write " + wav);
  }
  const std::string videoOnly = (dir / "video-only.mp4").string();
  ProgramPipe encoder;
  if (!options.videoFile.empty() && !encoder.Start(VideoEncoderArgs(videoOnly))) {
    std::fclose(csv);
    return fail("cannot start ffmpeg");
  }

  std::string writeError;
  std::vector<std::uint8_t> yuv;
  char name[32];
  Progress progress(options.progress, total);
  CaptureRun run;
  run.seed = options.seed;
  run.keys = options.keys;
  if (options.frames) run.lastFrame = options.frames->second;
  run.onFrame = [&](const CapturedFrame& frame) {
    progress.Update(frame.number);
    if (frame.number < first || !writeError.empty()) return;
    if (!options.videoFile.empty()) {
      ToYuv420(frame.pixels, ScreenWidth, ScreenHeight, yuv);
      if (!encoder.Write(yuv.data(), yuv.size())) {
        writeError = "ffmpeg stopped reading frames for " + options.videoFile;
      }
    }
    if (wantPng(frame.number)) {
      std::snprintf(name, sizeof name, "frame-%06d.png", frame.number);
      if (!WriteFramePng((dir / name).string(), frame.pixels, ScreenWidth, ScreenHeight)) {
        writeError = "cannot write " + (dir / name).string();
      }
    }
    std::fprintf(csv, "%d,%s,%d\n", frame.number, StageName(frame.stage), frame.stageFrame);
  };
  run.onSound = [&](int frame, std::span<const std::int16_t> samples) {
    if (frame >= first) wavWriter.Append(samples);
  };
  RunCapture(run);
  if (std::fclose(csv) != 0 && writeError.empty()) writeError = "cannot write frames.csv";
  const int encoded = options.videoFile.empty() ? 0 : encoder.Finish();
  if (!wav.empty() && !wavWriter.Finish() && writeError.empty()) writeError = "cannot write " + wav;
  if (!writeError.empty()) return fail(writeError);
  if (encoded != 0) return fail("ffmpeg failed encoding " + options.videoFile);
  if (!options.videoFile.empty()) {
    const int joined = RunProgram(JoinSoundArgs(videoOnly, wav, options.videoFile));
    std::error_code ignored;
    fs::remove(videoOnly, ignored);
    if (joined != 0) return fail("ffmpeg failed making " + options.videoFile);
  }
  return 0;
}

}  // namespace invitro::capture
