// The song slots refilled without renderer threads, for the browser page,
// which has none: once per browser frame the page runs the slots' refill
// rule here (Frame), whether or not the show steps in that frame.  When the
// frames stop coming while the sound plays on (a browser throttles another
// site's frame scrolled out of view without telling the page), the sound
// output's own pulls run the rule instead (BeforePull, from the output's
// pull hook), so the ring never plays a half again that was not rendered
// anew: the music goes on as long as the output pulls.
//
// Frame and BeforePull run on one thread, the page's.  An underrun is the
// play position entering a ring half that is still due; each run of the
// rule counts one when the output pulled so much since the last run that
// the position must have got there.
#pragma once

#include <cstdint>

namespace invitro {

class SongSlots;

class FrameDrivenRefills {
 public:
  // How long without a frame before the output's pulls run the rule.
  static constexpr std::uint32_t StaleMilliseconds = 250;

  // Switches the slots to RefillOnCallersThread: call before any song plays.
  // `staleMilliseconds`: how long without a frame before the pulls run the
  // rule (tests leave the pulls out with a longer one).
  explicit FrameDrivenRefills(SongSlots& songs, std::uint32_t staleMilliseconds = StaleMilliseconds);

  // Once per browser frame; `now` is a clock in milliseconds that runs on
  // in real time.  True when a half was rendered.
  bool Frame(std::uint32_t now);
  // The output is about to pull `frames` sample frames.
  void BeforePull(int frames, std::uint32_t now);

  int Underruns() const { return underruns_; }

 private:
  bool Run(std::uint32_t now);
  int PlayingSlot() const;

  SongSlots& songs_;
  std::uint32_t staleMilliseconds_;
  std::uint32_t lastRun_ = 0;
  bool ran_ = false;
  std::int64_t pulledFrames_ = 0;  // sample frames pulled since the last run
  // The playing slot after the last run (-1: none), its refills and its
  // play cursor then.
  int slot_ = -1;
  int refills_ = 0;
  int cursor_ = 0;
  int underruns_ = 0;
};

}  // namespace invitro
