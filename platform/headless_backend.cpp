// The scripted machine: everything it does is bookkeeping the tests read back.
#include "platform/headless_backend.h"

#include <algorithm>

namespace invitro {

HeadlessBackend::HeadlessBackend(std::uint64_t seed) : seed_(seed) {}

// A target is listed at most once, so one clear undoes any number of fail calls.
void HeadlessBackend::FailDrawing(DrawTarget target, bool fail) {
  auto found = std::find(failingTargets_.begin(), failingTargets_.end(), target);
  if (fail && found == failingTargets_.end()) {
    failingTargets_.push_back(target);
  } else if (!fail && found != failingTargets_.end()) {
    failingTargets_.erase(found);
  }
}

void HeadlessBackend::HoldKey(int keyCode, bool held) {
  // Codes outside the snapshot are ignored rather than written past it.
  if (keyCode >= 0 && keyCode < KeyCodeCount) {
    held_[keyCode] = held;
  }
}

void HeadlessBackend::ReleaseAllKeys() {
  held_.fill(false);
  // Frame-range holds go too, so later reads see no key until one is held again.
  heldRanges_.clear();
}

void HeadlessBackend::HoldKeyDuringFrames(int keyCode, int first, int last) {
  // An out-of-range code or an empty range (first after last) is dropped.
  if (keyCode >= 0 && keyCode < KeyCodeCount && first <= last) {
    heldRanges_.push_back({keyCode, first, last});
  }
}

void HeadlessBackend::CloseAfterFrame(int frame) {
  // An already presented frame queues the close now, behind earlier events, and cancels any
  // pending threshold; otherwise Present queues it later.
  if (frame <= presented_) {
    events_.push_back(WindowCloseEvent);
    closeAfterFrame_ = -1;
  } else {
    closeAfterFrame_ = frame;
  }
}

void HeadlessBackend::LoseDisplay(int frame, int failedRebuilds, int closeAfter) {
  // Only records the plan: Present starts the loss, and the rebuild and message hooks use up the
  // counts.
  lossFrame_ = frame;
  rebuildsToFail_ = failedRebuilds;
  closeAfterRebuilds_ = closeAfter;
}

std::int64_t HeadlessBackend::ElapsedMilliseconds() const {
  // A rate of zero or less falls back to 60. Example: 61 frames at 60 fps give 61000 / 60 = 1016
  // ms, truncated, before pauses, advances and wait sleeps are added.
  const std::int64_t rate = frameRate_ > 0 ? frameRate_ : 60;
  return static_cast<std::int64_t>(presented_) * 1000 / rate + pausedMs_ + extraMs_ + lostMs_;
}

bool HeadlessBackend::InitVideo() {
  calls_.emplace_back("InitVideo");
  videoUp_ = !failVideo_;
  return videoUp_;
}

bool HeadlessBackend::InitKeyboard() {
  calls_.emplace_back("InitKeyboard");
  keyboardOpen_ = !failKeyboard_;
  return keyboardOpen_;
}

bool HeadlessBackend::OpenWindow(int width, int height) {
  calls_.emplace_back("OpenWindow");
  windowOpen_ = !failWindow_ && videoUp_ && width > 0 && height > 0;
  return windowOpen_;
}

bool HeadlessBackend::OpenScreen(int width, int height) {
  calls_.emplace_back("OpenScreen");
  screenOpen_ = !failScreen_ && windowOpen_ && width > 0 && height > 0;
  return screenOpen_;
}

bool HeadlessBackend::RebuildScreen() {
  if (rebuildsToFail_ > 0) {
    --rebuildsToFail_;
    ++failedRebuilds_;
    return false;
  }
  displayLost_ = false;
  return true;
}

int HeadlessBackend::ReadWindowMessage() {
  // The scripted close comes once, ahead of queued events, as soon as enough rebuilds have failed.
  if (closeAfterRebuilds_ >= 0 && failedRebuilds_ >= closeAfterRebuilds_) {
    closeAfterRebuilds_ = -1;
    return WindowCloseEvent;
  }
  if (events_.empty()) {
    return NoWindowEvent;
  }
  const int code = events_.front();
  events_.pop_front();
  return code;
}

// The wait's retry pauses move the virtual clock on.
void HeadlessBackend::Sleep(int milliseconds) { lostMs_ += milliseconds; }

void HeadlessBackend::Present(std::span<const Colour> backBuffer) {
  ++presented_;
  // Counted before the loss check, so the present of the losing frame itself waits.
  if (presented_ == lossFrame_) {
    displayLost_ = true;
  }
  // When a close ends the wait, this frame still counts but is not recorded or sent to the sink.
  const bool shown = !displayLost_ || displayLoss_.WaitForScreen(*this);
  if (screenOpen_ && shown) {
    lastFrame_.assign(backBuffer.begin(), backBuffer.end());
    if (keepFrames_) {
      frames_.push_back(lastFrame_);
    }
    if (sink_) {
      sink_(presented_, backBuffer);
    }
  }
  // The close is queued only after the frame that reached the threshold has been shown.
  if (closeAfterFrame_ >= 0 && presented_ >= closeAfterFrame_) {
    events_.push_back(WindowCloseEvent);
    closeAfterFrame_ = -1;
  }
}

int HeadlessBackend::NextWindowEvent(std::span<const Colour> backBuffer) {
  // A close read during a display-loss wait comes before any queued event.
  if (displayLoss_.TakeCloseRequest()) {
    return WindowCloseEvent;
  }
  if (events_.empty()) {
    return NoWindowEvent;
  }
  const int code = events_.front();
  events_.pop_front();
  // A repaint updates the last frame but adds no frame and skips the sink.
  if (code == WindowRepaintEvent && screenOpen_) {
    lastFrame_.assign(backBuffer.begin(), backBuffer.end());
    ++repaints_;
  }
  return code;
}

bool HeadlessBackend::ReadKeys(KeySnapshot& keys) {
  // Cleared first so a refused read reports every key up.
  keys.fill(false);
  if (!keyboardOpen_ || !windowOpen_ || !focused_) {
    return false;
  }
  keys = held_;
  // The frame being built is the one after the frames presented so far.
  const int frame = presented_ + 1;
  for (const HeldRange& range : heldRanges_) {
    if (frame >= range.first && frame <= range.last) {
      keys[range.keyCode] = true;
    }
  }
  return true;
}

std::uint32_t HeadlessBackend::Milliseconds() {
  // Truncated to 32 bits, so it wraps once the clock passes 2^32 ms.
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(ElapsedMilliseconds()));
}

void HeadlessBackend::Pause(int milliseconds) {
  calls_.emplace_back("Pause");
  // A pause of zero or less is logged but leaves the clock unchanged.
  if (milliseconds > 0) {
    pausedMs_ += milliseconds;
  }
}

void HeadlessBackend::ShowMessageBox(const char* title, const char* text) {
  calls_.emplace_back("ShowMessageBox");
  boxes_.push_back({title ? title : "", text ? text : ""});
}

bool HeadlessBackend::CanDraw(DrawTarget target) {
  return std::find(failingTargets_.begin(), failingTargets_.end(), target) == failingTargets_.end();
}

void HeadlessBackend::CloseKeyboard() {
  calls_.emplace_back("CloseKeyboard");
  keyboardOpen_ = false;
}

void HeadlessBackend::CloseScreen() {
  calls_.emplace_back("CloseScreen");
  screenOpen_ = false;
}

void HeadlessBackend::CloseWindow() {
  calls_.emplace_back("CloseWindow");
  // Closing the window closes the screen inside it too.
  screenOpen_ = false;
  windowOpen_ = false;
}

}  // namespace invitro
