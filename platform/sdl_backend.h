// The real machine through SDL2: a borderless window centred on the primary
// display, a streaming texture presented 1:1 at the display's refresh rate,
// the keyboard by scan code, SDL's clock and message box.
#pragma once

#include <chrono>
#include <cstdint>
#include <span>

#include "platform/backend.h"
#include "platform/display_loss.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace invitro {

class SdlBackend : public Backend, private DisplayLoss::Machine {
 public:
  // Who holds the presents to the display's rate: this backend (a desktop
  // window), or the host that calls once per display frame (the browser's
  // frame loop), for whom a present never waits.
  enum class Pacing { Backend, Host };
  explicit SdlBackend(Pacing pacing = Pacing::Backend) : hostPaced_(pacing == Pacing::Host) {}
  ~SdlBackend() override;
  SdlBackend(const SdlBackend&) = delete;
  SdlBackend& operator=(const SdlBackend&) = delete;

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
  std::uint64_t RandomSeed() override;
  void CloseKeyboard() override;
  void CloseScreen() override;
  void CloseWindow() override;

  // What the machine turned out to be, for checks on a real display.
  SDL_Window* Window() const { return window_; }
  // The rate presents are held to: the display's, or 60 when it is unknown.
  int RefreshRate() const { return refreshRate_; }
  // True when presents are timed here rather than by the display.
  bool PacesItself() const { return pacesItself_; }
  // How many times the renderer had to be rebuilt after a device reset.
  int RendererRebuilds() const { return rendererRebuilds_; }

 private:
  using Clock = std::chrono::steady_clock;

  bool CreateRenderer();
  bool CreateTexture();
  void DestroyScreenObjects();
  void RecoverLostScreen();
  // The message's code; notes a lost screen.  Repaints are the caller's.
  int Classify(const SDL_Event& event);
  // The wait for a lost screen (display_loss.h).
  bool RebuildScreen() override;
  int ReadWindowMessage() override;
  void Sleep(int milliseconds) override;
  // Shows the back buffer; `paced` holds it to the frame rate.
  void Show(std::span<const Colour> backBuffer, bool paced);
  void WaitForNextFrame();
  void CheckDisplayWaits(Clock::time_point presentedAt);

  bool hostPaced_ = false;
  bool videoUp_ = false;
  bool keyboardUp_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int screenWidth_ = 0;
  int screenHeight_ = 0;
  int refreshRate_ = 60;
  bool pacesItself_ = true;
  bool texturesLost_ = false;
  bool deviceLost_ = false;
  int rendererRebuilds_ = 0;
  DisplayLoss displayLoss_;
  Clock::time_point nextDeadline_{};
  // The first presents with the display's own wait are timed to see whether
  // it really waits for the vertical blank.
  int probedPresents_ = 0;
  Clock::time_point probeStart_{};
};

}  // namespace invitro
