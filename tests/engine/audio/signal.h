// Small measurements of rendered sound for the audio tests: levels, onsets,
// the strength of one frequency, the strongest of a range, the largest step
// between neighbouring samples (a click).
#pragma once

#include <cmath>
#include <cstddef>
#include <vector>

namespace audio_test {

constexpr double kRate = 48000.0;

// One channel of interleaved stereo.
inline std::vector<float> Channel(const std::vector<float>& stereo, int ch) {
  std::vector<float> out(stereo.size() / 2);
  for (size_t i = 0; i < out.size(); ++i) out[i] = stereo[2 * i + ch];
  return out;
}

inline double Rms(const std::vector<float>& x, size_t begin, size_t end) {
  double s = 0.0;
  end = std::min(end, x.size());
  if (end <= begin) return 0.0;
  for (size_t i = begin; i < end; ++i) s += static_cast<double>(x[i]) * x[i];
  return std::sqrt(s / static_cast<double>(end - begin));
}

inline double Peak(const std::vector<float>& x) {
  double p = 0.0;
  for (float v : x) p = std::max(p, static_cast<double>(std::fabs(v)));
  return p;
}

// The first index from `from` whose magnitude exceeds `threshold`, or -1.
inline long FirstAbove(const std::vector<float>& x, float threshold, size_t from = 0) {
  for (size_t i = from; i < x.size(); ++i) {
    if (std::fabs(x[i]) > threshold) return static_cast<long>(i);
  }
  return -1;
}

// Amplitude of `hz` in x[begin, end) (Goertzel, Hann window).
inline double ToneLevel(const std::vector<float>& x, size_t begin, size_t end, double hz) {
  end = std::min(end, x.size());
  const size_t n = end - begin;
  const double w = 2.0 * M_PI * hz / kRate;
  const double c = 2.0 * std::cos(w);
  double s1 = 0.0, s2 = 0.0;
  for (size_t i = 0; i < n; ++i) {
    const double win = 0.5 - 0.5 * std::cos(2.0 * M_PI * static_cast<double>(i) / static_cast<double>(n));
    const double s0 = x[begin + i] * win + c * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  return std::sqrt(s1 * s1 + s2 * s2 - c * s1 * s2) / static_cast<double>(n);
}

// The strongest frequency in [lo, hi] Hz, in steps of `step` Hz.
inline double StrongestTone(const std::vector<float>& x, size_t begin, size_t end, double lo, double hi,
                            double step = 5.0) {
  double best = lo, bestLevel = -1.0;
  for (double f = lo; f <= hi; f += step) {
    const double l = ToneLevel(x, begin, end, f);
    if (l > bestLevel) {
      bestLevel = l;
      best = f;
    }
  }
  return best;
}

// The largest jump between neighbouring samples in x[begin, end).
inline double LargestStep(const std::vector<float>& x, size_t begin, size_t end) {
  double m = 0.0;
  end = std::min(end, x.size());
  for (size_t i = begin + 1; i < end; ++i) m = std::max(m, static_cast<double>(std::fabs(x[i] - x[i - 1])));
  return m;
}

}  // namespace audio_test
