#include "platform/song_slots.h"

#include <libmodplug/modplug.h>
#include <pthread.h>
#ifdef _WIN32
#include <windows.h>
#endif

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/module_guards.h"
#include "platform/module_player.h"

#include "platform/virtual_sound_device.h"

namespace invitro {
namespace {

constexpr int RingSamples = SongRingBytes / 2;
// Zeros after a module's bytes while libmodplug loads it (see
// LoadModuleFromMemory).
constexpr std::size_t LoaderSlackBytes = 64;
constexpr int HalfSamples = SongHalfBytes / 2;

// The renderer's stack.  glibc refuses anything below 16384 bytes (its
// PTHREAD_STACK_MIN), and that size also holds the thread's descriptor and
// TLS.  A refill render was measured at about 7.5 KiB of that, thread
// bookkeeping included, so the minimum is used.  The sanitizers' runtimes
// need far more.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr std::size_t StackBytes = 1024 * 1024;
#else
constexpr std::size_t StackBytes = 16384;
#endif

std::atomic<std::size_t> stackInForce{0};

// The size of the calling thread's stack as the system reports it, 0 when it
// cannot tell.  Windows reports the address range it reserved for the stack.
std::size_t CurrentThreadStackBytes() {
#ifdef _WIN32
  ULONG_PTR low = 0;
  ULONG_PTR high = 0;
  GetCurrentThreadStackLimits(&low, &high);
  return static_cast<std::size_t>(high - low);
#else
  std::size_t size = 0;
  pthread_attr_t attributes;
  if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
    pthread_attr_getstacksize(&attributes, &size);
    pthread_attr_destroy(&attributes);
  }
  return size;
#endif
}

// libmodplug keeps its settings, output format, mix buffers and
// noise-reduction state in globals shared by every loaded module, so every
// call into it, from any slot or thread, goes through this one lock.
std::mutex& PlayerMutex() {
  static std::mutex mutex;
  return mutex;
}

// Set once, before the first module is loaded (rate, format, separation,
// voices and loop count are taken at load time).  Called under PlayerMutex.
void ApplyPlayerSettingsOnce() {
  static bool applied = false;
  if (applied) return;
  ApplyModulePlayerSettings();
  applied = true;
}

// Renders `samples` 16-bit values of the song from where it stands.  Past
// the end of its order list the player delivers nothing: that is silence.
void Render(ModPlugFile* file, std::int16_t* out, int samples) {
  const int bytes = samples * 2;
  int done = 0;
  {
    std::lock_guard lock(PlayerMutex());
    auto* bytesOut = reinterpret_cast<std::uint8_t*>(out);
    while (done < bytes) {
      const int got = ModPlug_Read(file, bytesOut + done, bytes - done);
      if (got <= 0) break;
      done += got;
    }
  }
  std::memset(reinterpret_cast<std::uint8_t*>(out) + done, 0, static_cast<std::size_t>(bytes - done));
}

}  // namespace

namespace {

struct Slot {
  ModPlugFile* file = nullptr;
  std::vector<std::int16_t> ring;     // RingSamples, played by the device
  std::vector<std::int16_t> scratch;  // HalfSamples, where a refill is rendered
  std::atomic<bool> playing{false};
  std::atomic<bool> rendering{false};
  // The stream: read by the device's source under the device lock.
  std::atomic<bool> streamPlaying{false};
  std::atomic<int> cursor{0};  // byte offset in the ring
  // Touched by the renderer while the slot plays, by the caller otherwise.
  int dueHalf = 1;
  std::atomic<int> refills{0};
  bool threadStarted = false;
  pthread_t thread{};
  std::mutex wakeMutex;
  std::condition_variable wake;
  void* owner = nullptr;  // the State, for the renderer
};

}  // namespace

struct SongSlots::State {
  explicit State(SoundDevice& d) : device(d) {}
  SoundDevice& device;
  bool open = false;
  bool lost = false;                // the output went away and is closed
  std::uint32_t lastAttempt = 0;  // when it was lost or last tried again
  bool synchronous = false;
  mutable std::mutex table;  // slot lookups; renderers never take it
  // Grown under the table lock and the device lock, so the source may walk
  // it under the device lock alone.
  std::vector<std::unique_ptr<Slot>> slots;

  Slot* Find(int index) const {
    if (index < 0 || index >= static_cast<int>(slots.size())) return nullptr;
    Slot* slot = slots[index].get();
    return slot && slot->file ? slot : nullptr;
  }
  void Refill(Slot& slot);
  void Stop(Slot& slot);
  static void Pull(void* context, std::int16_t* out, int frames);
  static void* RendererMain(void* argument);
};

// The device's source: every playing stream from its play cursor, mixed
// (in practice at most one plays).  Runs under the device lock.
void SongSlots::State::Pull(void* context, std::int16_t* out, int frames) {
  auto* state = static_cast<State*>(context);
  const int samples = frames * SoundChannels;
  std::memset(out, 0, static_cast<std::size_t>(samples) * sizeof(std::int16_t));
  for (const auto& owned : state->slots) {
    Slot* slot = owned.get();
    if (!slot || !slot->streamPlaying.load(std::memory_order_relaxed)) continue;
    int position = slot->cursor.load(std::memory_order_relaxed) / 2;
    for (int i = 0; i < samples; ++i) {
      const int mixed = out[i] + slot->ring[position];
      out[i] = static_cast<std::int16_t>(std::clamp(mixed, -32768, 32767));
      if (++position == RingSamples) position = 0;
    }
    slot->cursor.store(position * 2, std::memory_order_release);
  }
}

// The refill rule: the half the cursor has left is rendered anew.
void SongSlots::State::Refill(Slot& slot) {
  const int cursor = slot.cursor.load(std::memory_order_acquire);
  int target = -1;
  if (slot.dueHalf == 1 && cursor < SongHalfBytes) target = 1;
  if (slot.dueHalf == 0 && cursor >= SongHalfBytes) target = 0;
  if (target < 0) return;
  Render(slot.file, slot.scratch.data(), HalfSamples);
  device.Lock();
  std::copy(slot.scratch.begin(), slot.scratch.end(),
            slot.ring.begin() + static_cast<std::ptrdiff_t>(target) * HalfSamples);
  device.Unlock();
  slot.dueHalf = 1 - target;
  slot.refills.fetch_add(1, std::memory_order_relaxed);
}

void* SongSlots::State::RendererMain(void* argument) {
  auto& slot = *static_cast<Slot*>(argument);
  stackInForce.store(CurrentThreadStackBytes());
  // A stop wakes the renderer early; otherwise it looks every 10 ms.
  while (slot.playing.load()) {
    {
      std::unique_lock lock(slot.wakeMutex);
      slot.wake.wait_for(lock, std::chrono::milliseconds(10), [&] { return !slot.playing.load(); });
    }
    if (!slot.playing.load()) break;
    static_cast<State*>(slot.owner)->Refill(slot);
  }
  slot.rendering.store(false);
  return nullptr;
}

// Stops a playing slot: the stream falls silent at once, then the renderer
// is waited for.  The song keeps its position.
void SongSlots::State::Stop(Slot& slot) {
  if (!slot.playing.load()) return;
  {
    std::lock_guard lock(slot.wakeMutex);
    slot.playing.store(false);
  }
  device.Lock();
  slot.streamPlaying.store(false);
  device.Unlock();
  slot.wake.notify_all();
  if (slot.threadStarted) {
    pthread_join(slot.thread, nullptr);
    slot.threadStarted = false;
  }
  slot.rendering.store(false);
}

SongSlots::SongSlots(SoundDevice& device) : state_(std::make_unique<State>(device)) {}

SongSlots::~SongSlots() { Close(); }

bool SongSlots::OpenOutput() {
  if (state_->open) return true;
  state_->open = state_->device.Open(&State::Pull, state_.get());
  return state_->open;
}

void SongSlots::KeepOutput(std::uint32_t milliseconds) {
  State& s = *state_;
  if (!s.open) return;
  if (!s.lost) {
    if (!s.device.Removed()) return;
    s.device.Close();
    s.lost = true;
    s.lastAttempt = milliseconds;
    return;
  }
  if (milliseconds - s.lastAttempt < ReopenMilliseconds) return;
  s.lastAttempt = milliseconds;
  s.lost = !s.device.Open(&State::Pull, &s);
}

bool SongSlots::OutputLost() const { return state_->lost; }

int SongSlots::LoadModuleFromMemory(int index, std::span<const std::uint8_t> module) {
  if (index < 0) return 0;
  State& s = *state_;
  std::lock_guard lock(s.table);
  if (index >= static_cast<int>(s.slots.size())) {
    s.device.Lock();
    s.slots.resize(static_cast<std::size_t>(index) + 1);
    s.device.Unlock();
  }
  auto& owned = s.slots[index];
  if (!owned) {
    auto fresh = std::make_unique<Slot>();
    fresh->ring.assign(RingSamples, 0);
    fresh->scratch.assign(HalfSamples, 0);
    fresh->owner = &s;
    s.device.Lock();
    owned = std::move(fresh);
    s.device.Unlock();
  }
  Slot& slot = *owned;
  s.Stop(slot);
  std::lock_guard player(PlayerMutex());
  if (slot.file) {
    ModPlug_Unload(slot.file);
    slot.file = nullptr;
  }
  if (module.empty() || module.size() > 0x7fffffff) return 0;
  // libmodplug would read outside its tables while playing it.
  if (FindModuleHazard(module)) return 0;
  ApplyPlayerSettingsOnce();
  // libmodplug's XM loader reads up to 29 bytes past the end of a file cut
  // short inside an instrument's header (it checks for 234 bytes where it
  // copies 234 from 29 bytes in).  It reads the module from a copy with
  // zeros after it, so such a read stays in memory the slot owns; nothing
  // keeps the copy after the load.
  std::vector<std::uint8_t> copy(module.size() + LoaderSlackBytes, 0);
  std::copy(module.begin(), module.end(), copy.begin());
  ModPlugFile* file = ModPlug_Load(copy.data(), static_cast<int>(module.size()));
  if (!file) return 0;
  ModPlug_SetMasterVolume(file, ModuleMasterVolume);
  slot.file = file;
  slot.cursor.store(0);
  slot.dueHalf = 1;
  std::fill(slot.ring.begin(), slot.ring.end(), std::int16_t{0});
  return 1;
}

int SongSlots::PlayModule(int index) {
  State& s = *state_;
  std::lock_guard lock(s.table);
  Slot* slot = s.Find(index);
  if (!slot) return 0;
  s.Stop(*slot);
  slot->playing.store(true);
  Render(slot->file, slot->ring.data(), HalfSamples);
  slot->dueHalf = 1;
  slot->refills.store(0);
  slot->cursor.store(0);
  slot->rendering.store(true);
  if (!s.synchronous) {
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    const bool sized = pthread_attr_setstacksize(&attributes, StackBytes) == 0;
    const bool started = sized && pthread_create(&slot->thread, &attributes, &State::RendererMain, slot) == 0;
    pthread_attr_destroy(&attributes);
    if (!started) {
      slot->playing.store(false);
      slot->rendering.store(false);
      return 0;
    }
    slot->threadStarted = true;
  }
  s.device.Lock();
  slot->streamPlaying.store(true);
  s.device.Unlock();
  return 1;
}

int SongSlots::StopModules(int index) {
  State& s = *state_;
  std::lock_guard lock(s.table);
  if (index == AllSlots) {
    for (auto& owned : s.slots) {
      if (owned && owned->file) s.Stop(*owned);
    }
    return 1;
  }
  Slot* slot = s.Find(index);
  if (!slot) return 0;
  s.Stop(*slot);
  return 1;
}

int SongSlots::SetModuleOrderPosition(int index, int position) {
  State& s = *state_;
  std::lock_guard lock(s.table);
  Slot* slot = s.Find(index);
  if (!slot) return 0;
  std::lock_guard player(PlayerMutex());
  ModPlug_SeekOrder(slot->file, std::max(position, 0));
  return 1;
}

void SongSlots::Close() {
  if (!state_) return;
  State& s = *state_;
  {
    std::lock_guard lock(s.table);
    for (auto& owned : s.slots) {
      if (owned) s.Stop(*owned);
    }
  }
  if (s.open) {
    s.device.Close();
    s.open = false;
    s.lost = false;
  }
  std::lock_guard lock(s.table);
  std::lock_guard player(PlayerMutex());
  for (auto& owned : s.slots) {
    if (owned && owned->file) ModPlug_Unload(owned->file);
  }
  s.slots.clear();
}

void SongSlots::RefillOnCallersThread() { state_->synchronous = true; }

void SongSlots::DriveRefillsFrom(VirtualSoundDevice& device) {
  RefillOnCallersThread();
  device.SetStepHook([](void* context) { static_cast<SongSlots*>(context)->RefillDueHalves(); }, this);
}

void SongSlots::RefillDueHalves() {
  State& s = *state_;
  std::lock_guard lock(s.table);
  for (auto& owned : s.slots) {
    if (owned && owned->file && owned->playing.load() && owned->rendering.load()) s.Refill(*owned);
  }
}

int SongSlots::SlotCount() const {
  std::lock_guard lock(state_->table);
  return static_cast<int>(state_->slots.size());
}

bool SongSlots::HoldsModule(int index) const {
  std::lock_guard lock(state_->table);
  return state_->Find(index) != nullptr;
}

bool SongSlots::IsPlaying(int index) const {
  std::lock_guard lock(state_->table);
  const Slot* slot = state_->Find(index);
  return slot && slot->playing.load();
}

bool SongSlots::IsRendering(int index) const {
  std::lock_guard lock(state_->table);
  const Slot* slot = state_->Find(index);
  return slot && slot->rendering.load();
}

bool SongSlots::StreamPlaying(int index) const {
  std::lock_guard lock(state_->table);
  const Slot* slot = state_->Find(index);
  return slot && slot->streamPlaying.load();
}

int SongSlots::PlayCursor(int index) const {
  std::lock_guard lock(state_->table);
  const Slot* slot = state_->Find(index);
  return slot ? slot->cursor.load() : 0;
}

namespace {
template <typename Query>
int AskPlayer(const Slot* slot, Query query) {
  if (!slot) return -1;
  std::lock_guard player(PlayerMutex());
  return query(slot->file);
}
}  // namespace

int SongSlots::CurrentOrder(int index) const {
  std::lock_guard lock(state_->table);
  return AskPlayer(state_->Find(index), ModPlug_GetCurrentOrder);
}

int SongSlots::CurrentSpeed(int index) const {
  std::lock_guard lock(state_->table);
  return AskPlayer(state_->Find(index), ModPlug_GetCurrentSpeed);
}

int SongSlots::CurrentTempo(int index) const {
  std::lock_guard lock(state_->table);
  return AskPlayer(state_->Find(index), ModPlug_GetCurrentTempo);
}

int SongSlots::RefillCount(int index) const {
  std::lock_guard lock(state_->table);
  const Slot* slot = state_->Find(index);
  return slot ? slot->refills.load() : 0;
}

bool SongSlots::CopyRing(int index, std::span<std::int16_t> out) const {
  std::lock_guard lock(state_->table);
  const Slot* slot = state_->Find(index);
  if (!slot || out.size() < slot->ring.size()) return false;
  state_->device.Lock();
  std::copy(slot->ring.begin(), slot->ring.end(), out.begin());
  state_->device.Unlock();
  return true;
}

std::size_t SongSlots::RendererStackBytes() { return StackBytes; }

std::size_t SongSlots::LastRendererStackInForce() { return stackInForce.load(); }

}  // namespace invitro
