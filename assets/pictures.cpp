/*
 * Registers the embedded pictures with the platform under their shared ids, and creates the blank
 * sprite that the typewriter later draws into.
 */
#include "assets/pictures.h"

#include <embedded_assets.h>

#include "facts/shared_facts.h"

namespace invitro {

void LoadPictures(PlatformLayer& platform) {
  platform.LoadImageFromMemory(TypewriterFontImage, embedded::typewriter_font());
  platform.LoadSpriteFromMemory(ScrollerFontSprite, embedded::scroller_font());
  platform.LoadSpriteFromMemory(SplashSprite, embedded::splash());
  platform.LoadSpriteFromMemory(LogoSprite, embedded::logo());
  // This one is made empty at pane size, not loaded.
  platform.NewSprite(TypewriterPaneSprite, PaneWidth, PaneHeight);
}

}  // namespace invitro
