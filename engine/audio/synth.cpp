/*
 * Turns the names and settings used in sound content into numbers for the per-sample code in the
 * header. Names are matched exactly, case included, except a note's letter, and outputs are
 * written only on success. The trigonometry and exponentials are done here when a setting changes,
 * so each sample needs only simple arithmetic.
 */
#include "engine/audio/synth.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace engine {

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
  // Semitones count from C, with A4 as 69: octave 4 and semi 9 give 5 * 12 + 9 = 69, hence 440 Hz.
  // A flat or sharp may cross the octave: "Cb4" gives 59, the same as "B3".
  const int midi = (octave + 1) * 12 + semi;
  hz = 440.0f * std::pow(2.0f, static_cast<float>(midi - 69) / 12.0f);
  return true;
}

void Filter::Set(FilterType type, float cutoffHz, float q) {
  type_ = type;
  if (type == FilterType::None) return;
  // The tangent below grows without bound towards half the sample rate, so the cutoff stops at
  // 21600 Hz.
  const float fc = std::clamp(cutoffHz, 10.0f, 0.45f * static_cast<float>(kAudioRate));
  const float g = std::tan(synth_detail::kPi * fc / static_cast<float>(kAudioRate));
  k_ = 1.0f / std::clamp(q, 0.5f, 20.0f);
  a1_ = 1.0f / (1.0f + g * (g + k_));
  a2_ = g * a1_;
  a3_ = g * a2_;
}

void Smoother::SetTime(float seconds) {
  // For 0.01 s, or 480 samples, about 37% of the distance remains after 480 steps. Zero time gives
  // 1, reaching the target in one step.
  coef_ = seconds > 0.0f ? 1.0f - std::exp(-1.0f / (seconds * static_cast<float>(kAudioRate))) : 1.0f;
}

}  // namespace engine
