// The play screen's hint line and the gauge warning, in a real run.
#include <gtest/gtest.h>

#include <string>

#include "director/comfort_settings.h"
#include "director/game_main.h"
#include "director/play_hints.h"
#include "engine/scene/object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "tests/support/game_fixture.h"

namespace game {
namespace {

TEST(ChooseHint, SaysWhatAPressWouldDoOnlyWhenItCounts) {
  using S = GAME_STATUS;
  const struct {
    S status;
    bool bonus, held, active, goShown, ranSinceStart, refillTip;
    std::string want;
  } table[] = {
      // The countdown: nothing while up; down too early; still down at GO!.
      {S::IS_GAME_READY, false, false, false, false, false, false, ""},
      {S::IS_GAME_READY, false, true, false, false, false, false, "WAIT FOR GO!"},
      {S::IS_GAME_READY, false, true, false, true, false, false, "LIFT AND HOLD AGAIN"},
      {S::IS_GAME_READY, false, false, false, true, false, false, ""},
      // Play: the invitation until the first run; an ignored hold; a counted one.
      {S::IS_GAME_MAIN, false, false, false, false, false, false, "HOLD ANYWHERE TO RUN"},
      {S::IS_GAME_MAIN, true, false, false, false, false, false, "HOLD ANYWHERE TO ATTACK"},
      {S::IS_GAME_MAIN, false, true, false, false, false, false, "LIFT AND HOLD AGAIN"},
      {S::IS_GAME_MAIN, true, true, false, false, true, false, "LIFT AND HOLD AGAIN"},
      {S::IS_GAME_MAIN, false, true, true, false, true, false, ""},
      {S::IS_GAME_MAIN, false, false, false, false, true, false, ""},
      {S::IS_GAME_MAIN, false, true, true, false, true, true, "LET GO TO REFILL!"},
      // After a hit a finger still down no longer counts.
      {S::IS_PLAYER_FAIL, false, true, false, false, true, false, "LIFT AND HOLD AGAIN"},
      {S::IS_PLAYER_FAIL, false, false, false, false, false, false, ""},
      {S::IS_TITLE, false, true, false, false, false, false, ""},
      {S::IS_GAME_CLEAR, false, true, true, false, true, false, ""},
  };
  for (const auto& row : table) {
    HintSituation s;
    s.status = row.status;
    s.bonus = row.bonus;
    s.held = row.held;
    s.active = row.active;
    s.goShown = row.goShown;
    s.ranSinceStart = row.ranSinceStart;
    s.refillTip = row.refillTip;
    EXPECT_EQ(ChooseHint(s), row.want) << StatusName(row.status) << " held " << row.held << " active " << row.active;
  }
}

struct HintRun {
  GameFixture game;
  PlayHints& Hints() { return *game.Scene().Find("GameCb")->GetComponent<PlayHints>(); }
  engine::Object& HintObject() { return *game.Scene().FindPath("Canvas_GameMain/Text_Hint"); }
  // What the player reads on the hint line ("" when it is hidden).
  std::string Shown() {
    engine::Object& o = HintObject();
    return o.ActiveInHierarchy() ? o.GetComponent<engine::Text>()->GetText() : "";
  }
};

// A newcomer on stage 1 holds from the first tutorial line: told to wait, then
// to lift at GO!; the hold is ignored into play, and a new press counts.
TEST(PlayHints, AnEarlyHoldIsToldToWaitThenToLiftAndHoldAgain) {
  HintRun run;
  ASSERT_TRUE(run.game.Ok());
  ASSERT_TRUE(run.game.StepUntilStatus(GAME_STATUS::IS_TITLE));
  run.game.Step(30);
  ASSERT_TRUE(run.game.TapButton("Button_Start"));
  ASSERT_TRUE(run.game.StepUntilStatus(GAME_STATUS::IS_GAME_READY));
  run.game.Step(10);
  EXPECT_EQ(run.Shown(), "");  // the tutorial, nothing held
  run.game.H().PointerDown();
  run.game.Step(2);
  EXPECT_EQ(run.Shown(), "WAIT FOR GO!");
  auto startText = [&run]() {
    return run.game.Scene().FindPath("Canvas_GameMain/Text_GameStart")->GetComponent<engine::Text>()->GetText();
  };
  ASSERT_TRUE(run.game.H().StepUntil([&]() { return startText() == "GO!"; }, 1200));
  run.game.Step(1);  // the countdown's text changes after the frame's updates
  EXPECT_EQ(run.Shown(), "LIFT AND HOLD AGAIN");
  ASSERT_TRUE(run.game.StepUntilStatus(GAME_STATUS::IS_GAME_MAIN));
  run.game.Step(5);
  EXPECT_FALSE(run.game.Director().f_Run);  // the rule: an early hold does not run
  EXPECT_EQ(run.Shown(), "LIFT AND HOLD AGAIN");
  run.game.H().PointerUp();
  run.game.Step(2);
  EXPECT_EQ(run.Shown(), "HOLD ANYWHERE TO RUN");
  run.game.H().PointerDown();
  run.game.Step(2);
  EXPECT_TRUE(run.game.Director().f_Run);
  EXPECT_EQ(run.Shown(), "");
}

// Holding on stage 1 until the gauge runs dry: it warns while low, the tip
// shows once, and lifting ends the tip and the warning.
TEST(PlayHints, ADryGaugeWarnsAndTellsTheNewcomerToLetGo) {
  HintRun run;
  ASSERT_TRUE(run.game.Ok());
  ASSERT_TRUE(run.game.StartRun());
  GameMain& d = run.game.Director();
  ASSERT_EQ(d.stageNum, 1);
  engine::Image& fill =
      *run.game.Scene().FindPath("Canvas_GameMain/Image_AbilityGauge/Fill")->GetComponent<engine::Image>();
  const glm::vec4 calm = fill.color;
  run.game.H().PointerDown();
  run.game.Step(2);
  EXPECT_FALSE(run.Hints().GaugeWarning());
  ASSERT_TRUE(run.game.H().StepUntil([&]() { return d.abilityTime < PlayHints::kLowGauge; }, 400));
  run.game.Step(1);
  EXPECT_TRUE(run.Hints().GaugeWarning());
  // Flashing: within a fraction of a second the fill leaves its calm colour and comes back towards it.
  bool changed = false;
  for (int i = 0; i < 20 && d.status == GAME_STATUS::IS_GAME_MAIN; ++i) {
    run.game.Step(1);
    changed = changed || fill.color != calm;
  }
  EXPECT_TRUE(changed);
  if (d.status != GAME_STATUS::IS_GAME_MAIN) GTEST_SKIP() << "hit before the gauge ran dry";
  ASSERT_TRUE(run.game.H().StepUntil([&]() { return d.abilityTime <= 0.0f || d.status != GAME_STATUS::IS_GAME_MAIN; }, 400));
  if (d.status != GAME_STATUS::IS_GAME_MAIN) GTEST_SKIP() << "hit before the gauge ran dry";
  run.game.Step(1);
  EXPECT_EQ(run.Shown(), "LET GO TO REFILL!");
  run.game.H().PointerUp();
  run.game.Step(2);
  EXPECT_NE(run.Shown(), "LET GO TO REFILL!");
  EXPECT_FALSE(run.Hints().GaugeWarning());
  EXPECT_EQ(fill.color, calm);
}

// With reduced motion the warning is one steady colour and the gauge keeps its size.
TEST(PlayHints, ReducedMotionWarnsWithoutFlashing) {
  HintRun run;
  ASSERT_TRUE(run.game.Ok());
  ASSERT_TRUE(run.game.StartRun());
  run.game.Scene().Find("GameCb")->GetComponent<ComfortSettings>()->SetReducedMotion(true);
  GameMain& d = run.game.Director();
  engine::Object& gauge = *run.game.Scene().FindPath("Canvas_GameMain/Image_AbilityGauge");
  engine::Image& fill = *gauge.FindChild("Fill")->GetComponent<engine::Image>();
  run.game.H().PointerDown();
  ASSERT_TRUE(run.game.H().StepUntil([&]() { return run.Hints().GaugeWarning(); }, 400));
  const glm::vec4 first = fill.color;
  for (int i = 0; i < 15 && run.Hints().GaugeWarning(); ++i) {
    run.game.Step(1);
    EXPECT_EQ(fill.color, first);
    EXPECT_EQ(gauge.LocalScale().x, 1.0f);
  }
  (void)d;
}

}  // namespace
}  // namespace game
