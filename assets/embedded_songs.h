// Hands the eleven embedded songs to the song slots at start-up.
#pragma once

#include <cstdint>
#include <span>

#include "facts/shared_facts.h"
#include "platform/platform.h"

namespace invitro {

// The complete embedded module file of a slot (0..10), or an empty span.
std::span<const std::uint8_t> SongModule(int slot);

// Once the sound output is ready: for slot 0, 1, ..., 10 in this order,
// LoadModuleFromMemory(slot, the slot's whole module). The results are not
// checked: a module the player refuses leaves its slot empty.
void LoadSongs(PlatformLayer& platform);

}  // namespace invitro
