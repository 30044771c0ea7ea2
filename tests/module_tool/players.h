// Both module players as the songs tests use them: libmodplug with the
// intro's settings, and libopenmpt as an independent second reader.
#pragma once

#include <libopenmpt/libopenmpt.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "intro_player.h"

namespace invitro::testing {

struct OpenMptCloser {
  void operator()(openmpt_module* module) const { openmpt_module_destroy(module); }
};
using OpenMptHandle = std::unique_ptr<openmpt_module, OpenMptCloser>;

inline OpenMptHandle LoadOpenMpt(std::span<const std::uint8_t> bytes) {
  int error = 0;
  return OpenMptHandle(openmpt_module_create_from_memory2(bytes.data(), bytes.size(), nullptr, nullptr, nullptr,
                                                          nullptr, &error, nullptr, nullptr));
}

// Takes a string libopenmpt hands out and frees it.
inline std::string OpenMptString(const char* text) {
  std::string copy = text ? text : "";
  openmpt_free_string(text);
  return copy;
}

// libmodplug's pattern count (its NumPatterns counts orders).
inline int ModPlugPatternCount(ModPlugFile* file) {
  int count = 0;
  unsigned rows = 0;
  while (ModPlug_GetPattern(file, count, &rows) != nullptr) ++count;
  return count;
}

// Order and row as libmodplug moves through a song, one entry per change,
// with the frame at which it was first seen.
struct Position {
  int order;
  int row;
  std::size_t frame;
};

// Renders with libmodplug in small steps, noting every new (order, row), until
// the song ends or maxFrames frames are rendered. Also returns the frames
// rendered.
inline std::pair<std::vector<Position>, std::size_t> FollowPositions(ModPlugFile* file, std::size_t maxFrames) {
  constexpr int StepFrames = 128;
  std::vector<std::int16_t> buffer(StepFrames * 2);
  std::vector<Position> positions;
  std::size_t frames = 0;
  while (frames < maxFrames) {
    const int order = ModPlug_GetCurrentOrder(file);
    const int row = ModPlug_GetCurrentRow(file);
    if (positions.empty() || positions.back().order != order || positions.back().row != row) {
      positions.push_back({order, row, frames});
    }
    const int bytes = ModPlug_Read(file, buffer.data(), StepFrames * 4);
    if (bytes <= 0) break;
    frames += static_cast<std::size_t>(bytes / 4);
  }
  return {positions, frames};
}

}  // namespace invitro::testing
