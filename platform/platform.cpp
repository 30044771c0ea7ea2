#include "platform/platform.h"

#include <algorithm>

#include "platform/stage_log.h"

namespace invitro {

PlatformLayer::PlatformLayer(Backend& backend, SoundDevice& sound)
    : backend_(backend), songs_(sound), random_(backend.RandomSeed()) {}

PlatformLayer::~PlatformLayer() { Close(); }

// ---- Devices ----

int PlatformLayer::InitSoundOutput() {
  stage_log::Stage("the sound output opens");
  soundOpen_ = songs_.OpenOutput();
  stage_log::Stage(soundOpen_ ? "the sound output is open" : "no sound output");
  return soundOpen_ ? 1 : 0;
}

int PlatformLayer::InitSpriteScreen() {
  stage_log::Stage("the video starts");
  videoReady_ = backend_.InitVideo();
  stage_log::Stage(videoReady_ ? "the video is up" : "no video");
  return videoReady_ ? 1 : 0;
}

int PlatformLayer::InitKeyboardInput() {
  keyboardReady_ = backend_.InitKeyboard();
  return keyboardReady_ ? 1 : 0;
}

// ---- Window and screen ----

int PlatformLayer::OpenMainWindow(int id, int x, int y, int width, int height, const char* title,
                                  int style) {
  // The window is always borderless, untitled and centred: position, title
  // and style are the program's wishes, which the backend overrides.
  (void)x, (void)y, (void)title, (void)style;
  if (!videoReady_ || windowOpen_ || id <= 0) return 0;
  windowOpen_ = backend_.OpenWindow(width, height);
  stage_log::Stage(windowOpen_ ? "the window is open" : "no window");
  windowId_ = windowOpen_ ? id : 0;
  return windowOpen_ ? 1 : 0;
}

std::intptr_t PlatformLayer::MainWindowHandle(int id) const {
  return windowOpen_ && id == windowId_ ? static_cast<std::intptr_t>(id) : 0;
}

int PlatformLayer::OpenWindowScreen(std::intptr_t windowHandle, int x, int y, int width,
                                    int height) {
  (void)x, (void)y;
  if (!windowOpen_ || screenOpen_ || windowHandle != windowId_) return 0;
  if (width != ScreenWidth || height != ScreenHeight) return 0;
  screenOpen_ = backend_.OpenScreen(width, height);
  stage_log::Stage(screenOpen_ ? "the screen is open" : "no screen");
  return screenOpen_ ? 1 : 0;
}

int PlatformLayer::NextWindowEvent() {
  if (!windowOpen_) return NoWindowEvent;
  return backend_.NextWindowEvent(raster_.BackBuffer());
}

void PlatformLayer::FillScreen(Colour colour) {
  if (screenOpen_) raster_.FillScreen(colour);
}

int PlatformLayer::PresentScreen() {
  if (!screenOpen_ || raster_.BlockOpen()) return 0;
  backend_.Present(raster_.BackBuffer());
  stage_log::FramePresented();
  songs_.KeepOutput(backend_.Milliseconds());  // a lost sound output is tried again here
  return 1;
}

// ---- Sprites ----

int PlatformLayer::NewSprite(int id, int width, int height) {
  if (!screenOpen_) return 0;
  return raster_.NewSprite(id, width, height) ? 1 : 0;
}

int PlatformLayer::LoadSpriteFromMemory(int id, std::span<const std::uint8_t> png) {
  if (!screenOpen_) return 0;
  raster_.ReleaseSprite(id);
  auto picture = DecodePng(png);
  if (!picture) return 0;
  return raster_.SetSpritePicture(id, std::move(*picture)) ? 1 : 0;
}

int PlatformLayer::DrawSprite(int id, int x, int y, int intensity) {
  if (!screenOpen_) return 0;
  return raster_.DrawSprite(id, x, y, intensity) ? 1 : 0;  // never inside a drawing block
}

int PlatformLayer::SetSpriteClip(int id, int x, int y, int width, int height) {
  return raster_.SetSpriteClip(id, x, y, width, height) ? 1 : 0;
}

int PlatformLayer::SpriteDisplayWidth(int id) const { return raster_.SpriteDisplayWidth(id); }
int PlatformLayer::SpriteDisplayHeight(int id) const { return raster_.SpriteDisplayHeight(id); }

int PlatformLayer::SetSpriteDisplaySize(int id, int width, int height) {
  return raster_.SetSpriteDisplaySize(id, width, height) ? 1 : 0;
}

void PlatformLayer::ReleaseSprite(int id) { raster_.ReleaseSprite(id); }

// ---- Images ----

int PlatformLayer::NewImage(int id, int width, int height) {
  return raster_.NewImage(id, width, height) ? 1 : 0;
}

int PlatformLayer::LoadImageFromMemory(int id, std::span<const std::uint8_t> png) {
  raster_.ReleaseImage(id);
  auto picture = DecodePng(png);
  if (!picture) return 0;
  return raster_.SetImagePicture(id, std::move(*picture)) ? 1 : 0;
}

int PlatformLayer::CopyImageRegion(int sourceId, int newId, int x, int y, int width, int height) {
  return raster_.CopyImageRegion(sourceId, newId, x, y, width, height) ? 1 : 0;
}

void PlatformLayer::ReleaseImage(int id) { raster_.ReleaseImage(id); }

// ---- Drawing blocks ----

int PlatformLayer::BeginDrawing(DrawTarget target) {
  if (target.kind == DrawTarget::Kind::Screen && !screenOpen_) return 0;
  if (!backend_.CanDraw(target)) return 0;
  return raster_.BeginDrawing(target) ? 1 : 0;
}

void PlatformLayer::EndDrawing() { raster_.EndDrawing(); }

void PlatformLayer::FillBox(int x, int y, int width, int height, Colour colour) {
  raster_.FillBox(x, y, width, height, colour);
}

void PlatformLayer::FillBox(int x, int y, int width, int height) {
  raster_.FillBox(x, y, width, height);
}

void PlatformLayer::DrawLineXY(int x1, int y1, int x2, int y2, Colour colour) {
  raster_.DrawLineXY(x1, y1, x2, y2, colour);
}

void PlatformLayer::DrawImageAt(int id, int x, int y) { raster_.DrawImageAt(id, x, y); }
void PlatformLayer::SetDrawingMode(int mode) { raster_.SetDrawingMode(mode); }
void PlatformLayer::SetFrontColour(Colour colour) { raster_.SetFrontColour(colour); }
void PlatformLayer::SetBackColour(Colour colour) { raster_.SetBackColour(colour); }

void PlatformLayer::AddGradientStop(float position, Colour colour) {
  raster_.AddGradientStop(position, colour);
}

void PlatformLayer::SetLinearGradient(int x1, int y1, int x2, int y2) {
  raster_.SetLinearGradient(x1, y1, x2, y2);
}

// ---- Keyboard ----

int PlatformLayer::ReadKeyboard() {
  bool ok = keyboardReady_ && backend_.ReadKeys(keys_);
  if (!ok) keys_.fill(false);  // an invalid snapshot reads every key as up
  return ok ? 1 : 0;
}

int PlatformLayer::KeyHeld(int keyCode) const {
  if (keyCode < 0 || keyCode >= KeyCodeCount) return 0;
  return keys_[keyCode] ? 1 : 0;
}

// ---- Time, numbers, messages ----

std::uint32_t PlatformLayer::MillisecondClock() { return backend_.Milliseconds(); }

void PlatformLayer::PauseMilliseconds(int milliseconds) {
  backend_.Pause(std::max(0, milliseconds));
}

int PlatformLayer::RandomUpTo(int maximum) {
  // Uniform over 0 .. maximum, both ends included; a negative maximum gives
  // maximum .. 0 rather than undefined behaviour.
  return RandomInRange(std::max(0, maximum), std::min(0, maximum));
}

namespace {
// Twice the width of the random engine's numbers (GCC and Clang have it).
__extension__ typedef unsigned __int128 Wide;
}  // namespace

int PlatformLayer::RandomInRange(int maximum, int minimum) {
  if (maximum < minimum) std::swap(maximum, minimum);
  // The standard distributions differ from one C++ library to the next; the
  // same seed must give the same numbers on every build (the browser build
  // and the capture tool compare frames), so the mapping is done here.
  // Multiply and shift, drawing again in the rare case that would make some
  // values likelier (Lemire's nearly divisionless method).
  const std::uint64_t count =
      static_cast<std::uint64_t>(static_cast<std::int64_t>(maximum) - minimum) + 1;
  Wide product = static_cast<Wide>(random_()) * count;
  auto low = static_cast<std::uint64_t>(product);
  if (low < count) {
    const std::uint64_t threshold = (0 - count) % count;
    while (low < threshold) {
      product = static_cast<Wide>(random_()) * count;
      low = static_cast<std::uint64_t>(product);
    }
  }
  return static_cast<int>(static_cast<std::int64_t>(minimum) +
                          static_cast<std::int64_t>(product >> 64));
}

void PlatformLayer::ShowErrorBox(const char* title, const char* text) {
  backend_.ShowMessageBox(title, text);
}

// ---- Music ----

int PlatformLayer::LoadModuleFromMemory(int slot, std::span<const std::uint8_t> module) {
  if (!soundOpen_) return 0;
  return songs_.LoadModuleFromMemory(slot, module);
}

int PlatformLayer::PlayModule(int slot) { return songs_.PlayModule(slot); }
int PlatformLayer::StopModules(int slot) { return songs_.StopModules(slot); }

int PlatformLayer::SetModuleOrderPosition(int slot, int position) {
  return songs_.SetModuleOrderPosition(slot, position);
}

// ---- Shutdown ----

void PlatformLayer::Close() {
  if (closed_) return;
  closed_ = true;
  if (raster_.BlockOpen()) raster_.EndDrawing();
  songs_.Close();  // every song stopped and freed, the sound output closed
  soundOpen_ = false;
  if (keyboardReady_) backend_.CloseKeyboard();
  keyboardReady_ = false;
  keys_.fill(false);
  raster_.ReleaseAllSprites();  // the screen goes with every sprite
  if (screenOpen_) backend_.CloseScreen();
  screenOpen_ = false;
  if (windowOpen_) backend_.CloseWindow();
  windowOpen_ = false;
  windowId_ = 0;
  raster_.ReleaseAllImages();
}

}  // namespace invitro
