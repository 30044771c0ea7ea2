#include "assets/pictures.h"

#include <embedded_assets.h>

#include "facts/shared_facts.h"

namespace invitro {

void LoadPictures(PlatformLayer& platform) {
  platform.LoadImageFromMemory(TypewriterFontImage, embedded::typewriter_font_png());
  platform.LoadSpriteFromMemory(ScrollerFontSprite, embedded::scroller_font_png());
  platform.LoadSpriteFromMemory(SplashSprite, embedded::splash_png());
  platform.LoadSpriteFromMemory(LogoSprite, embedded::logo_png());
  platform.NewSprite(TypewriterPaneSprite, PaneWidth, PaneHeight);
}

}  // namespace invitro
