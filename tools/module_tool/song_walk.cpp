/*
 * Drives libmodplug in small rendered steps and checks its order and row after each one.
 * SongWalk::Step renders StepFrames stereo frames, records the new position and flags a JumpBack.
 * PlayOnePass repeats Step until the song ends, jumps back or reaches maxFrames, and counts peak
 * and clipped samples along the way.
 */
#include "song_walk.h"

#include <algorithm>
#include <cstdlib>

namespace invitro::tools {
namespace {

// libmodplug's own number for a position jump in the pattern data it hands
// out (CMD_POSITIONJUMP in its sndfile.h, whatever the file's format).
constexpr unsigned char ModPlugPositionJump = 12;

}  // namespace

SongWalk::SongWalk(ModPlugFile* file)
    : file_(file),
      buffer_(static_cast<std::size_t>(StepFrames) * 2),
      order_(ModPlug_GetCurrentOrder(file)),
      row_(ModPlug_GetCurrentRow(file)),
      pattern_(ModPlug_GetCurrentPattern(file)) {}

bool SongWalk::Step() {
  jumped_.reset();
  // The byte count is four per frame (two channels of 16-bit samples), so a 512-byte read gives
  // 256 values and 128 frames.
  const int bytes = ModPlug_Read(file_, buffer_.data(), StepFrames * 4);
  if (bytes <= 0) {
    samples_ = {};
    return false;
  }
  samples_ = std::span<const std::int16_t>(buffer_.data(), static_cast<std::size_t>(bytes / 2));
  frames_ += static_cast<std::size_t>(bytes / 4);
  const int order = ModPlug_GetCurrentOrder(file_);
  const int row = ModPlug_GetCurrentRow(file_);
  // At this point pattern_ and row_ still hold the place before this step, so the test looks at
  // the row just left. A smaller row in the same order counts only when that row holds a position
  // jump, which leaves pattern loops out.
  const bool back = order < order_ || (order == order_ && row < row_ && RowHoldsPositionJump(pattern_, row_));
  if (back) jumped_ = JumpBack{order_, row_, order, row, frames_};
  order_ = order;
  row_ = row;
  pattern_ = ModPlug_GetCurrentPattern(file_);
  return true;
}

bool SongWalk::RowHoldsPositionJump(int pattern, int row) const {
  unsigned rows = 0;
  const ModPlugNote* notes = ModPlug_GetPattern(file_, pattern, &rows);
  if (!notes || row < 0 || static_cast<unsigned>(row) >= rows) return false;
  const int channels = ModPlug_NumChannels(file_);
  // Pattern cells are stored row by row, with `channels` cells per row.
  const ModPlugNote* cells = notes + static_cast<std::size_t>(row) * static_cast<std::size_t>(channels);
  return std::any_of(cells, cells + channels, [](const ModPlugNote& n) { return n.Effect == ModPlugPositionJump; });
}

SongPass PlayOnePass(ModPlugFile* file, std::size_t maxFrames) {
  SongPass pass;
  SongWalk walk(file);
  // Past its last row the player stands on the order after the list.
  const int orders = static_cast<int>(ModPlug_NumPatterns(file));
  while (walk.Frames() < maxFrames) {
    // Only positions inside the order list are kept as the last row played.
    if (walk.Order() < orders) {
      pass.lastOrder = walk.Order();
      pass.lastRow = walk.Row();
    }
    if (!walk.Step()) {
      pass.ended = true;
      break;
    }
    if (walk.Jumped()) {
      pass.jumpBack = walk.Jumped();
      break;
    }
    for (std::int16_t value : walk.Samples()) {
      const int magnitude = std::abs(static_cast<int>(value));
      pass.peak = std::max(pass.peak, magnitude);
      // The value -32768 has magnitude 32768 and is counted too.
      if (magnitude >= 32767) ++pass.fullScale;
    }
  }
  pass.frames = walk.Frames();
  return pass;
}

}  // namespace invitro::tools
