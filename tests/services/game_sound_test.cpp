// The game's sound effects on the offline render: every event's sound starts
// in the block of the frame it happens in, in play and in the shop; a held
// run, a near pass and a coin count sound and leave silence between; the
// footsteps keep the runner's pace; the chaser's tension grows as it closes;
// the near-pass chime climbs. The music, the switches, the ducking and the
// mix's peak are game_sound_mix_test.cpp's.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "actors/cont_player.h"
#include "actors/cont_reaper.h"
#include "director/game_main.h"
#include "engine/audio/audio.h"
#include "engine/audio/signal.h"
#include "engine/scene/object.h"
#include "engine/services/item_carousel.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "services/game_sound.h"
#include "support/game_fixture.h"
#include "tests/services/game_sound_support.h"

namespace game {
namespace {

using namespace audio_test;

// Gives an empty string while the text object is missing or inactive, so words left in a hidden
// label don't count as shown. UiText below reads the text whether its object is active or not.
std::string StartText(GameFixture& g) {
  engine::Object* o = g.Director().Ui(Slot(UI_NAME::TEXT_GAME_START));
  const engine::Text* t = o ? o->GetComponent<engine::Text>() : nullptr;
  return t && o->ActiveInHierarchy() ? t->GetText() : std::string();
}

std::string UiText(GameFixture& g, UI_NAME slot) {
  engine::Object* o = g.Director().Ui(Slot(slot));
  const engine::Text* t = o ? o->GetComponent<engine::Text>() : nullptr;
  return t ? t->GetText() : std::string();
}

// Adds the clicks of the buttons found under all scene roots. A tap shows as a rise in the sum
// between two snapshots, so Expect needn't know which button was hit.
int Clicks(GameFixture& g) {
  std::vector<engine::Button*> buttons;
  for (engine::Object* root : g.Scene().Roots()) root->GetComponentsInChildren(buttons, true);
  int n = 0;
  for (const engine::Button* b : buttons) n += b->ClickCount();
  return n;
}

// What the ears can check about one frame of the game.
struct Snapshot {
  // The defaults are neutral: a full rate, a far gap, a gauge above its thresholds and no focus
  // cross none of the limits that Expect tests.
  GAME_STATUS status = GAME_STATUS::IS_SPLASH;
  std::string startText, claimText;
  int evaluations = 0;
  float worldRate = 1.0f;
  bool attack = false, bonus = false, perfect = false, using_ = false;
  float gauge = 100.0f, gap = 100.0f;
  int clicks = 0;
  int focus = -1;
};

// Reads the state once after a step. Values that mean something only in one status are replaced by
// neutral ones elsewhere, so Expect can compare two snapshots without asking where they came from.
Snapshot Take(GameFixture& g) {
  Snapshot s;
  GameMain& d = g.Director();
  s.status = d.status;
  s.startText = StartText(g);
  s.claimText = UiText(g, UI_NAME::TEXT_CLAIM);
  // The counts are summed, so a rise in whichever one shows as a single larger number.
  for (int e : d.evaluation) s.evaluations += e;
  const ContReaper* chaser = g.Chaser();
  // Outside the main run, and in the bonus stage, the rate reads as 1. A run that ends while
  // slowed to 0.4 therefore goes from 0.4 to 1 in the snapshots, and Expect calls for the whoosh
  // up.
  s.worldRate = d.status == GAME_STATUS::IS_GAME_MAIN && !d.f_BonusStage && chaser ? chaser->timeRate : 1.0f;
  s.attack = d.f_Attack;
  s.bonus = d.f_BonusStage;
  s.clicks = Clicks(g);
  s.perfect = d.f_Perfect;
  s.gauge = d.abilityTime;
  s.using_ = d.f_Run || d.f_Attack;
  // Outside the main run the chaser counts as 100 away, so a run that begins with the gap already
  // under 9 is a crossing too and calls for the tension layer.
  s.gap = chaser && d.status == GAME_STATUS::IS_GAME_MAIN && !d.f_BonusStage ? chaser->distance : 100.0f;
  const engine::ItemCarousel* carousel = g.Scene().Resolve(d.skinSelector);
  // Reads -1 outside the skin page. Expect wants both values at 0 or more, so opening or closing
  // the page is not taken for a turn of the carousel.
  s.focus = carousel && d.status == GAME_STATUS::IS_SKIN_SELECT ? carousel->current : -1;
  return s;
}

struct Expected {
  std::string name;
  // Both are positions in the whole stream, like the frames of the onsets, and not offsets into a
  // recording.
  int64_t from, to;  // the onset's frames in the stream: [from, to)
};

// The sounds each change between two frames calls for.
void Expect(const Snapshot& a, const Snapshot& b, int64_t block, std::vector<Expected>& out) {
  // In the event's own block, or exactly at a later start time.
  auto at = [&](const char* name) { out.push_back({name, block, block + kBlock}); };
  // The window is one sound frame wide, so a delayed sound must start on the exact sample: 0.5 s
  // after block 80000 is frame 104000 and no other.
  auto later = [&](const char* name, double seconds) {
    const int64_t f = block + static_cast<int64_t>(seconds * 48000.0);
    out.push_back({name, f, f + 1});
  };
  if (b.startText == "READY" && a.startText != "READY") at("ready");
  if (b.startText == "GO!" && a.startText == "READY") at("go");
  // This test and the next are independent: a rise in the count during a bonus stage with the main
  // status calls for both sounds.
  if (b.evaluations > a.evaluations && b.status == GAME_STATUS::IS_GAME_MAIN) at("near_pass");
  if (b.evaluations > a.evaluations && b.bonus) at("target_hit");
  if (b.status != a.status) {
    if (b.status == GAME_STATUS::IS_PLAYER_FAIL) {
      at("hit");
      at("oops");
    } else if (b.status == GAME_STATUS::IS_GAME_CLEAR) {
      at("goal");
      later("clear", 0.5);
      // The flag is read from the later snapshot, so it must already be set at the end of the
      // frame in which the status turns to clear.
      if (b.perfect) later("stamp", 0.95);
    } else if (b.status == GAME_STATUS::IS_GAME_OVER) {
      at("catch");
      later("over", 0.6);
      // The chaser swings two seconds after it has caught the runner.
      out.push_back({"spin", block + 119 * kBlock, block + 123 * kBlock});
    }
  }
  // Only crossing 1 counts. While the rate glides on from 0.8 to 0.5 both snapshots are below 1
  // and no second whoosh is due.
  if (b.worldRate < 1.0f && a.worldRate >= 1.0f) at("whoosh_down");
  if (b.worldRate >= 1.0f && a.worldRate < 1.0f) at("whoosh_up");
  if (b.attack && !a.attack) at("attack");
  // An empty earlier text is ruled out, so a label that first appears with "0" is not a finished
  // count. Only a change from another shown value to "0" in one of the two end statuses is.
  if (b.claimText == "0" && a.claimText != "0" && !a.claimText.empty() &&
      (b.status == GAME_STATUS::IS_GAME_CLEAR || b.status == GAME_STATUS::IS_GAME_OVER)) {
    at("coin_final");
  }
  if (b.clicks > a.clicks) at("tap");
  // The gauge is compared only when it was in use at both ends of the frame, so starting or
  // stopping its use can't by itself call for a warning.
  if (b.status == GAME_STATUS::IS_GAME_MAIN && a.status == GAME_STATUS::IS_GAME_MAIN && b.using_ && a.using_) {
    // Empty is tested before low, so one warning is due at most: a drop from 31 to 0 in a single
    // frame calls for gauge_empty alone, while 31 to 29 calls for gauge_low.
    if (b.gauge <= 0.0f && a.gauge > 0.0f) {
      at("gauge_empty");
    } else if (b.gauge < 30.0f && a.gauge >= 30.0f) {
      at("gauge_low");
    }
  }
  // A gap going from 9.1 to 8.9 starts the layer; from 8.9 to 8.7 it is already sounding and no
  // new onset is due.
  if (b.gap < 9.0f && a.gap >= 9.0f) at("tension");
  if (b.focus != a.focus && a.focus >= 0 && b.focus >= 0) at("carousel");
}

struct Recorded {
  std::vector<Expected> expected;
  std::vector<engine::Audio::Onset> onsets;
  std::vector<float> mix;
};

// Steps the game while recording and gathers two lists: the sounds the state changes call for and
// the onsets the audio logged. The caller matches them, as both use stream positions.
Recorded Play(GameFixture& g, int frames) {
  engine::Audio& audio = g.Engine().GetAudio();
  audio.StartRecording();
  Recorded r;
  Snapshot before = Take(g);
  for (int i = 0; i < frames; ++i) {
    // Must be read before the step. The step renders the frame's sound, so the count held here is
    // the first sound frame of the block that step will fill.
    const int64_t block = audio.RenderedFrames();
    g.Step();
    const Snapshot now = Take(g);
    Expect(before, now, block, r.expected);
    before = now;
  }
  // These steps add 48000 sound frames, which covers the 0.95 s delay of the stamp. No snapshots
  // are compared here, so events in this tail are recorded but not demanded.
  g.Step(60);  // the last delayed sounds land
  r.onsets = audio.TakeOnsets();
  r.mix = audio.TakeRecording();
  return r;
}

TEST(GameSound, EveryEventStartsItsSoundInItsFrame) {
  // Kept across both autoplay modes, so a sound needs to occur in only one of them to pass the
  // check at the end.
  std::map<std::string, int> heard;
  for (const AutoplayMode mode : {AutoplayMode::Careful, AutoplayMode::Hold}) {
    SCOPED_TRACE(mode == AutoplayMode::Careful ? "careful" : "hold");
    GameFixture::Options o;
    o.autoplay = mode;
    GameFixture g(o);
    ASSERT_TRUE(g.Ok());
    const Recorded r = Play(g, 9000);
    // The match runs one way: each expected sound must have an onset in its window, but an onset
    // that was not expected is no failure here.
    for (const Expected& e : r.expected) {
      const bool found = std::any_of(r.onsets.begin(), r.onsets.end(), [&](const engine::Audio::Onset& o) {
        return o.name == e.name && o.frame >= e.from && o.frame < e.to;
      });
      EXPECT_TRUE(found) << e.name << " due at " << e.from;
      if (found) ++heard[e.name];
    }
    // Sounds without a start time always begin at a block's first frame.
    for (const engine::Audio::Onset& on : r.onsets) {
      if (on.name != "clear" && on.name != "over" && on.name != "stamp") {
        EXPECT_EQ(on.frame % kBlock, 0) << on.name;
      }
    }
    EXPECT_LE(Peak(r.mix), 1.0);
  }
  // Without this list the loop above would pass on a run in which little happened. The target hit,
  // stamp, attack and carousel sounds are left out: they are checked when they occur but not
  // required.
  for (const char* name : {"ready", "go", "near_pass", "hit", "oops", "whoosh_down", "whoosh_up", "goal", "clear",
                           "catch", "over", "spin", "coin_final", "tap", "gauge_low", "gauge_empty", "tension"}) {
    EXPECT_GT(heard[name], 0) << "autoplay never made a " << name;
  }
}

// Longest run of true silence (both channels exactly 0) in [begin, end).
int64_t LongestSilence(const std::vector<float>& mix, int64_t begin, int64_t end) {
  int64_t best = 0, run = 0;
  // The mix interleaves left and right, so sound frame i sits at 2 * i and 2 * i + 1, and end may
  // be at most half the number of floats.
  for (int64_t i = begin; i < end; ++i) {
    run = mix[2 * i] == 0.0f && mix[2 * i + 1] == 0.0f ? run + 1 : 0;
    best = std::max(best, run);
  }
  return best;
}

// The onsets of one sound, as indices into a recording that began at stream frame `base`.
std::vector<int64_t> OnsetsOf(const std::vector<engine::Audio::Onset>& onsets, const std::string& name,
                              int64_t base) {
  std::vector<int64_t> out;
  for (const auto& o : onsets) {
    if (o.name == name) out.push_back(o.frame - base);
  }
  return out;
}

// Starts each test with the music off. The tests compare levels with an exact 0, which a playing
// music track would spoil.
class QuietGame : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(g_.Ok());
    g_.Step();
    audio().SetMusicOn(false);  // effects alone
    // Gives the music's fade half a second to end before a test begins to record.
    g_.Step(30);
  }
  engine::Audio& audio() { return g_.Engine().GetAudio(); }
  GameFixture g_;
};

TEST_F(QuietGame, HeldRunNearPassAndCoinCountSoundWithSilenceBetween) {
  ASSERT_TRUE(g_.StartRun());
  g_.Step(60);  // the start's sounds have died away
  // Taken together with StartRecording, before another step, so that stream position base is index
  // 0 of the mix. OnsetsOf subtracts it to line the two up.
  const int64_t base = audio().RenderedFrames();
  audio().StartRecording();
  g_.H().PointerDown();
  // The recording's timeline in game frames: the press at 0, the near pass at 100, the release at
  // 150 and the end at 210. The checks below use these numbers times kBlock.
  g_.Step(100);
  g_.Director().SubActiveEvaluationText();  // a near pass, as the runner's body reports it
  g_.Step(50);
  g_.H().PointerUp();
  g_.Step(60);
  const std::vector<engine::Audio::Onset> onsets = audio().TakeOnsets();
  const std::vector<float> mix = audio().TakeRecording();

  // The held run: steps at an even pace while running, with silence between.
  const std::vector<int64_t> steps = OnsetsOf(onsets, "step", base);
  ASSERT_GE(steps.size(), 10u);
  for (size_t i = 1; i < steps.size(); ++i) {
    const int64_t gap = steps[i] - steps[i - 1];
    // The bounds are 10 and 13 game frames, or about 6 down to 4.6 steps a second.
    EXPECT_GE(gap, 8000);   // about five steps a second
    EXPECT_LE(gap, 10400);
    EXPECT_GT(Rms(Channel(mix, 0), steps[i], steps[i] + 800), 0.005);
  }
  // Between two steps well after the whoosh, the mix falls truly silent.
  EXPECT_GT(LongestSilence(mix, steps[5], steps[6]), 2000);
  // The near pass: a chime at its note in its block.
  const std::vector<int64_t> passes = OnsetsOf(onsets, "near_pass", base);
  // The held run may meet near passes of its own, so the test looks for the one it reported at
  // 80000 and does not demand that it be the only one.
  ASSERT_TRUE(std::find(passes.begin(), passes.end(), 100 * kBlock) != passes.end());
  const std::vector<int64_t> chimes{100 * kBlock};
  const std::vector<float> left = Channel(mix, 0);
  // Compares the chime's pitch in its first 0.1 s with the same pitch in the recording's first 0.1
  // s. The small added floor keeps the check meaningful when that earlier level is 0.
  EXPECT_GT(ToneLevel(left, chimes[0], chimes[0] + 4800, 1046.5), 4 * ToneLevel(left, 0, 4800, 1046.5) + 1e-4);
  // After the release: no steps, and the whoosh up dies into silence.
  const int64_t release = 150 * kBlock;
  // One block of grace allows a step that falls in the frame of the release itself.
  EXPECT_TRUE(std::none_of(steps.begin(), steps.end(), [&](int64_t s) { return s > release + kBlock; }));
  EXPECT_EQ(OnsetsOf(onsets, "whoosh_up", base).size(), 1u);
  // Blocks 190 to 210 are the recording's last third of a second. The level must be exactly 0, so
  // a quiet tail that never ends would fail.
  EXPECT_EQ(Rms(left, release + 40 * kBlock, release + 60 * kBlock), 0.0);
}

TEST_F(QuietGame, CoinCountTicksThenChimesThenIsSilent) {
  GameMain& d = g_.Director();
  ASSERT_TRUE(g_.StartRun());
  d.SubSetGameClearFlag(true);  // the goal, as its trigger reports it
  ASSERT_TRUE(g_.StepUntilStatus(GAME_STATUS::IS_GAME_CLEAR, 10));
  g_.Step(150);  // the goal's and the clear's sounds are over
  const int64_t base = audio().RenderedFrames();
  audio().StartRecording();
  // The button is tried again on each step, for up to ten seconds, until the tap is accepted.
  ASSERT_TRUE(g_.H().StepUntil([&] { return g_.TapButton("Button_NoThanks"); }, 600));
  ASSERT_TRUE(g_.H().StepUntil([&] { return d.f_CoroutineFinish; }, 600));
  const std::vector<engine::Audio::Onset> onsets = audio().TakeOnsets();
  const std::vector<float> mix = audio().TakeRecording();
  const std::vector<int64_t> ticks = OnsetsOf(onsets, "coin_tick", base);
  const std::vector<int64_t> final = OnsetsOf(onsets, "coin_final", base);
  ASSERT_GE(ticks.size(), 10u);
  ASSERT_EQ(final.size(), 1u);
  // Three blocks are 2400 sound frames, or 20 ticks a second. Equality is exact because the ticks
  // begin at block starts.
  for (size_t i = 1; i < ticks.size(); ++i) EXPECT_EQ(ticks[i] - ticks[i - 1], 3 * kBlock) << "tick " << i;
  EXPECT_GT(final[0], ticks.back());
  const std::vector<float> left = Channel(mix, 0);
  // Each tick is heard, and each falls silent before the next.
  for (size_t i = 0; i + 1 < ticks.size(); ++i) {
    // Of the 2400 frames between two ticks, the first 400 must sound and more than 800 in a row
    // must be exactly 0.
    EXPECT_GT(Rms(left, ticks[i], ticks[i] + 400), 0.001);
    EXPECT_GT(LongestSilence(mix, ticks[i], ticks[i + 1]), 800);
  }
  EXPECT_GT(Rms(left, final[0], final[0] + 4800), 0.01);
  // Nothing else sounds through the count but the runner's last steps.
  for (const engine::Audio::Onset& o : onsets) {
    EXPECT_TRUE(o.name == "tap" || o.name == "coin_tick" || o.name == "coin_final" || o.name == "step") << o.name;
  }
}

TEST(GameSound, FootstepsFollowTheRunnersSpeed) {
  // The skins' speeds run from 0.1 to 0.2 units a frame; the steps keep pace.
  double slowGap = 0.0;
  // The slow speed must come first: its gap is stored in slowGap, where 0 marks that none has been
  // measured yet, and the second pass is divided by it.
  for (const float speed : {0.1f, 0.2f}) {
    GameFixture g;
    ASSERT_TRUE(g.Ok());
    ASSERT_TRUE(g.StartRun());
    ContPlayer* runner = g.Runner();
    ASSERT_NE(runner, nullptr);
    runner->SubSetMoveSpeed(speed);
    engine::Audio& audio = g.Engine().GetAudio();
    audio.StartRecording();
    g.H().PointerDown();
    g.Step(60);
    std::vector<int64_t> steps;
    for (const auto& o : audio.TakeOnsets()) {
      if (o.name == "step") steps.push_back(o.frame);
    }
    audio.TakeRecording();
    ASSERT_GE(steps.size(), 4u);
    // The mean over all gaps evens out the rounding of each step to a block start. At least four
    // onsets are asserted above, so the divisor is not 0.
    const double gap = static_cast<double>(steps.back() - steps.front()) / static_cast<double>(steps.size() - 1);
    if (slowGap == 0.0) {
      slowGap = gap;
    } else {
      EXPECT_NEAR(gap / slowGap, 0.5, 0.1);  // twice as fast, twice as many steps
    }
  }
}

TEST_F(QuietGame, TensionGrowsAsTheChaserCloses) {
  ASSERT_TRUE(g_.StartRun());
  g_.Step(60);
  const ContReaper* chaser = g_.Chaser();
  ASSERT_NE(chaser, nullptr);
  // The runner stands still; the chaser creeps up until it catches.
  const int64_t base = audio().RenderedFrames();
  audio().StartRecording();
  std::vector<std::pair<int64_t, float>> gaps;  // (recording frame, gap)
  // The limit of 3000 frames ends the loop if the chaser never catches the runner; the status
  // check after it then fails the test.
  while (g_.Status() == GAME_STATUS::IS_GAME_MAIN && gaps.size() < 3000) {
    // The gap is noted before the step, beside the position where that step's sound begins.
    gaps.push_back({audio().RenderedFrames() - base, chaser->distance});
    g_.Step();
  }
  ASSERT_EQ(g_.Status(), GAME_STATUS::IS_GAME_OVER);
  const std::vector<engine::Audio::Onset> onsets = audio().TakeOnsets();
  const std::vector<float> left = Channel(audio().TakeRecording(), 0);
  const std::vector<int64_t> layer = OnsetsOf(onsets, "tension", base);
  // One onset means the layer starts once and keeps sounding; its growth is a change of level and
  // not a row of new starts.
  ASSERT_EQ(layer.size(), 1u);
  // Silent while the chaser is far; louder at each step closer.
  double last = 0.0;
  int windows = 0;
  for (const auto& [frame, gap] : gaps) {
    if (frame < layer[0]) {
      // The layer starts when the gap falls below 9; the bound leaves a tenth of a unit of slack.
      EXPECT_GE(gap, 8.9f);
      continue;
    }
    // Windows begin at whole multiples of 48 blocks, 38400 frames, after the onset and must fit in
    // the recording. Each covers the same stretch of the loop, so a difference in level comes from
    // the volume and not from the notes.
    if ((frame - layer[0]) % (48 * kBlock) != 0 || frame + 48 * kBlock > static_cast<int64_t>(left.size())) continue;
    const double level = Rms(left, frame, frame + 48 * kBlock);  // a whole loop of the layer
    EXPECT_GT(level, last) << "gap " << gap;
    last = level;
    ++windows;
  }
  // Guards against a catch so quick that the loop compared no windows, or too few to show growth.
  EXPECT_GE(windows, 3);
  // Exactly silent before the layer starts: the runner stands still, so there are no steps, and
  // the start's sounds ended before the recording.
  EXPECT_EQ(Rms(left, 0, layer[0]), 0.0);
}

TEST_F(QuietGame, NearPassChimeClimbsLevelByLevel) {
  const int64_t base = audio().RenderedFrames();
  audio().StartRecording();
  for (int level = 0; level < GameSound::LEVELS; ++level) {
    // Played directly, with half a second between levels, so each chime's first 0.1 s can be
    // measured apart from the next one.
    Sound(g_).PlayNearPass(level);
    g_.Step(30);
  }
  const std::vector<engine::Audio::Onset> onsets = audio().TakeOnsets();
  const std::vector<float> left = Channel(audio().TakeRecording(), 0);
  const std::vector<int64_t> chimes = OnsetsOf(onsets, "near_pass", base);
  ASSERT_EQ(chimes.size(), static_cast<size_t>(GameSound::LEVELS));
  double last = 0.0;
  for (int level = 0; level < GameSound::LEVELS; ++level) {
    const double hz = StrongestTone(left, chimes[level], chimes[level] + 4800, 800, 2600, 2);
    // Each level at least a semitone above the one before.
    EXPECT_GT(hz, last * 1.055) << "level " << level;
    last = hz;
  }
  // From the first level to the last the chime climbs 14 semitones, a ratio of about 2.245.
  EXPECT_NEAR(last / StrongestTone(left, chimes[0], chimes[0] + 4800, 800, 2600, 2), std::exp2(14.0 / 12.0), 0.03);
}

TEST(GameSound, TheShopTurnsBuysAndChoosesInTheirFrames) {
  GameFixture g;
  ASSERT_TRUE(g.Ok());
  g.Step(30);
  GameMain& d = g.Director();
  engine::Audio& audio = g.Engine().GetAudio();
  ASSERT_TRUE(g.TapButton("Button_Skin"));
  ASSERT_TRUE(g.StepUntilStatus(GAME_STATUS::IS_SKIN_SELECT, 10));
  g.Step(60);
  const engine::ItemCarousel* carousel = g.Scene().Resolve(d.skinSelector);
  ASSERT_NE(carousel, nullptr);
  audio.StartRecording();
  // Taken before the tap, so that the click shows as a rise in the loop's first comparison.
  const Snapshot first = Take(g);
  std::vector<Expected> expected;
  ASSERT_TRUE(g.TapButton("Button_SkinNext"));
  Snapshot before = first;
  int64_t purchaseBlock = -1, chooseBlock = -1;
  for (int i = 0; i < 240; ++i) {
    const int64_t block = audio.RenderedFrames();
    // The coins and the chosen skin are read before this frame's tap and step, so a change seen
    // after the step belongs to block.
    const int coins = d.coin;
    const int chosen = d.skinNum;
    // The taps are spaced out: 90 frames for the carousel to turn, then 60 between buying and
    // choosing, which keeps their sounds in different frames.
    if (i == 90) {
      EXPECT_TRUE(g.TapButton("Button_SkinPurchase"));
    }
    if (i == 150) {
      EXPECT_TRUE(g.TapButton("Button_SkinOk"));
    }
    g.Step();
    const Snapshot now = Take(g);
    Expect(before, now, block, expected);
    before = now;
    // A purchase is recognised by the coins going down, and a choice by the skin number changing.
    if (d.coin < coins) purchaseBlock = block;
    if (d.skinNum != chosen) chooseBlock = block;
  }
  const std::vector<engine::Audio::Onset> onsets = audio.TakeOnsets();
  ASSERT_GE(purchaseBlock, 0);
  ASSERT_GE(chooseBlock, 0);
  // Snapshot holds neither coins nor the chosen skin, so Expect can't call for these two sounds
  // and they are added by hand.
  expected.push_back({"purchase", purchaseBlock, purchaseBlock + kBlock});
  expected.push_back({"choose", chooseBlock, chooseBlock + kBlock});
  std::map<std::string, int> heard;
  for (const Expected& e : expected) {
    const bool found = std::any_of(onsets.begin(), onsets.end(), [&](const engine::Audio::Onset& o) {
      return o.name == e.name && o.frame >= e.from && o.frame < e.to;
    });
    EXPECT_TRUE(found) << e.name << " due at " << e.from;
    heard[e.name] += found ? 1 : 0;
  }
  for (const char* name : {"tap", "carousel", "purchase", "choose"}) EXPECT_GT(heard[name], 0) << name;
}

}  // namespace
}  // namespace game
