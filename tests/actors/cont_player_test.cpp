// The runner's controller on its own, driven by its flags as the director does.
#include "actors/cont_player.h"

#include <gtest/gtest.h>

#include "app/game_registry.h"
#include "engine/animation/animator.h"
#include "engine/scene/object.h"
#include "engine/scene/resources.h"
#include "engine/testing/harness.h"
#include "tests/support/game_fixture.h"

namespace game {
namespace {

// Each test gets its own harness and scene, spawns a runner from its template, raises flags on it
// and steps frames, then reads back its status, x and animator state. No director runs here, so
// nothing else raises or clears the flags. A flag set between two steps takes effect in the next
// step, which is why the order of setters and steps matters throughout.
class RunnerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Harness::Options o = TemplateHarnessOptions();
    harness_ = std::make_unique<engine::Harness>(o);
  }

  // A runner from its template, at the origin, as the director spawns it.
  ContPlayer& Spawn(bool bonus = false, int skin = 0) {
    // The settings are made after the template is built but before the caller's first step, so the
    // first frame already runs with them. The scene owns the runner. Runners from earlier calls in
    // the same test stay in it under the same name, so the tests go through the returned reference
    // and not through a lookup by name.
    engine::Scene& scene = harness_->GetScene();
    engine::Object* root = scene.GetResources().Instantiate(scene, bonus ? "Prefab/Player2" : "Prefab/Player1");
    EXPECT_NE(root, nullptr);
    root->SetName("Player");
    ContPlayer* p = root->GetComponent<ContPlayer>();
    p->SubSetBonusStageFlag(bonus);
    p->SubSetSkinNum(skin);
    p->SubSetMoveSpeed(bonus ? 0.15f : 0.1f);
    return *p;
  }

  float X(const ContPlayer& p) const { return p.GetObject().Position().x; }
  std::string State(const ContPlayer& p) const {
    const engine::Animator* a = p.Body()->GetComponent<engine::Animator>();
    return a->CurrentState();
  }
  // Title -> ready -> main, with the run-in cut short at once.
  void ToMain(ContPlayer& p) {
    // One step per change of state. The run-in places the runner at -20 and moves it once before
    // the finish flag stops it, so play begins near -19.7, not at 0; tests therefore measure from
    // a saved x0. A failed ASSERT here leaves only this helper, not the calling test.
    harness_->Step();
    p.SubSetGameReadyFlag(true);
    harness_->Step();
    p.SubSetCoroutineFinishFlag(true);
    p.SubSetGameStartFlag(true);
    harness_->Step();
    ASSERT_EQ(p.status, PLAYER_STATUS::IS_GAME_MAIN);
  }

  std::unique_ptr<engine::Harness> harness_;
};

TEST_F(RunnerTest, ShowsOnlyTheChosenSkin) {
  for (int skin : {0, 4, 8}) {
    ContPlayer& p = Spawn(false, skin);
    harness_->Step();
    for (int i = 0; i < ContPlayer::SKIN_MAX; ++i) {
      // "Skin" plus two digits and the terminating zero takes 7 bytes.
      char name[8];
      std::snprintf(name, sizeof name, "Skin%02d", i);
      EXPECT_EQ(p.GetObject().FindChild(name)->ActiveSelf(), i == skin) << name;
    }
    EXPECT_EQ(p.Body()->Name(), "Skin0" + std::to_string(skin));
    EXPECT_NE(harness_->GetScene().Resolve(p.animator), nullptr);
  }
}

TEST_F(RunnerTest, TitleLoopWrapsPastOneHundred) {
  // The step is 0.1. From 99.95 it reaches 100.05, and the overshoot of 0.05 is kept instead of
  // restarting at 0. From 99.9 it lands on 100, which is not yet past the limit.
  const struct {
    float from, to;
  } cases[] = {{99.95f, 0.05f}, {99.9f, 100.0f}, {10.0f, 10.1f}};
  for (const auto& c : cases) {
    ContPlayer& p = Spawn();
    // Placed before the first step, because that step already moves the runner.
    p.GetObject().SetPosition({c.from, 0.0f, 0.0f});
    harness_->Step();  // the first frame starts the loop and takes its first step
    EXPECT_NEAR(X(p), c.to, 1e-4f) << c.from;
    EXPECT_EQ(p.status, PLAYER_STATUS::IS_TITLE);
    EXPECT_EQ(State(p), "Run");
  }
  // Exactly 100 stays; the next step wraps to 0.1.
  ContPlayer& p = Spawn();
  p.GetObject().SetPosition({99.9f, 0.0f, 0.0f});
  harness_->Step(2);
  EXPECT_NEAR(X(p), 0.1f, 1e-4f);
}

TEST_F(RunnerTest, RunInLasts67FramesAndEndsIdle) {
  ContPlayer& p = Spawn();
  harness_->Step();
  p.SubSetGameReadyFlag(true);
  harness_->Step();
  ASSERT_EQ(p.status, PLAYER_STATUS::IS_GAME_READY);
  EXPECT_NEAR(X(p), -19.7f, 1e-4f);  // placed at -20 and stepped once
  // Starts at 1 because the step that entered the ready state already moved the runner once.
  int frames = 1;
  while (!p.SubGetCoroutineFinishFlag() && frames < 100) {
    EXPECT_EQ(State(p), "Run") << frames;
    harness_->Step();
    ++frames;
  }
  // 20 units at 0.3 per frame: after 66 steps the runner is at -0.2, and the 67th would overshoot
  // to 0.1. It ends on exactly 0 instead, hence the comparison without tolerance.
  EXPECT_EQ(frames, 67);
  EXPECT_EQ(X(p), 0.0f);
  EXPECT_EQ(State(p), "Idle");
}

TEST_F(RunnerTest, RunInCutShortStaysWhereItIs) {
  ContPlayer& p = Spawn();
  harness_->Step();
  p.SubSetGameReadyFlag(true);
  // About 30 steps of 0.3 from -20 bring it to around -11, well short of the end.
  harness_->Step(30);
  const float x = X(p);
  ASSERT_LT(x, 0.0f);
  p.SubSetCoroutineFinishFlag(true);
  // Five more run-in steps would have added 1.5. The figure keeps running because the change to
  // Idle comes with the natural end of the run-in, not with the flag.
  harness_->Step(5);
  EXPECT_EQ(X(p), x);
  EXPECT_EQ(State(p), "Run");
}

TEST_F(RunnerTest, MovesOnlyWhileHeldAndCountsTheDistance) {
  ContPlayer& p = Spawn();
  ToMain(p);
  const float x0 = X(p);
  harness_->Step(5);
  EXPECT_EQ(X(p), x0);
  EXPECT_EQ(State(p), "Idle");
  p.SubSetRunFlag(true);
  harness_->Step(40);
  EXPECT_EQ(State(p), "Run");
  EXPECT_NEAR(p.SubGetDistance(), 40 * 0.1f, 1e-4f);
  // The looser tolerance leaves room for rounding: x adds its steps to a start near -19.7, while
  // the distance adds them up from 0.
  EXPECT_NEAR(X(p) - x0, p.SubGetDistance(), 1e-3f);
  p.SubSetRunFlag(false);
  harness_->Step(10);
  EXPECT_EQ(State(p), "Idle");
  // Letting go stops the count but does not reset it.
  EXPECT_NEAR(p.SubGetDistance(), 4.0f, 1e-4f);
}

TEST_F(RunnerTest, BonusRunnerAdvancesWhateverTheInput) {
  ContPlayer& p = Spawn(/*bonus=*/true);
  ToMain(p);
  // rfind with position 0 can match only at the start, so this tests for a prefix.
  EXPECT_EQ(p.Body()->Name().rfind("Reaper", 0), 0u);
  const float x0 = X(p);
  harness_->Step(10);
  EXPECT_NEAR(X(p) - x0, 1.5f, 1e-4f);
  EXPECT_EQ(State(p), "MoveForward");
  p.SubSetAttackFlag(true);
  harness_->Step();
  EXPECT_EQ(State(p), "BonusAttack");
  // The attack frame moves too: ten steps before it and this one make 1.65.
  EXPECT_NEAR(p.SubGetDistance(), 11 * 0.15f, 1e-4f);
}

TEST_F(RunnerTest, ClearWinsOverAHitAndTheFailIgnoresTheRest) {
  {
    ContPlayer& p = Spawn();
    ToMain(p);
    p.SubSetGameClearFlag(true);
    p.SubSetPlayerFailFlag(true);
    // All three flags are up in the same frame, so the resulting status shows which is looked at
    // first.
    p.SubSetGameOverFlag(true);
    harness_->Step();
    EXPECT_EQ(p.status, PLAYER_STATUS::IS_GAME_CLEAR);
  }
  ContPlayer& p = Spawn();
  ToMain(p);
  p.SubSetRunFlag(true);
  p.SubSetPlayerFailFlag(true);
  harness_->Step();
  ASSERT_EQ(p.status, PLAYER_STATUS::IS_PLAYER_FAIL);
  const engine::Animator* a = p.Body()->GetComponent<engine::Animator>();
  EXPECT_FALSE(a->Enabled());  // frozen in its pose
  const float x = X(p);
  // While the runner is down, neither these two flags nor the run flag still held from before may
  // change its status or move it. Only the start flag brings it back.
  p.SubSetGameOverFlag(true);
  p.SubSetGameClearFlag(true);
  harness_->Step(20);
  EXPECT_EQ(p.status, PLAYER_STATUS::IS_PLAYER_FAIL);
  EXPECT_EQ(X(p), x);
  p.SubSetGameStartFlag(true);
  harness_->Step();
  EXPECT_EQ(p.status, PLAYER_STATUS::IS_GAME_MAIN);
  EXPECT_TRUE(a->Enabled());
  // Starting again has to drop the old flags. A leftover run flag would move the runner at once,
  // and a leftover clear flag would end play on the next frame.
  EXPECT_FALSE(p.f_Run);
  EXPECT_FALSE(p.f_GameOver);
  EXPECT_FALSE(p.f_GameClear);
  harness_->Step(5);
  EXPECT_EQ(X(p), x);  // stands idle until pressed again
  EXPECT_EQ(p.status, PLAYER_STATUS::IS_GAME_MAIN);
}

TEST_F(RunnerTest, ClearWalksStopsAndRunsOff) {
  ContPlayer& p = Spawn();
  ToMain(p);
  engine::Object& target = harness_->GetScene().CreateObject("CameraTarget", &p.GetObject());
  target.SetLocalPosition({-2.5f, 1.5f, 0.0f});
  const float x0 = X(p);
  p.SubSetGameClearFlag(true);
  harness_->Step();
  ASSERT_EQ(p.status, PLAYER_STATUS::IS_GAME_CLEAR);
  EXPECT_EQ(State(p), "Walk");
  // Three seconds of slow walking, then the target stays behind.
  harness_->Step(185);
  EXPECT_EQ(target.Parent(), nullptr);
  const float walked = X(p) - x0;
  EXPECT_GT(walked, 3.1f);
  EXPECT_LT(walked, 3.2f);
  EXPECT_NEAR(target.Position().x, x0 + walked - 2.5f, 0.05f);
  EXPECT_EQ(State(p), "Idle");
  harness_->Step(30);
  EXPECT_NEAR(X(p) - x0, walked, 1e-4f);  // standing
  harness_->Step(40);
  EXPECT_EQ(State(p), "Run");
  // Off at 0.3 per frame until just past 1000, then still.
  float last = X(p);
  // Roughly 1016 units at 0.3 take about 3,400 steps, so the limit only guards against a runner
  // that never stops. The loop normally ends on the first step that leaves x unchanged.
  for (int i = 0; i < 5000; ++i) {
    harness_->Step();
    if (X(p) == last) break;
    EXPECT_NEAR(X(p) - last, 0.3f, 1e-3f);
    last = X(p);
  }
  EXPECT_GT(X(p), 999.7f);
  EXPECT_LE(X(p), 1000.0f);  // the step that passes 1000 is not taken
  harness_->Step(10);
  EXPECT_EQ(X(p), last);
}

}  // namespace
}  // namespace game
