// The real machine.  SDL owns the window, the renderer and the keyboard
// state; this file keeps the presents at the display's pace.  The renderer
// draws the screen's 640 x 480 texture where PlacePicture puts it on the
// output: 1:1 in the window; in fullscreen by whole pixels, or sharp-filled
// through an intermediate target.  The enlarging is the renderer's, so no
// pixel work of ours depends on the mode.
#include "platform/sdl_backend.h"

#include <SDL.h>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/random.h>

#include <cerrno>
#endif

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string_view>
#include <thread>
#include <utility>

#include "platform/sdl_windows.h"
#include "platform/sdl_x11.h"
#include "platform/stage_log.h"

namespace invitro {
namespace {

// SDL's scancodes (USB usage ids) and their PC set-1 codes: the main block,
// the function keys and the keypad.  Keys that set 1 only reaches through the
// 0xE0 prefix (arrows, right Ctrl and Alt, keypad Enter) have no code below
// 128 of their own and are left out.
constexpr std::pair<SDL_Scancode, int> KeyCodes[] = {
    {SDL_SCANCODE_ESCAPE, key::Escape}, {SDL_SCANCODE_1, key::Digit1}, {SDL_SCANCODE_2, key::Digit2},
    {SDL_SCANCODE_3, key::Digit3}, {SDL_SCANCODE_4, key::Digit4}, {SDL_SCANCODE_5, key::Digit5},
    {SDL_SCANCODE_6, key::Digit6}, {SDL_SCANCODE_7, key::Digit7}, {SDL_SCANCODE_8, key::Digit8},
    {SDL_SCANCODE_9, key::Digit9}, {SDL_SCANCODE_0, key::Digit0}, {SDL_SCANCODE_MINUS, key::Minus},
    {SDL_SCANCODE_EQUALS, key::Equals}, {SDL_SCANCODE_BACKSPACE, key::Backspace},
    {SDL_SCANCODE_TAB, key::Tab}, {SDL_SCANCODE_Q, key::Q}, {SDL_SCANCODE_W, key::W},
    {SDL_SCANCODE_E, key::E}, {SDL_SCANCODE_R, key::R}, {SDL_SCANCODE_T, key::T},
    {SDL_SCANCODE_Y, key::Y}, {SDL_SCANCODE_U, key::U}, {SDL_SCANCODE_I, key::I},
    {SDL_SCANCODE_O, key::O}, {SDL_SCANCODE_P, key::P}, {SDL_SCANCODE_LEFTBRACKET, key::LeftBracket},
    {SDL_SCANCODE_RIGHTBRACKET, key::RightBracket}, {SDL_SCANCODE_RETURN, key::Return},
    {SDL_SCANCODE_LCTRL, key::LeftCtrl}, {SDL_SCANCODE_A, key::A}, {SDL_SCANCODE_S, key::S},
    {SDL_SCANCODE_D, key::D}, {SDL_SCANCODE_F, key::F}, {SDL_SCANCODE_G, key::G},
    {SDL_SCANCODE_H, key::H}, {SDL_SCANCODE_J, key::J}, {SDL_SCANCODE_K, key::K},
    {SDL_SCANCODE_L, key::L}, {SDL_SCANCODE_SEMICOLON, key::Semicolon},
    {SDL_SCANCODE_APOSTROPHE, key::Apostrophe}, {SDL_SCANCODE_GRAVE, key::Grave},
    {SDL_SCANCODE_LSHIFT, key::LeftShift}, {SDL_SCANCODE_BACKSLASH, key::Backslash},
    {SDL_SCANCODE_Z, key::Z}, {SDL_SCANCODE_X, key::X}, {SDL_SCANCODE_C, key::C},
    {SDL_SCANCODE_V, key::V}, {SDL_SCANCODE_B, key::B}, {SDL_SCANCODE_N, key::N},
    {SDL_SCANCODE_M, key::M}, {SDL_SCANCODE_COMMA, key::Comma}, {SDL_SCANCODE_PERIOD, key::Period},
    {SDL_SCANCODE_SLASH, key::Slash}, {SDL_SCANCODE_RSHIFT, key::RightShift},
    {SDL_SCANCODE_KP_MULTIPLY, key::KeypadMultiply}, {SDL_SCANCODE_LALT, key::LeftAlt},
    {SDL_SCANCODE_SPACE, key::Space}, {SDL_SCANCODE_CAPSLOCK, key::CapsLock}, {SDL_SCANCODE_F1, key::F1},
    {SDL_SCANCODE_F2, key::F2}, {SDL_SCANCODE_F3, key::F3}, {SDL_SCANCODE_F4, key::F4},
    {SDL_SCANCODE_F5, key::F5}, {SDL_SCANCODE_F6, key::F6}, {SDL_SCANCODE_F7, key::F7},
    {SDL_SCANCODE_F8, key::F8}, {SDL_SCANCODE_F9, key::F9}, {SDL_SCANCODE_F10, key::F10},
    {SDL_SCANCODE_NUMLOCKCLEAR, key::NumLock}, {SDL_SCANCODE_SCROLLLOCK, key::ScrollLock},
    {SDL_SCANCODE_KP_7, key::Keypad7}, {SDL_SCANCODE_KP_8, key::Keypad8},
    {SDL_SCANCODE_KP_9, key::Keypad9}, {SDL_SCANCODE_KP_MINUS, key::KeypadMinus},
    {SDL_SCANCODE_KP_4, key::Keypad4}, {SDL_SCANCODE_KP_5, key::Keypad5},
    {SDL_SCANCODE_KP_6, key::Keypad6}, {SDL_SCANCODE_KP_PLUS, key::KeypadPlus},
    {SDL_SCANCODE_KP_1, key::Keypad1}, {SDL_SCANCODE_KP_2, key::Keypad2},
    {SDL_SCANCODE_KP_3, key::Keypad3}, {SDL_SCANCODE_KP_0, key::Keypad0},
    {SDL_SCANCODE_KP_PERIOD, key::KeypadPeriod}, {SDL_SCANCODE_NONUSBACKSLASH, key::NonUsBackslash},
    {SDL_SCANCODE_F11, key::F11}, {SDL_SCANCODE_F12, key::F12},
};

// SDL falls back to a driver that shows nothing when there is no display;
// such a driver only counts when the user asked for it by name.
bool DriverShowsNothing(std::string_view driver) {
  return driver == "offscreen" || driver == "dummy";
}

bool DriverChosenByUser(std::string_view driver) {
  const char* chosen = std::getenv("SDL_VIDEODRIVER");
  if (chosen == nullptr) {
    return false;
  }
  std::string_view list(chosen);
  while (!list.empty()) {
    const std::size_t comma = list.find(',');
    std::string_view name = list.substr(0, comma);
    const bool same = name.size() == driver.size() &&
                      std::equal(name.begin(), name.end(), driver.begin(), [](char a, char b) {
                        return std::tolower(static_cast<unsigned char>(a)) ==
                               std::tolower(static_cast<unsigned char>(b));
                      });
    if (same) {
      return true;
    }
    list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
  }
  return false;
}

// The top-left corner of a window of this size centred on the primary
// display; on a display smaller than the window, the display's corner.
SDL_Point CentredOnPrimaryDisplay(int width, int height) {
  SDL_Rect display{0, 0, width, height};
  if (SDL_GetDisplayBounds(0, &display) != 0) {
    display = SDL_Rect{0, 0, width, height};
  }
  return SDL_Point{display.x + (display.w - std::min(display.w, width)) / 2,
                   display.y + (display.h - std::min(display.h, height)) / 2};
}

// While the display is trusted to wait for the vertical blank, presents are
// timed in runs of this many, after the first few.
constexpr int ProbeRun = 60;
constexpr int ProbeWarmUp = 10;

}  // namespace

SdlBackend::~SdlBackend() {
  windows_desktop::StopKeyHook();
  CloseScreen();
  CloseWindow();
  if (videoUp_) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    videoUp_ = false;
  }
}

bool SdlBackend::InitVideo() {
  if (videoUp_) {
    return true;
  }
  // A fullscreen window stays up when another program takes the focus
  // (Alt+Tab), as SDL leaves a desktop-fullscreen window by default.
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    return false;
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  const bool visible = driver != nullptr &&
                       (!DriverShowsNothing(driver) || DriverChosenByUser(driver));
  if (!visible || SDL_GetNumVideoDisplays() < 1) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  videoUp_ = true;
  stage_log::Stage("the video driver", driver);
  return true;
}

bool SdlBackend::InitKeyboard() {
  keyboardUp_ = videoUp_;
  if (keyboardUp_) {
    windows_desktop::StartKeyHook();
  }
  return keyboardUp_;
}

bool SdlBackend::OpenWindow(int width, int height) {
  if (!videoUp_ || width <= 0 || height <= 0) {
    return false;
  }
  CloseWindow();
  const SDL_Point place = CentredOnPrimaryDisplay(width, height);
  // Hidden until its screen can present (OpenScreen): making the renderer
  // can take seconds on a loaded machine, and a viewer should not watch an
  // empty window meanwhile.
  window_ = SDL_CreateWindow("", place.x, place.y, width, height,
                             SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN);
  if (window_ == nullptr) {
    return false;
  }
  windowWidth_ = width;
  windowHeight_ = height;
  fullscreen_ = FullscreenMode::Off;
  SDL_ShowCursor(SDL_ENABLE);
  return true;
}

void SdlBackend::ShowWindowCentred() {
  const SDL_Point place = CentredOnPrimaryDisplay(windowWidth_, windowHeight_);
  SDL_ShowWindow(window_);
  SDL_SetWindowPosition(window_, place.x, place.y);
  SDL_RaiseWindow(window_);
  SDL_SetWindowInputFocus(window_);
  stage_log::Stage("the window is shown");
}

void SdlBackend::ToggleFullscreen() {
  if (window_ == nullptr) {
    return;
  }
  if (fullscreen_ == FullscreenMode::Off) {
    if (x11_desktop::WindowManagerRuns(window_)) {
      if (SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
        return;
      }
      fullscreen_ = FullscreenMode::System;
    } else {
      SDL_Rect bounds{};
      if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &bounds) != 0) {
        return;
      }
      SDL_SetWindowPosition(window_, bounds.x, bounds.y);
      SDL_SetWindowSize(window_, bounds.w, bounds.h);
      fullscreen_ = FullscreenMode::CoveringDisplay;
    }
    SDL_ShowCursor(SDL_DISABLE);
  } else {
    if (fullscreen_ == FullscreenMode::System) {
      SDL_SetWindowFullscreen(window_, 0);
    }
    fullscreen_ = FullscreenMode::Off;
    const SDL_Point place = CentredOnPrimaryDisplay(windowWidth_, windowHeight_);
    SDL_SetWindowSize(window_, windowWidth_, windowHeight_);
    SDL_SetWindowPosition(window_, place.x, place.y);
    SDL_ShowCursor(SDL_ENABLE);
  }
  refit_ = true;
  SDL_RaiseWindow(window_);
  stage_log::Stage(fullscreen_ == FullscreenMode::Off        ? "F11: the window again"
                   : fullscreen_ == FullscreenMode::System ? "F11: fullscreen, asked of the system"
                                                           : "F11: fullscreen, covering the display");
}

void SdlBackend::SwitchPictureMode() {
  if (fullscreen_ == FullscreenMode::Off) {
    return;
  }
  chosenMode_ = OtherMode(placement_.mode);
  refit_ = true;
}

void SdlBackend::PlaceOnStage(std::optional<PictureMode> chosen) {
  onStage_ = true;
  chosenMode_ = chosen;
  refit_ = true;
}

bool SdlBackend::OpenScreen(int width, int height) {
  if (window_ == nullptr || width <= 0 || height <= 0) {
    return false;
  }
  DestroyScreenObjects();
  screenWidth_ = width;
  screenHeight_ = height;
  SDL_DisplayMode mode{};
  const int display = std::max(0, SDL_GetWindowDisplayIndex(window_));
  const bool rateKnown = SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0;
  refreshRate_ = rateKnown ? mode.refresh_rate : 60;
  pacesItself_ = !rateKnown;
  if (!CreateRenderer() || !CreateTexture()) {
    DestroyScreenObjects();
    return false;
  }
  if ((SDL_GetWindowFlags(window_) & SDL_WINDOW_HIDDEN) != 0) {
    ShowWindowCentred();
  }
  nextDeadline_ = Clock::now();
  probedPresents_ = 0;
  return true;
}

bool SdlBackend::CreateRenderer() {
  const Uint32 vsync =
      pacesItself_ || hostPaced_ ? 0u : static_cast<Uint32>(SDL_RENDERER_PRESENTVSYNC);
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | vsync);
  if (renderer_ == nullptr) {
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE | vsync);
  }
  if (renderer_ == nullptr) {
    return false;
  }
  refit_ = true;
  FitScreenToOutput();
  if (!pacesItself_ && !hostPaced_) {
    // SDL may report vsync and yet only sleep in its place (a GL context
    // whose swap interval could not be set): then the pacing is ours.
    SDL_RendererInfo info{};
    bool waits = SDL_GetRendererInfo(renderer_, &info) == 0 &&
                 (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    if (waits && info.name != nullptr && std::strncmp(info.name, "opengl", 6) == 0) {
      waits = SDL_GL_GetSwapInterval() != 0;
    }
    if (!waits) {
      pacesItself_ = true;
      SDL_RenderSetVSync(renderer_, 0);
    }
  }
  SDL_RendererInfo info{};
  stage_log::Stage(pacesItself_ ? "the renderer, paced by the clock" : "the renderer, paced by the display",
                   SDL_GetRendererInfo(renderer_, &info) == 0 ? info.name : nullptr);
  return true;
}

bool SdlBackend::CreateTexture() {
  texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_XBGR8888, SDL_TEXTUREACCESS_STREAMING,
                               screenWidth_, screenHeight_);
  if (texture_ != nullptr) {
    SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);  // never smoothed
  }
  return texture_ != nullptr;
}

void SdlBackend::FitScreenToOutput() {
  int width = 0;
  int height = 0;
  if (renderer_ == nullptr || SDL_GetRendererOutputSize(renderer_, &width, &height) != 0 ||
      (width == fittedWidth_ && height == fittedHeight_ && !refit_)) {
    return;
  }
  fittedWidth_ = width;
  fittedHeight_ = height;
  refit_ = false;
  // The window is always 1:1; fullscreen and a stage follow the chosen
  // mode or the rule.
  placement_ = PlacePicture(width, height, screenWidth_, screenHeight_,
                            Fullscreen() || onStage_ ? chosenMode_ : PictureMode::WholePixels);
  // Our placement, in output pixels: none of SDL's own scaling.
  SDL_RenderSetLogicalSize(renderer_, 0, 0);
  SDL_RenderSetIntegerScale(renderer_, SDL_FALSE);
  if (placement_.mode == PictureMode::Fill) {
    MakeIntermediate();
  } else {
    DestroyIntermediate();
  }
  if (stage_log::Enabled()) {
    char placed[96];
    std::snprintf(placed, sizeof placed, "%s, %d x %d at (%d, %d) on %d x %d",
                  placement_.mode == PictureMode::Fill ? "a fill" : "whole pixels", placement_.width,
                  placement_.height, placement_.x, placement_.y, width, height);
    stage_log::Stage("the picture is placed", placed);
  }
}

void SdlBackend::MakeIntermediate() {
  const int factor = placement_.intermediateFactor;
  if (intermediate_ != nullptr && intermediateFactor_ == factor) {
    return;
  }
  DestroyIntermediate();
  intermediate_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                    screenWidth_ * factor, screenHeight_ * factor);
  if (intermediate_ != nullptr) {
    intermediateFactor_ = factor;
    // Copied, never blended: the screen's pad byte is no alpha.
    SDL_SetTextureBlendMode(intermediate_, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(intermediate_, SDL_ScaleModeLinear);
  }
}

void SdlBackend::DestroyIntermediate() {
  if (intermediate_ != nullptr) {
    SDL_DestroyTexture(intermediate_);
    intermediate_ = nullptr;
  }
  intermediateFactor_ = 0;
}

bool SdlBackend::DrawPicture() {
  const SDL_Rect placed{placement_.x, placement_.y, placement_.width, placement_.height};
  if (placement_.mode == PictureMode::Fill && intermediate_ != nullptr) {
    // Whole pixels into the intermediate, then smoothed down: each output
    // pixel mixes only the picture pixels its square covers.
    if (SDL_SetRenderTarget(renderer_, intermediate_) != 0 ||
        SDL_RenderCopy(renderer_, texture_, nullptr, nullptr) != 0) {
      SDL_SetRenderTarget(renderer_, nullptr);
      return false;
    }
    if (SDL_SetRenderTarget(renderer_, nullptr) != 0) {
      return false;
    }
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    return SDL_RenderCopy(renderer_, intermediate_, nullptr, &placed) == 0;
  }
  // Whole pixels, or a fill without its intermediate (none could be made):
  // nearest neighbour, uneven but shown.
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  return SDL_RenderCopy(renderer_, texture_, nullptr, &placed) == 0;
}

void SdlBackend::DestroyScreenObjects() {
  DestroyIntermediate();
  if (texture_ != nullptr) {
    SDL_DestroyTexture(texture_);
    texture_ = nullptr;
  }
  if (renderer_ != nullptr) {
    SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
  }
}

void SdlBackend::RecoverLostScreen() {
  if (deviceLost_ && window_ != nullptr) {
    DestroyScreenObjects();
    if (CreateRenderer() && CreateTexture()) {
      deviceLost_ = false;
      texturesLost_ = false;
      ++rendererRebuilds_;
    } else {
      DestroyScreenObjects();  // tried again while the present waits
    }
  } else if (texturesLost_ && renderer_ != nullptr) {
    DestroyIntermediate();
    if (texture_ != nullptr) {
      SDL_DestroyTexture(texture_);
      texture_ = nullptr;
    }
    texturesLost_ = !CreateTexture();
    refit_ = true;  // the intermediate is made again with the placement
  }
}

void SdlBackend::Present(std::span<const Colour> backBuffer) { Show(backBuffer, true); }

bool SdlBackend::RebuildScreen() {
  RecoverLostScreen();
  return !deviceLost_ && !texturesLost_ && renderer_ != nullptr && texture_ != nullptr;
}

int SdlBackend::ReadWindowMessage() {
  SDL_Event event;
  return SDL_PollEvent(&event) == 0 ? NoWindowEvent : Classify(event);
}

void SdlBackend::Sleep(int milliseconds) { SDL_Delay(static_cast<Uint32>(milliseconds)); }

void SdlBackend::Show(std::span<const Colour> backBuffer, bool paced) {
  paced = paced && !hostPaced_;
  if (screenWidth_ <= 0) {
    return;  // no screen open
  }
  if (renderer_ == nullptr) {
    deviceLost_ = true;
  } else if (texture_ == nullptr) {
    texturesLost_ = true;
  }
  if (deviceLost_ || texturesLost_) {
    stage_log::Stage(deviceLost_ ? "the display is lost: waiting for it"
                                 : "the textures are lost: making them again");
    if (!displayLoss_.WaitForScreen(*this)) {
      return;  // closed while the display was gone
    }
    stage_log::Stage("the screen is back");
  }
  const auto pixels = static_cast<std::size_t>(screenWidth_) * static_cast<std::size_t>(screenHeight_);
  if (backBuffer.size() >= pixels) {
    SDL_UpdateTexture(texture_, nullptr, backBuffer.data(),
                      screenWidth_ * static_cast<int>(sizeof(Colour)));
  }
  FitScreenToOutput();
  if (!DrawPicture()) {
    texturesLost_ = true;
  }
  if (paced && pacesItself_) {
    WaitForNextFrame();
  }
  SDL_RenderPresent(renderer_);
  if (paced && !pacesItself_) {
    CheckDisplayWaits(Clock::now());
  }
}

void SdlBackend::WaitForNextFrame() {
  const auto period = std::chrono::nanoseconds(1'000'000'000LL / std::max(1, refreshRate_));
  const auto now = Clock::now();
  nextDeadline_ += period;
  if (nextDeadline_ + period < now) {
    nextDeadline_ = now;  // far behind: start a new beat rather than rush to catch up
  } else if (nextDeadline_ > now) {
    std::this_thread::sleep_until(nextDeadline_);
  }
}

void SdlBackend::CheckDisplayWaits(Clock::time_point presentedAt) {
  // A display that claims to wait for the vertical blank but lets a run of
  // presents through faster than its refresh rate is not trusted any more.
  // SDL's stand-in sleep (whole milliseconds, about 63 a second at 60 Hz) is
  // caught too.  The first presents are left out: a swap chain may take a
  // few before it starts to wait.
  ++probedPresents_;
  if (probedPresents_ <= ProbeWarmUp) {
    probeStart_ = presentedAt;
    return;
  }
  if (probedPresents_ < ProbeWarmUp + ProbeRun) {
    return;
  }
  const auto took = presentedAt - probeStart_;
  const auto expected =
      std::chrono::nanoseconds(1'000'000'000LL * ProbeRun / std::max(1, refreshRate_));
  if (took * 100 < expected * 97) {
    pacesItself_ = true;
    SDL_RenderSetVSync(renderer_, 0);
    nextDeadline_ = presentedAt;
    stage_log::Stage("the display does not wait: presents are paced by the clock");
  }
  probedPresents_ = ProbeWarmUp;
  probeStart_ = presentedAt;
}

int SdlBackend::NextWindowEvent(std::span<const Colour> backBuffer) {
  if (!videoUp_) {
    return NoWindowEvent;
  }
  if (displayLoss_.TakeCloseRequest()) {
    return WindowCloseEvent;
  }
  SDL_Event event;
  if (SDL_PollEvent(&event) == 0) {
    return NoWindowEvent;
  }
  const int code = Classify(event);
  if (code == WindowRepaintEvent) {
    Show(backBuffer, false);
  }
  return code;
}

int SdlBackend::Classify(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      return WindowCloseEvent;
    case SDL_RENDER_TARGETS_RESET:
      texturesLost_ = true;
      return WindowOtherEvent;
    case SDL_RENDER_DEVICE_RESET:
      deviceLost_ = true;
      return WindowOtherEvent;
    case SDL_KEYDOWN:
      // Requests to the window, like moving it: the keyboard snapshot still
      // reports the key, and a held key asks once.
      if (event.key.repeat == 0 && window_ != nullptr &&
          event.key.windowID == SDL_GetWindowID(window_)) {
        if (fullscreenKey_ && event.key.keysym.scancode == SDL_SCANCODE_F11) {
          ToggleFullscreen();
        } else if (event.key.keysym.scancode == SDL_SCANCODE_F9) {
          SwitchPictureMode();
        }
      }
      return WindowOtherEvent;
    case SDL_WINDOWEVENT:
      if (window_ == nullptr || event.window.windowID != SDL_GetWindowID(window_)) {
        return WindowOtherEvent;
      }
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          return WindowCloseEvent;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          return WindowRepaintEvent;
        default:
          return WindowOtherEvent;
      }
    default:
      return WindowOtherEvent;
  }
}

bool SdlBackend::ReadKeys(KeySnapshot& keys) {
  keys.fill(false);
  if (!keyboardUp_ || window_ == nullptr) {
    return false;
  }
  // Key state only moves on when events are pumped; the pumped events stay
  // queued for NextWindowEvent, the close request among them.
  SDL_PumpEvents();
  if (SDL_GetKeyboardFocus() != window_) {
    return false;
  }
  int count = 0;
  const Uint8* state = SDL_GetKeyboardState(&count);
  if (state == nullptr) {
    return false;
  }
  for (const auto& [scancode, code] : KeyCodes) {
    if (scancode < count && state[scancode] != 0) {
      keys[code] = true;
    }
  }
  return true;
}

std::uint32_t SdlBackend::Milliseconds() { return static_cast<std::uint32_t>(SDL_GetTicks64()); }

void SdlBackend::Pause(int milliseconds) {
  if (milliseconds > 0) {
    SDL_Delay(static_cast<Uint32>(milliseconds));
  }
}

void SdlBackend::ShowMessageBox(const char* title, const char* text) {
  const char* shownTitle = title != nullptr ? title : "";
  const char* shownText = text != nullptr ? text : "";
  if (windows_desktop::ShowErrorBox(shownTitle, shownText)) {
    return;
  }
  if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, shownTitle, shownText, nullptr) != 0) {
    std::fprintf(stderr, "%s: %s\n", shownTitle, shownText);
    std::fflush(stderr);
  }
}

std::uint64_t SdlBackend::RandomSeed() {
  std::uint64_t seed = 0;
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
  // The kernel's own random source (glibc 2.25 and newer): std::random_device
  // would make the program need a newer glibc than many desktops have.
  std::uint8_t bytes[sizeof seed];
  std::size_t got = 0;
  while (got < sizeof bytes) {
    const ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
    if (n > 0) {
      got += static_cast<std::size_t>(n);
    } else if (n < 0 && errno != EINTR) {
      break;  // no random source: the clock alone still differs from run to run
    }
  }
  if (got == sizeof bytes) std::memcpy(&seed, bytes, sizeof seed);
#else
  try {
    std::random_device device;
    seed = static_cast<std::uint64_t>(device()) << 32 | static_cast<std::uint64_t>(device());
  } catch (...) {
    // No entropy source: the clock alone still differs from run to run.
  }
#endif
  const auto ticks = static_cast<std::uint64_t>(Clock::now().time_since_epoch().count());
  return seed ^ (ticks * 0x9E3779B97F4A7C15ULL);
}

void SdlBackend::CloseKeyboard() {
  windows_desktop::StopKeyHook();
  keyboardUp_ = false;
}

void SdlBackend::CloseScreen() {
  DestroyScreenObjects();
  screenWidth_ = 0;
  screenHeight_ = 0;
  deviceLost_ = false;
  texturesLost_ = false;
}

void SdlBackend::CloseWindow() {
  CloseScreen();
  if (window_ != nullptr) {
    SDL_DestroyWindow(window_);
    window_ = nullptr;
  }
  if (fullscreen_ != FullscreenMode::Off) {
    SDL_ShowCursor(SDL_ENABLE);
    fullscreen_ = FullscreenMode::Off;
  }
}

}  // namespace invitro
