// What differs per machine: the window, presentation, window events,
// keyboard, clock, pause, message box and random seed.  Pixels are never the
// backend's business: it is handed the finished back buffer.
// SdlBackend (sdl_backend.h) is the real machine; HeadlessBackend
// (headless_backend.h) is a scripted one for tests and offline capture.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "platform/types.h"

namespace invitro {

// One keyboard snapshot, indexed by PC set-1 scan code.
using KeySnapshot = std::array<bool, KeyCodeCount>;

class Backend {
 public:
  virtual ~Backend() = default;

  // Device preparations, in the intro's order; false when the device cannot
  // be prepared.  Nothing is visible yet.
  virtual bool InitVideo() = 0;
  virtual bool InitKeyboard() = 0;

  // The borderless window, centred on the primary display, shown at once.
  virtual bool OpenWindow(int width, int height) = 0;
  // The 640 x 480 screen inside the window.
  virtual bool OpenScreen(int width, int height) = 0;
  // Waits for the vertical blank (or paces to the display's rate) and shows
  // the back buffer 1:1.
  virtual void Present(std::span<const Colour> backBuffer) = 0;
  // Handles one pending window message and returns its code (0 when none is
  // pending).  A repaint request presents backBuffer again.
  virtual int NextWindowEvent(std::span<const Colour> backBuffer) = 0;

  // Fills keys from the physical keyboard; false (and every key up) while the
  // window is not focused or the read fails.
  virtual bool ReadKeys(KeySnapshot& keys) = 0;

  virtual std::uint32_t Milliseconds() = 0;
  virtual void Pause(int milliseconds) = 0;
  // A modal box with one OK button; returns once dismissed.
  virtual void ShowMessageBox(const char* title, const char* text) = 0;
  // Seed for the intro's random numbers: different on every run of the real
  // program, chosen by the test on the headless backend.
  virtual std::uint64_t RandomSeed() = 0;
  // Whether a drawing block on this target can begin now.
  virtual bool CanDraw(DrawTarget target) { (void)target; return true; }

  // Shutdown, in this order after the sound output is closed.
  virtual void CloseKeyboard() = 0;
  virtual void CloseScreen() = 0;
  virtual void CloseWindow() = 0;
};

}  // namespace invitro
