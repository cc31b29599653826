// Music tracks: parsing with clear errors; the player's tempo and pitch
// following the time rate, the drone at a standstill, no clicks on the way.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/audio/audio_mixer.h"
#include "engine/audio/music_track.h"
#include "signal.h"

namespace {

using namespace audio_test;

// The JSON in each case has to be well formed, because nlohmann's parse throws on bad syntax
// before ParseMusicTrack is reached. The faults lie in the content only. An empty where belongs to
// a fault at the top level of the track, as with 'tempo'.
TEST(MusicTrack, BrokenTracksNameTheFieldAndFault) {
  const struct { const char* json; const char* where; const char* what; } cases[] = {
      {R"({"bpm": 120})", "channels", "1 to 8 channels"},
      {R"({"bpm": 1000, "channels": [{"pattern": "C4"}]})", "bpm", "out of range"},
      {R"({"channels": [{"pattern": "C4 . H4"}]})", "channels[0].pattern step 3", "'H4' is not a note"},
      {R"({"channels": [{"pattern": "x . x"}]})", "channels[0].pattern step 1", "needs the channel's \"note\""},
      {R"({"channels": [{"pattern": ""}]})", "channels[0].pattern", "1 to 256 steps"},
      {R"({"channels": [{"wave": "organ", "pattern": "C4"}]})", "channels[0].wave", "expected sine"},
      {R"({"channels": [{"pattern": "C4", "volume": 1}]})", "channels[0]", "unknown field 'volume'"},
      {R"({"channels": [{"pattern": "C4"}], "drone": {"notes": []}})", "drone.notes", "1 to 4 note names"},
      {R"({"channels": [{"pattern": "C4"}], "drone": {"notes": ["C4", "Q2"]}})", "drone.notes[1]", "note name"},
      {R"({"channels": [{"pattern": "C4"}], "tempo": 3})", "", "unknown field 'tempo'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    engine::MusicTrack t;
    engine::Error e;
    EXPECT_FALSE(engine::ParseMusicTrack(nlohmann::json::parse(c.json), "Music/test", t, &e));
    // The place is compared whole, but the message only needs to contain the expected words, so
    // its wording can grow without touching the table.
    EXPECT_EQ(e.where, c.where);
    EXPECT_NE(e.what.find(c.what), std::string::npos) << e.Message();
  }
}

// EXPECT_TRUE does not end the test, so after a failed parse the caller still gets t, in whatever
// state parsing left it.
engine::MusicTrack Parse(const char* json) {
  engine::MusicTrack t;
  engine::Error e;
  EXPECT_TRUE(engine::ParseMusicTrack(nlohmann::json::parse(json), "Music/test", t, &e)) << e.Message();
  return t;
}

// One held sine note a step, four steps a beat at 120 bpm (8 steps a second),
// and a drone on a low E.
const char* const kTrack = R"({"bpm": 120, "stepsPerBeat": 4, "gain": 1,
  "channels": [{"wave": "sine", "gain": 1, "sustain": 1, "attack": 0.005, "release": 0.01, "gate": 1,
                "pattern": "A4 - - - - - - -"}],
  "drone": {"notes": ["E2"], "wave": "sine", "cutoff": 2000, "gain": 0.5}})";

// Counts in stereo frames, two floats each, and asks the mixer for at most 800 at a time: 24000
// frames take 30 calls. The mixer keeps its state between calls, so the results of successive
// calls can be joined into one continuous signal.
std::vector<float> Render(engine::AudioMixer& m, int frames) {
  std::vector<float> out(2 * static_cast<size_t>(frames));
  for (int at = 0; at < frames; at += 800) m.Render(out.data() + 2 * at, std::min(800, frames - at));
  return out;
}

TEST(MusicPlayer, TempoAndPitchFollowTheTimeRate) {
  const engine::MusicTrack track = Parse(kTrack);
  // Tempo follows the rate itself, pitch its square root: at 0.5 the steps fall from 8 to 4 a
  // second, while 440 Hz becomes 440 * 0.7071 = 311.1 Hz.
  const struct { float rate; double stepsPerSecond; double hz; } cases[] = {
      {1.0f, 8.0, 440.0}, {0.5f, 4.0, 311.1}, {0.25f, 2.0, 220.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "rate " << c.rate);
    engine::AudioMixer m;
    m.PlayMusic(&track);
    m.SetMusicRate(c.rate);
    Render(m, 24000);  // the rate has settled
    const double before = m.MusicSteps();
    const std::vector<float> left = Channel(Render(m, 96000), 0);
    // 96000 frames are two seconds at 48 kHz, hence the division by 2.
    EXPECT_NEAR((m.MusicSteps() - before) / 2.0, c.stepsPerSecond, 0.01 * c.stepsPerSecond);
    // The search begins at 150 Hz, above the drone's E2 at 82.41 Hz, so the drone cannot be taken
    // for the tune.
    EXPECT_NEAR(StrongestTone(left, 0, 48000, 150, 600, 1), c.hz, 3.0);
  }
}

TEST(MusicPlayer, TimeStopHoldsTheDroneAndReleaseComesBackSmoothly) {
  const engine::MusicTrack track = Parse(kTrack);
  engine::AudioMixer m;
  m.PlayMusic(&track);
  std::vector<float> out = Render(m, 48000);
  m.SetMusicRate(0.0f);
  // These two seconds let the slowdown run out before the step position is read as the standstill.
  const std::vector<float> stop = Render(m, 96000);
  const double stoppedAt = m.MusicSteps();
  const std::vector<float> still = Render(m, 48000);
  EXPECT_NEAR(m.MusicSteps(), stoppedAt, 1e-6);  // no step moves while time stands still
  const std::vector<float> stillLeft = Channel(still, 0);
  EXPECT_GT(ToneLevel(stillLeft, 0, 48000, 82.41), 0.05);   // the drone
  EXPECT_LT(ToneLevel(stillLeft, 0, 48000, 440.0), 0.005);  // the tune is gone
  m.SetMusicRate(1.0f);
  const std::vector<float> back = Render(m, 96000);
  // Two seconds at full tempo would be 16 steps; asking for more than 8 leaves room for the rate
  // to climb back.
  EXPECT_GT(m.MusicSteps(), stoppedAt + 8.0);
  const std::vector<float> backLeft = Channel(back, 0);
  EXPECT_NEAR(StrongestTone(backLeft, 48000, 96000, 60, 600, 1), 440.0, 3.0);

  // Nowhere along the way a jump larger than the steady tune makes itself.
  out.insert(out.end(), stop.begin(), stop.end());
  out.insert(out.end(), still.begin(), still.end());
  out.insert(out.end(), back.begin(), back.end());
  const std::vector<float> left = Channel(out, 0);
  // The reference leaves out the first 4800 frames, 100 ms, where the tune is still starting.
  const double steady = LargestStep(left, 4800, 48000);
  EXPECT_LE(LargestStep(left, 48000, left.size()), steady * 1.05);
}

TEST(MusicPlayer, TracksCrossfadeAndStop) {
  const engine::MusicTrack a = Parse(kTrack);
  const engine::MusicTrack b = Parse(R"({"bpm": 120, "channels": [{"wave": "sine", "gain": 1, "sustain": 1,
      "gate": 1, "pattern": "E5 -"}]})");
  engine::AudioMixer m;
  m.PlayMusic(&a);
  std::vector<float> out = Render(m, 24000);
  m.PlayMusic(&b);
  const std::vector<float> next = Render(m, 48000);
  const std::vector<float> left = Channel(next, 0);
  EXPECT_LT(ToneLevel(left, 36000, 48000, 440.0), 0.002);
  EXPECT_GT(ToneLevel(left, 36000, 48000, 659.26), 0.03);
  out.insert(out.end(), next.begin(), next.end());
  const std::vector<float> all = Channel(out, 0);
  // The switch falls at frame 24000, inside the window from 23000 to 30000. The limit is the
  // larger of the two tracks' own steps, because at equal level a 659 Hz sine moves further per
  // sample than a 440 Hz one.
  EXPECT_LE(LargestStep(all, 23000, 30000), 1.05 * std::max(LargestStep(all, 4800, 23000), LargestStep(all, 40000, 72000)));
  m.PlayMusic(nullptr);
  const std::vector<float> gone = Channel(Render(m, 72000), 0);
  // A null track stops the music; by 1.25 seconds later the output has to be practically zero.
  EXPECT_LT(Rms(gone, 60000, 72000), 1e-7);
}

}  // namespace
