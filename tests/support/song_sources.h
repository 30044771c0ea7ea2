// Whether a song slot holds its composition (tools/module_tool writes it
// byte for byte, and the tests know its layout) or a song a musician
// brought with scripts/use-song (the tests check the slot's rules instead),
// from the list the build embedded (assets/sources.txt).
#pragma once

#include <embedded_sources.h>

#include <cstdio>
#include <string>

namespace invitro::testing {

inline const embedded::Source* SongSource(int slot) {
  char role[16];
  std::snprintf(role, sizeof role, "song%02d", slot);
  for (const embedded::Source& source : embedded::Sources) {
    if (std::string(source.role) == role) return &source;
  }
  return nullptr;
}

inline bool SongComposed(int slot) {
  const embedded::Source* source = SongSource(slot);
  return source && source->composed;
}

}  // namespace invitro::testing
