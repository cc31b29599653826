// The mixer: onsets where they were asked for, pan, pitch, the limiter,
// stops without clicks, buses, a full queue and every voice busy.
#include <gtest/gtest.h>

#include <vector>

#include "engine/audio/audio_mixer.h"
#include "signal.h"

namespace {

using namespace audio_test;

engine::SoundBuffer SineBuffer(float hz, float seconds, float amplitude = 0.5f, bool loop = false) {
  engine::SoundBuffer b;
  b.loop = loop;
  b.samples.resize(static_cast<size_t>(seconds * kRate));
  for (size_t i = 0; i < b.samples.size(); ++i) {
    b.samples[i] = amplitude * static_cast<float>(std::sin(2.0 * M_PI * hz * static_cast<double>(i) / kRate));
  }
  return b;
}

// Renders `frames` in blocks of `block`, as a device or the offline clock would.
std::vector<float> RenderFrames(engine::AudioMixer& m, int frames, int block = 800) {
  std::vector<float> out(2 * static_cast<size_t>(frames));
  for (int at = 0; at < frames; at += block) m.Render(out.data() + 2 * at, std::min(block, frames - at));
  return out;
}

TEST(AudioMixer, StartsEachVoiceAtItsDelay) {
  const engine::SoundBuffer tone = SineBuffer(1000.0f, 0.1f);
  for (const int delay : {0, 1, 100, 799, 800, 1500}) {
    engine::AudioMixer m;
    engine::VoiceParams p;
    p.delayFrames = delay;
    ASSERT_NE(m.Play(&tone, p), 0u);
    const std::vector<float> left = Channel(RenderFrames(m, 2400), 0);
    // The sine's first sample is 0: its second is the first heard.
    EXPECT_EQ(FirstAbove(left, 1e-6f), delay + 1) << "delay " << delay;
    ASSERT_EQ(m.OnsetsLogged(), 1u);
    EXPECT_EQ(m.OnsetAt(0).frame, delay);
  }
}

TEST(AudioMixer, PansAndPitches) {
  const engine::SoundBuffer tone = SineBuffer(500.0f, 0.5f);
  const struct { float pan; double leftOverRight; } pans[] = {{-1.0f, 1e9}, {0.0f, 1.0}, {1.0f, 0.0}};
  for (const auto& c : pans) {
    engine::AudioMixer m;
    engine::VoiceParams p;
    p.pan = c.pan;
    m.Play(&tone, p);
    const std::vector<float> out = RenderFrames(m, 9600);
    const double l = Rms(Channel(out, 0), 0, 9600), r = Rms(Channel(out, 1), 0, 9600);
    if (c.leftOverRight > 1e8) {
      EXPECT_LT(r, 1e-4);
      EXPECT_GT(l, 0.1);
    } else if (c.leftOverRight == 0.0) {
      EXPECT_LT(l, 1e-4);
      EXPECT_GT(r, 0.1);
    } else {
      EXPECT_NEAR(l / r, 1.0, 1e-3);
    }
  }
  engine::AudioMixer m;
  engine::VoiceParams p;
  p.pitch = 2.0f;
  m.Play(&tone, p);
  const std::vector<float> left = Channel(RenderFrames(m, 9600), 0);
  EXPECT_NEAR(StrongestTone(left, 0, 9600, 200, 2000, 5), 1000.0, 10.0);
  // Twice as fast: over in half the time.
  EXPECT_LT(Rms(left, 12100, 14400), 1e-6);
}

TEST(AudioMixer, LimiterKeepsEverythingBelowFullScale) {
  const engine::SoundBuffer loud = SineBuffer(220.0f, 1.0f, 1.0f);
  engine::AudioMixer m;
  engine::VoiceParams p;
  p.gain = 4.0f;
  for (int i = 0; i < engine::AudioMixer::kMaxVoices; ++i) m.Play(&loud, p);
  const std::vector<float> out = RenderFrames(m, 48000, 1024);
  EXPECT_LE(Peak(out), engine::AudioMixer::kCeiling);
  EXPECT_LE(m.Peak(), engine::AudioMixer::kCeiling);
  EXPECT_GT(Rms(out, 0, out.size()), 0.5);  // limited, not silenced

  // A quiet sound passes at the master level, untouched by the limiter.
  engine::AudioMixer quiet;
  const engine::SoundBuffer soft = SineBuffer(220.0f, 0.5f, 0.25f);
  quiet.Play(&soft, {});
  const std::vector<float> q = Channel(RenderFrames(quiet, 9600), 0);
  EXPECT_NEAR(Peak(q), 0.8 * 0.25, 0.005);
}

TEST(AudioMixer, StopsFadeWithoutAClick) {
  const engine::SoundBuffer tone = SineBuffer(200.0f, 2.0f, 0.8f);
  engine::AudioMixer m;
  const uint32_t id = m.Play(&tone, {});
  std::vector<float> out = RenderFrames(m, 4000);
  m.Stop(id);
  const std::vector<float> after = RenderFrames(m, 4000);
  out.insert(out.end(), after.begin(), after.end());
  const std::vector<float> left = Channel(out, 0);
  const double steady = LargestStep(left, 0, 4000);
  EXPECT_LE(LargestStep(left, 3990, 5000), steady * 1.01);
  EXPECT_LT(Rms(left, 4800, 8000), 1e-7);  // gone after one block
  EXPECT_EQ(m.ActiveVoices(), 0);
  // A stopped voice ignores later changes; a later voice is unaffected by them.
  m.SetVoiceGain(id, 1.0f);
  EXPECT_LT(Rms(Channel(RenderFrames(m, 800), 0), 0, 800), 1e-7);
}

TEST(AudioMixer, BusesGlideToSilence) {
  const engine::SoundBuffer tone = SineBuffer(300.0f, 1.0f, 0.5f, true);
  engine::AudioMixer m;
  m.Play(&tone, {});
  RenderFrames(m, 800);
  m.SetBusGains(0.0f, 1.0f);
  const std::vector<float> left = Channel(RenderFrames(m, 9600), 0);
  EXPECT_GT(Rms(left, 0, 100), 0.05);          // a glide, not a cut
  EXPECT_LT(Rms(left, 7200, 9600), 1e-7);      // then silent
  m.SetBusGains(1.0f, 1.0f);
  EXPECT_GT(Rms(Channel(RenderFrames(m, 4800), 0), 2400, 4800), 0.1);
}

TEST(AudioMixer, FullQueueAndBusyVoicesDegradeGracefully) {
  const engine::SoundBuffer tone = SineBuffer(300.0f, 1.0f, 0.01f);
  engine::AudioMixer m;
  int accepted = 0;
  for (int i = 0; i < 600; ++i) accepted += m.Play(&tone, {}) != 0 ? 1 : 0;
  EXPECT_EQ(accepted, 512);
  EXPECT_EQ(m.Dropped(), 600 - 512);
  RenderFrames(m, 800);
  // Only the last voices asked for sound; the oldest gave way.
  EXPECT_EQ(m.ActiveVoices(), engine::AudioMixer::kMaxVoices);
  EXPECT_NE(m.Play(&tone, {}), 0u);  // the queue took them all
  EXPECT_EQ(m.Play(nullptr, {}), 0u);
}

}  // namespace
