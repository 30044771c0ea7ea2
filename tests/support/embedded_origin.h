// Whether an embedded song or picture is the one our tools composed, or a
// file a musician or graphician brought (assets/sources.txt).  Tests that
// pin this year's own songs or pictures hold for composed ones; a brought
// one is checked against the rules it was taken by.
#pragma once

#include <embedded_sources.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <string_view>

namespace invitro::testing {

inline const embedded::Source& EmbeddedSource(std::string_view role) {
  for (const embedded::Source& source : embedded::Sources) {
    if (role == source.role) return source;
  }
  throw std::invalid_argument("no embedded file for " + std::string(role));
}

inline bool Composed(std::string_view role) { return EmbeddedSource(role).composed; }

// The role of song slot 0..10: "song00" .. "song10".
inline std::string SongRole(int slot) {
  char role[16];
  std::snprintf(role, sizeof role, "song%02d", slot);
  return role;
}

}  // namespace invitro::testing
