// The camera controller: start-up order, sky colours, the state table,
// the linear-move helper and following during play.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "camera_fixture.h"
#include "engine/core/log.h"
#include "tests/support/log_capture.h"

namespace camera_test {
namespace {

// Raises the title request in its own start-up, as the director does.
class TitleRequester : public engine::Component {
 public:
  // Only Start matters here, so per-frame updates are turned off. The order passed in decides
  // whether the title request comes before or after the camera's own start-up.
  TitleRequester(game::ContCamera* camera, int order) : camera_(camera), order_(order) { SetUpdates(false); }
  int ExecutionOrder() const override { return order_; }
  void Start() override { camera_->SubSetStartTitleFlag(true); }

 private:
  game::ContCamera* camera_;
  int order_;
};

TEST(ContCameraTest, StartUpRunsBeforeADefaultOrderedDirector) {
  struct Case {
    int directorOrder;
    CAMERA_STATUS after;
  };
  // The director uses the default order 0 and gets the title; a start-up that
  // ran before the camera's would have its request cleared.
  const Case cases[] = {{0, CAMERA_STATUS::IS_TITLE}, {-200, CAMERA_STATUS::IS_WAIT}};
  for (const Case& c : cases) {
    Rig r;
    r.SpawnPlayer();
    // The requester joins the scene before the first frame, so its Start and the camera's both run
    // in the one step below and only their execution orders separate them.
    r.S().CreateObject("GameCb").AddComponent<TitleRequester>(r.cont, c.directorOrder);
    r.Step();
    EXPECT_EQ(r.cont->status, c.after) << c.directorOrder;
    // Thirty more frames show that the outcome lasts: a title that was granted stays, and a
    // request wiped at start-up does not come back later.
    r.Step(30);
    EXPECT_EQ(r.cont->status, c.after) << c.directorOrder << ": the camera never falls back to waiting";
  }
}

TEST(ContCameraTest, StartUpClearsTheHoldFlagsAndFillsTheNormalTables) {
  Rig r;
  // The flags are raised by hand before the first frame. Without this they could be false
  // afterwards simply because nobody had set them, and the checks would prove nothing.
  r.cont->f_TimeStop = r.cont->f_Run = r.cont->f_Attack = true;
  // Had this request survived start-up, the camera would leave the waiting state for the title, so
  // the IS_WAIT check below covers it a second time.
  r.cont->f_TitleStart = true;
  r.Step();
  EXPECT_FALSE(r.cont->f_TimeStop);
  EXPECT_FALSE(r.cont->f_Run);
  EXPECT_FALSE(r.cont->f_Attack);
  EXPECT_FALSE(r.cont->f_TitleStart);
  EXPECT_EQ(r.cont->status, CAMERA_STATUS::IS_WAIT);
  EXPECT_EQ(r.cont->cameraPos[0], glm::vec3(-15, 5, 0));
  EXPECT_EQ(r.cont->cameraPos[1], glm::vec3(-10, 5, -2.75f));
  EXPECT_EQ(r.cont->cameraPos[2], glm::vec3(9, 4, 0));
  EXPECT_EQ(r.cont->cameraTargetOfs[0], glm::vec3(-2.5f, 1.5f, 0));
  EXPECT_EQ(r.cont->cameraTargetOfs[1], glm::vec3(5, 1.5f, 0));
  EXPECT_EQ(r.cont->cameraTargetOfs[2], glm::vec3(-1.5f, 1.5f, 0));
}

TEST(ContCameraTest, TargetFoundByNameWhenTheSceneDoesNotName) {
  Rig r;
  // Emptying the handle forces the camera to look the target up itself, so resolving to the rig's
  // target afterwards shows that the search filled the handle.
  r.cont->target = {};
  r.Step();
  EXPECT_EQ(r.S().Resolve(r.cont->target), r.target);
}

TEST(ContCameraTest, WithoutATargetTheCameraLogsAndStillFollowsTheStates) {
  // The capture is made before the rig so that it also sees anything logged while the rig is
  // built. It sits in a unique_ptr so that it can be ended in the middle of the test.
  auto log = std::make_unique<test_support::LogCapture>();
  Rig r(/*withTarget=*/false);
  r.Step();
  // Exactly one error is wanted: none would hide the missing target, and more would mean that it
  // is reported repeatedly.
  EXPECT_EQ(log->Count("CameraTarget", engine::LogLevel::Error), 1);
  log.reset();
  r.ToPlay();
  // The run flag sends the camera through its running branch of play for thirty frames with
  // nothing to move.
  r.cont->SubSetRunFlag(true);
  r.Step(30);
  EXPECT_EQ(r.cont->status, CAMERA_STATUS::IS_GAME_MAIN);
  r.cont->SubSetGameOverFlag(true);
  // Ninety frames give the game-over moves time to finish, which the coroutine count at the end of
  // the test relies on.
  r.Step(90);
  EXPECT_EQ(r.cont->status, CAMERA_STATUS::IS_GAME_OVER);
  ExpectColour(r.Sky(), Rgb(96, 227, 255), "play sky");
  EXPECT_EQ(r.camera->Parent(), nullptr);
  EXPECT_EQ(r.cont->CoroutineCount(), 0) << "the moves ran out as usual";
}

TEST(ContCameraTest, BackgroundByTypeAndStageKind) {
  struct Case {
    bool bonus;
    int type;
    glm::vec4 sky;
  };
  // Types 0 and 1 have a colour for each stage kind and type 2 is shared. Type 3 and the values
  // outside the range, such as 5, -1 and 1000, end in one shared colour.
  const Case cases[] = {
      {false, 0, Rgb(96, 227, 255)},   {false, 1, Rgb(160, 160, 160)}, {false, 2, Rgb(255, 192, 192)},
      {false, 3, Rgb(255, 227, 160)},  {false, 5, Rgb(255, 227, 160)}, {false, -1, Rgb(255, 227, 160)},
      {true, 0, Rgb(255, 192, 224)},   {true, 1, Rgb(128, 96, 96)},    {true, 2, Rgb(255, 192, 192)},
      {true, 3, Rgb(255, 227, 160)},   {true, 5, Rgb(255, 227, 160)},  {true, 1000, Rgb(255, 227, 160)},
  };
  Rig r;
  r.Step();
  for (const Case& c : cases) {
    const std::string what = std::string(c.bonus ? "bonus" : "normal") + " type " + std::to_string(c.type);
    // Several neighbouring cases expect the same colour. Painting the view black first means a
    // call that did nothing cannot pass on the colour left by the case before it.
    r.view->SetBackgroundColor({0, 0, 0, 0});
    // The stage kind has to be stored first: its setter paints nothing, and the colour is picked
    // when SubSetBackGroundColor is called.
    r.cont->SubSetBonusStageFlag(c.bonus);
    r.cont->SubSetBackGroundColor(c.type);
    ExpectColour(r.Sky(), c.sky, what.c_str());
    ExpectColour(r.cont->backgroundColor, c.sky, what.c_str());
  }
}

TEST(ContCameraTest, TimeControlAndAttackSwitchTheSkyOnAndOff) {
  struct Case {
    bool bonus;
    // Pointers to the setter and to the field it writes let one loop cover both flags. They must
    // be listed as a matching pair, since nothing else ties them together.
    void (game::ContCamera::*setter)(bool);
    bool game::ContCamera::*flag;
    glm::vec4 on;
    glm::vec4 off;
    const char* what;
  };
  // The on colour is background type 1 and the off colour type 0 for the stage kind: 160, 160, 160
  // against 96, 227, 255 on a normal stage, and 128, 96, 96 against 255, 192, 224 on a bonus
  // stage.
  const Case cases[] = {
      {false, &game::ContCamera::SubSetTimeStopFlag, &game::ContCamera::f_TimeStop, Rgb(160, 160, 160),
       Rgb(96, 227, 255), "time control"},
      {false, &game::ContCamera::SubSetAttackFlag, &game::ContCamera::f_Attack, Rgb(160, 160, 160), Rgb(96, 227, 255),
       "attack, normal"},
      {true, &game::ContCamera::SubSetAttackFlag, &game::ContCamera::f_Attack, Rgb(128, 96, 96), Rgb(255, 192, 224),
       "attack"},
      {true, &game::ContCamera::SubSetTimeStopFlag, &game::ContCamera::f_TimeStop, Rgb(128, 96, 96),
       Rgb(255, 192, 224), "time control, bonus"},
  };
  for (const Case& c : cases) {
    Rig r;
    r.ToPlay(c.bonus);
    (r.cont->*c.setter)(true);
    EXPECT_TRUE(r.cont->*c.flag) << c.what;
    // No frame has passed since the setter ran, so the sky has to change inside the call itself.
    ExpectColour(r.Sky(), c.on, c.what);
    // The per-frame code must leave the colour alone while the flag is held, so it is checked
    // again after five frames of play.
    r.Step(5);
    ExpectColour(r.Sky(), c.on, c.what);
    (r.cont->*c.setter)(false);
    EXPECT_FALSE(r.cont->*c.flag) << c.what;
    ExpectColour(r.Sky(), c.off, c.what);
  }
}

TEST(ContCameraTest, OtherSettersOnlyStore) {
  using Setter = void (game::ContCamera::*)(bool);
  struct Case {
    Setter setter;
    bool game::ContCamera::*flag;
  };
  const Case cases[] = {
      {&game::ContCamera::SubSetGameReadyFlag, &game::ContCamera::f_GameReady},
      {&game::ContCamera::SubSetGameStartFlag, &game::ContCamera::f_GameStart},
      {&game::ContCamera::SubSetPlayerFailFlag, &game::ContCamera::f_PlayerFail},
      {&game::ContCamera::SubSetGameOverFlag, &game::ContCamera::f_GameOver},
      {&game::ContCamera::SubSetGameClearFlag, &game::ContCamera::f_GameClear},
      {&game::ContCamera::SubSetStartTitleFlag, &game::ContCamera::f_TitleStart},
      {&game::ContCamera::SubSetRunFlag, &game::ContCamera::f_Run},
      {&game::ContCamera::SubSetCoroutineFinishFlag, &game::ContCamera::f_CoroutineFinish},
      {&game::ContCamera::SubSetBonusStageFlag, &game::ContCamera::f_BonusStage},
  };
  // This rig is never stepped. Neither start-up nor the state table can touch the flags, which
  // leaves the setters' own effects as the only thing observed.
  Rig r;
  // The marker equals none of the sky colours, so a setter that repainted the view would show at
  // once.
  const glm::vec4 marker(0.1f, 0.2f, 0.3f, 1.0f);
  for (const Case& c : cases) {
    r.view->SetBackgroundColor(marker);
    (r.cont->*c.setter)(true);
    EXPECT_TRUE(r.cont->*c.flag);
    (r.cont->*c.setter)(false);
    EXPECT_FALSE(r.cont->*c.flag);
    ExpectColour(r.Sky(), marker, "untouched");
    EXPECT_EQ(r.cont->status, CAMERA_STATUS::IS_WAIT) << "setters do not change state";
  }
}

// The sky as a run goes through its states, on either kind of stage.
TEST(ContCameraTest, SkyFollowsTheStates) {
  struct Case {
    bool bonus;
    glm::vec4 play;
  };
  const Case cases[] = {{false, Rgb(96, 227, 255)}, {true, Rgb(255, 192, 224)}};
  for (const Case& c : cases) {
    const char* kind = c.bonus ? "bonus" : "normal";
    Rig r;
    r.Step();
    // Start-up has already run, so the black painted here can only be replaced by the title's own
    // entry.
    r.view->SetBackgroundColor({0, 0, 0, 1});
    r.ToTitle(c.bonus);
    ExpectColour(r.Sky(), c.play, kind);  // title
    r.ToReady();
    r.cont->SubSetTimeStopFlag(true);     // set during the ready phase...
    r.ToMain();
    ExpectColour(r.Sky(), c.play, kind);  // ...and play begins with the clear sky
    // The hit and the clear use the same colours on both stage kinds; only the title and play
    // colours depend on c.bonus.
    r.cont->SubSetPlayerFailFlag(true);
    r.Step();
    EXPECT_EQ(r.cont->status, CAMERA_STATUS::IS_PLAYER_FAIL) << kind;
    ExpectColour(r.Sky(), Rgb(255, 192, 192), kind);
    // Raising the start flag is what takes the camera from the hit back to play, and entering play
    // has to replace the hit's pink with the play colour.
    r.cont->SubSetGameStartFlag(true);
    r.Step();
    EXPECT_EQ(r.cont->status, CAMERA_STATUS::IS_GAME_MAIN) << kind;
    ExpectColour(r.Sky(), c.play, kind);
    r.cont->SubSetGameClearFlag(true);
    r.Step();
    EXPECT_EQ(r.cont->status, CAMERA_STATUS::IS_GAME_CLEAR) << kind;
    ExpectColour(r.Sky(), Rgb(255, 227, 160), kind);
  }
}

TEST(ContCameraTest, GameOverKeepsTheSkyItFinds) {
  struct Case {
    int before;  // colour type in effect when the run ends
    glm::vec4 sky;
  };
  const Case cases[] = {{0, Rgb(96, 227, 255)}, {1, Rgb(160, 160, 160)}, {2, Rgb(255, 192, 192)}};
  for (const Case& c : cases) {
    Rig r;
    r.ToPlay();
    // The colour is forced without its usual cause. With types 1 and 2 the game over would be
    // caught if it repainted the play colour, which type 0 alone could not show.
    r.cont->SubSetBackGroundColor(c.before);
    r.cont->SubSetGameOverFlag(true);
    r.Step();
    EXPECT_EQ(r.cont->status, CAMERA_STATUS::IS_GAME_OVER) << c.before;
    ExpectColour(r.Sky(), c.sky, "game over");
  }
}

TEST(ContCameraTest, StateTable) {
  enum Flag { READY, START, FAIL, OVER, CLEAR, TITLE };
  struct Case {
    const char* what;
    CAMERA_STATUS from;
    // Flags raised together are read in the same step, so where several could apply the order of
    // the camera's checks decides the result.
    std::vector<Flag> raise;  // all in one frame
    CAMERA_STATUS to;
  };
  // The rows for play peel the priorities off one by one: over, hit and clear together give the
  // clear, over and hit give the hit, and over alone gives the game over. Title and ready raised
  // while waiting stop at the title, so one frame does not pass through two states.
  const Case cases[] = {
      {"wait ignores play flags", CAMERA_STATUS::IS_WAIT, {READY, START, FAIL, OVER, CLEAR}, CAMERA_STATUS::IS_WAIT},
      {"wait to title", CAMERA_STATUS::IS_WAIT, {TITLE}, CAMERA_STATUS::IS_TITLE},
      {"title and ready in one frame", CAMERA_STATUS::IS_WAIT, {TITLE, READY}, CAMERA_STATUS::IS_TITLE},
      {"title to ready", CAMERA_STATUS::IS_TITLE, {READY}, CAMERA_STATUS::IS_GAME_READY},
      {"title request and ready together", CAMERA_STATUS::IS_TITLE, {TITLE, READY}, CAMERA_STATUS::IS_GAME_READY},
      {"title ignores start", CAMERA_STATUS::IS_TITLE, {START, OVER}, CAMERA_STATUS::IS_TITLE},
      {"ready to main", CAMERA_STATUS::IS_GAME_READY, {START}, CAMERA_STATUS::IS_GAME_MAIN},
      {"ready ignores the end", CAMERA_STATUS::IS_GAME_READY, {OVER, CLEAR, TITLE}, CAMERA_STATUS::IS_GAME_READY},
      {"clear comes first", CAMERA_STATUS::IS_GAME_MAIN, {OVER, FAIL, CLEAR}, CAMERA_STATUS::IS_GAME_CLEAR},
      {"then the hit", CAMERA_STATUS::IS_GAME_MAIN, {OVER, FAIL}, CAMERA_STATUS::IS_PLAYER_FAIL},
      {"then the game over", CAMERA_STATUS::IS_GAME_MAIN, {OVER}, CAMERA_STATUS::IS_GAME_OVER},
      {"main ignores a title", CAMERA_STATUS::IS_GAME_MAIN, {TITLE, READY}, CAMERA_STATUS::IS_GAME_MAIN},
      {"fail ignores the end", CAMERA_STATUS::IS_PLAYER_FAIL, {OVER, CLEAR}, CAMERA_STATUS::IS_PLAYER_FAIL},
      {"fail back to main", CAMERA_STATUS::IS_PLAYER_FAIL, {START}, CAMERA_STATUS::IS_GAME_MAIN},
      {"clear to title", CAMERA_STATUS::IS_GAME_CLEAR, {TITLE}, CAMERA_STATUS::IS_TITLE},
      {"clear ignores play", CAMERA_STATUS::IS_GAME_CLEAR, {START, FAIL, READY}, CAMERA_STATUS::IS_GAME_CLEAR},
      {"over to title", CAMERA_STATUS::IS_GAME_OVER, {TITLE}, CAMERA_STATUS::IS_TITLE},
      {"over ignores play", CAMERA_STATUS::IS_GAME_OVER, {START, CLEAR, READY}, CAMERA_STATUS::IS_GAME_OVER},
  };
  for (const Case& c : cases) {
    Rig r;
    r.Step();
    // Each starting state is reached by the route the game takes instead of by writing status, so
    // the flags cleared and moves started on the way in are as they would be in a real run. The
    // hit, clear and game over are all entered from play.
    switch (c.from) {
      case CAMERA_STATUS::IS_WAIT: break;
      case CAMERA_STATUS::IS_TITLE: r.ToTitle(); break;
      case CAMERA_STATUS::IS_GAME_READY: r.ToTitle(); r.ToReady(); break;
      case CAMERA_STATUS::IS_GAME_MAIN: r.ToPlay(); break;
      case CAMERA_STATUS::IS_PLAYER_FAIL: r.ToPlay(); r.cont->SubSetPlayerFailFlag(true); r.Step(); break;
      case CAMERA_STATUS::IS_GAME_CLEAR: r.ToPlay(); r.cont->SubSetGameClearFlag(true); r.Step(); break;
      case CAMERA_STATUS::IS_GAME_OVER: r.ToPlay(); r.cont->SubSetGameOverFlag(true); r.Step(); break;
    }
    // If the route did not arrive, the expectation below would test a different row, so the test
    // stops here.
    ASSERT_EQ(r.cont->status, c.from) << c.what;
    // The setters only store their value, so the order within raise has no influence; the single
    // step after the loop sees all the flags at once.
    for (Flag f : c.raise) {
      switch (f) {
        case READY: r.cont->SubSetGameReadyFlag(true); break;
        case START: r.cont->SubSetGameStartFlag(true); break;
        case FAIL: r.cont->SubSetPlayerFailFlag(true); break;
        case OVER: r.cont->SubSetGameOverFlag(true); break;
        case CLEAR: r.cont->SubSetGameClearFlag(true); break;
        case TITLE: r.cont->SubSetStartTitleFlag(true); break;
      }
    }
    r.Step();
    EXPECT_EQ(r.cont->status, c.to) << c.what;
  }
}

// Walks one run through title, ready, play, hit and play again, checking which flags each entry
// clears and which it leaves for a later one.
TEST(ContCameraTest, EnteringAStateClearsItsFlags) {
  Rig r;
  r.ToTitle();
  EXPECT_FALSE(r.cont->f_TitleStart);
  r.cont->SubSetGameStartFlag(true);  // stale: cleared on entering the ready phase
  r.ToReady();
  EXPECT_TRUE(r.cont->f_GameReady) << "only the title's entry clears it";
  EXPECT_FALSE(r.cont->f_GameStart);
  EXPECT_EQ(r.cont->status, CAMERA_STATUS::IS_GAME_READY);
  r.ToMain();
  EXPECT_TRUE(r.cont->f_GameStart) << "play's entry leaves it; the hit's entry clears it";
  r.cont->SubSetPlayerFailFlag(true);
  r.Step();
  EXPECT_EQ(r.cont->status, CAMERA_STATUS::IS_PLAYER_FAIL);
  EXPECT_FALSE(r.cont->f_GameStart);
  EXPECT_TRUE(r.cont->f_PlayerFail) << "cleared when play resumes";
  // A game over raised during the hit is lost when play resumes.
  r.cont->SubSetGameOverFlag(true);
  // The start flag was cleared when the hit began, so it has to be raised anew before play can
  // resume.
  r.cont->SubSetGameStartFlag(true);
  r.Step();
  EXPECT_EQ(r.cont->status, CAMERA_STATUS::IS_GAME_MAIN);
  EXPECT_FALSE(r.cont->f_GameOver);
  EXPECT_FALSE(r.cont->f_PlayerFail);
  EXPECT_FALSE(r.cont->f_GameClear);
  // Ten more frames make sure that the dropped game over does not take effect late.
  r.Step(10);
  EXPECT_EQ(r.cont->status, CAMERA_STATUS::IS_GAME_MAIN);
}

TEST(ContCameraTest, ConstantVelocityIsLinearAndUnclamped) {
  struct Case {
    float s, e, n, m, want;
  };
  const Case cases[] = {
      {2, 4, 0.5f, 1, 3},   {2, 4, 2, 1, 6},     {2, 4, 0, 1, 2},      {2, 4, 1, 1, 4},
      {2, 4, -1, 1, 0},     {4, 2, 0.25f, 1, 3.5f}, {0, 360, 1.5f, 2, 270}, {-15, -10, 0.5f, 1, -12.5f},
  };
  Rig r;
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(r.cont->SubGetConstantVelocity(c.s, c.e, c.n, c.m), c.want)
        << c.s << " " << c.e << " " << c.n << " " << c.m;
  }
}

// One frame of following: the target covers dt x k of the way (at most all of it).
TEST(ContCameraTest, FollowDuringPlay) {
  struct Case {
    const char* what;
    bool bonus;
    bool run;
    float dt;
    // This is min(1, dt * k), with k = 0.5 when standing on a normal stage and k = 5 when running
    // or on a bonus stage. A frame of 0.1 s while running covers 0.5 of the way; one of 0.25 s
    // would give 1.25 and is cut to 1, so the target lands on the point and does not overshoot.
    float fraction;     // of the way to the follow point
    bool fromReaper;    // follow point on the reaper, else on the runner
    glm::vec3 offset;   // added to that position
  };
  const Case cases[] = {
      {"standing: towards the reaper", false, false, 1 / 60.0f, 1 / 120.0f, true, {5, 1.5f, 0}},
      {"running: towards the runner", false, true, 1 / 60.0f, 1 / 12.0f, false, {-1.5f, 1.5f, 0}},
      {"a long frame while running", false, true, 0.25f, 1.0f, false, {-1.5f, 1.5f, 0}},
      {"a very long frame", false, true, 1.0f, 1.0f, false, {-1.5f, 1.5f, 0}},
      {"a tenth of a second running", false, true, 0.1f, 0.5f, false, {-1.5f, 1.5f, 0}},
      {"three seconds standing", false, false, 3.0f, 1.0f, true, {5, 1.5f, 0}},
      {"bonus, standing", true, false, 1 / 60.0f, 1 / 12.0f, false, {3, 0, 0}},
      {"bonus, running", true, true, 0.25f, 1.0f, false, {3, 0, 0}},
  };
  for (const Case& c : cases) {
    Rig r;
    r.ToPlay(c.bonus);
    ASSERT_EQ(r.cont->status, CAMERA_STATUS::IS_GAME_MAIN) << c.what;
    // Runner and reaper somewhere along the road, the target off to one side.
    r.player->SetPosition({40, 0, 0});
    r.reaper->SetPosition({22, 0, 1});
    // The target differs from the follow points on every axis, so a component that failed to move
    // would be noticed.
    r.target->SetPosition({30, 3, -4});
    r.cont->SubSetRunFlag(c.run);
    // Both ends of the move are read before the step, because the step changes the target's
    // position.
    const glm::vec3 from = r.target->Position();
    const glm::vec3 point = (c.fromReaper ? r.reaper->Position() : r.player->Position()) + c.offset;
    r.H().StepWithDelta(c.dt);
    // For the tenth of a second, the target starts at (30, 3, -4), the point is (38.5, 1.5, 0),
    // and half the way is (34.25, 2.25, -2).
    ExpectNear(r.target->Position(), from + (point - from) * c.fraction, 1e-4f, c.what);
    // The aim is checked after the same step, so it must already take in the target's new
    // position, even when that frame jumped the whole way.
    EXPECT_LT(r.LookError(), 0.01f) << c.what;
  }
}

TEST(ContCameraTest, StandingTargetKeepsSlidingTowardsTheReaper) {
  Rig r;
  r.ToPlay();
  r.reaper->SetPosition({-10, 0, 0});
  const glm::vec3 point = r.reaper->Position() + glm::vec3(5, 1.5f, 0);
  // The distance shrinks by 1/120 of itself each frame. After five seconds of 60 frames,
  // (119/120)^300 leaves about 0.081 of the start, which is the value the final check computes.
  const float start = glm::distance(r.target->Position(), point);
  float last = start;
  for (int second = 0; second < 5; ++second) {
    r.Step(60);
    const float d = glm::distance(r.target->Position(), point);
    // Checking every second catches a target that stalls or drifts away for a while and still ends
    // near the right distance.
    EXPECT_LT(d, last) << second;
    last = d;
  }
  // A hundred-and-twentieth of what is left, every frame, in a straight line.
  EXPECT_NEAR(last, start * std::pow(1.0f - 1.0f / 120.0f, 300.0f), start * 1e-3f);
}

// A bonus stage writes its offsets into the table; a normal stage after it
// frames the runner with the normal ones again.
TEST(ContCameraTest, StageKindSetsTheOffsetsAtEveryAttach) {
  struct Case {
    std::vector<bool> stages;  // bonus or not, one run each
  };
  // The mixed lists check that a bonus stage's offsets do not leak into the normal stage after it;
  // the repeated kinds check that a second attach gives the same values as the first.
  const Case cases[] = {{{true, false}}, {{false, true, false}}, {{true, true}}, {{false, false}}};
  for (const Case& c : cases) {
    Rig r;
    r.Step();
    for (size_t i = 0; i < c.stages.size(); ++i) {
      const bool bonus = c.stages[i];
      const std::string what = "run " + std::to_string(i) + (bonus ? " bonus" : " normal");
      if (i > 0) {
        // The run ends with a game over; the director removes the runner and
        // reaper and makes new ones for the title.
        r.cont->SubSetGameOverFlag(true);
        // The game over has to be entered before the actors go, since the next title is reached
        // from that state.
        r.Step();
        r.S().Remove(*r.player);
        r.S().Remove(*r.reaper);
        r.Step();
        // The old objects are gone, so the pointers must not be used again until ToTitle has set
        // them to the new runner and reaper.
        r.player = r.reaper = nullptr;
      }
      r.ToTitle(bonus);
      // The local position below only means an offset from the runner if the runner is the parent,
      // hence the assert.
      ASSERT_EQ(r.target->Parent(), r.player) << what;
      const glm::vec3 attach = bonus ? glm::vec3(0, 0, 0) : glm::vec3(-2.5f, 1.5f, 0);
      const glm::vec3 follow = bonus ? glm::vec3(3, 0, 0) : glm::vec3(5, 1.5f, 0);
      EXPECT_EQ(r.cont->cameraTargetOfs[0], attach) << what;
      EXPECT_EQ(r.cont->cameraTargetOfs[1], follow) << what;
      // Entry 2, the offset used while running on a normal stage, stays the same for both kinds; a
      // bonus stage replaces only entries 0 and 1.
      EXPECT_EQ(r.cont->cameraTargetOfs[2], glm::vec3(-1.5f, 1.5f, 0)) << what;
      ExpectNear(r.target->LocalPosition(), attach, 1e-6f, what.c_str());
      r.ToReady();
      r.ToMain();
      // Standing: a normal stage drifts to the reaper, a bonus stage keeps ahead of the runner.
      r.target->SetPosition({0, 0, 0});
      const glm::vec3 point = (bonus ? r.player->Position() : r.reaper->Position()) + follow;
      // In two seconds the standing rate of 0.5 covers exactly 1.0 of the way, and the bonus rate
      // of 5 would cover 10 and is limited to 1. A shorter frame would leave the normal stage
      // short of its point.
      r.H().StepWithDelta(2.0f);  // long enough for either rate to arrive
      ExpectNear(r.target->Position(), point, 1e-4f, what.c_str());
    }
  }
}

}  // namespace
}  // namespace camera_test
