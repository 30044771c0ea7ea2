/*
 * Checks the hidden-song keys in table order; a held key stops every song and replays its own
 * slot, so the last held key wins.
 */
#include "music/hidden_song_keys.h"

#include "platform/platform.h"

namespace invitro {

void HandleHiddenSongKeys(PlatformLayer& platform) {
  for (const HiddenSongKey& entry : HiddenSongKeys) {
    if (!platform.KeyHeld(entry.keyCode)) continue;
    platform.StopModules(AllSlots);
    platform.SetModuleOrderPosition(entry.slot, 0);
    platform.PlayModule(entry.slot);
  }
}

}  // namespace invitro
