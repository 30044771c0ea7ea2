// The real machine through SDL2: a borderless window centred on the primary
// display, a streaming texture presented at the display's refresh rate (1:1
// in the window, placed by platform/picture_placement.h in fullscreen), the
// keyboard by scan code, SDL's clock and message box.  F11 switches the
// window to fullscreen and back, F9 the fullscreen picture between whole
// pixels and a sharp fill; the show never knows (see ToggleFullscreen).
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>

#include "platform/backend.h"
#include "platform/display_loss.h"
#include "platform/picture_placement.h"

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
  // Whether F11 asks for fullscreen: on a desktop it does; in a browser tab
  // the key is the browser's.
  enum class FullscreenKey { F11, None };
  explicit SdlBackend(Pacing pacing = Pacing::Backend, FullscreenKey key = FullscreenKey::F11)
      : hostPaced_(pacing == Pacing::Host), fullscreenKey_(key == FullscreenKey::F11) {}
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

  // F11's request: the window becomes fullscreen on its display, in the
  // desktop's own mode (no mode switch, so the refresh rate stays), the
  // screen placed on it by PlacePicture (whole pixels or a sharp fill),
  // centred on black, the pointer hidden; or, when fullscreen, the window
  // goes back to 640 x 480 centred on the primary display, shown 1:1, the
  // pointer visible.  Where no window manager answers a request for
  // fullscreen (a bare X server), the window itself is moved and sized to
  // cover the display.
  void ToggleFullscreen();
  bool Fullscreen() const { return fullscreen_ != FullscreenMode::Off; }

  // F9's request: in fullscreen, the other mode than the one shown now, and
  // that choice for every later placement of the run; in the window, which
  // is always 1:1, nothing.
  void SwitchPictureMode();
  // Where the screen's picture is on the renderer's output now.
  const PicturePlacement& Placement() const { return placement_; }

 protected:
  // For a host whose whole output is a stage (a page's canvas sized to the
  // screen): the picture is placed on it as in fullscreen, in the chosen
  // mode or, with none, the rule's.
  void PlaceOnStage(std::optional<PictureMode> chosen);

 private:
  using Clock = std::chrono::steady_clock;
  // How the window is fullscreen, if it is: by the system's own request, or
  // by covering the display itself.
  enum class FullscreenMode { Off, System, CoveringDisplay };

  // Shows the window, hidden since it was made, centred, raised and focused.
  void ShowWindowCentred();
  // Places the screen's picture on the renderer's output again when the
  // output, the fullscreen state or the chosen mode changed, and makes the
  // intermediate a fill needs.
  void FitScreenToOutput();
  bool CreateRenderer();
  bool CreateTexture();
  // The target the screen is enlarged into by whole pixels before a fill
  // smooths it down; made only when the placement changes.
  void MakeIntermediate();
  void DestroyIntermediate();
  // Draws the screen's texture at the placement; false when a texture is
  // lost.
  bool DrawPicture();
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
  bool fullscreenKey_ = true;
  bool videoUp_ = false;
  bool keyboardUp_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  SDL_Texture* intermediate_ = nullptr;
  int intermediateFactor_ = 0;
  int screenWidth_ = 0;
  int screenHeight_ = 0;
  int windowWidth_ = 0;
  int windowHeight_ = 0;
  FullscreenMode fullscreen_ = FullscreenMode::Off;
  // The renderer's output size the picture was last fitted to, and whether
  // it must be fitted again all the same (F11, F9, lost textures).
  int fittedWidth_ = 0;
  int fittedHeight_ = 0;
  bool refit_ = true;
  PicturePlacement placement_;
  // F9's choice, which holds for the rest of the run; none: the rule's.
  std::optional<PictureMode> chosenMode_;
  // The output is a stage, placed on as in fullscreen (PlaceOnStage).
  bool onStage_ = false;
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
