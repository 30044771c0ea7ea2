// The browser tab: SDL's window is the page's canvas, and the browser's
// frame loop, which calls once per display frame, paces the presents.  The
// clock leaves out the time the tab spent hidden, when the show is paused.
//
// In the page's test mode the clock follows the display frames instead, as
// many to the second as the capture tool counts (CapturedFramesPerSecond),
// and the random seed is the one given, so that a frame equals the capture
// tool's frame of that number.
//
// The tab keeps the page's title: the window's empty title, which SDL gives
// the tab, is put back to the page's (Module.pageTitle) once the window and
// the screen are open.
//
// The canvas covers the page's stage and its own size is the stage's in
// device pixels (SetStage), so that the browser shows it 1:1.  The renderer
// places the picture on it as a desktop's fullscreen does: whole pixels, or
// a sharp fill, in the mode the page chose or the rule's.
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
  // The stage's size in device pixels; chosen: the mode the viewer chose,
  // none for the rule's.
  void SetStage(int width, int height, std::optional<PictureMode> chosen);

  bool OpenWindow(int width, int height) override;
  bool OpenScreen(int width, int height) override;
  // The last frame is kept, to be shown again on a canvas of a new size
  // (the test mode may hold the show still).
  void Present(std::span<const Colour> backBuffer) override;
  void CloseScreen() override;

  std::uint32_t Milliseconds() override;
  std::uint64_t RandomSeed() override;

 private:
  void SizeCanvas();
  static void KeepPageTitle();

  std::optional<std::uint64_t> testSeed_;
  int stageWidth_ = 0;
  int stageHeight_ = 0;
  int pictureWidth_ = 0;
  int pictureHeight_ = 0;
  std::span<const Colour> shown_;
  std::int64_t frames_ = -1;  // browser frames begun before the current one
  bool hidden_ = false;
  std::uint64_t hiddenSince_ = 0;
  std::uint64_t hiddenTotal_ = 0;
};

}  // namespace invitro
