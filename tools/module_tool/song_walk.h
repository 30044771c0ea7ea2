// Follows libmodplug through a song as the intro plays it (the player set up
// by LoadForIntro): the order and row after each small step of sound, and
// where the song jumps back.  The intro's player never wraps at the end of
// the order list, so a song either ends there or comes back by a position
// jump (effect B); the module tool's tests and use_song both tell the two
// apart through this.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include <libmodplug/modplug.h>

namespace invitro::tools {

// A move of the player to an earlier place: to an earlier order, or back in
// the same order from a row that holds a position jump.  (A pattern loop,
// effect E6x or SBx, also goes back in the same order, but it runs out and
// the song goes on: it is no jump back.)
struct JumpBack {
  int fromOrder;
  int fromRow;
  int toOrder;
  int toRow;
  std::size_t frame;  // the sample frame at which the player stood there
};

class SongWalk {
 public:
  // Steps of this many sample frames: shorter than the shortest tick
  // (tempo 255 gives 432 frames), so no row goes by unseen.
  static constexpr int StepFrames = 128;

  explicit SongWalk(ModPlugFile* file);

  // Renders the next step; false once the song has ended (nothing rendered).
  bool Step();

  // The interleaved stereo samples of the last step.
  std::span<const std::int16_t> Samples() const { return samples_; }
  std::size_t Frames() const { return frames_; }  // sample frames rendered so far
  int Order() const { return order_; }
  int Row() const { return row_; }
  // The jump back the last step took, if it took one.
  const std::optional<JumpBack>& Jumped() const { return jumped_; }

 private:
  bool RowHoldsPositionJump(int pattern, int row) const;

  ModPlugFile* file_;
  std::vector<std::int16_t> buffer_;
  std::span<const std::int16_t> samples_;
  std::size_t frames_ = 0;
  int order_;
  int row_;
  int pattern_;
  std::optional<JumpBack> jumped_;
};

// One pass through a song: rendered from its start to its end, to its
// first jump back or to maxFrames, whichever comes first.
struct SongPass {
  std::size_t frames = 0;      // sample frames rendered
  bool ended = false;          // the player stopped by itself
  std::optional<JumpBack> jumpBack;
  int lastOrder = 0;           // the last row it played
  int lastRow = 0;
  int peak = 0;                // the largest absolute sample value
  std::size_t fullScale = 0;   // samples at full scale: the mix clipped there
};

SongPass PlayOnePass(ModPlugFile* file, std::size_t maxFrames);

}  // namespace invitro::tools
