#include "tools/capture/video_encoder.h"

#include <bit>
#include <filesystem>

#include "facts/shared_facts.h"
#include "platform/sound_device.h"
#include "tools/capture/capture.h"

namespace invitro::capture {
namespace {

constexpr int VideoPipe = 0, SoundPipe = 1;
constexpr int KeyFrameInterval = 2 * CapturedFramesPerSecond;  // frames

std::string Size(int width, int height) { return std::to_string(width) + "x" + std::to_string(height); }

}  // namespace

std::vector<std::string> VideoEncoderArgs(const std::string& program, int width, int height,
                                          const std::string& output) {
  // Both inputs are raw with every property given, so a probe of 32 bytes
  // is enough.  ffmpeg opens its inputs one after the other; with its usual
  // probe it would read a quarter of a megabyte of sound (over 80 frames'
  // worth) while it takes no frames, and wait for sound we cannot make yet.
  return {program, "-hide_banner", "-loglevel", "error", "-y",
          "-probesize", "32", "-f", "rawvideo", "-pix_fmt", "yuv420p", "-video_size", Size(width, height),
          "-framerate", std::to_string(CapturedFramesPerSecond), "-i", "pipe:0",
          "-probesize", "32", "-f", std::endian::native == std::endian::little ? "s16le" : "s16be",
          "-ar", std::to_string(SoundRate), "-ac", std::to_string(SoundChannels), "-i", "pipe:3",
          "-map", "0:v", "-map", "1:a",
          "-c:v", "libx264", "-preset", "ultrafast", "-crf", "18",
          "-g", std::to_string(KeyFrameInterval), "-flags", "+cgop",
          "-colorspace", "smpte170m", "-color_primaries", "smpte170m", "-color_trc", "smpte170m",
          "-color_range", "tv",
          "-c:a", "aac", "-b:a", "192k",
          "-movflags", "+faststart", "-f", "mp4", output};
}

VideoEncoder::~VideoEncoder() { Abandon(); }

bool VideoEncoder::Start(const std::string& program, const std::string& path, int width, int height,
                         std::string& error) {
  program_ = program;
  path_ = path;
  temporary_ = path + ".partial";
  converter_.emplace(ScreenWidth, ScreenHeight, width, height);
  if (!ffmpeg_.Start(VideoEncoderArgs(program, width, height, temporary_), 2, error)) return false;
  running_ = true;
  return true;
}

void VideoEncoder::AddFrame(std::span<const Colour> frame) {
  ffmpeg_.Drain();  // nothing waits here unless a frame came without its sound
  ffmpeg_.Offer(VideoPipe, converter_->Convert(frame));
}

bool VideoEncoder::AddSound(std::span<const std::int16_t> samples) {
  // Drained before returning, so the samples need no copy of their own.
  ffmpeg_.Offer(SoundPipe, {reinterpret_cast<const std::uint8_t*>(samples.data()), samples.size_bytes()});
  return ffmpeg_.Drain();
}

bool VideoEncoder::Finish(std::string& error) {
  namespace fs = std::filesystem;
  running_ = false;
  ffmpeg_.Drain();
  std::string failure;
  std::error_code ec;
  if (!ffmpeg_.Finish(failure)) {
    fs::remove(temporary_, ec);
    error = program_ + " " + failure + "; no video written to " + path_;
    return false;
  }
  fs::rename(temporary_, path_, ec);
  if (ec) {
    error = "cannot move " + temporary_ + " to " + path_ + ": " + ec.message();
    fs::remove(temporary_, ec);
    return false;
  }
  return true;
}

void VideoEncoder::Abandon() {
  if (!running_) return;
  running_ = false;
  std::string ignored;
  ffmpeg_.Finish(ignored);
  std::error_code ec;
  std::filesystem::remove(temporary_, ec);
}

}  // namespace invitro::capture
