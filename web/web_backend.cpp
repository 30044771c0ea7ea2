#include "web/web_backend.h"

#include <SDL.h>
#include <emscripten.h>

#include "facts/shared_facts.h"

namespace invitro {

WebBackend::WebBackend(std::optional<std::uint64_t> testSeed)
    : SdlBackend(Pacing::Host, FullscreenKey::None), testSeed_(testSeed) {}

void WebBackend::BeginFrame() { ++frames_; }

bool WebBackend::OpenWindow(int width, int height) {
  if (!SdlBackend::OpenWindow(width, height)) return false;
  pictureWidth_ = width;
  pictureHeight_ = height;
  SizeCanvas();
  KeepPageTitle();
  return true;
}

// The screen's renderer may make SDL create the window again, naming the
// tab once more.
bool WebBackend::OpenScreen(int width, int height) {
  const bool opened = SdlBackend::OpenScreen(width, height);
  KeepPageTitle();
  return opened;
}

// SDL names the tab after the window, whose title is empty: the tab keeps
// the page's own title, which the page handed over.
void WebBackend::KeepPageTitle() {
  EM_ASM({
    if (Module.pageTitle) document.title = Module.pageTitle;
  });
}

void WebBackend::SetStage(int width, int height, std::optional<PictureMode> chosen) {
  stageWidth_ = width;
  stageHeight_ = height;
  PlaceOnStage(chosen);
  SizeCanvas();
}

// Through SDL, so that its own handling of the canvas keeps the size; the
// picture's own size until the page has measured its stage.  A new size
// clears the canvas: the last frame is shown again at once.
void WebBackend::SizeCanvas() {
  if (Window() == nullptr) return;
  const bool measured = stageWidth_ > 0 && stageHeight_ > 0;
  SDL_SetWindowSize(Window(), measured ? stageWidth_ : pictureWidth_,
                    measured ? stageHeight_ : pictureHeight_);
  if (!shown_.empty()) SdlBackend::Present(shown_);
}

void WebBackend::Present(std::span<const Colour> backBuffer) {
  shown_ = backBuffer;
  SdlBackend::Present(backBuffer);
}

void WebBackend::CloseScreen() {
  shown_ = {};
  SdlBackend::CloseScreen();
}

void WebBackend::SetHidden(bool hidden) {
  if (hidden == hidden_) return;
  hidden_ = hidden;
  const std::uint64_t now = SDL_GetTicks64();
  if (hidden) {
    hiddenSince_ = now;
  } else {
    hiddenTotal_ += now - hiddenSince_;
  }
}

std::uint32_t WebBackend::Milliseconds() {
  if (testSeed_) {
    const std::int64_t frames = frames_ < 0 ? 0 : frames_;
    return static_cast<std::uint32_t>(frames * 1000 / CapturedFramesPerSecond);
  }
  const std::uint64_t now = hidden_ ? hiddenSince_ : SDL_GetTicks64();
  return static_cast<std::uint32_t>(now - hiddenTotal_);
}

std::uint64_t WebBackend::RandomSeed() {
  return testSeed_ ? *testSeed_ : SdlBackend::RandomSeed();
}

}  // namespace invitro
