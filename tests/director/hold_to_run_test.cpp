// Hold to run, time control and the ability gauge.
#include <gtest/gtest.h>

#include "actors/cont_player.h"
#include "actors/cont_reaper.h"
#include "camera/cont_camera.h"
#include "director/game_main.h"
#include "engine/scene/object.h"
#include "engine/services/item_carousel.h"
#include "obstacles/cont_obstruction.h"
#include "services/haptic.h"
#include "tests/support/game_fixture.h"

namespace game {
namespace {

engine::ItemCarousel& Carousel(GameFixture& game) { return *game.Scene().Resolve(game.Director().skinSelector); }

float MaskScale(GameFixture& game) {
  return game.Scene().Resolve(game.Director().abilityTs)->LocalScale().y;
}

// Every obstacle's and the chaser's time rate, all of which must agree.
float WorldRate(GameFixture& game) {
  GameMain& d = game.Director();
  const float rate = game.Chaser()->timeRate;
  for (const auto& ref : d.obstructionScript) EXPECT_EQ(game.Scene().Resolve(ref)->timeRate, rate);
  return rate;
}

GameFixture::Options StageTwo() {
  GameFixture::Options o;
  o.stage = 2;
  return o;
}

TEST(AbilityParam, SkinLevelsGiveTheTableValues) {
  GameFixture game(StageTwo());
  game.Step();
  GameMain& d = game.Director();
  const struct {
    int level;
    float moveSpeed, use, recovery;
  } table[] = {{0, 0.1f, 0.5f, 1.0f}, {1, 0.125f, 0.45f, 0.9f}, {2, 0.15f, 0.4f, 0.8f},
               {3, 0.175f, 0.35f, 0.7f}, {4, 0.2f, 0.3f, 0.6f}};
  for (const auto& row : table) {
    engine::CarouselItem& item = Carousel(game).items[4];
    item.numbers["speedLevel"] = row.level;
    item.numbers["abilityLevel"] = row.level;
    item.numbers["abilityType"] = row.level % 2;  // STOP for even levels, SLOW for odd
    d.SubSetAbilityParam(4);
    EXPECT_EQ(d.speedLevel, row.level);
    EXPECT_EQ(d.abilityLevel, row.level);
    // The single-precision sums, and the table's figures.
    EXPECT_EQ(d.abilityUse, 0.5f - 0.05f * static_cast<float>(row.level));
    EXPECT_EQ(d.abilityRecovery, 2.0f * d.abilityUse);
    EXPECT_FLOAT_EQ(d.abilityUse, row.use);
    EXPECT_FLOAT_EQ(d.abilityRecovery, row.recovery);
    EXPECT_FLOAT_EQ(game.Runner()->moveSpeed, row.moveSpeed);
    EXPECT_EQ(d.abilityRate, row.level % 2 ? 0.25f : 0.0f);
  }
  // A bonus stage always uses 0.5, 2.5 and 0.15 and keeps the rate.
  d.f_BonusStage = true;
  d.abilityRate = 0.25f;
  d.SubSetAbilityParam(8);
  EXPECT_EQ(d.abilityUse, 0.5f);
  EXPECT_EQ(d.abilityRecovery, 2.5f);
  EXPECT_EQ(game.Runner()->moveSpeed, 0.15f);
  EXPECT_EQ(d.abilityRate, 0.25f);
}

TEST(AbilityGauge, AddsClampsAndReportsRunningOut) {
  GameFixture game(StageTwo());
  ASSERT_TRUE(game.StartRun());
  GameMain& d = game.Director();
  const struct {
    float start, add;
    bool ranOut;
    float end;
  } cases[] = {
      {99.8f, 1.0f, false, 100.0f}, {100.0f, 2.5f, false, 100.0f}, {50.0f, -0.5f, false, 49.5f},
      {0.5f, -0.5f, false, 0.0f},   {0.0f, -0.5f, true, 0.0f},     {0.2f, -0.5f, true, 0.0f},
      {0.0f, 0.0f, false, 0.0f},
  };
  for (const auto& c : cases) {
    d.abilityTime = c.start;
    EXPECT_EQ(d.SubContAbility(c.add), c.ranOut) << c.start << " + " << c.add;
    EXPECT_EQ(d.abilityTime, c.end) << c.start << " + " << c.add;
    EXPECT_EQ(MaskScale(game), (100.0f - c.end) / 100.0f);
  }
}

TEST(HoldToRun, PressDrainRelease) {
  GameFixture game(StageTwo());
  ASSERT_TRUE(game.StartRun());
  GameMain& d = game.Director();
  ContPlayer& runner = *game.Runner();
  ContCamera& camera = *game.Camera();
  const Haptic& haptic = *game.Scene().Find("GameCb")->GetComponent<Haptic>();
  const int played = haptic.played;
  const float x0 = runner.GetObject().Position().x;
  EXPECT_EQ(WorldRate(game), 1.0f);

  game.H().PointerDown();
  game.Step();
  EXPECT_TRUE(d.f_Run);
  EXPECT_TRUE(runner.f_Run);
  EXPECT_TRUE(camera.f_Run);
  EXPECT_TRUE(camera.f_TimeStop);
  EXPECT_EQ(WorldRate(game), 0.25f);  // skin 0 slows time
  EXPECT_EQ(d.abilityTime, 100.0f);   // the press itself does not drain
  EXPECT_EQ(haptic.played, played + 1);

  game.Step(10);
  EXPECT_FLOAT_EQ(d.abilityTime, 95.0f);
  EXPECT_FLOAT_EQ(MaskScale(game), 0.05f);
  EXPECT_FLOAT_EQ(runner.distance, runner.GetObject().Position().x - x0);
  EXPECT_GT(runner.distance, 0.0f);

  d.combo = 3;
  const bool perfect = d.f_Perfect;
  const size_t texts = game.Scene().FindPath("Canvas_GameMain")->Children().size();
  game.H().PointerUp();
  game.Step();
  EXPECT_FALSE(d.f_Run);
  EXPECT_FALSE(runner.f_Run);
  EXPECT_FALSE(camera.f_TimeStop);
  EXPECT_EQ(WorldRate(game), 1.0f);
  EXPECT_EQ(d.combo, 0);
  EXPECT_EQ(d.f_Perfect, perfect);  // the release spoils nothing
  EXPECT_EQ(game.Scene().FindPath("Canvas_GameMain")->Children().size(), texts);  // and shows no text
  EXPECT_FLOAT_EQ(d.abilityTime, 95.0f);  // no refill in the frame of the release
  const float stopped = runner.distance;
  game.Step(3);
  EXPECT_FLOAT_EQ(d.abilityTime, 98.0f);
  EXPECT_EQ(runner.distance, stopped);
}

TEST(HoldToRun, EmptyGaugeKeepsRunningAtFullWorldSpeed) {
  GameFixture game(StageTwo());
  ASSERT_TRUE(game.StartRun());
  GameMain& d = game.Director();
  d.abilityTime = 0.0f;
  game.H().PointerDown();
  game.Step();
  EXPECT_EQ(WorldRate(game), 0.25f);  // on for this frame only
  game.Step();
  EXPECT_EQ(WorldRate(game), 1.0f);
  EXPECT_TRUE(d.f_Run);
  EXPECT_FALSE(game.Camera()->f_TimeStop);
  const float x = game.Runner()->GetObject().Position().x;
  game.Step(5);
  EXPECT_GT(game.Runner()->GetObject().Position().x, x);
  EXPECT_EQ(d.abilityTime, 0.0f);
}

TEST(HoldToRun, AStopSkinFreezesTheWorld) {
  GameFixture game(StageTwo());
  game.Step();
  Carousel(game).items[0].numbers["abilityType"] = 0;
  game.Director().SubSetAbilityParam(0);
  ASSERT_TRUE(game.StartRun());
  GameMain& d = game.Director();
  game.H().PointerDown();
  game.Step();
  EXPECT_EQ(WorldRate(game), 0.0f);
  // The obstacles' moving parts stand still while the runner runs.
  std::vector<glm::vec3> before;
  for (const auto& ref : d.obstructionScript) {
    before.push_back(game.Scene().Resolve(game.Scene().Resolve(ref)->body)->Position());
  }
  const float chaserX = game.Chaser()->GetObject().Position().x;
  game.Step(20);
  for (size_t i = 0; i < before.size(); ++i) {
    EXPECT_EQ(game.Scene().Resolve(game.Scene().Resolve(d.obstructionScript[i])->body)->Position(), before[i]) << i;
  }
  EXPECT_EQ(game.Chaser()->GetObject().Position().x, chaserX);
}

TEST(HoldToRun, AHoldFromTheCountdownDoesNotRun) {
  GameFixture game(StageTwo());
  game.Step();
  ASSERT_TRUE(game.TapButton("Button_Start"));
  game.Step();
  ASSERT_EQ(game.Status(), GAME_STATUS::IS_GAME_READY);
  game.H().PointerDown();  // during "READY"
  ASSERT_TRUE(game.StepUntilStatus(GAME_STATUS::IS_GAME_MAIN, 400));
  game.Step(30);
  GameMain& d = game.Director();
  EXPECT_FALSE(d.f_Run);
  EXPECT_EQ(game.Runner()->distance, 0.0f);
  EXPECT_EQ(d.abilityTime, 100.0f);
  game.H().PointerUp();
  game.Step();
  game.H().PointerDown();
  game.Step(2);
  EXPECT_TRUE(d.f_Run);
  EXPECT_GT(game.Runner()->distance, 0.0f);
}

TEST(HoldToRun, TheGaugeRefillsDuringAHitAndNotAtTheReturn) {
  GameFixture game(StageTwo());
  ASSERT_TRUE(game.StartRun());
  GameMain& d = game.Director();
  game.H().PointerDown();
  game.Step(21);  // 20 frames of drain: 90 left
  ASSERT_FLOAT_EQ(d.abilityTime, 90.0f);
  d.SubSetPlayerFailFlag(true);
  game.Step();  // the main state's last drain, then the fail state's entry
  ASSERT_EQ(d.status, GAME_STATUS::IS_PLAYER_FAIL);
  EXPECT_FALSE(d.f_Run);
  EXPECT_EQ(WorldRate(game), 1.0f);
  EXPECT_FLOAT_EQ(d.abilityTime, 89.5f);
  game.Step(4);
  EXPECT_FLOAT_EQ(d.abilityTime, 93.5f);
  d.SubSetPlayerReturnFlag(true);
  game.Step();
  ASSERT_EQ(d.status, GAME_STATUS::IS_GAME_MAIN);
  EXPECT_FLOAT_EQ(d.abilityTime, 94.5f);  // the return frame's refill is the fail state's last
  EXPECT_FLOAT_EQ(MaskScale(game), 0.055f);
  game.Step();
  EXPECT_FLOAT_EQ(d.abilityTime, 94.5f);  // held: no refill, and no drain without a run
  // Still held from before the hit: no run until a new press.
  game.Step(5);
  EXPECT_FALSE(d.f_Run);
}

TEST(HoldToRun, BonusStageAttacks) {
  GameFixture::Options o;
  o.stage = 2;
  GameFixture game(o);
  game.Step();
  GameMain& d = game.Director();
  game.ToBonusTitle();
  ASSERT_TRUE(d.f_BonusStage);
  ASSERT_TRUE(game.StartRun());
  EXPECT_EQ(d.abilityUse, 0.5f);
  EXPECT_EQ(d.abilityRecovery, 2.5f);
  const float x = game.Runner()->GetObject().Position().x;
  game.Step(10);  // the bonus runner moves on its own
  EXPECT_FLOAT_EQ(game.Runner()->GetObject().Position().x, x + 10 * 0.15f);

  game.H().PointerDown();
  game.Step();
  EXPECT_TRUE(d.f_Attack);
  EXPECT_TRUE(game.Runner()->f_Attack);
  EXPECT_TRUE(game.Camera()->f_Attack);
  EXPECT_FALSE(d.f_Run);
  EXPECT_EQ(game.Chaser()->timeRate, 1.0f);  // no time control on a bonus stage
  // A full gauge lasts 200 frames of attack; the next frame stops it.
  game.Step(200);
  EXPECT_EQ(d.abilityTime, 0.0f);
  EXPECT_TRUE(d.f_Attack);
  game.Step();
  EXPECT_FALSE(d.f_Attack);
  EXPECT_FALSE(game.Runner()->f_Attack);
  // Holding on after that refills the gauge; a new press attacks again.
  game.Step(4);
  EXPECT_FLOAT_EQ(d.abilityTime, 10.0f);
  game.H().PointerUp();
  game.Step();
  d.combo = 2;
  game.H().PointerDown();
  game.Step();
  EXPECT_TRUE(d.f_Attack);
  game.H().PointerUp();
  game.Step();
  EXPECT_FALSE(d.f_Attack);
  EXPECT_EQ(d.combo, 2);  // a bonus release leaves the combo alone
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// A press and release inside one frame (a quick tap) must leave nothing running.
TEST(HoldToRun, ATapWithinOneFrameStopsAgain) {
  for (const bool bonus : {false, true}) {
    SCOPED_TRACE(bonus ? "bonus" : "normal");
    GameFixture game(StageTwo());
    ASSERT_TRUE(game.StartRun());
    GameMain& d = game.Director();
    d.f_BonusStage = bonus;  // the attack branch reads only this flag
    game.Step(5);
    game.H().Tap();
    game.Step();
    EXPECT_FALSE(d.f_Run);
    EXPECT_FALSE(d.f_Attack);
    EXPECT_FALSE(game.Runner()->f_Run);
    EXPECT_FALSE(game.Camera()->f_TimeStop);
    EXPECT_EQ(WorldRate(game), 1.0f);
    // With no finger down the gauge refills and the runner stands.
    d.abilityTime = 50.0f;
    const float x = game.Runner()->GetObject().Position().x;
    game.Step(3);
    EXPECT_GT(d.abilityTime, 50.0f);
    if (!bonus) {
      EXPECT_EQ(game.Runner()->GetObject().Position().x, x);
    }
  }
}

// A release and a new press inside one frame: the finger is down again and runs.
TEST(HoldToRun, ReleaseAndPressWithinOneFrameKeepsRunning) {
  GameFixture game(StageTwo());
  ASSERT_TRUE(game.StartRun());
  game.H().PointerDown();
  game.Step(3);
  game.H().PointerUp();
  game.H().PointerDown();
  game.Step();
  EXPECT_TRUE(game.Director().f_Run);
  EXPECT_EQ(WorldRate(game), 0.25f);
}

}  // namespace
}  // namespace game
