// The browser tab: SDL's window is the page's canvas, and the browser's
// frame loop, which calls once per display frame, paces the presents.  The
// clock leaves out the time the tab spent hidden, when the show is paused.
//
// In the page's test mode the clock follows the display frames instead, as
// many to the second as the capture tool counts (CapturedFramesPerSecond),
// and the random seed is the one given, so that a frame equals the capture
// tool's frame of that number.
//
// The canvas's own size is the picture's times a whole factor that the page
// chooses (SetCanvasFactor): 1 where the page enlarges it by whole device
// pixels itself, the factor at least the page's scale where the browser
// smooths it down to fill the stage sharply.  The renderer draws the
// picture into it by whole pixels.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "platform/sdl_backend.h"

namespace invitro {

class WebBackend : public SdlBackend {
 public:
  // testSeed: the test mode with that seed; none for the real show.
  explicit WebBackend(std::optional<std::uint64_t> testSeed);

  // Called at the start of every browser frame, before the show's step.
  void BeginFrame();
  void SetHidden(bool hidden);
  void SetCanvasFactor(int factor);

  bool OpenWindow(int width, int height) override;
  // The last frame is kept, to be shown again on a canvas of a new size
  // (the test mode may hold the show still).
  void Present(std::span<const Colour> backBuffer) override;
  void CloseScreen() override;

  std::uint32_t Milliseconds() override;
  std::uint64_t RandomSeed() override;

 private:
  void SizeCanvas();

  std::optional<std::uint64_t> testSeed_;
  int canvasFactor_ = 1;
  int pictureWidth_ = 0;
  int pictureHeight_ = 0;
  std::span<const Colour> shown_;
  std::int64_t frames_ = -1;  // browser frames begun before the current one
  bool hidden_ = false;
  std::uint64_t hiddenSince_ = 0;
  std::uint64_t hiddenTotal_ = 0;
};

}  // namespace invitro
