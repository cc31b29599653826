#include "engine/audio/synth.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;

// The polyBLEP correction of a unit step at phase 0, for phase t and step dt.
float PolyBlep(float t, float dt) {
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

}  // namespace

bool WaveFromName(const std::string& name, Wave& out) {
  static const struct { const char* name; Wave wave; } kWaves[] = {
      {"sine", Wave::Sine}, {"square", Wave::Square}, {"saw", Wave::Saw},
      {"triangle", Wave::Triangle}, {"noise", Wave::Noise}};
  for (const auto& w : kWaves) {
    if (name == w.name) {
      out = w.wave;
      return true;
    }
  }
  return false;
}

bool FilterFromName(const std::string& name, FilterType& out) {
  static const struct { const char* name; FilterType type; } kTypes[] = {
      {"none", FilterType::None}, {"lowpass", FilterType::LowPass},
      {"bandpass", FilterType::BandPass}, {"highpass", FilterType::HighPass}};
  for (const auto& t : kTypes) {
    if (name == t.name) {
      out = t.type;
      return true;
    }
  }
  return false;
}

bool NoteFrequency(const std::string& name, float& hz) {
  if (name.size() < 2 || name.size() > 4) return false;
  static const int kSemis[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
  const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
  if (letter < 'A' || letter > 'G') return false;
  int semi = kSemis[letter - 'A'];
  size_t i = 1;
  if (name[i] == '#') {
    ++semi;
    ++i;
  } else if (name[i] == 'b') {
    --semi;
    ++i;
  }
  if (i >= name.size()) return false;
  int octave = 0;
  bool negative = false;
  if (name[i] == '-') {
    negative = true;
    ++i;
  }
  if (i + 1 != name.size() || !std::isdigit(static_cast<unsigned char>(name[i]))) return false;
  octave = name[i] - '0';
  if (negative) octave = -octave;
  const int midi = (octave + 1) * 12 + semi;
  hz = 440.0f * std::pow(2.0f, static_cast<float>(midi - 69) / 12.0f);
  return true;
}

float Oscillator::Next(Wave wave, float hz) {
  const float dt = std::clamp(hz / static_cast<float>(kAudioRate), 0.0f, 0.49f);
  const float t = phase_;
  phase_ += dt;
  if (phase_ >= 1.0f) phase_ -= 1.0f;
  switch (wave) {
    case Wave::Sine:
      return std::sin(2.0f * kPi * t);
    case Wave::Saw:
      return 2.0f * t - 1.0f - PolyBlep(t, dt);
    case Wave::Square:
    case Wave::Triangle: {
      float sq = t < 0.5f ? 1.0f : -1.0f;
      sq += PolyBlep(t, dt);
      float t2 = t + 0.5f;
      if (t2 >= 1.0f) t2 -= 1.0f;
      sq -= PolyBlep(t2, dt);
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

void Filter::Set(FilterType type, float cutoffHz, float q) {
  type_ = type;
  if (type == FilterType::None) return;
  const float fc = std::clamp(cutoffHz, 10.0f, 0.45f * static_cast<float>(kAudioRate));
  const float g = std::tan(kPi * fc / static_cast<float>(kAudioRate));
  k_ = 1.0f / std::clamp(q, 0.5f, 20.0f);
  a1_ = 1.0f / (1.0f + g * (g + k_));
  a2_ = g * a1_;
  a3_ = g * a2_;
}

float Filter::Process(float x) {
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

float Envelope::Next(const EnvelopeShape& s) {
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

void Smoother::SetTime(float seconds) {
  coef_ = seconds > 0.0f ? 1.0f - std::exp(-1.0f / (seconds * static_cast<float>(kAudioRate))) : 1.0f;
}

}  // namespace engine
