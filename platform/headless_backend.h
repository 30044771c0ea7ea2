// A scripted machine for tests and offline capture: a virtual clock that the
// caller advances (Pause advances it too), keys held over frame ranges or set
// directly, presented frames recorded or handed to a callback, message boxes
// recorded, and each device or drawing target made to fail on request.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/display_loss.h"

namespace invitro {

class HeadlessBackend : public Backend, private DisplayLoss::Machine {
 public:
  struct MessageBox {
    std::string title;
    std::string text;
  };
  // Called with each presented back buffer and its 1-based frame number.
  using FrameSink = std::function<void(int frame, std::span<const Colour> pixels)>;

  explicit HeadlessBackend(std::uint64_t seed = 1);

  // --- What the tests script ---
  void FailVideo(bool fail = true) { failVideo_ = fail; }
  void FailKeyboard(bool fail = true) { failKeyboard_ = fail; }
  void FailWindow(bool fail = true) { failWindow_ = fail; }
  void FailScreen(bool fail = true) { failScreen_ = fail; }
  void FailDrawing(DrawTarget target, bool fail = true);
  // Keys held right now (PC set-1 codes); every later ReadKeys sees them.
  void HoldKey(int keyCode, bool held = true);
  void ReleaseAllKeys();
  // Keys held while the given 1-based presented-frame numbers are being built:
  // a ReadKeys made after `first - 1` and before `last` presents sees the key.
  void HoldKeyDuringFrames(int keyCode, int first, int last);
  void SetFocused(bool focused) { focused_ = focused; }
  // Events returned by the next NextWindowEvent calls, in order.
  void QueueWindowEvent(int code) { events_.push_back(code); }
  // Queue a close request once `frame` frames have been presented (at once
  // when that many already have been).  It is delivered once, after any
  // events queued before it.
  void CloseAfterFrame(int frame);
  // The virtual clock reads floor(presented * 1000 / frameRate) + every
  // Pause + every AdvanceClock, in milliseconds: exact, never a rounded 16
  // or 17 ms per frame.  The frame rate defaults to 60.
  void SetFrameRate(int framesPerSecond) { frameRate_ = framesPerSecond; }
  void AdvanceClock(std::int64_t milliseconds) { extraMs_ += milliseconds; }
  void SetFrameSink(FrameSink sink) { sink_ = std::move(sink); }
  // The display goes away as presented frame `frame` is shown, and that
  // present waits (display_loss.h) until a rebuild succeeds after
  // `failedRebuilds` failed ones.  A close request arrives during the wait
  // after `closeAfter` failed rebuilds (never when negative).  Each pause
  // between attempts moves the clock on.
  void LoseDisplay(int frame, int failedRebuilds, int closeAfter = -1);
  void KeepFrames(bool keep) { keepFrames_ = keep; }

  // --- What the tests read ---
  // Every Present counts (and moves the clock on), as a paced present would;
  // its pixels are recorded and handed to the sink only while the screen is
  // open and the display there, since otherwise nothing is there to show them.
  int PresentedFrames() const { return presented_; }
  // Back buffers shown again for repaint requests; they are not frames.
  int Repaints() const { return repaints_; }
  const std::vector<std::vector<Colour>>& Frames() const { return frames_; }
  const std::vector<Colour>& LastFrame() const { return lastFrame_; }
  const std::vector<MessageBox>& MessageBoxes() const { return boxes_; }
  int FailedRebuilds() const { return failedRebuilds_; }
  std::int64_t LostMilliseconds() const { return lostMs_; }
  std::int64_t ElapsedMilliseconds() const;
  std::int64_t PausedMilliseconds() const { return pausedMs_; }
  // Names of the backend calls in the order they happened ("InitVideo",
  // "InitKeyboard", "OpenWindow", "OpenScreen", "Pause", "ShowMessageBox",
  // "CloseKeyboard", "CloseScreen", "CloseWindow"), failed calls included.
  // The per-frame calls (Present, NextWindowEvent, ReadKeys, Milliseconds,
  // CanDraw) are not logged: a long capture would grow the log every frame.
  const std::vector<std::string>& Calls() const { return calls_; }
  bool WindowOpen() const { return windowOpen_; }
  bool ScreenOpen() const { return screenOpen_; }
  bool KeyboardOpen() const { return keyboardOpen_; }

  // --- Backend ---
  // As on the real machine: a window opens only once video is up, a screen
  // only inside an open window, and keys read only while the keyboard is
  // prepared, the window open and focused.
  bool InitVideo() override;
  bool InitKeyboard() override;
  bool OpenWindow(int width, int height) override;
  bool OpenScreen(int width, int height) override;
  void Present(std::span<const Colour> backBuffer) override;
  int NextWindowEvent(std::span<const Colour> backBuffer) override;
  bool ReadKeys(KeySnapshot& keys) override;
  std::uint32_t Milliseconds() override;
  void Pause(int milliseconds) override;
  void ShowMessageBox(const char* title, const char* text) override;
  std::uint64_t RandomSeed() override { return seed_; }
  bool CanDraw(DrawTarget target) override;
  void CloseKeyboard() override;
  void CloseScreen() override;
  void CloseWindow() override;

 private:
  struct HeldRange {
    int keyCode;
    int first;
    int last;
  };
  bool RebuildScreen() override;
  int ReadWindowMessage() override;
  void Sleep(int milliseconds) override;

  std::uint64_t seed_;
  bool failVideo_ = false, failKeyboard_ = false, failWindow_ = false, failScreen_ = false;
  bool focused_ = true;
  bool videoUp_ = false, keyboardOpen_ = false;
  bool windowOpen_ = false, screenOpen_ = false;
  std::vector<DrawTarget> failingTargets_;
  KeySnapshot held_{};
  std::vector<HeldRange> heldRanges_;
  std::deque<int> events_;
  int closeAfterFrame_ = -1;
  int frameRate_ = 60;
  std::int64_t extraMs_ = 0;
  std::int64_t pausedMs_ = 0;
  int presented_ = 0;
  DisplayLoss displayLoss_;
  bool displayLost_ = false;
  int lossFrame_ = -1;
  int rebuildsToFail_ = 0;
  int closeAfterRebuilds_ = -1;
  int failedRebuilds_ = 0;
  std::int64_t lostMs_ = 0;
  int repaints_ = 0;
  bool keepFrames_ = false;
  std::vector<std::vector<Colour>> frames_;
  std::vector<Colour> lastFrame_;
  FrameSink sink_;
  std::vector<MessageBox> boxes_;
  std::vector<std::string> calls_;
};

}  // namespace invitro
