// invitro-capture: renders the intro offline to frames, sound and video.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/capture/capture.h"
#include "tools/capture/capture_options.h"

// Exit status 2 for a bad command line, printing the message and then the usage on standard error;
// 0 after --help or --version; otherwise whatever CaptureToFiles returns.
int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto options = invitro::capture::ParseCaptureOptions(args, error);
  if (!options) {
    std::fprintf(stderr, "invitro-capture: %s\n%s", error.c_str(), invitro::capture::CaptureUsage);
    return 2;
  }
  if (!options->answer.empty()) {
    std::fputs(options->answer.c_str(), stdout);
    return 0;
  }
  return invitro::capture::CaptureToFiles(*options);
}
