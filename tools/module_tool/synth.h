// Sample synthesis for the songs: drums from noise and pitch sweeps, and
// tonal instruments built from harmonics so their loops are seamless and free
// of aliasing. Everything is deterministic; noise comes from a seeded
// generator.
//
// Pitch convention: a sample plays at 8363 Hz on note C-4 (relative note 0).
// A tonal sample made with `cycle` samples per period therefore sounds
// 8363 / cycle Hz on C-4: cycle 32 gives middle C on C-4, cycle 64 an octave
// lower, cycle 16 an octave higher. Drums are made at DrumRate and played on
// C-5.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "song_model.h"

namespace invitro::tools::synth {

constexpr int BaseRate = 8363;
constexpr int DrumRate = 2 * BaseRate;

// xorshift32 noise, uniform in [-1, 1).
class Noise {
 public:
  explicit Noise(std::uint32_t seed) : state_(seed == 0 ? 0x9E3779B9u : seed) {}
  float Next();

 private:
  std::uint32_t state_;
};

// Drums (one shot, no loop).
struct KickSettings {
  float startHz = 180.0f;
  float endHz = 48.0f;
  float sweepSeconds = 0.05f;
  float lengthSeconds = 0.40f;
  float click = 0.35f;  // noise burst at the attack
  float drive = 1.6f;   // soft saturation
};
Sample Kick(const std::string& name, const KickSettings& settings, std::uint32_t seed);

struct SnareSettings {
  float toneHz = 190.0f;
  float toneMix = 0.45f;
  float lengthSeconds = 0.28f;
  float noiseDecay = 14.0f;   // per second
  float brightness = 0.6f;    // 0 dark .. 1 bright (first-order filter)
};
Sample Snare(const std::string& name, const SnareSettings& settings, std::uint32_t seed);
Sample Hat(const std::string& name, bool open, std::uint32_t seed);
Sample Clap(const std::string& name, std::uint32_t seed);
Sample Tom(const std::string& name, float hz, std::uint32_t seed);
Sample Crash(const std::string& name, std::uint32_t seed);
// A short noise hit at chip resolution (a looped 4-bit style noise is made
// by ChipNoise instead).
Sample ChipNoise(const std::string& name, std::uint32_t seed);

// Tonal instruments. `cycle` is samples per period (see the pitch note).
enum class Wave { Sine, Triangle, Square, Saw };
// A plain looped chip wave: square (with `duty`), triangle, saw or sine.
Sample Chip(const std::string& name, Wave wave, int cycle, float duty = 0.5f);
// Pulse lead whose width sweeps slowly (pulse-width modulation); `cycles`
// periods make one loop and the width goes round once per loop.
Sample PwmLead(const std::string& name, int cycle, int cycles, float depth);
// Detuned saws (or squares), softened: a wide pad or string section.
Sample Pad(const std::string& name, int cycle, int cycles, int voices, float brightness, bool square = false);
// Bass: a bright attack that settles into a darker looped tone.
Sample Bass(const std::string& name, Wave wave, int cycle, float brightness);
// Plucked string (Karplus-Strong), decaying, no loop.
Sample Pluck(const std::string& name, int cycle, float seconds, float damping, std::uint32_t seed);
// Two-operator FM bell or electric piano, decaying into a quiet loop.
Sample Bell(const std::string& name, int cycle, float ratio, float index, float seconds);
// Organ: a few drawbar harmonics, looped.
Sample Organ(const std::string& name, int cycle, const std::vector<float>& drawbars);

}  // namespace invitro::tools::synth
