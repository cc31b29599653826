// Synth: the building blocks of synthesised sound, one sample at a time.
//
// Band-limited oscillators (sine, square, saw, triangle; the square and saw
// edges are smoothed with polyBLEP, the triangle integrates the smoothed
// square), white noise, a state-variable filter (low, band, high pass; stable
// at every cutoff) and a linear ADSR envelope. Everything is a small value
// type with no allocation, safe to run in the audio callback.
//
// Not here: sample playback and mixing (audio_mixer.h), sound and music
// descriptions (sound_desc.h, music_track.h).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace engine {

inline constexpr int kAudioRate = 48000;  // frames per second everywhere in the mixer

enum class Wave { Sine = 0, Square = 1, Saw = 2, Triangle = 3, Noise = 4 };
enum class FilterType { None = 0, LowPass = 1, BandPass = 2, HighPass = 3 };

// "sine", "square", "saw", "triangle", "noise". False if unknown.
bool WaveFromName(const std::string& name, Wave& out);
// "none", "lowpass", "bandpass", "highpass". False if unknown.
bool FilterFromName(const std::string& name, FilterType& out);
// A note name ("A4", "C#3", "Eb2") to its frequency in Hz (A4 = 440). False if malformed.
bool NoteFrequency(const std::string& name, float& hz);

// One oscillator of any wave; phase and noise state carry between samples.
class Oscillator {
 public:
  // The next sample in [-1, 1] at `hz` (0 < hz < kAudioRate / 2).
  float Next(Wave wave, float hz);
  void Reset() { phase_ = 0.0f; tri_ = 0.0f; }
  void SeedNoise(uint32_t seed) { noise_ = seed ? seed : 1u; }

 private:
  float phase_ = 0.0f;     // [0, 1)
  float tri_ = 0.0f;       // integrator of the triangle
  uint32_t noise_ = 22222u;
};

// A two-pole state-variable filter (trapezoidal integration).
class Filter {
 public:
  // Sets cutoff (Hz, clamped below Nyquist) and resonance q (0.5 to 20). The band
  // pass has unity gain at its centre; low and high pass peak by q there.
  void Set(FilterType type, float cutoffHz, float q);
  float Process(float x);
  void Reset() { ic1_ = ic2_ = 0.0f; }

 private:
  FilterType type_ = FilterType::None;
  float a1_ = 0.0f, a2_ = 0.0f, a3_ = 0.0f, k_ = 1.0f;
  float ic1_ = 0.0f, ic2_ = 0.0f;
};

// Attack, decay to sustain, hold while the gate is on, release; times in seconds.
struct EnvelopeShape {
  float attack = 0.0f;
  float decay = 0.0f;
  float sustain = 1.0f;  // level 0..1
  float release = 0.0f;
};

class Envelope {
 public:
  // Gate on: attacks from the present level (so a retrigger never clicks).
  void On() { stage_ = Stage::Attack; }
  void Off() { if (stage_ != Stage::Idle) stage_ = Stage::Release; }
  // The next level (0..1), advancing one sample.
  float Next(const EnvelopeShape& shape);
  bool Idle() const { return stage_ == Stage::Idle; }
  float Level() const { return level_; }

 private:
  enum class Stage { Idle, Attack, Decay, Sustain, Release };
  Stage stage_ = Stage::Idle;
  float level_ = 0.0f;
};

// A one-pole smoother: moves toward a target with time constant `seconds`.
class Smoother {
 public:
  void SetTime(float seconds);
  void Jump(float value) { value_ = target_ = value; }
  void Target(float value) { target_ = value; }
  float Next() {
    const float next = value_ + coef_ * (target_ - value_);
    // Settles exactly, so a glide to silence ends in true silence and every
    // glide ends: also where a step is too small for a float to move it
    // (close below 1 it would stop short, 1e-5 away, for good).
    value_ = next == value_ || (next - target_ < 1e-6f && target_ - next < 1e-6f) ? target_ : next;
    return value_;
  }
  // Advances n samples at once (as n calls of Next would, to rounding).
  float Skip(int n) {
    if (value_ == target_ || n <= 0) return value_;
    const float next = target_ + (value_ - target_) * std::pow(1.0f - coef_, static_cast<float>(n));
    value_ = next == value_ || (next - target_ < 1e-6f && target_ - next < 1e-6f) ? target_ : next;
    return value_;
  }
  float Value() const { return value_; }
  float TargetValue() const { return target_; }

 private:
  float value_ = 0.0f, target_ = 0.0f, coef_ = 1.0f;
};

// --- Per-sample work, inline: it runs in the audio callback's inner loops ---

namespace synth_detail {

constexpr float kPi = 3.14159265358979f;

// The polyBLEP correction of a unit step at phase 0, for phase t and step dt.
inline float PolyBlep(float t, float dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0f;
  }
  if (t > 1.0f - dt) {
    t = (t - 1.0f) / dt;
    return t * t + t + t + 1.0f;
  }
  return 0.0f;
}

// sin(2 pi t) for t in [0, 1): folded to a quarter wave, then an odd
// polynomial (error below 4e-6), far cheaper than std::sin per sample.
inline float FastSine(float t) {
  float u = t - 0.5f;  // [-0.5, 0.5); sin(2 pi t) = -sin(2 pi u)
  if (u > 0.25f) {
    u = 0.5f - u;
  } else if (u < -0.25f) {
    u = -0.5f - u;
  }
  const float x = 2.0f * kPi * u;
  const float x2 = x * x;
  return -x * (1.0f + x2 * (-1.0f / 6.0f + x2 * (1.0f / 120.0f + x2 * (-1.0f / 5040.0f + x2 * (1.0f / 362880.0f)))));
}

}  // namespace synth_detail

inline float Oscillator::Next(Wave wave, float hz) {
  const float dt = std::clamp(hz / static_cast<float>(kAudioRate), 0.0f, 0.49f);
  const float t = phase_;
  phase_ += dt;
  if (phase_ >= 1.0f) phase_ -= 1.0f;
  switch (wave) {
    case Wave::Sine:
      return synth_detail::FastSine(t);
    case Wave::Saw:
      return 2.0f * t - 1.0f - synth_detail::PolyBlep(t, dt);
    case Wave::Square:
    case Wave::Triangle: {
      float sq = t < 0.5f ? 1.0f : -1.0f;
      sq += synth_detail::PolyBlep(t, dt);
      float t2 = t + 0.5f;
      if (t2 >= 1.0f) t2 -= 1.0f;
      sq -= synth_detail::PolyBlep(t2, dt);
      if (wave == Wave::Square) return sq;
      // A leaky integral of the band-limited square is a band-limited triangle.
      tri_ = 4.0f * dt * sq + (1.0f - 0.002f) * tri_;
      return std::clamp(tri_, -1.0f, 1.0f);
    }
    case Wave::Noise: {
      noise_ ^= noise_ << 13;
      noise_ ^= noise_ >> 17;
      noise_ ^= noise_ << 5;
      return static_cast<float>(noise_ >> 8) * (2.0f / 16777216.0f) - 1.0f;
    }
  }
  return 0.0f;
}

inline float Filter::Process(float x) {
  if (type_ == FilterType::None) return x;
  const float v3 = x - ic2_;
  const float v1 = a1_ * ic1_ + a2_ * v3;
  const float v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
  ic1_ = 2.0f * v1 - ic1_;
  ic2_ = 2.0f * v2 - ic2_;
  switch (type_) {
    case FilterType::LowPass: return v2;
    case FilterType::BandPass: return k_ * v1;  // unity gain at the centre
    case FilterType::HighPass: return x - k_ * v1 - v2;
    case FilterType::None: break;
  }
  return x;
}

inline float Envelope::Next(const EnvelopeShape& s) {
  const float step = 1.0f / static_cast<float>(kAudioRate);
  switch (stage_) {
    case Stage::Idle:
      level_ = 0.0f;
      break;
    case Stage::Attack:
      level_ += s.attack > 0.0f ? step / s.attack : 1.0f;
      if (level_ >= 1.0f) {
        level_ = 1.0f;
        stage_ = Stage::Decay;
      }
      break;
    case Stage::Decay:
      level_ -= s.decay > 0.0f ? step * (1.0f - s.sustain) / s.decay : 1.0f;
      if (level_ <= s.sustain) {
        level_ = s.sustain;
        stage_ = Stage::Sustain;
      }
      break;
    case Stage::Sustain:
      level_ = s.sustain;
      if (level_ <= 0.0f) stage_ = Stage::Idle;
      break;
    case Stage::Release:
      // From whatever level the gate closed at, to silence in `release` seconds at most.
      level_ -= s.release > 0.0f ? step / s.release : 1.0f;
      if (level_ <= 0.0f) {
        level_ = 0.0f;
        stage_ = Stage::Idle;
      }
      break;
  }
  return level_;
}

}  // namespace engine
