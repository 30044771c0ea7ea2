// The platform layer: every operation the intro calls, by the ids the intro
// chooses.  Pixel work goes to the Raster, machine work to a Backend, music
// to the SongSlots.  Creating an id in use frees the old object; an
// operation on an id that holds nothing does nothing and returns 0.
#pragma once

#include <cstdint>
#include <random>
#include <span>

#include "platform/backend.h"
#include "platform/picture.h"
#include "platform/raster.h"
#include "platform/song_slots.h"
#include "platform/sound_device.h"
#include "platform/types.h"

namespace invitro {

class PlatformLayer {
 public:
  PlatformLayer(Backend& backend, SoundDevice& sound);
  ~PlatformLayer();
  PlatformLayer(const PlatformLayer&) = delete;
  PlatformLayer& operator=(const PlatformLayer&) = delete;

  // Devices.
  int InitSoundOutput();
  int InitSpriteScreen();
  int InitKeyboardInput();

  // Window and screen.
  int OpenMainWindow(int id, int x, int y, int width, int height, const char* title, int style);
  std::intptr_t MainWindowHandle(int id) const;
  int OpenWindowScreen(std::intptr_t windowHandle, int x, int y, int width, int height);
  bool ScreenOpen() const { return screenOpen_; }
  int NextWindowEvent();
  void FillScreen(Colour colour);
  int PresentScreen();

  // Sprites (only once the screen is open).
  int NewSprite(int id, int width, int height);
  int LoadSpriteFromMemory(int id, std::span<const std::uint8_t> png);
  int DrawSprite(int id, int x, int y, int intensity = 255);
  int SetSpriteClip(int id, int x, int y, int width, int height);
  int SpriteDisplayWidth(int id) const;
  int SpriteDisplayHeight(int id) const;
  int SetSpriteDisplaySize(int id, int width, int height);
  void ReleaseSprite(int id);

  // Images.
  int NewImage(int id, int width, int height);
  int LoadImageFromMemory(int id, std::span<const std::uint8_t> png);
  int CopyImageRegion(int sourceId, int newId, int x, int y, int width, int height);
  void ReleaseImage(int id);

  // Drawing blocks.
  int BeginDrawing(DrawTarget target);
  void EndDrawing();
  void FillBox(int x, int y, int width, int height, Colour colour);
  void FillBox(int x, int y, int width, int height);
  void DrawLineXY(int x1, int y1, int x2, int y2, Colour colour);
  void DrawImageAt(int id, int x, int y);
  void SetDrawingMode(int mode);
  void SetFrontColour(Colour colour);
  void SetBackColour(Colour colour);
  void AddGradientStop(float position, Colour colour);
  void SetLinearGradient(int x1, int y1, int x2, int y2);

  // Keyboard.
  int ReadKeyboard();
  int KeyHeld(int keyCode) const;

  // Time, numbers, messages.
  std::uint32_t MillisecondClock();
  void PauseMilliseconds(int milliseconds);
  int RandomUpTo(int maximum);
  int RandomInRange(int maximum, int minimum);
  void ShowErrorBox(const char* title, const char* text);

  // Music.
  int LoadModuleFromMemory(int slot, std::span<const std::uint8_t> module);
  int PlayModule(int slot);
  int StopModules(int slot);
  int SetModuleOrderPosition(int slot, int position);

  // Releases everything the layer holds, in shutdown order: songs and sound
  // output, keyboard, screen with every sprite, window, every image.
  void Close();

  // For tests and the capture tool.
  const Raster& raster() const { return raster_; }
  Backend& backend() { return backend_; }
  SongSlots& songs() { return songs_; }

 private:
  Backend& backend_;
  SongSlots songs_;
  Raster raster_;
  std::mt19937_64 random_;
  KeySnapshot keys_{};
  bool soundOpen_ = false;
  bool videoReady_ = false;
  bool keyboardReady_ = false;
  bool windowOpen_ = false;
  int windowId_ = 0;
  bool screenOpen_ = false;
  bool closed_ = false;
};

}  // namespace invitro
