// The MP4 as it is drawn: one ffmpeg reads the frames, already YUV 4:2:0
// and enlarged to the video's size, on its standard input and the sound,
// raw 16-bit stereo, on a second pipe (its pipe:3).  The two are written
// as the intro makes them, a frame and then its 735 sample frames, each
// pipe taking bytes whenever it has room, so ffmpeg may read them in any
// order.  The file is written under a temporary name and gets the asked-for
// name only once ffmpeg has finished well.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/types.h"
#include "tools/capture/program_pipe.h"
#include "tools/capture/yuv_frame.h"

namespace invitro::capture {

// The ffmpeg command line: raw frames of width x height at 60 per second
// and the sound in, H.264 (x264's fastest preset, constant quality 18, a
// closed GOP with a key frame every 2 s, tagged BT.601 in the limited
// range) and AAC out, in an MP4 whose index comes first.
std::vector<std::string> VideoEncoderArgs(const std::string& program, int width, int height,
                                          const std::string& output);

class VideoEncoder {
 public:
  VideoEncoder() = default;
  // Unfinished (an error on the way): ffmpeg sees its inputs end, and
  // whatever it wrote is removed.
  ~VideoEncoder();
  VideoEncoder(const VideoEncoder&) = delete;
  VideoEncoder& operator=(const VideoEncoder&) = delete;

  // Starts `program` (ffmpeg) making `path`, width x height, from frames of
  // ScreenWidth x ScreenHeight.  False, with the reason in `error`, when it
  // cannot be started.
  bool Start(const std::string& program, const std::string& path, int width, int height,
             std::string& error);
  // A frame, converted and offered to ffmpeg's video pipe; it is written
  // while the sound that follows it is.
  void AddFrame(std::span<const Colour> frame);
  // The sound played after the frame: returns once everything offered so
  // far is written, false once ffmpeg has stopped reading.
  bool AddSound(std::span<const std::int16_t> samples);
  // Ends the inputs, waits for ffmpeg and, when it finished well, moves the
  // file to its name.  False, with the reason in `error`, otherwise; then
  // nothing is left under the temporary name or the asked-for one.
  bool Finish(std::string& error);

 private:
  void Abandon();

  std::string program_, path_, temporary_;
  std::optional<EnlargedYuv420> converter_;
  ProgramPipes ffmpeg_;
  bool running_ = false;
};

}  // namespace invitro::capture
