// Sound descriptions: parsing with clear errors, and what rendering makes.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/audio/sound_desc.h"
#include "signal.h"

namespace {

using namespace audio_test;

TEST(SoundDesc, BrokenDescriptionsNameTheFieldAndFault) {
  // A fault is placed at the field that has to change, not always at the one that is present:
  // steps without a stepTime is reported at layers[0].stepTime, and a filter without a cutoff at
  // layers[0].cutoff. A misspelt field is reported at the layer that holds it.
  const struct { const char* json; const char* where; const char* what; } cases[] = {
      {R"([1, 2])", "", "expected an object"},
      {R"({"layers": []})", "layers", "1 to 16 layers"},
      {R"({"layers": [{"wave": "sqare", "freq": 440, "duration": 0.1}]})", "layers[0].wave", "unknown wave 'sqare'"},
      {R"({"layers": [{"freq": 440, "duration": 0.1}]})", "layers[0].wave", "expected a wave name"},
      {R"({"layers": [{"wave": "sine", "duration": 0.1}]})", "layers[0].freq", "missing"},
      {R"({"layers": [{"wave": "sine", "freq": 440}]})", "layers[0].duration", "missing"},
      {R"({"layers": [{"wave": "sine", "freq": "high", "duration": 0.1}]})", "layers[0].freq", "expected a number"},
      {R"({"layers": [{"wave": "sine", "freq": 440, "duration": 0.1, "sustain": 2}]})", "layers[0].sustain",
       "out of range"},
      {R"({"layers": [{"wave": "sine", "freq": 440, "duration": 0.1, "atack": 0.1}]})", "layers[0]",
       "unknown field 'atack'"},
      {R"({"layers": [{"wave": "sine", "freq": 440, "duration": 0.1, "steps": [0, 7]}]})", "layers[0].stepTime",
       "stepTime above 0"},
      {R"({"layers": [{"wave": "sine", "freq": 440, "duration": 0.1, "filter": "lowpass"}]})", "layers[0].cutoff",
       "needs a cutoff"},
      {R"({"layers": [{"wave": "sine", "freq": 440, "duration": 0.1, "filter": "comb", "cutoff": 100}]})",
       "layers[0].filter", "lowpass"},
      {R"({"loop": 1, "layers": [{"wave": "sine", "freq": 440, "duration": 0.1}]})", "loop", "true or false"},
      {R"({"gain": 9, "layers": [{"wave": "sine", "freq": 440, "duration": 0.1}]})", "gain", "out of range"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    engine::SoundDesc d;
    engine::Error e;
    EXPECT_FALSE(engine::ParseSoundDesc(nlohmann::json::parse(c.json), "Sound/test", d, &e));
    // The name handed to the parser comes back as the error's path, which tells a reader which
    // sound is broken.
    EXPECT_EQ(e.path, "Sound/test");
    EXPECT_EQ(e.where, c.where);
    EXPECT_NE(e.what.find(c.what), std::string::npos) << e.Message();
  }
}

// Parses and renders in one go. A failed parse is recorded but does not stop the test, so d is
// rendered even then.
engine::SoundBuffer Render(const char* json) {
  engine::SoundDesc d;
  engine::Error e;
  EXPECT_TRUE(engine::ParseSoundDesc(nlohmann::json::parse(json), "Sound/test", d, &e)) << e.Message();
  return engine::RenderSound(d);
}

TEST(SoundDesc, RendersItsLengthAndSteps) {
  // A coin: B5 then E6, each 80 ms, then a 50 ms release.
  const engine::SoundBuffer coin = Render(R"({"layers": [{"wave": "square", "freq": 987.77, "steps": [0, 5],
      "stepTime": 0.08, "duration": 0.16, "sustain": 1, "release": 0.05}]})");
  // The release is added after the duration: 0.16 + 0.05 = 0.21 seconds.
  EXPECT_NEAR(coin.Seconds(), 0.21, 0.002);
  EXPECT_FALSE(coin.loop);
  const std::vector<float>& x = coin.samples;
  // One stepTime of 0.08 s is 3840 samples, so each window holds exactly one note. Steps are
  // semitones above freq: 987.77 * 2^(5/12) = 1318.5 Hz.
  EXPECT_NEAR(StrongestTone(x, 0, 3840, 600, 2000, 2), 987.77, 8);
  EXPECT_NEAR(StrongestTone(x, 3840, 7680, 600, 2000, 2), 1318.5, 8);
  // It ends in silence, so the mixer can cut it there.
  EXPECT_LT(std::fabs(x.back()), 1e-6);
}

TEST(SoundDesc, GlidesDelaysAndLoops) {
  const engine::SoundBuffer glide = Render(R"({"layers": [{"wave": "sine", "freq": 400, "freqEnd": 1600,
      "duration": 0.5, "sustain": 1, "delay": 0.1}]})");
  const std::vector<float>& x = glide.samples;
  EXPECT_EQ(Rms(x, 0, 4800), 0.0);  // silent through the delay
  EXPECT_LE(FirstAbove(x, 1e-4f), 4802);
  // The sound spans samples 4800 to 28800, and the two windows are its first and last 50 ms. The
  // bounds are one-sided and leave the curve of the glide open; a straight one would run from 400
  // to 520 Hz in the first window.
  const double early = StrongestTone(x, 4800, 7200, 200, 2000, 5);
  const double late = StrongestTone(x, 26400, 28800, 200, 2000, 5);
  EXPECT_LT(early, 520);
  EXPECT_GT(late, 1300);

  // At 48 kHz one 50 Hz cycle is 960 samples, so 0.2 s holds ten of them with no release tail
  // added. The last sample then lies one step before the start of a new cycle, and the wrap is an
  // ordinary step.
  const engine::SoundBuffer loop = Render(R"({"loop": true, "layers": [{"wave": "sine", "freq": 50,
      "duration": 0.2, "sustain": 1}]})");
  EXPECT_TRUE(loop.loop);
  EXPECT_EQ(loop.samples.size(), 9600u);  // exactly its length: ten whole cycles
  // End to start is as smooth as any step inside it.
  const double inside = LargestStep(loop.samples, 0, loop.samples.size());
  EXPECT_LE(std::fabs(loop.samples.front() - loop.samples.back()), inside * 1.1);
}

}  // namespace
