// The game's mix on the offline render: nothing is mixed unheard, and a
// recording on the title hears its music; the music's tempo follows the time
// rate; the sound and music switches silence what they switch, in the mix,
// and are kept; an advertisement ducks the game; a long run never clips.
// When each effect starts is game_sound_test.cpp's.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "actors/cont_reaper.h"
#include "director/game_main.h"
#include "engine/audio/audio.h"
#include "engine/audio/signal.h"
#include "engine/scene/object.h"
#include "engine/services/ad_service.h"
#include "engine/store/store.h"
#include "services/game_sound.h"
#include "support/game_fixture.h"
#include "tests/services/game_sound_support.h"

namespace game {
namespace {

using namespace audio_test;

// Headless, nothing hears the game unless asked: no mix at all; a recording
// started on the title hears its music.
TEST(GameSound, UnheardNothingIsMixedAndARecordingHearsTheTitle) {
  for (const bool mix : {false, true}) {
    SCOPED_TRACE(mix ? "mixed" : "unheard");
    GameFixture::Options o;
    o.audioMix = mix;
    GameFixture g(o);
    ASSERT_TRUE(g.Ok());
    g.Step(120);
    engine::Audio& audio = g.Engine().GetAudio();
    EXPECT_EQ(audio.MusicName(), "Title");
    EXPECT_EQ(audio.RenderedFrames(), mix ? 120 * kBlock : 0);
    audio.StartRecording();
    g.Step(60);
    const std::vector<float> left = Channel(audio.TakeRecording(), 0);
    EXPECT_EQ(left.size(), 60u * kBlock);
    EXPECT_GT(Rms(left, 0, left.size()), 0.01);
  }
}

TEST(GameSound, MusicTempoFollowsTheTimeRate) {
  GameFixture::Options o;
  o.audioMix = true;  // the mixer's figures, with nothing recording
  GameFixture g(o);
  ASSERT_TRUE(g.Ok());
  g.Step(30);
  engine::Audio& audio = g.Engine().GetAudio();
  EXPECT_EQ(audio.MusicName(), "Title");
  ASSERT_TRUE(g.StartRun());
  EXPECT_EQ(audio.MusicName(), "Play");
  auto stepsOver = [&](int frames) {
    const double before = audio.Mixer().MusicSteps();
    g.Step(frames);
    return audio.Mixer().MusicSteps() - before;
  };
  g.Step(30);
  const double normal = stepsOver(60);
  g.H().PointerDown();
  g.Step(20);  // the rate glides down
  const ContReaper* chaser = g.Chaser();
  ASSERT_NE(chaser, nullptr);
  const float rate = chaser->timeRate;
  ASSERT_LT(rate, 1.0f);
  const double slowed = stepsOver(60);
  EXPECT_NEAR(slowed / normal, rate, 0.05);
  g.H().PointerUp();
  g.Step(20);
  EXPECT_NEAR(stepsOver(60) / normal, 1.0, 0.05);
}

TEST(GameSound, SwitchesSilenceEffectsAndMusicAndAreKept) {
  const std::string dir = engine::MakeTempFolder("stillstep-sound-");
  {
    GameFixture::Options o;
    o.dataDir = dir;
    GameFixture g(o);
    ASSERT_TRUE(g.Ok());
    g.Step(30);
    ASSERT_NE(g.Engine().GetStore(), nullptr);
    engine::Store& store = *g.Engine().GetStore();
    EXPECT_FALSE(store.HasKey("SOUND"));  // a fresh save: nothing written, both on
    EXPECT_FALSE(store.HasKey("MUSIC"));
    EXPECT_TRUE(Sound(g).Settings().SoundOn());
    EXPECT_TRUE(Sound(g).Settings().MusicOn());
    engine::Audio& audio = g.Engine().GetAudio();

    ASSERT_TRUE(g.TapButton("Button_Sound"));
    g.Step();
    EXPECT_EQ(store.GetInt("SOUND", -1), 0);
    EXPECT_FALSE(audio.EffectsOn());
    audio.StartRecording();
    ASSERT_TRUE(g.TapButton("Button_Skin"));  // a tap, now unheard
    g.Step(60);
    ASSERT_TRUE(g.TapButton("Button_Back"));
    g.Step(60);
    EXPECT_TRUE(audio.TakeOnsets().empty());
    std::vector<float> left = Channel(audio.TakeRecording(), 0);
    EXPECT_GT(Rms(left, 0, left.size()), 0.01);  // the music plays on

    ASSERT_TRUE(g.TapButton("Button_Music"));
    g.Step();
    EXPECT_EQ(store.GetInt("MUSIC", -1), 0);
    g.Step(60);
    audio.StartRecording();
    g.Step(60);
    EXPECT_EQ(Peak(audio.TakeRecording()), 0.0);
  }
  {
    GameFixture::Options o;
    o.dataDir = dir;
    GameFixture g(o);
    ASSERT_TRUE(g.Ok());
    engine::Audio& audio = g.Engine().GetAudio();
    audio.StartRecording();
    g.Step(60);
    EXPECT_FALSE(Sound(g).Settings().SoundOn());
    EXPECT_FALSE(Sound(g).Settings().MusicOn());
    EXPECT_FALSE(g.Scene().Resolve(Sound(g).soundOff) == nullptr);
    EXPECT_TRUE(g.Scene().Resolve(Sound(g).soundOff)->ActiveSelf());
    EXPECT_TRUE(g.Scene().Resolve(Sound(g).musicOff)->ActiveSelf());
    EXPECT_EQ(Peak(audio.TakeRecording()), 0.0);  // silent from the first frame
    ASSERT_TRUE(g.TapButton("Button_Sound"));
    g.Step();
    ASSERT_TRUE(g.TapButton("Button_Music"));
    g.Step();
    EXPECT_EQ(g.Engine().GetStore()->GetInt("SOUND", -1), 1);
    EXPECT_EQ(g.Engine().GetStore()->GetInt("MUSIC", -1), 1);
    EXPECT_FALSE(g.Scene().Resolve(Sound(g).soundOff)->ActiveSelf());
    audio.StartRecording();
    g.Step(60);
    EXPECT_GT(Peak(audio.TakeRecording()), 0.01);
  }
  engine::RemoveFolder(dir);
}

// Switching effects off and on again within one session brings taps back at
// once, heard in the mix (music off, so the effects alone are measured).
TEST(GameSound, EffectsSwitchedBackOnAreHeardAgain) {
  GameFixture g;
  ASSERT_TRUE(g.Ok());
  g.Step(30);
  engine::Audio& audio = g.Engine().GetAudio();
  ASSERT_TRUE(g.TapButton("Button_Music"));
  g.Step();
  ASSERT_TRUE(g.TapButton("Button_Sound"));
  g.Step();
  ASSERT_FALSE(audio.EffectsOn());
  ASSERT_TRUE(g.TapButton("Button_Sound"));
  g.Step();
  ASSERT_TRUE(audio.EffectsOn());
  g.Step(30);  // the switch's own tap and the music's fade have died away
  for (const char* button : {"Button_Skin", "Button_Back"}) {
    SCOPED_TRACE(button);
    audio.StartRecording();
    ASSERT_TRUE(g.TapButton(button));
    g.Step(30);
    const std::vector<engine::Audio::Onset> onsets = audio.TakeOnsets();
    EXPECT_TRUE(std::any_of(onsets.begin(), onsets.end(),
                            [](const engine::Audio::Onset& o) { return o.name == "tap"; }));
    EXPECT_GT(Peak(audio.TakeRecording()), 0.01);
    g.Step(60);
  }
}

TEST(GameSound, AnAdvertisementDucksTheGame) {
  GameFixture g;
  ASSERT_TRUE(g.Ok());
  GameMain& d = g.Director();
  ASSERT_TRUE(g.StartRun());
  d.SubSetGameClearFlag(true);
  ASSERT_TRUE(g.StepUntilStatus(GAME_STATUS::IS_GAME_CLEAR, 10));
  g.Step(150);
  engine::Audio& audio = g.Engine().GetAudio();
  const engine::AdService* ads = g.Scene().GetSystem<engine::AdService>();
  ASSERT_NE(ads, nullptr);
  auto tapLevel = [&]() {
    audio.StartRecording();
    Sound(g).Play("tap");
    g.Step(10);
    const std::vector<float> left = Channel(audio.TakeRecording(), 0);
    return Rms(left, 0, left.size());
  };
  const double plain = tapLevel();
  ASSERT_TRUE(g.H().StepUntil([&] { return g.TapButton("Button_Ads"); }, 600));
  ASSERT_TRUE(g.H().StepUntil([&] { return !ads->Showing().IsNull(); }, 600));
  g.Step(30);
  EXPECT_TRUE(audio.Ducked());
  const double ducked = tapLevel();
  EXPECT_NEAR(ducked / plain, 0.2, 0.03);
  audio.StartRecording();
  int64_t rewardBlock = -1;
  for (int i = 0; i < 1800 && (rewardBlock < 0 || !ads->Showing().IsNull()); ++i) {
    const int64_t block = audio.RenderedFrames();
    g.Step();
    if (rewardBlock < 0 && d.f_CoroutineStart) rewardBlock = block;  // the reward starts the count
  }
  g.Step();
  EXPECT_FALSE(audio.Ducked());
  ASSERT_GE(rewardBlock, 0);
  const std::vector<engine::Audio::Onset> onsets = audio.TakeOnsets();
  EXPECT_TRUE(std::any_of(onsets.begin(), onsets.end(), [&](const engine::Audio::Onset& o) {
    return o.name == "reward" && o.frame == rewardBlock;
  }));
}

TEST(GameSound, LongAutoplayNeverClips) {
  for (const AutoplayMode mode : {AutoplayMode::Careful, AutoplayMode::Hold}) {
    GameFixture::Options o;
    o.autoplay = mode;
    o.audioMix = true;  // the mixer's figures, with nothing recording
    GameFixture g(o);
    ASSERT_TRUE(g.Ok());
    g.Step(20000);
    const engine::AudioMixer& m = g.Engine().GetAudio().Mixer();
    EXPECT_LE(m.Peak(), 1.0f);
    EXPECT_GT(m.Peak(), 0.1f);  // and it was not silent
    EXPECT_EQ(m.Dropped(), 0);
  }
}

}  // namespace
}  // namespace game
