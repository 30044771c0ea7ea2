/*
 * Synthesises the instrument samples. Each generator builds a wave of doubles at its rate, and
 * Make scales it so its largest magnitude becomes 31000, stores it as 16-bit frames and sets the
 * loop. The drums, ChipNoise and Pluck play once with no loop. Chip, PwmLead, Organ, Pad, Bass and
 * Bell are built from whole periods of `cycle` frames, so their loops join without a step. Noise
 * seeds all randomness, so the same arguments always give the same sample.
 */
#include "synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace invitro::tools::synth {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

Sample Make(const std::string& name, const std::vector<double>& wave, int loopStart, int loopLength) {
  Sample sample;
  sample.name = name;
  // The floor keeps the division finite for a silent wave, which then stays silent.
  double peak = 1e-9;
  for (double v : wave) peak = std::max(peak, std::abs(v));
  sample.data.reserve(wave.size());
  for (double v : wave) {
    // For example, a wave peaking at -0.5 is scaled by 62000, so that frame becomes -31000.
    sample.data.push_back(static_cast<std::int16_t>(std::lround(v / peak * 31000.0)));
  }
  sample.loopStart = loopStart;
  sample.loopLength = loopLength;
  sample.sixteenBit = true;
  return sample;
}

// Returns at least one frame, so no wave is empty; 0.5 s at 8000 Hz gives 4000 frames.
int Frames(float seconds, int rate) { return std::max(1, static_cast<int>(seconds * static_cast<float>(rate))); }

// One-pole low-pass; `amount` 0 leaves the signal, towards 1 darkens it.
class LowPass {
 public:
  explicit LowPass(double amount) : a_(amount) {}
  double operator()(double x) {
    // Each output keeps a share `a` of the previous output; amount 0.1 keeps 10% and takes 90%
    // from the input.
    y_ = (1.0 - a_) * x + a_ * y_;
    return y_;
  }

 private:
  double a_;
  double y_ = 0.0;
};

// Two-pole resonator used as a band-pass around `hz`.
class BandPass {
 public:
  BandPass(double hz, double q, int rate) {
    // These are band-pass biquad coefficients, each divided by a0. The b1 term is zero for this
    // filter, so operator() has no x1 term. A larger q gives a smaller alpha and a narrower band.
    const double w = kTwoPi * hz / rate;
    const double alpha = std::sin(w) / (2.0 * q);
    const double a0 = 1.0 + alpha;
    b0_ = alpha / a0;
    b2_ = -alpha / a0;
    a1_ = -2.0 * std::cos(w) / a0;
    a2_ = (1.0 - alpha) / a0;
  }
  double operator()(double x) {
    const double y = b0_ * x + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return y;
  }

 private:
  double b0_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
  double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// Harmonic k of a band-limited saw, softened by `brightness` (0..1).
double SawAmplitude(int k, double brightness) {
  // Brightness 1 gives the plain 1/k saw series; lower values bend the upper harmonics down
  // further. For example, brightness 0 scales harmonic 3 by e^-0.7 on top of its 1/3.
  return (1.0 / k) * std::exp(-(k - 1) * (1.0 - brightness) * 0.35);
}

}  // namespace

float Noise::Next() {
  // Xorshift with shifts 13, 17 and 5 updates the state in place, so a given seed always yields
  // the same sequence.
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  return static_cast<float>(state_ >> 8) / static_cast<float>(1 << 23) - 1.0f;
}

Sample Kick(const std::string& name, const KickSettings& s, std::uint32_t seed) {
  Noise noise(seed);
  const int n = Frames(s.lengthSeconds, DrumRate);
  std::vector<double> w(static_cast<std::size_t>(n));
  double phase = 0.0;
  // At this rate the body has fallen to e^-5, under 1%, by the end of the sample, whatever its
  // length.
  const double decay = 5.0 / s.lengthSeconds;
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / DrumRate;
    // Pitch glides exponentially from startHz towards endHz with time constant sweepSeconds. The
    // phase is accumulated rather than computed from t, so the glide has no jumps.
    const double hz = s.endHz + (s.startHz - s.endHz) * std::exp(-t / s.sweepSeconds);
    phase += kTwoPi * hz / DrumRate;
    // The onset rises from 0.3 to full level within 0.35 ms.
    const double body = std::sin(phase) * std::exp(-t * decay) * std::min(1.0, t * 2000.0 + 0.3);
    const double click = s.click * noise.Next() * std::exp(-t * 400.0);
    // Dividing by tanh(drive) keeps a full-scale input at 1, however hard it is driven.
    w[i] = std::tanh(s.drive * (body + click)) / std::tanh(s.drive);
  }
  return Make(name, w, 0, 0);
}

Sample Snare(const std::string& name, const SnareSettings& s, std::uint32_t seed) {
  Noise noise(seed);
  const int n = Frames(s.lengthSeconds, DrumRate);
  std::vector<double> w(static_cast<std::size_t>(n));
  LowPass tone(0.0);
  double previous = 0.0;
  // Brightness 1 gives amount 0.1, a light filter; lower brightness darkens the rattle.
  LowPass dark(1.0 - s.brightness * 0.9);
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / DrumRate;
    // Two partials, at toneHz and 1.72 × toneHz, decay at 30 per second.
    const double body = (std::sin(kTwoPi * s.toneHz * t) + 0.5 * std::sin(kTwoPi * s.toneHz * 1.72 * t)) *
                        std::exp(-t * 30.0);
    const double raw = noise.Next();
    const double high = raw - 0.6 * previous;  // tilt towards the top
    previous = raw;
    const double rattle = dark(high) * std::exp(-t * s.noiseDecay);
    w[i] = s.toneMix * tone(body) + (1.0 - s.toneMix) * rattle * 1.6;
  }
  return Make(name, w, 0, 0);
}

Sample Hat(const std::string& name, bool open, std::uint32_t seed) {
  Noise noise(seed);
  const float length = open ? 0.45f : 0.07f;
  const double decay = open ? 7.0 : 60.0;
  const int n = Frames(length, DrumRate);
  std::vector<double> w(static_cast<std::size_t>(n));
  double previous = 0.0;
  // A few inharmonic squares give the metal its ring.
  const double metal[] = {205.3, 304.4, 369.6, 522.7, 540.0, 800.0};
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / DrumRate;
    double ring = 0.0;
    // Each square runs at 7.3 times its listed frequency, so 205.3 Hz becomes about 1499 Hz. The
    // six signs sum to a value from -6 to 6.
    for (double hz : metal) ring += std::sin(kTwoPi * hz * 7.3 * t) > 0 ? 1.0 : -1.0;
    const double raw = 0.7 * noise.Next() + 0.05 * ring;
    const double high = raw - previous;
    previous = raw;
    w[i] = high * std::exp(-t * decay) * std::min(1.0, t * 4000.0);
  }
  return Make(name, w, 0, 0);
}

Sample Clap(const std::string& name, std::uint32_t seed) {
  Noise noise(seed);
  const int n = Frames(0.3f, DrumRate);
  std::vector<double> w(static_cast<std::size_t>(n));
  BandPass band(1300.0, 1.2, DrumRate);
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / DrumRate;
    double env = 0.0;
    // Three noise bursts start 11 ms apart (at 0, 11 and 22 ms), each falling at 180 per second.
    // The envelope takes the loudest one at each frame.
    for (int burst = 0; burst < 3; ++burst) {
      const double start = burst * 0.011;
      if (t >= start) env = std::max(env, std::exp(-(t - start) * 180.0));
    }
    // From 33 ms a longer tail at 0.8 takes over once the bursts have faded below it.
    if (t >= 0.033) env = std::max(env, 0.8 * std::exp(-(t - 0.033) * 16.0));
    w[i] = band(noise.Next()) * env;
  }
  return Make(name, w, 0, 0);
}

Sample Tom(const std::string& name, float hz, std::uint32_t seed) {
  Noise noise(seed);
  const int n = Frames(0.45f, DrumRate);
  std::vector<double> w(static_cast<std::size_t>(n));
  double phase = 0.0;
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / DrumRate;
    // Pitch starts at 1.6 × hz and settles towards hz at a rate of 25 per second.
    phase += kTwoPi * hz * (1.0 + 0.6 * std::exp(-t * 25.0)) / DrumRate;
    w[i] =
        std::sin(phase) * std::exp(-t * 9.0) + 0.2 * noise.Next() * std::exp(-t * 120.0);
  }
  return Make(name, w, 0, 0);
}

Sample Crash(const std::string& name, std::uint32_t seed) {
  Noise noise(seed);
  const int n = Frames(1.3f, DrumRate);
  std::vector<double> w(static_cast<std::size_t>(n));
  double previous = 0.0;
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / DrumRate;
    const double raw = noise.Next();
    const double high = raw - 0.85 * previous;
    previous = raw;
    w[i] = high * (0.75 * std::exp(-t * 3.2) + 0.25 * std::exp(-t * 25.0));
  }
  return Make(name, w, 0, 0);
}

Sample ChipNoise(const std::string& name, std::uint32_t seed) {
  Noise noise(seed);
  const int n = Frames(0.18f, DrumRate);
  std::vector<double> w(static_cast<std::size_t>(n));
  double held = 0.0;
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / DrumRate;
    // The noise sign is held for three frames, which gives coarse, square-stepped noise.
    if (i % 3 == 0) held = noise.Next() > 0 ? 1.0 : -1.0;
    w[i] = held * std::exp(-t * 18.0);
  }
  return Make(name, w, 0, 0);
}

Sample Chip(const std::string& name, Wave wave, int cycle, float duty) {
  // Repeats whole cycles to reach about 256 frames: cycle 32 gives 8 periods (256 frames), cycle
  // 100 gives 2 (200 frames), and any cycle above 256 gives 1.
  const int periods = std::max(1, 256 / cycle);
  std::vector<double> w(static_cast<std::size_t>(cycle * periods));
  for (std::size_t i = 0; i < w.size(); ++i) {
    const double phase = static_cast<double>(static_cast<int>(i) % cycle) / cycle;
    double v = 0.0;
    switch (wave) {
      case Wave::Sine: v = std::sin(kTwoPi * phase); break;
      case Wave::Triangle: v = phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase; break;
      case Wave::Square: v = phase < duty ? 1.0 : -1.0; break;
      case Wave::Saw: v = 2.0 * phase - 1.0; break;
    }
    w[i] = v;
  }
  return Make(name, w, 0, static_cast<int>(w.size()));
}

Sample PwmLead(const std::string& name, int cycle, int cycles, float depth) {
  const int loop = cycle * cycles;
  // Harmonics stay below cycle / 2, which is half the sample rate at the pitch where one cycle
  // lasts `cycle` frames.
  const int top = cycle / 2 - 1;
  std::vector<double> w(static_cast<std::size_t>(loop));
  for (int i = 0; i < loop; ++i) {
    // The duty sweeps around 0.5 once per loop; depth 1 swings it between 0.08 and 0.92.
    const double duty = 0.5 + 0.42 * depth * std::sin(kTwoPi * i / loop);
    const double phase = static_cast<double>(i % cycle) / cycle;
    double v = 0.0;
    for (int k = 1; k <= top; ++k) {
      const double soft = std::exp(-(k - 1) * 0.06);
      v += soft * (4.0 / (k * std::numbers::pi)) * std::sin(k * std::numbers::pi * duty) *
           std::cos(kTwoPi * k * (phase - duty / 2.0));
    }
    w[i] = v;
  }
  return Make(name, w, 0, loop);
}

Sample Pad(const std::string& name, int cycle, int cycles, int voices, float brightness, bool square) {
  const int loop = cycle * cycles;
  std::vector<double> steady(static_cast<std::size_t>(loop), 0.0);
  Noise phases(0xC0FFEEu + static_cast<std::uint32_t>(cycle * 31 + voices));
  for (int v = 0; v < voices; ++v) {
    // Detune by whole periods per loop, alternating sides: 0, +1, -1, +2, -2 ...
    const int offset = (v + 1) / 2 * (v % 2 == 1 ? 1 : -1);
    // Each voice fits a whole number of periods into the loop, so every voice, and therefore their
    // sum, repeats exactly at the loop end.
    const int periods = cycles + offset;
    // Only harmonics with fewer than loop / 2 cycles per loop are added, which keeps them below
    // half the sample rate.
    for (int k = 1; k * periods * 2 < loop; ++k) {
      if (square && k % 2 == 0) continue;
      const double amp = SawAmplitude(k, brightness);
      // Random start phases stop the voices from lining up, while the seed built from cycle and
      // voices keeps the same arguments producing the same pad.
      const double start = kTwoPi * phases.Next();
      for (int i = 0; i < loop; ++i) {
        steady[i] += amp * std::sin(kTwoPi * k * periods * i / loop + start);
      }
    }
  }
  // A short swell in front of the loop so the pad does not click in.
  std::vector<double> w;
  const int attack = loop;
  w.reserve(static_cast<std::size_t>(attack + loop));
  for (int i = 0; i < attack; ++i) {
    // The swell reuses the first loop-length of the steady wave. Because steady repeats over the
    // loop, the swell's last frame leads straight into steady[0], where the loop starts.
    w.push_back(steady[i] * std::sqrt(static_cast<double>(i) / attack));
  }
  w.insert(w.end(), steady.begin(), steady.end());
  return Make(name, w, attack, loop);
}

Sample Bass(const std::string& name, Wave wave, int cycle, float brightness) {
  const int top = cycle / 2 - 1;
  // Short cycles get more attack periods: cycle 64 gives 32 periods (2048 frames), while cycle 512
  // gets the minimum of 8.
  const int attackPeriods = std::max(8, 2048 / cycle);
  const int attack = attackPeriods * cycle;
  const int loop = cycle * std::max(1, 256 / cycle);
  std::vector<double> w(static_cast<std::size_t>(attack + loop));
  for (std::size_t i = 0; i < w.size(); ++i) {
    const double progress = std::min(1.0, static_cast<double>(i) / attack);
    // `open` starts at 1 and falls along a square curve to brightness by the end of the attack.
    // Progress is clamped there, so the looped part stays steady.
    const double open = brightness + (1.0 - brightness) * (1.0 - progress) * (1.0 - progress);
    const double phase = static_cast<double>(static_cast<int>(i) % cycle) / cycle;
    double v = 0.0;
    for (int k = 1; k <= top; ++k) {
      if (wave == Wave::Square && k % 2 == 0) continue;
      double amp = wave == Wave::Sine ? (k == 1 ? 1.0 : 0.0) : SawAmplitude(k, 1.0);
      amp *= std::exp(-(k - 1) * (1.0 - open) * 0.9);
      v += amp * std::sin(kTwoPi * k * phase);
    }
    // A touch of sub keeps the low end round.
    v += 0.35 * std::sin(kTwoPi * phase);
    // A 25% boost at the start fades out over the attack.
    w[i] = v * (1.0 + 0.25 * (1.0 - progress));
  }
  return Make(name, w, attack, loop);
}

Sample Pluck(const std::string& name, int cycle, float seconds, float damping, std::uint32_t seed) {
  Noise noise(seed);
  const int top = cycle / 2 - 1;
  const int n = Frames(seconds, BaseRate);
  std::vector<double> phases(static_cast<std::size_t>(top + 1));
  for (double& p : phases) p = kTwoPi * noise.Next();
  std::vector<double> w(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const double periods = static_cast<double>(i) / cycle;  // time in periods
    double v = 0.0;
    for (int k = 1; k <= top; ++k) {
      // Decay grows with k squared, so upper harmonics die first; damping scales every rate.
      const double decay = std::exp(-periods * damping * (0.004 + 0.0025 * k * k));
      v += (1.0 / k) * decay * std::sin(kTwoPi * k * periods + phases[k]);
    }
    // A six-frame fade-in avoids a step at the start, since the random phases need not begin at
    // zero.
    w[i] = v * std::min(1.0, i / 6.0);
  }
  return Make(name, w, 0, 0);
}

Sample Bell(const std::string& name, int cycle, float ratio, float index, float seconds) {
  const int periods = std::max(4, Frames(seconds, BaseRate) / cycle);
  const int loopPeriods = 4;
  const int body = periods * cycle;
  const int loop = loopPeriods * cycle;
  std::vector<double> w(static_cast<std::size_t>(body + loop));
  for (std::size_t i = 0; i < w.size(); ++i) {
    // Time is clamped at 1 after the body, so amplitude and modulation depth stay fixed through
    // the loop.
    const double time = std::min(1.0, static_cast<double>(i) / body);  // 0..1 over the body
    const double phase = static_cast<double>(i) / cycle;
    const double amp = std::exp(-time * 2.6) * std::min(1.0, static_cast<double>(i) / 8.0);
    // The modulation depth starts at `index` and falls to 0.15 × index, so the tone grows purer as
    // it decays.
    const double depth = index * (0.15 + 0.85 * std::exp(-time * 5.0));
    const double modulator = std::sin(kTwoPi * ratio * phase);
    w[i] = amp * std::sin(kTwoPi * phase + depth * modulator);
  }
  return Make(name, w, body, loop);
}

Sample Organ(const std::string& name, int cycle, const std::vector<float>& drawbars) {
  const int loop = cycle * std::max(1, 256 / cycle);
  std::vector<double> w(static_cast<std::size_t>(loop), 0.0);
  for (std::size_t h = 0; h < drawbars.size(); ++h) {
    const int k = static_cast<int>(h) + 1;
    // Drawbar h sets harmonic h + 1. The first drawbar whose harmonic reaches cycle / 2 is
    // dropped, and so are all after it.
    if (k * 2 >= cycle) break;
    for (int i = 0; i < loop; ++i) {
      w[i] += drawbars[h] * std::sin(kTwoPi * k * (i % cycle) / cycle);
    }
  }
  return Make(name, w, 0, loop);
}

}  // namespace invitro::tools::synth
