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
    value_ += coef_ * (target_ - value_);
    // Settles exactly, so a glide to silence ends in true silence.
    if (value_ - target_ < 1e-6f && target_ - value_ < 1e-6f) value_ = target_;
    return value_;
  }
  float Value() const { return value_; }
  float TargetValue() const { return target_; }

 private:
  float value_ = 0.0f, target_ = 0.0f, coef_ = 1.0f;
};

}  // namespace engine
