// Small four-channel MOD files written in a few lines, for the song-slot
// tests: one 32-row pattern per order, a looped tone on channel 0 that
// starts at the first row of each pattern (its pitch tells the orders
// apart), speed 1 at 125 BPM (20 ms a row, 0.64 s an order), and a pattern
// break on the last row unless a position jump sits there.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace invitro::testing {

struct TinyMod {
  static constexpr int Rows = 32;
  static constexpr int RowFrames = 882;  // one tick at 125 BPM, speed 1
  static constexpr int OrderFrames = Rows * RowFrames;

  int orders = 3;
  int restart = 127;  // the header's restart position
  // order -> order it jumps to from its last row
  std::vector<std::pair<int, int>> jumps;
  // Speed and tempo set again on row 1 of order 1 (0: left alone).
  int laterSpeed = 0;
  int laterTempo = 0;

  std::vector<std::uint8_t> Bytes() const {
    std::vector<std::uint8_t> out(1084, 0);
    std::memcpy(out.data(), "tiny", 4);
    // Sample 1: 256 bytes of a looped saw tooth, full volume.
    const int sampleBytes = 256;
    std::uint8_t* header = out.data() + 20;
    header[22] = static_cast<std::uint8_t>((sampleBytes / 2) >> 8);
    header[23] = static_cast<std::uint8_t>((sampleBytes / 2) & 0xFF);
    header[25] = 64;  // volume
    header[28] = static_cast<std::uint8_t>((sampleBytes / 2) >> 8);  // loop length in words
    header[29] = static_cast<std::uint8_t>((sampleBytes / 2) & 0xFF);
    out[950] = static_cast<std::uint8_t>(orders);
    out[951] = static_cast<std::uint8_t>(restart);
    for (int o = 0; o < orders; ++o) out[952 + o] = static_cast<std::uint8_t>(o);
    std::memcpy(out.data() + 1080, "M.K.", 4);
    for (int p = 0; p < orders; ++p) {
      std::vector<std::uint8_t> pattern(64 * 4 * 4, 0);
      auto cell = [&](int row, int channel) { return pattern.data() + (row * 4 + channel) * 4; };
      const int period = 428 - 8 * (p % 40);
      std::uint8_t* first = cell(0, 0);
      first[0] = static_cast<std::uint8_t>(period >> 8);  // sample 1: high nibble 0
      first[1] = static_cast<std::uint8_t>(period & 0xFF);
      first[2] = 0x10;  // sample 1, no effect
      if (p == 0) {
        std::uint8_t* speed = cell(0, 1);
        speed[2] = 0x0F;
        speed[3] = 1;
      }
      if (p == 1 && laterSpeed) {
        std::uint8_t* c = cell(1, 1);
        c[2] = 0x0F;
        c[3] = static_cast<std::uint8_t>(laterSpeed);
      }
      if (p == 1 && laterTempo) {
        std::uint8_t* c = cell(1, 2);
        c[2] = 0x0F;
        c[3] = static_cast<std::uint8_t>(laterTempo);
      }
      std::uint8_t* last = cell(Rows - 1, 3);
      std::optional<int> jump;
      for (auto [from, to] : jumps) {
        if (from == p) jump = to;
      }
      last[2] = jump ? 0x0B : 0x0D;
      last[3] = static_cast<std::uint8_t>(jump ? *jump : 0);
      out.insert(out.end(), pattern.begin(), pattern.end());
    }
    for (int i = 0; i < sampleBytes; ++i) {
      out.push_back(static_cast<std::uint8_t>(static_cast<std::int8_t>(i / 2 - 64)));
    }
    return out;
  }
};

// A song of `orders` orders whose last jumps back to the second: it never ends.
inline std::vector<std::uint8_t> LoopingSong(int orders) {
  TinyMod mod;
  mod.orders = orders;
  mod.jumps = {{orders - 1, 1}};
  return mod.Bytes();
}

}  // namespace invitro::testing
