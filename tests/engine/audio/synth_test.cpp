// The synthesiser's building blocks: oscillators at their pitch and band
// limited, filters, envelopes, note names.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/audio/synth.h"
#include "signal.h"

namespace {

using engine::Oscillator;
using engine::Wave;
using namespace audio_test;

// One oscillator makes the whole run, so its state carries from sample to sample and the wave is
// continuous. At 48000 samples a second, 9600 samples are 0.2 s.
std::vector<float> Tone(Wave wave, float hz, size_t n) {
  Oscillator o;
  std::vector<float> x(n);
  for (float& v : x) v = o.Next(wave, hz);
  return x;
}

TEST(Oscillator, EachWaveSoundsAtItsPitch) {
  const struct { Wave wave; float hz; } cases[] = {
      {Wave::Sine, 440.0f},   {Wave::Square, 440.0f}, {Wave::Saw, 440.0f}, {Wave::Triangle, 440.0f},
      {Wave::Sine, 1000.0f},  {Wave::Square, 1000.0f}, {Wave::Saw, 1000.0f}, {Wave::Triangle, 1000.0f},
      {Wave::Square, 110.0f}, {Wave::Triangle, 110.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "wave " << static_cast<int>(c.wave) << " at " << c.hz);
    const std::vector<float> x = Tone(c.wave, c.hz, 9600);
    // The scan goes by 2 Hz and reaches past the harmonics of the lower notes, such as 330 Hz for
    // 110 Hz, so the fundamental has to be stronger than those too.
    EXPECT_NEAR(StrongestTone(x, 0, x.size(), 60.0, 2000.0, 2.0), c.hz, 6.0);
    EXPECT_LE(Peak(x), 1.0001);
    EXPECT_GT(Rms(x, 0, x.size()), 0.3);
  }
}

TEST(Oscillator, SquareAndSawAreBandLimited) {
  // At 3150 Hz a naive square's 15th harmonic folds back to 750 Hz; polyBLEP keeps it down.
  const float hz = 3150.0f;
  for (Wave wave : {Wave::Square, Wave::Saw}) {
    const std::vector<float> x = Tone(wave, hz, 48000);
    std::vector<float> naive(x.size());
    double phase = 0.0;
    for (float& v : naive) {
      // The phase runs from 0 to 1 over a cycle: the square flips at 0.5 and the saw climbs from
      // -1 to 1, both with hard jumps.
      v = wave == Wave::Square ? (phase < 0.5 ? 1.0f : -1.0f) : static_cast<float>(2.0 * phase - 1.0);
      phase += hz / kRate;
      if (phase >= 1.0) phase -= 1.0;
    }
    // The 15th harmonic is at 15 * 3150 = 47250 Hz, which sampling at 48000 Hz mirrors to 48000 -
    // 47250 = 750 Hz.
    const double alias = ToneLevel(x, 0, x.size(), 750.0);
    const double naiveAlias = ToneLevel(naive, 0, naive.size(), 750.0);
    // Shows that the plain wave really does alias, or the ratio below would prove nothing.
    // ToneLevel reads about a quarter of a sine's amplitude, so 0.01 means roughly 0.04.
    EXPECT_GT(naiveAlias, 0.01);
    EXPECT_LT(alias, 0.25 * naiveAlias) << "wave " << static_cast<int>(wave);
    // The fundamental is kept.
    EXPECT_GT(ToneLevel(x, 0, x.size(), hz), 0.8 * ToneLevel(naive, 0, naive.size(), hz));
  }
}

TEST(Oscillator, NoiseIsBroadAndCentred) {
  const std::vector<float> x = Tone(Wave::Noise, 1.0f, 48000);
  double mean = 0.0;
  for (float v : x) mean += v;
  mean /= static_cast<double>(x.size());
  EXPECT_NEAR(mean, 0.0, 0.02);
  // The mean square of a uniform value in that range is 1/3, giving a level near 0.577.
  EXPECT_NEAR(Rms(x, 0, x.size()), 1.0 / std::sqrt(3.0), 0.03);  // uniform in [-1, 1]
  EXPECT_LE(Peak(x), 1.0);
}

TEST(Filter, PassesAndStopsBands) {
  const struct { engine::FilterType type; float cutoff, q; float pass, stop; } cases[] = {
      {engine::FilterType::LowPass, 500.0f, 0.707f, 100.0f, 5000.0f},
      {engine::FilterType::HighPass, 2000.0f, 0.707f, 8000.0f, 200.0f},
      {engine::FilterType::BandPass, 1000.0f, 2.0f, 1000.0f, 8000.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "filter " << static_cast<int>(c.type));
    for (const bool pass : {true, false}) {
      // A new filter for each tone, so that nothing left from the pass tone rings into the stop
      // measurement.
      engine::Filter f;
      f.Set(c.type, c.cutoff, c.q);
      std::vector<float> x = Tone(Wave::Sine, pass ? c.pass : c.stop, 24000);
      for (float& v : x) v = f.Process(v);
      // The first 4800 samples, 0.1 s, are left out while the filter settles. The root of two
      // turns the RMS of a sine into its amplitude, so an unchanged tone reads about 1.
      const double level = Rms(x, 4800, x.size()) * std::sqrt(2.0);
      if (pass) {
        EXPECT_GT(level, 0.6);
      } else {
        EXPECT_LT(level, 0.1);
      }
    }
  }
}

TEST(Envelope, RisesHoldsAndReleasesOnTime) {
  const engine::EnvelopeShape shape{0.01f, 0.02f, 0.5f, 0.05f};
  engine::Envelope e;
  e.On();
  // The cap of 48000 steps ends the loop even if the peak is never reached. A rise of 0.01 s is
  // 480 samples.
  int toPeak = 0;
  while (e.Next(shape) < 1.0f && toPeak < 48000) ++toPeak;
  EXPECT_NEAR(toPeak, 480, 2);
  for (int i = 0; i < 4800; ++i) e.Next(shape);
  EXPECT_FLOAT_EQ(e.Level(), 0.5f);
  // A fall from full level would take 0.05 s, or 2400 samples; from 0.5 it takes 1200.
  e.Off();
  int toSilence = 0;
  while (!e.Idle() && toSilence < 48000) {
    e.Next(shape);
    ++toSilence;
  }
  // Half the level goes in half the release time.
  EXPECT_NEAR(toSilence, 1200, 2);
  // A retrigger starts from the level it is at, not from zero.
  e.On();
  // The envelope is idle here, so one step of a 480-sample rise brings it only to about 0.002.
  e.Next(shape);
  EXPECT_LT(e.Level(), 0.01f);
  engine::Envelope held;
  held.On();
  // Long enough to get through the rise and the fall to the held level: 480 + 960 = 1440 samples.
  for (int i = 0; i < 2000; ++i) held.Next(shape);
  held.On();
  EXPECT_GE(held.Next(shape), 0.5f);
}

TEST(NoteNames, ParseToFrequencies) {
  const struct { const char* name; float hz; } good[] = {
      {"A4", 440.0f}, {"C4", 261.63f}, {"A#3", 233.08f}, {"Bb3", 233.08f}, {"C-1", 8.18f}, {"G9", 12543.85f}};
  for (const auto& g : good) {
    float hz = 0.0f;
    EXPECT_TRUE(engine::NoteFrequency(g.name, hz)) << g.name;
    // The tolerance is 0.1 percent of the pitch, while neighbouring semitones are about 6 percent
    // apart, so a wrong note can't pass.
    EXPECT_NEAR(hz, g.hz, g.hz * 0.001f) << g.name;
  }
  // Refused here: an empty name, a letter past G, a missing octave, octave 10, the octave first,
  // an unknown accidental and a lower-case letter.
  for (const char* bad : {"", "H4", "C", "C#", "C10", "4C", "Cx4", "c#"}) {
    float hz = 0.0f;
    EXPECT_FALSE(engine::NoteFrequency(bad, hz)) << bad;
  }
}

}  // namespace

// A glide ends exactly on its target, upwards too, within 20 of its time
// constants: the mixer glides its buses sample by sample only while one is
// under way.
TEST(Smoother, GlidesEndOnTheirTarget) {
  struct Case {
    float from, to, seconds;
  };
  for (const Case c : {Case{0.0f, 1.0f, 0.01f}, Case{1.0f, 0.0f, 0.01f}, Case{0.2f, 1.0f, 0.05f},
                       Case{1.0f, 0.2f, 0.05f}, Case{0.0f, 1.0f, 0.25f}, Case{0.05f, 0.97f, 0.08f}}) {
    SCOPED_TRACE(testing::Message() << c.from << " to " << c.to << " in " << c.seconds << " s");
    engine::Smoother bySample, byBlock;
    for (engine::Smoother* s : {&bySample, &byBlock}) {
      s->SetTime(c.seconds);
      s->Jump(c.from);
      s->Target(c.to);
    }
    const int samples = static_cast<int>(20.0f * c.seconds * static_cast<float>(engine::kAudioRate));
    for (int i = 0; i < samples; ++i) bySample.Next();
    // Rounded up to whole blocks, so this glide gets no less time than the other: 9600 samples
    // make 37 full blocks, and the extra one brings it to 9728.
    for (int i = 0; i < samples / 256 + 1; ++i) byBlock.Skip(256);
    // The comparison is exact, so a glide that only creeps close to its target fails.
    EXPECT_EQ(bySample.Value(), c.to);
    EXPECT_EQ(byBlock.Value(), c.to);
  }
}
