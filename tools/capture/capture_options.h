// The capture tool's command line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/raster.h"

namespace invitro::capture {

struct KeyHold {
  int keyCode;     // PC set-1 scan code
  int firstFrame;  // capture frame numbers, both included
  int lastFrame;
};

struct CaptureOptions {
  std::string outDir;
  std::optional<std::pair<int, int>> frames;  // FIRST-LAST; none: up to Escape
  std::uint64_t seed = 1;
  std::vector<KeyHold> keys;
  std::string wavFile;
  std::string videoFile;
  int videoWidth = ScreenWidth;  // --size: the frame enlarged by a whole factor, centred on black
  int videoHeight = ScreenHeight;
  std::string ffmpeg = "ffmpeg";  // --ffmpeg: the program that makes the video
  bool png = false;                              // every frame written as a PNG
  std::optional<std::pair<int, int>> pngFrames;  // only these as PNGs
  bool progress = true;
  std::string answer;  // --help or --version: printed instead of capturing
};

// Parses the arguments (without the program name).  On a mistake returns
// nullopt and sets `error` to a message for the user.  "--help" or
// "--version" returns at once with only `answer` set.
std::optional<CaptureOptions> ParseCaptureOptions(const std::vector<std::string>& args,
                                                  std::string& error);

// The scan code of a key named as on a US keyboard ("Z", "Escape",
// "Return", "Space", "F1", "7" ...), case-insensitive; -1 when unknown.
int KeyCodeByName(const std::string& name);

// The largest video --size accepts.
constexpr int LargestVideoWidth = 3840, LargestVideoHeight = 2160;

constexpr const char* CaptureUsage =
    "usage: invitro-capture --out DIR [--frames FIRST-LAST] [--seed N] [--keys SPEC]\n"
    "                       [--wav FILE] [--video FILE.mp4 [--size WxH] [--ffmpeg PROGRAM]]\n"
    "                       [--png | --png-frames FIRST-LAST] [--quiet]\n"
    "       invitro-capture --help | --version\n"
    "  SPEC: comma-separated FRAME[-FRAME]:KEY, e.g. 1000-1002:Z,5000:Escape\n"
    "  --size WxH        the video's size, even, from 640x480 (the default) to 3840x2160;\n"
    "                    each frame is enlarged by the largest whole factor that fits and\n"
    "                    centred on black: 1920x1080 shows it at 2x, 3840x2160 at 4x\n"
    "  --ffmpeg PROGRAM  the ffmpeg that encodes the video (default: ffmpeg on PATH)\n"
    "  --quiet           no progress bar (it is drawn only when standard error is a terminal)\n"
    "  frames are written as PNG files only with --png (all) or --png-frames; the video is\n"
    "  written as FILE.mp4.partial and renamed when ffmpeg has finished well\n";

}  // namespace invitro::capture
