// The chaser: its creeping and catching, its look by stage, the bonus stage,
// the spin attack that throws the runner, and its run-off after the goal.
#include "actors/cont_reaper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "actors/cont_player.h"
#include "actors/cont_player_body.h"
#include "actors/cont_reaper_animation.h"
#include "app/game_registry.h"
#include "director/game_main.h"
#include "engine/animation/animator.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene/object.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene.h"
#include "engine/testing/harness.h"
#include "tests/support/game_fixture.h"

namespace game {
namespace {

// Stage `stage` with nothing on the road but the goal at `goal`.
GameFixture::Options Road(int stage = 1, float goal = 300.0f) {
  // Replaces the table of the asked stage and all three bonus tables, so a test that moves on to
  // the bonus stage meets an empty road as well. The default goal at 300 is far enough that tests
  // about chasing don't reach it; the clear test passes a near one instead.
  GameFixture::Options o;
  o.stage = stage;
  const std::string table = "distance,name,start,param1,param2,mirror\n" + std::to_string(goal) + ",obs_goal,0,0,0,0\n";
  char name[32];
  // Two digits at least: stage 1 becomes Stage01.csv and stage 25 becomes Stage25.csv.
  std::snprintf(name, sizeof name, "Csv/Stage%02d.csv", stage);
  o.overrides[name] = table;
  for (const char* n : {"00", "01", "02"}) {
    o.overrides[std::string("Csv/BonusStage") + n + ".csv"] = "distance,name\n" + std::to_string(goal) + ",obs_goal\n";
  }
  return o;
}

float X(const engine::Component& c) { return c.GetObject().Position().x; }
// Changes x alone and keeps y and z, so a test can set the gap between chaser and runner without
// lifting either off its line.
void SetX(engine::Component& c, float x) {
  glm::vec3 p = c.GetObject().Position();
  p.x = x;
  c.GetObject().SetPosition(p);
}

TEST(ChaserStates, WaitsBehindTheRunInAndJumpsInWhenPlayStarts) {
  GameFixture game(Road());
  // The chaser is there only after the first frame.
  game.Step();
  ContReaper* chaser = game.Chaser();
  ASSERT_NE(chaser, nullptr);
  ASSERT_TRUE(game.TapButton("Button_Start"));
  ASSERT_TRUE(game.H().StepUntil([&] { return chaser->status == REAPER_STATUS::IS_GAME_READY; }, 60));
  // The runner's run-in starts at -20, so the chaser waits 5 units behind it.
  EXPECT_EQ(chaser->GetObject().Position(), glm::vec3(-25.0f, 0.0f, 0.0f));
  ASSERT_TRUE(game.H().StepUntil([&] { return chaser->status == REAPER_STATUS::IS_GAME_MAIN; }, 1200));
  // The frame that changes the status only places the chaser. Its first step of 0.0125 comes in
  // the next frame, to -9.9875.
  EXPECT_EQ(chaser->GetObject().Position(), glm::vec3(-10.0f, 0.0f, 0.0f));
  EXPECT_EQ(game.Scene().Resolve(chaser->player), &game.Runner()->GetObject());
  EXPECT_EQ(chaser->timeRate, 1.0f);
  game.Step();
  EXPECT_FLOAT_EQ(X(*chaser), -10.0f + 0.0125f);
}

TEST(ChaserMove, CatchesBelowOneAndNeverLagsMoreThanTwelveAndAHalf) {
  GameFixture game(Road());
  ASSERT_TRUE(game.StartRun());
  ContReaper* chaser = game.Chaser();
  ContPlayer* runner = game.Runner();
  GameMain& d = game.Director();
  const float speed = chaser->moveSpeed;
  ASSERT_EQ(speed, 0.0125f);
  // Both limits are strict: a gap of exactly 1 or exactly 12.5 still gives an ordinary step. The
  // time rate scales that step but not the jump, so with time stopped a chaser 20 behind is still
  // brought to 12.5. For a runner at 40 the jump goes to 40 - 12.5 = 27.5.
  const struct {
    const char* name;
    float runner, chaser, timeRate;
    float expected;  // the chaser's x after the frame
    bool caught;
  } cases[] = {
      {"exactly 1 behind: an ordinary step", 0.0f, -1.0f, 1.0f, -1.0f + speed, false},
      {"just below 1: caught, no step", 0.0f, -0.999f, 1.0f, -0.999f, true},
      {"exactly 12.5 behind: an ordinary step", 0.0f, -12.5f, 1.0f, -12.5f + speed, false},
      {"just over 12.5: jumps to 12.5 behind", 0.0f, -12.51f, 1.0f, -12.5f, false},
      {"far behind a runner further on", 40.0f, 3.0f, 1.0f, 27.5f, false},
      {"exactly 12.5 behind a runner further on", 40.0f, 27.5f, 1.0f, 27.5f + speed, false},
      {"time stopped: stands still", 0.0f, -5.0f, 0.0f, -5.0f, false},
      {"time stopped: still jumps to 12.5 behind", 0.0f, -20.0f, 0.0f, -12.5f, false},
      {"time slowed: a quarter step", 0.0f, -5.0f, 0.25f, -5.0f + speed * 0.25f, false},
      {"ahead of the runner by under 1: caught", 0.0f, 0.5f, 1.0f, 0.5f, true},
      {"far ahead of the runner: put 12.5 behind", 0.0f, 13.0f, 1.0f, -12.5f, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A catch in one case must not end the run for the next. The director would act on the report
    // a frame later, but the flag is cleared below before it gets that frame.
    ASSERT_EQ(d.status, GAME_STATUS::IS_GAME_MAIN);
    SetX(*runner, c.runner);
    SetX(*chaser, c.chaser);
    chaser->SubSetTimeRate(c.timeRate);
    d.f_GameOver = false;
    game.Step();  // the chaser updates after the director: the report waits for the next frame
    EXPECT_FLOAT_EQ(X(*chaser), c.expected);
    // The gap is measured before the step and without sign. That is why a chaser 0.5 ahead counts
    // as a catch, and one 13 ahead is put back behind the runner.
    EXPECT_FLOAT_EQ(chaser->distance, std::fabs(c.runner - c.chaser));
    EXPECT_EQ(d.f_GameOver, c.caught);
    EXPECT_EQ(chaser->GetObject().Position().y, 0.0f);
    EXPECT_EQ(chaser->GetObject().Position().z, 0.0f);
  }
  // Still caught in the next frame: the report repeats while it stays close.
  d.f_GameOver = false;
  SetX(*runner, 0.0f);
  SetX(*chaser, -0.5f);
  game.Step();
  EXPECT_TRUE(d.f_GameOver);
  // The first step raised the report again, and in this one the director reads it and ends the
  // run. The chaser takes no step in either frame.
  game.Step();
  EXPECT_EQ(d.status, GAME_STATUS::IS_GAME_OVER);
  EXPECT_EQ(X(*chaser), -0.5f);
}

TEST(ChaserMove, KeepsComingWhileTheRunnerIsDownAndCatchesItOnItsFeet) {
  GameFixture game(Road());
  ASSERT_TRUE(game.StartRun());
  ContReaper* chaser = game.Chaser();
  GameMain& d = game.Director();
  engine::Object* figure = game.Runner()->Body();
  SetX(*chaser, -3.0f);
  // A trigger box with the obstruction tag, placed on the runner's figure, knocks the runner down
  // without needing a stage table that holds an obstacle.
  engine::Object& o = game.Scene().CreateObject("Probe");
  o.SetTag("Obstruction");
  o.SetPosition(figure->Position() + glm::vec3(0, 0.7f, 0));
  o.AddComponent<engine::BoxCollider>().SetTrigger(true);
  // Two frames let both the director and the chaser arrive in the fail state before the checks.
  game.Step(2);
  ASSERT_EQ(d.status, GAME_STATUS::IS_PLAYER_FAIL);
  ASSERT_EQ(chaser->status, REAPER_STATUS::IS_PLAYER_FAIL);
  const float from = X(*chaser);
  game.Step(10);
  EXPECT_FLOAT_EQ(X(*chaser), from + 10 * 0.0125f);
  // Within 1 unit before the runner is up: reported, but the director waits.
  ASSERT_TRUE(game.H().StepUntil([&] { return d.f_GameOver; }, 400));
  const float caughtAt = X(*chaser);
  EXPECT_EQ(d.status, GAME_STATUS::IS_PLAYER_FAIL);
  ASSERT_TRUE(game.H().StepUntil([&] { return d.status != GAME_STATUS::IS_PLAYER_FAIL; }, 400));
  EXPECT_EQ(d.status, GAME_STATUS::IS_GAME_MAIN);
  EXPECT_EQ(X(*chaser), caughtAt) << "no step while within 1 unit";
  // The return cleared the report; the next one, a frame later, ends the run.
  game.Step(2);
  EXPECT_EQ(d.status, GAME_STATUS::IS_GAME_OVER);
}

TEST(ChaserSkin, SpeedAndFigureByStageNumber) {
  RegisterGameComponents();
  const struct {
    int stage;
    float speed;
    int figure;
  } cases[] = {{1, 0.0125f, 0},  {10, 0.0125f, 0}, {11, 0.025f, 0}, {24, 0.025f, 0},
               {25, 0.025f, 1},  {49, 0.025f, 1},  {50, 0.05f, 2},  {123, 0.05f, 2}};
  // Speed and figure change at different stages: the speed at 11 and 50, the figure at 25 and 50.
  // The cases sit on both sides of each border, so moving one border by a single stage fails here.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stage);
    engine::Harness::Options o = TemplateHarnessOptions();
    engine::Harness h(o);
    engine::Scene& scene = h.GetScene();
    engine::Object* root = scene.GetResources().Instantiate(scene, "Prefab/Reaper");
    ASSERT_NE(root, nullptr);
    ContReaper* chaser = root->GetComponent<ContReaper>();
    chaser->SubSetBonusStageFlag(false);
    // Setting the number applies speed, figure and handles at once; the checks below run before
    // any frame has passed.
    chaser->SubSetStageNum(c.stage);
    EXPECT_EQ(chaser->stageNum, c.stage);
    EXPECT_EQ(chaser->moveSpeed, c.speed);
    for (int i = 0; i < 3; ++i) {
      const engine::Object* skin = root->FindChild("Skin0" + std::to_string(i));
      ASSERT_NE(skin, nullptr);
      EXPECT_EQ(skin->ActiveSelf(), i == c.figure) << skin->Name();
    }
    const engine::Object* body = scene.Resolve(chaser->body);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->Name(), "Skin0" + std::to_string(c.figure));
    engine::Animator* animator = scene.Resolve(chaser->animator);
    // The handle has to follow the visible figure. An animator left over from another skin would
    // play its states on a hidden one.
    ASSERT_EQ(animator, body->GetComponent<engine::Animator>());
    h.Step();
    EXPECT_EQ(animator->CurrentState(), "Idle");
    EXPECT_TRUE(animator->HasState("Spin Attack"));
  }
}

TEST(ChaserSkin, TheSpawnedChaserTakesTheStagesLook) {
  // Stage 25 differs from stage 1 in both speed and figure, so a chaser that kept the stage 1 look
  // would fail both checks.
  GameFixture game(Road(25));
  game.Step();
  ContReaper* chaser = game.Chaser();
  ASSERT_NE(chaser, nullptr);
  EXPECT_EQ(chaser->stageNum, 25);
  EXPECT_EQ(chaser->moveSpeed, 0.025f);
  EXPECT_EQ(game.Scene().Resolve(chaser->body)->Name(), "Skin01");
}

TEST(ChaserBonus, RidesOnTheRunnerAndNeverCatchesIt) {
  GameFixture game(Road(5));
  game.Step();
  GameMain& d = game.Director();
  game.ToBonusTitle();
  ASSERT_TRUE(d.f_BonusStage);
  ContReaper* chaser = game.Chaser();
  // In the bonus stage the chaser has no speed, no stage number and no figure of its own, so code
  // that uses the body handle must cope with a null one here.
  EXPECT_EQ(chaser->moveSpeed, 0.0f);
  EXPECT_EQ(chaser->stageNum, 0);
  EXPECT_TRUE(chaser->body.IsNull());
  ASSERT_TRUE(game.StartRun());
  ASSERT_EQ(chaser->status, REAPER_STATUS::IS_GAME_MAIN);
  engine::Object& runner = game.Runner()->GetObject();
  // As a child of the runner it is carried along, which keeps the gap constant without any step of
  // its own.
  ASSERT_EQ(chaser->GetObject().Parent(), &runner);
  const glm::vec3 offset = chaser->GetObject().LocalPosition();
  EXPECT_NEAR(offset.x, -10.0f, 1e-3f);
  const float startX = runner.Position().x;
  for (int i = 0; i < 300; ++i) {
    game.Step();
    ASSERT_FALSE(d.f_GameOver);
    // Compared exactly, since even a tiny step or a jump to 12.5 behind would change the local
    // position.
    ASSERT_EQ(chaser->GetObject().LocalPosition(), offset) << "frame " << i;
  }
  // 300 frames at the bonus speed of 0.15 give 45 units, with no button held and the goal at 300
  // still far off.
  EXPECT_GT(runner.Position().x, startX + 40.0f) << "the bonus runner moved on its own";
  EXPECT_EQ(d.status, GAME_STATUS::IS_GAME_MAIN);
}

// A catch: two seconds later the flag is up for one frame, the spin starts
// and its event throws the runner's figure as the blade swings through it.
TEST(ChaserAttack, SpinAttackFlagForOneFrameThenTheRunnerIsThrown) {
  GameFixture game(Road());
  ASSERT_TRUE(game.StartRun());
  ContReaper* chaser = game.Chaser();
  engine::Object* figure = game.Runner()->Body();
  engine::RigidBody* rb = figure->GetComponent<engine::RigidBody>();
  engine::Animator* runnerAnimator = figure->GetComponent<engine::Animator>();
  // A gap of 0.8 is under the limit of 1, so the chaser catches the runner on its next update.
  SetX(*chaser, X(*game.Runner()) - 0.8f);
  ASSERT_TRUE(game.H().StepUntil([&] { return chaser->status == REAPER_STATUS::IS_GAME_OVER; }, 5));
  engine::Object* skin = game.Scene().Resolve(chaser->body);
  engine::Animator* animator = game.Scene().Resolve(chaser->animator);
  ASSERT_NE(animator, nullptr);
  ContReaperAnimation* landing = skin->GetComponent<ContReaperAnimation>();
  ASSERT_NE(landing, nullptr);

  // The -1 marks an event that has not happened yet, so only the first frame of each is kept.
  int framesUp = 0, firstUp = -1, thrownAt = -1;
  bool spun = false;
  // Starts far outside the accepted angle, so the blade check fails if the runner is never thrown.
  float bladeYaw = 999.0f;
  // Four seconds cover the two-second wait, the one-second spin and the return to idle.
  for (int frame = 1; frame <= 240; ++frame) {
    game.Step();
    if (animator->GetBool("Spin Attack")) {
      ++framesUp;
      if (firstUp < 0) firstUp = frame;
    }
    spun = spun || animator->CurrentState() == "Spin Attack";
    // The runner's body gets gravity only when it is thrown, so the first frame with gravity marks
    // the throw.
    if (thrownAt < 0 && rb->UseGravity()) {
      thrownAt = frame;
      // Where the blade is, seen from the chaser, as the throw happens.
      const glm::vec3 d = skin->FindDescendant("Blade")->Position() - chaser->GetObject().Position();
      // Angle about the vertical axis, with 0 pointing along +x, where the runner stands ahead of
      // the chaser. A blade at d = (1, 0, 0) gives 0 degrees, one at (0, 0, -1) gives 90.
      bladeYaw = glm::degrees(std::atan2(-d.z, d.x));
    }
  }
  EXPECT_EQ(framesUp, 1);
  EXPECT_EQ(firstUp, 120) << "two seconds after the catch";
  EXPECT_TRUE(spun);
  ASSERT_GT(thrownAt, firstUp);
  EXPECT_LT(thrownAt - firstUp, 60) << "within the one-second spin";
  EXPECT_LT(std::fabs(bladeYaw), 20.0f) << "the blade points at the runner";
  // With no frozen axes and the animator off, physics alone moves the thrown figure; a running
  // animator would go on posing it.
  EXPECT_EQ(rb->Constraints(), engine::Freeze::None);
  EXPECT_FALSE(runnerAnimator->Enabled());
  EXPECT_EQ(game.Scene().Resolve(landing->playerScript), game.Runner());
  EXPECT_EQ(animator->CurrentState(), "Idle") << "back to idle after the spin";
}

TEST(ChaserAttack, TheLandingWaitsForARunner) {
  engine::Harness::Options o = TemplateHarnessOptions();
  engine::Harness h(o);
  engine::Scene& scene = h.GetScene();
  engine::Object* reaper = scene.GetResources().Instantiate(scene, "Prefab/Reaper");
  ASSERT_NE(reaper, nullptr);
  ContReaperAnimation* landing = reaper->FindChild("Skin00")->GetComponent<ContReaperAnimation>();
  ASSERT_NE(landing, nullptr);
  // Called while the scene holds no runner at all, so the search has to stay alive over several
  // frames instead of giving up or using an empty handle.
  landing->SubPlayerStartDead();
  h.Step(3);
  EXPECT_EQ(landing->CoroutineCount("CoroutineSearchPlayer"), 1) << "still looking";
  EXPECT_TRUE(landing->playerScript.Empty());

  engine::Object* runner = scene.GetResources().Instantiate(scene, "Prefab/Player1");
  ASSERT_NE(runner, nullptr);
  // Named before the next step, so the search meets a runner that is already complete.
  runner->SetName("Player");
  // One frame is enough: the search finds the runner, stores its script, throws it and ends.
  h.Step();
  EXPECT_EQ(landing->CoroutineCount("CoroutineSearchPlayer"), 0);
  ContPlayer* script = runner->GetComponent<ContPlayer>();
  EXPECT_EQ(scene.Resolve(landing->playerScript), script);
  EXPECT_TRUE(script->Body()->GetComponent<engine::RigidBody>()->UseGravity()) << "the runner was thrown";
}

TEST(ChaserClear, GlidesBehindTheRunnerWaitsAndRunsOff) {
  GameFixture game(Road(1, 3.0f));
  ASSERT_TRUE(game.StartRun());
  ContReaper* chaser = game.Chaser();
  // Held down from here on, so the runner keeps running to the goal 3 units along the road.
  game.H().PointerDown();
  ASSERT_TRUE(game.H().StepUntil([&] { return chaser->status == REAPER_STATUS::IS_GAME_CLEAR; }, 200));
  // The runner's own clear walk took its first step just before the chaser looked.
  const glm::vec3 end = game.Runner()->GetObject().Position() + glm::vec3(-2.0f, 0.0f, 0.0f);
  // The glide's first step (a sixtieth of a second of 3.5) ran at once.
  const float first = X(*chaser);
  // The glide has already taken one of its 210 steps (3.5 s at 60 frames), so first = start + (end
  // - start) / 210. Solved for start, this gives the place it set off from, which the test cannot
  // read directly.
  const float start = (first - end.x / 210.0f) / (1.0f - 1.0f / 210.0f);
  ASSERT_LT(start, end.x - 3.0f);
  game.Step(105);  // halfway through the 3.5 s glide
  // The step already taken plus 105 more make 106 of 210. The even fraction holds only for a glide
  // at constant speed.
  EXPECT_NEAR(X(*chaser), start + (end.x - start) * (106.0f / 210.0f), 1e-3f);
  // This makes 211 steps in all, one more than the glide needs, so the chaser must rest on the end
  // point and not run past it.
  game.Step(105);
  EXPECT_NEAR(glm::length(chaser->GetObject().Position() - end), 0.0f, 1e-4f);
  game.Step(59);  // waiting one second
  EXPECT_NEAR(glm::length(chaser->GetObject().Position() - end), 0.0f, 1e-4f);
  // Off at 0.3 units per frame until past x = 1000, where it stops.
  ASSERT_TRUE(game.H().StepUntil([&] { return X(*chaser) > end.x + 0.1f; }, 5));
  const float x = X(*chaser);
  game.Step();
  EXPECT_NEAR(X(*chaser) - x, 0.3f, 1e-3f);
  // About 1000 units at 0.3 take some 3,300 frames. The end of the coroutine, not the position,
  // shows that the run-off is over.
  ASSERT_TRUE(game.H().StepUntil([&] { return chaser->CoroutineCount("CoroutineGameClear") == 0; }, 4000));
  const float last = X(*chaser);
  EXPECT_LE(last, 1000.0f);
  // A step that would pass 1000 is not taken, so the chaser stops less than one step short of it;
  // the extra 0.01 allows for rounding summed over thousands of steps.
  EXPECT_GT(last, 1000.0f - 0.3f - 1e-2f);
  game.Step(10);
  EXPECT_EQ(X(*chaser), last);
}

}  // namespace
}  // namespace game
