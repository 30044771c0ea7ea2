// The hidden songs: nine letter keys and Return, each starting its own song
// slot from the beginning.
#pragma once

#include <array>

#include "platform/types.h"

namespace invitro {

class PlatformLayer;

struct HiddenSongKey {
  int keyCode;
  int slot;
};

// Physical keys (US layout names), gone through in this order each frame.
inline constexpr std::array<HiddenSongKey, 10> HiddenSongKeys{{
    {key::Z, 1},
    {key::E, 2},
    {key::P, 3},
    {key::H, 4},
    {key::Y, 5},
    {key::L, 6},
    {key::U, 7},
    {key::N, 8},
    {key::K, 9},
    {key::Return, 10},
}};

// Once per frame, after the frame is presented: for every key held in this
// frame's snapshot, in table order, stop all songs, rewind that key's song
// and start it.  The keys act by state: a held key restarts its song every
// frame.
void HandleHiddenSongKeys(PlatformLayer& platform);

}  // namespace invitro
