// The look of slowed and stopped time on the main camera (ContTimeLook),
// driven by the real director through holds, headless.
#include <gtest/gtest.h>

#include "actors/cont_player.h"
#include "camera/cont_camera.h"
#include "camera/cont_time_look.h"
#include "director/comfort_settings.h"
#include "director/game_main.h"
#include "engine/render/camera.h"
#include "engine/render/screen_look.h"
#include "engine/scene/object.h"
#include "engine/services/item_carousel.h"
#include "tests/support/game_fixture.h"

namespace game {
namespace {

GameFixture::Options StageTwo() {
  GameFixture::Options o;
  o.stage = 2;
  return o;
}

// Needs a main camera that carries a ScreenLook, as neither pointer is checked. The reference
// points into the scene, so it must not outlive the fixture.
engine::ScreenLook& Look(GameFixture& game) {
  return *engine::Camera::Main(game.Scene())->GetObject().GetComponent<engine::ScreenLook>();
}

// Frames until the look's grade stops changing (at most 60).
int FramesToSettle(GameFixture& game) {
  for (int n = 1; n <= 60; ++n) {
    const float before = Look(game).grade;
    game.Step();
    // The frame that changes nothing is not counted: changes in frames 1 to 7 and none in frame 8
    // return 7, and a settled look returns 0. Exact comparison works because the grade comes to
    // rest on a value.
    if (Look(game).grade == before) return n - 1;
  }
  // A grade still moving after 60 frames also ends here, and the callers' upper limit of 12 then
  // fails.
  return 60;
}

TEST(TimeLook, SlowedTimeEasesInWithARingAndOutOnRelease) {
  GameFixture game(StageTwo());
  ASSERT_TRUE(game.StartRun());
  engine::ScreenLook& look = Look(game);
  EXPECT_EQ(look.grade, 0.0f);
  EXPECT_EQ(look.vignette, 0.0f);
  // A negative ripple means that no ring is showing.
  EXPECT_LT(look.ripple, 0.0f);

  game.H().PointerDown();
  game.Step();
  ASSERT_TRUE(game.Camera()->f_TimeStop);
  EXPECT_GT(look.grade, 0.0f);
  EXPECT_LT(look.grade, 0.1f) << "eased in, not switched";
  EXPECT_GE(look.ripple, 0.0f) << "the ring starts with time control";
  const int in = FramesToSettle(game);
  EXPECT_GE(in, 5);
  EXPECT_LE(in, 12);
  EXPECT_GT(look.grade, 0.5f);
  EXPECT_GT(look.cool, 0.5f);
  EXPECT_GT(look.vignette, 0.4f);
  // With the settling frames, this is 37 to 44 frames after the press.
  game.Step(30);
  EXPECT_LT(look.ripple, 0.0f) << "the ring is over within the second";

  game.H().PointerUp();
  game.Step();
  EXPECT_GT(look.grade, 0.0f);
  const int out = FramesToSettle(game);
  EXPECT_GE(out, 5);
  EXPECT_LE(out, 12);
  EXPECT_EQ(look.grade, 0.0f);
  EXPECT_EQ(look.vignette, 0.0f);
}

TEST(TimeLook, AnEmptyGaugeEndsTheLookWhileTheRunnerRuns) {
  GameFixture game(StageTwo());
  ASSERT_TRUE(game.StartRun());
  game.H().PointerDown();
  game.Step();
  GameMain& d = game.Director();
  // The pointer stays down until the gauge is empty. The loop also stops if the run ends, which
  // the assert below rules out, since that could end the look for another reason.
  for (int i = 0; i < 400 && d.abilityTime > 0.0f && d.status == GAME_STATUS::IS_GAME_MAIN; ++i) game.Step();
  ASSERT_EQ(d.status, GAME_STATUS::IS_GAME_MAIN);
  // Twenty frames outlast the longest fade of 12 accepted above.
  game.Step(20);
  EXPECT_TRUE(d.f_Run);
  EXPECT_FALSE(game.Camera()->f_TimeStop);
  EXPECT_EQ(Look(game).grade, 0.0f);
}

TEST(TimeLook, StoppedTimeLooksStrongerThanSlowedTime) {
  float slowGrade = 0.0f, slowVignette = 0.0f;
  // The slow skin must come first, because its values are what the stop skin is compared with.
  for (const int abilityType : {1, 0}) {
    SCOPED_TRACE(abilityType == 0 ? "STOP skin" : "SLOW skin");
    GameFixture game(StageTwo());
    game.Step();
    game.Scene().Resolve(game.Director().skinSelector)->items[0].numbers["abilityType"] = abilityType;
    // The ability is loaded again after the item was edited, so that the run uses the new type.
    game.Director().SubSetAbilityParam(0);
    ASSERT_TRUE(game.StartRun());
    game.H().PointerDown();
    game.Step(15);
    const engine::ScreenLook& look = Look(game);
    if (abilityType == 1) {
      slowGrade = look.grade;
      slowVignette = look.vignette;
    } else {
      EXPECT_EQ(game.Director().abilityRate, 0.0f);
      EXPECT_GT(look.grade, slowGrade + 0.1f);
      EXPECT_GT(look.vignette, slowVignette + 0.1f);
    }
  }
  // Without this check, a slow look that stayed at zero would make the comparison pass too easily.
  EXPECT_GT(slowGrade, 0.5f);
}

TEST(TimeLook, BonusAttackDarkensTheCornersButKeepsTheColours) {
  GameFixture game(StageTwo());
  game.Step();
  GameMain& d = game.Director();
  d.clearStageNum = 3;  // the next title is a bonus stage
  // Opening the skin screen and going back enters the title again, which is where the stage kind
  // is chosen.
  d.PushSkinSelectButton();
  game.Step();
  d.PushBackButton();
  game.Step();
  ASSERT_TRUE(d.f_BonusStage);
  ASSERT_TRUE(game.StartRun());
  game.H().PointerDown();
  game.Step();
  // The ring is short, so it is checked on the first frame, before the corners have had time to
  // darken.
  EXPECT_GE(Look(game).ripple, 0.0f);
  game.Step(15);
  ASSERT_TRUE(d.f_Attack);
  EXPECT_EQ(Look(game).grade, 0.0f);
  EXPECT_EQ(Look(game).cool, 0.0f);
  EXPECT_GT(Look(game).vignette, 0.3f);
}

TEST(TimeLook, ReducedMotionHasNoRing) {
  GameFixture game(StageTwo());
  game.Step();
  ASSERT_TRUE(game.Scene().Find("GameCb")->GetComponent<ComfortSettings>()->SetReducedMotion(true));
  ASSERT_TRUE(game.StartRun());
  game.H().PointerDown();
  // Every frame is checked, because a single look at the end would miss a ring that had already
  // finished.
  for (int i = 0; i < 20; ++i) {
    game.Step();
    EXPECT_LT(Look(game).ripple, 0.0f);
  }
  EXPECT_GT(Look(game).grade, 0.5f) << "the grade itself stays";
}

}  // namespace
}  // namespace game
