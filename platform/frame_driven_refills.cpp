#include "platform/frame_driven_refills.h"

#include "platform/song_slots.h"

namespace invitro {

FrameDrivenRefills::FrameDrivenRefills(SongSlots& songs, std::uint32_t staleMilliseconds)
    : songs_(songs), staleMilliseconds_(staleMilliseconds) {
  songs_.RefillOnCallersThread();
}

bool FrameDrivenRefills::Frame(std::uint32_t now) { return Run(now); }

void FrameDrivenRefills::BeforePull(int frames, std::uint32_t now) {
  if (!ran_ || now - lastRun_ >= staleMilliseconds_) Run(now);
  pulledFrames_ += frames;
}

int FrameDrivenRefills::PlayingSlot() const {
  for (int slot = 0; slot < songs_.SlotCount(); ++slot) {
    if (songs_.IsPlaying(slot)) return slot;
  }
  return -1;
}

bool FrameDrivenRefills::Run(std::uint32_t now) {
  lastRun_ = now;
  ran_ = true;
  const int slot = PlayingSlot();
  if (slot >= 0) {
    // How far the position may move from where the last run left it before
    // it enters a half still due.  After a run the half the position is in
    // is the due one, the other fresh: the rest of its own half and the
    // other half.  A song started since has only its first half, from 0.
    const bool sameSong = slot == slot_ && songs_.RefillCount(slot) >= refills_;
    const std::int64_t allowance =
        sameSong ? (cursor_ < SongHalfBytes ? SongHalfBytes : SongRingBytes) - cursor_ + SongHalfBytes
                 : SongHalfBytes;
    if (pulledFrames_ * SongBytesPerFrame >= allowance) ++underruns_;
  }
  const int refillsBefore = slot >= 0 ? songs_.RefillCount(slot) : 0;
  songs_.RefillDueHalves();
  pulledFrames_ = 0;
  slot_ = slot;
  refills_ = slot >= 0 ? songs_.RefillCount(slot) : 0;
  cursor_ = slot >= 0 ? songs_.PlayCursor(slot) : 0;
  return refills_ != refillsBefore;
}

}  // namespace invitro
