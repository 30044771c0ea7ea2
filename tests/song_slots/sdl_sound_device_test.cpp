// The SDL audio device with SDL's machine-free drivers: "disk" writes what
// the callback produced to a file, raw signed 16-bit little-endian stereo.
#include "platform/sdl_sound_device.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "support/song_testing.h"
#include "support/tiny_mod.h"

namespace invitro {
namespace {

using testing::DirectRender;
using testing::TinyMod;

// Sets an environment variable SDL reads, or with nullptr removes it.
void SetVariable(const char* name, const char* value) {
#ifdef _WIN32
  _putenv_s(name, value != nullptr ? value : "");  // "" removes it there
#else
  if (value != nullptr) {
    setenv(name, value, 1);
  } else {
    unsetenv(name);
  }
#endif
}

std::string TempPath(const char* name) {
  return (std::filesystem::temp_directory_path() / (std::string(name) + "-" + std::to_string(getpid()) + ".raw"))
      .string();
}

std::vector<std::int16_t> ReadSamples(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::int16_t> samples(bytes.size() / 2);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const auto lo = static_cast<std::uint8_t>(bytes[2 * i]);
    const auto hi = static_cast<std::uint8_t>(bytes[2 * i + 1]);
    samples[i] = static_cast<std::int16_t>(lo | hi << 8);
  }
  return samples;
}

// Each frame is (n, -n) for a running frame count n from 1, so that no
// frame of it is silent.
struct Counter {
  std::atomic<int> calls{0};
  int next = 0;  // the last frame's n
  static void Pull(void* context, std::int16_t* out, int frames) {
    auto* self = static_cast<Counter*>(context);
    for (int i = 0; i < frames; ++i) {
      ++self->next;
      out[2 * i] = static_cast<std::int16_t>(self->next);
      out[2 * i + 1] = static_cast<std::int16_t>(-self->next);
    }
    self->calls.fetch_add(1);
  }
};

TEST(SdlSoundDeviceTest, AnUnusableDriverMeansTheOutputCannotOpen) {
  SetVariable("SDL_AUDIODRIVER", "no-such-driver");
  SdlSoundDevice device;
  SongSlots slots(device);
  EXPECT_FALSE(slots.OpenOutput());
  SetVariable("SDL_AUDIODRIVER", nullptr);
}

TEST(SdlSoundDeviceTest, TheDiskDriverGetsExactlyWhatTheSourceProduced) {
  const std::string path = TempPath("invitro-sound");
  SetVariable("SDL_AUDIODRIVER", "disk");
  SetVariable("SDL_DISKAUDIOFILE", path.c_str());
  Counter counter;
  {
    SdlSoundDevice device;
    ASSERT_TRUE(device.Open(&Counter::Pull, &counter));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (counter.calls.load() < 4 && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    device.Lock();  // the source is not running while locked
    const int atLock = counter.calls.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    EXPECT_EQ(counter.calls.load(), atLock);
    device.Unlock();
    device.Close();
  }
  SetVariable("SDL_AUDIODRIVER", nullptr);
  SetVariable("SDL_DISKAUDIOFILE", nullptr);
  const auto samples = ReadSamples(path);
  std::remove(path.c_str());
  ASSERT_GE(counter.calls.load(), 4);
  ASSERT_EQ(samples.size() % 2, 0u);
  // SDL writes whole 1024-frame buffers of silence of its own (before the
  // device is unpaused, around its close); every other buffer is the
  // source's output, in order, nothing lost, repeated or changed.
  constexpr std::size_t BufferSamples = 1024 * 2;
  ASSERT_EQ(samples.size() % BufferSamples, 0u);
  int n = 0;
  for (std::size_t buffer = 0; buffer < samples.size(); buffer += BufferSamples) {
    const std::span<const std::int16_t> part(samples.data() + buffer, BufferSamples);
    if (testing::AllSilent(part)) continue;
    for (std::size_t i = 0; i < BufferSamples; i += 2) {
      ++n;
      ASSERT_EQ(part[i], static_cast<std::int16_t>(n)) << "buffer at " << buffer << ", frame " << i / 2;
      ASSERT_EQ(part[i + 1], static_cast<std::int16_t>(-n)) << "buffer at " << buffer << ", frame " << i / 2;
    }
  }
  EXPECT_EQ(n, counter.next);
}

TEST(SdlSoundDeviceTest, ASongPlaysThroughTheRealDeviceAndItsRenderer) {
  // 1.5 s of a song at real-time pace: the renderer refills the ring twice.
  TinyMod mod;
  mod.orders = 4;
  mod.jumps = {{3, 1}};
  const auto bytes = mod.Bytes();
  const auto expected = DirectRender(bytes, 3 * 44100);
  const std::string path = TempPath("invitro-song");
  SetVariable("SDL_AUDIODRIVER", "disk");
  SetVariable("SDL_DISKAUDIOFILE", path.c_str());
  {
    SdlSoundDevice device;
    SongSlots slots(device);
    ASSERT_TRUE(slots.OpenOutput());
    ASSERT_EQ(slots.LoadModuleFromMemory(0, bytes), 1);
    ASSERT_EQ(slots.PlayModule(0), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    slots.StopModules(-1);
    EXPECT_GE(slots.RefillCount(0), 2);
    slots.Close();
  }
  SetVariable("SDL_AUDIODRIVER", nullptr);
  SetVariable("SDL_DISKAUDIOFILE", nullptr);
  auto samples = ReadSamples(path);
  std::remove(path.c_str());
  // Silence until PlayModule, then the song from its start, then silence
  // after the stop.  The song's first frame may differ (the player's
  // carried-over noise-reduction memory), so it is found by its second.
  ASSERT_TRUE(expected[2] != 0 || expected[3] != 0);
  std::size_t start = 0;
  while (start + 4 <= samples.size() && (samples[start + 2] != expected[2] || samples[start + 3] != expected[3])) {
    start += 2;
  }
  std::size_t sounding = samples.size();
  while (sounding > start && samples[sounding - 1] == 0) --sounding;
  sounding = (sounding + 1) / 2 * 2;
  ASSERT_GE(sounding - start, std::size_t{2} * 44100);  // more than a second of it
  ASSERT_LE(sounding - start, expected.size());
  const std::vector<std::int16_t> song(samples.begin() + static_cast<std::ptrdiff_t>(start),
                                       samples.begin() + static_cast<std::ptrdiff_t>(sounding));
  EXPECT_TRUE(testing::SameAfterFirstFrame(song, testing::Slice(expected, 0, static_cast<int>(song.size() / 2))));
}

}  // namespace
}  // namespace invitro
