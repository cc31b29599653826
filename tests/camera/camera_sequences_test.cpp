// The camera's timed sequences: the searches, the title swing, the ready
// glide, the clear close-in and the game-over move.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "camera_fixture.h"

namespace camera_test {
namespace {

constexpr float kDt = 1.0f / 60.0f;

// The title swing's yaw after `frames` steps of 1/60 s, the timer summed as the move sums it.
float TitleYaw(int frames) {
  float timer = 0.0f;
  for (int i = 0; i < frames; ++i) timer += kDt;
  return std::sin(timer * 0.25f) * 150.0f;
}

TEST(CameraSequencesTest, SearchesWaitForRunnerAndReaperThenAttach) {
  Rig r;
  r.Step();
  r.cont->SubSetStartTitleFlag(true);
  r.Step();
  ASSERT_EQ(r.cont->status, CAMERA_STATUS::IS_TITLE);
  r.Step(10);
  EXPECT_EQ(r.cont->CoroutineCount("CoroutineSearchPlayer"), 1);
  EXPECT_EQ(r.cont->CoroutineCount("CoroutineSearchReaper"), 1);
  EXPECT_EQ(r.cont->CoroutineCount("CoroutineTitle"), 1);
  EXPECT_EQ(r.target->Parent(), nullptr);

  r.SpawnPlayer(3.0f);
  r.Step();
  EXPECT_EQ(r.cont->CoroutineCount("CoroutineSearchPlayer"), 0);
  EXPECT_EQ(r.cont->CoroutineCount("CoroutineSearchReaper"), 1);
  EXPECT_EQ(r.S().Resolve(r.cont->player), r.player);
  EXPECT_EQ(r.target->Parent(), r.player);
  EXPECT_EQ(r.camera->Parent(), r.target);
  ExpectNear(r.target->LocalPosition(), {-2.5f, 1.5f, 0}, 1e-6f, "target on the runner");

  // The reaper rides on the runner at the title; the search finds it there.
  engine::Object& reaper = r.SpawnReaper();
  reaper.SetParent(r.player);
  r.Step();
  EXPECT_EQ(r.cont->CoroutineCount("CoroutineSearchReaper"), 0);
  EXPECT_EQ(r.S().Resolve(r.cont->reaper), &reaper);
  EXPECT_EQ(r.cont->CoroutineCount("CoroutineTitle"), 1);
}

TEST(CameraSequencesTest, SearchSkipsARunnerOnItsWayOut) {
  Rig r;
  r.Step();
  engine::Object& old = r.SpawnPlayer();
  r.SpawnReaper();
  r.Step();
  // Removed this frame, its successor made in the same frame: the old one still
  // stands first among the roots until the frame ends.
  r.S().Remove(old);
  engine::Object& fresh = r.S().CreateObject("Player");
  const engine::ObjectHandle camera = r.camera->Handle();
  const engine::ObjectHandle target = r.target->Handle();
  r.cont->SubSetStartTitleFlag(true);
  r.Step();
  // Hung on the old runner, camera and target would have gone with it.
  ASSERT_NE(r.S().Resolve(camera), nullptr);
  ASSERT_NE(r.S().Resolve(target), nullptr);
  EXPECT_EQ(r.S().Resolve(r.cont->player), &fresh);
  EXPECT_EQ(r.target->Parent(), &fresh);
}

TEST(CameraSequencesTest, TitleSwing) {
  struct Case {
    int frames;  // steps after the first
    float yaw;   // signed, degrees
  };
  // 2 pi seconds is frame 377, about 18.85 seconds frame 1131.
  const Case cases[] = {{0, 0.0f}, {1, TitleYaw(1)}, {188, TitleYaw(188)}, {377, 150.0f}, {754, TitleYaw(754)},
                        {1131, -150.0f}};
  for (const Case& c : cases) {
    Rig r;
    r.ToTitle();
    r.Step(c.frames);
    EXPECT_NEAR(Signed(r.TargetYaw()), c.yaw, 0.01f) << c.frames;
    EXPECT_NEAR(r.target->EulerAngles().x, 0.0f, 1e-3f) << c.frames;
    ExpectNear(r.camera->LocalPosition(), {-15, 5, 0}, 1e-4f, "15 behind, 5 above");
    // The camera circles the runner: its world place turns with the target.
    const glm::vec3 expected = r.target->Position() + r.target->Rotation() * glm::vec3(-15, 5, 0);
    ExpectNear(r.camera->Position(), expected, 1e-3f, "around the target");
    EXPECT_LT(r.LookError(), 0.01f) << c.frames;
  }
}

TEST(CameraSequencesTest, TitleSwingEndsWhenTheTitleIsLeft) {
  Rig r;
  r.ToTitle();
  r.Step(100);
  r.ToReady();
  EXPECT_EQ(r.cont->CoroutineCount("CoroutineTitle"), 0);
  // The ready glide's first pose is the title's last one: yaw unchanged by the ending swing.
  EXPECT_NEAR(Signed(r.TargetYaw()), TitleYaw(100), 0.01f);
}

// The ready glide goes back to straight ahead along the shorter arc.
TEST(CameraSequencesTest, ReadyYawTakesTheShorterArc) {
  struct Case {
    float startYaw;
    float endYaw;  // 0 or 360
  };
  const Case cases[] = {{180.0f, 0.0f}, {180.5f, 360.0f}, {30.0f, 0.0f}, {330.0f, 360.0f}, {0.0f, 0.0f},
                        {179.0f, 0.0f}, {250.0f, 360.0f}};
  for (const Case& c : cases) {
    Rig r;
    r.ToTitle();
    r.Step(20);
    // Where the title swing left the target in the last frame.
    r.target->SetEulerAngles({0, c.startYaw, 0});
    r.ToReady();
    EXPECT_NEAR(r.TargetYaw(), c.startYaw, 1e-3f) << c.startYaw << ": the first step applies the start pose";
    r.Step(30);  // timer 0.5
    const float half = (c.startYaw + c.endYaw) / 2.0f;
    EXPECT_NEAR(r.TargetYaw(), half, 0.01f) << c.startYaw;
  }
}

TEST(CameraSequencesTest, ReadyGlideRunsOneSecondAndKeepsItsLastPose) {
  Rig r;
  r.ToTitle();
  r.Step(40);
  const glm::vec3 camStart = r.camera->LocalPosition();
  r.cont->SubSetCoroutineFinishFlag(true);  // left over from the last run: the glide clears it
  r.ToReady();
  EXPECT_FALSE(r.cont->f_CoroutineFinish);
  ExpectNear(r.camera->LocalPosition(), camStart, 1e-5f, "start pose");
  ExpectNear(r.target->LocalPosition(), {-2.5f, 1.5f, 0}, 1e-5f, "start pose");

  r.Step(30);
  ExpectNear(r.camera->LocalPosition(), (camStart + glm::vec3(-10, 5, -2.75f)) / 2.0f, 1e-4f, "half-way");
  ExpectNear(r.target->LocalPosition(), {-2.0f, 1.5f, 0}, 1e-5f, "half-way");

  r.Step(30);  // timer just short of 1: the last pose
  EXPECT_EQ(r.cont->CoroutineCount("CoroutineGameReady"), 1);
  EXPECT_FALSE(r.cont->f_CoroutineFinish);
  ExpectNear(r.camera->LocalPosition(), {-10, 5, -2.75f}, 1e-4f, "play view");
  ExpectNear(r.target->LocalPosition(), {-1.5f, 1.5f, 0}, 1e-5f, "running offset");
  EXPECT_NEAR(r.target->EulerAngles().x, 0.0f, 1e-3f);
  const glm::vec3 cam = r.camera->LocalPosition();
  const glm::vec3 tgt = r.target->LocalPosition();
  const glm::quat rot = r.target->Rotation();

  r.Step();  // timer reaches 1: the glide ends without a pose
  EXPECT_EQ(r.cont->CoroutineCount("CoroutineGameReady"), 0);
  EXPECT_TRUE(r.cont->f_CoroutineFinish);
  EXPECT_EQ(r.camera->LocalPosition(), cam);
  EXPECT_EQ(r.target->LocalPosition(), tgt);
  EXPECT_EQ(r.target->Rotation(), rot);
  r.Step(20);  // and it stays until play begins
  EXPECT_EQ(r.cont->status, CAMERA_STATUS::IS_GAME_READY);
  EXPECT_EQ(r.camera->LocalPosition(), cam);
  EXPECT_EQ(r.target->LocalPosition(), tgt);
}

TEST(CameraSequencesTest, ReadyGlideCutShortStaysWhereItWas) {
  for (int cut : {1, 30, 59}) {
    Rig r;
    r.ToTitle();
    r.ToReady();
    r.Step(cut - 1);
    const glm::vec3 cam = r.camera->LocalPosition();
    const glm::vec3 tgt = r.target->LocalPosition();
    const float yaw = r.TargetYaw();
    // "GO!" and play begin in the same frame, as the director does it.
    r.ToMain();
    EXPECT_EQ(r.cont->CoroutineCount("CoroutineGameReady"), 0) << cut;
    EXPECT_EQ(r.camera->LocalPosition(), cam) << cut;
    EXPECT_EQ(r.target->LocalPosition(), tgt) << cut;
    EXPECT_EQ(r.TargetYaw(), yaw) << cut;
    EXPECT_EQ(r.cont->status, CAMERA_STATUS::IS_GAME_MAIN) << cut;
  }
  // Half-way means half-way: the camera between the title and the play views.
  Rig r;
  r.ToTitle();
  const glm::vec3 camStart = r.camera->LocalPosition();
  r.ToReady();
  r.Step(30);
  r.ToMain();
  ExpectNear(r.camera->LocalPosition(), (camStart + glm::vec3(-10, 5, -2.75f)) / 2.0f, 1e-4f, "cut half-way");
}

TEST(CameraSequencesTest, ClearClosesInOnTheRunner) {
  Rig r;
  r.ToPlay();
  // The reaper stands so that play's last frame leaves the target in place.
  r.player->SetPosition({50, 0, 0});
  r.target->SetPosition({30, 4, -3});
  r.reaper->SetPosition({25, 2.5f, -3});
  const glm::vec3 from = r.target->Position();
  const glm::vec3 point = r.player->Position() + glm::vec3(-1.5f, 1.5f, 0);
  r.cont->SubSetGameClearFlag(true);
  r.Step();  // the first step: a third of a sixtieth of the way
  ASSERT_EQ(r.cont->status, CAMERA_STATUS::IS_GAME_CLEAR);
  ExpectNear(r.target->Position(), from + (point - from) / 180.0f, 1e-4f, "first step");

  // It runs its 3 seconds even when the camera goes back to the title half-way.
  r.Step(89);
  r.cont->SubSetStartTitleFlag(true);
  r.Step();
  EXPECT_EQ(r.cont->status, CAMERA_STATUS::IS_TITLE);
  EXPECT_EQ(r.cont->CoroutineCount("CoroutineGameClear"), 1);
  int frames = 91;  // steps so far, the first included
  while (r.cont->CoroutineCount("CoroutineGameClear") > 0 && frames < 400) {
    r.Step();
    ++frames;
  }
  EXPECT_GE(frames, 180);
  EXPECT_LE(frames, 181);
}

TEST(CameraSequencesTest, ClearEndsOnTheFollowPoint) {
  Rig r;
  r.ToPlay();
  // The reaper stands so that play's last frame leaves the target in place.
  r.player->SetPosition({50, 0, 0});
  r.target->SetPosition({30, 4, -3});
  r.reaper->SetPosition({25, 2.5f, -3});
  const glm::vec3 point = r.player->Position() + glm::vec3(-1.5f, 1.5f, 0);
  r.cont->SubSetGameClearFlag(true);
  float timer = 0.0f;
  float last = glm::distance(r.target->Position(), point);
  for (int step = 1; step <= 400; ++step) {
    r.Step();
    timer += kDt;
    const float d = glm::distance(r.target->Position(), point);
    ASSERT_LE(d, last + 1e-5f) << step;
    // Each step covers timer / 3 of what is left.
    if (step <= 20) {
      EXPECT_NEAR(d, last * (1.0f - timer / 3.0f), 1e-3f) << step;
    }
    last = d;
    if (r.cont->CoroutineCount("CoroutineGameClear") == 0) break;
  }
  EXPECT_EQ(r.cont->CoroutineCount("CoroutineGameClear"), 0);
  ExpectNear(r.target->Position(), point, 1e-4f, "on the follow point");
}

TEST(CameraSequencesTest, GameOverMovesOutInFrontOfTheTarget) {
  struct Case {
    float dt;
    int exactAt;  // steps (the first included) when the camera sits exactly on (9, 4, 0)
    int endsAt;   // steps after which the move has ended
  };
  // 1/60 s frames sum to just under 1 at the 60th step; quarter seconds reach 1 exactly.
  const Case cases[] = {{kDt, 61, 61}, {0.25f, 4, 5}};
  for (const Case& c : cases) {
    Rig r;
    r.ToPlay(false, 70);  // from the play view where the glide left it
    // The reaper stands where the target's follow point is the target itself,
    // so the last frame of play leaves the target where it is.
    r.player->SetPosition({20, 0, 0});
    r.reaper->SetPosition({13, 0, 0});
    r.target->SetPosition({18, 1.5f, 0});
    r.Step();
    const glm::vec3 targetAt = r.target->Position();
    const glm::vec3 startPos = r.camera->LocalPosition();
    r.cont->SubSetGameOverFlag(true);
    r.H().StepWithDelta(c.dt);
    ASSERT_EQ(r.cont->status, CAMERA_STATUS::IS_GAME_OVER) << c.dt;
    EXPECT_EQ(r.target->Parent(), nullptr) << "the target stays where the run ended";
    ExpectNear(r.target->Position(), targetAt, 1e-4f, "detached in place");
    ExpectNear(r.camera->LocalPosition(), startPos + (glm::vec3(9, 4, 0) - startPos) * c.dt, 1e-4f, "first step");
    for (int step = 2; step <= c.exactAt; ++step) r.H().StepWithDelta(c.dt);
    EXPECT_EQ(r.camera->LocalPosition(), glm::vec3(9, 4, 0)) << c.dt;
    EXPECT_LT(r.LookError(), 0.01f) << c.dt;
    EXPECT_EQ(r.cont->CoroutineCount("CoroutineGameOver"), c.exactAt < c.endsAt ? 1 : 0) << c.dt;
    for (int step = c.exactAt + 1; step <= c.endsAt; ++step) r.H().StepWithDelta(c.dt);
    EXPECT_EQ(r.cont->CoroutineCount("CoroutineGameOver"), 0) << c.dt;
    // The runner falls away; the target and camera stay put.
    r.player->SetPosition({25, -3, 2});
    r.Step(10);
    ExpectNear(r.target->Position(), targetAt, 1e-4f, "left behind");
    ExpectNear(r.camera->Position(), targetAt + glm::vec3(9, 4, 0), 1e-3f, "9 ahead, 4 above");
  }
}

TEST(CameraSequencesTest, RepeatedTitleRequestRestartsOnlyTheSearches) {
  Rig r;
  r.ToTitle();
  r.Step(59);  // the swing's timer at 1 s
  // Into the skin shop: the director takes the target off the runner and
  // removes runner and reaper.
  r.target->SetParent(nullptr);
  r.S().Remove(*r.player);
  r.S().Remove(*r.reaper);
  r.Step();
  r.player = r.reaper = nullptr;
  // Back at the title: a new runner, and the request again.
  engine::Object& fresh = r.SpawnPlayer(0.0f);
  engine::Object& freshReaper = r.SpawnReaper(-25.0f);
  r.cont->SubSetStartTitleFlag(true);
  r.Step();
  EXPECT_FALSE(r.cont->f_TitleStart);
  EXPECT_EQ(r.cont->status, CAMERA_STATUS::IS_TITLE);
  EXPECT_EQ(r.target->Parent(), &fresh);
  EXPECT_EQ(r.camera->Parent(), r.target);
  EXPECT_EQ(r.S().Resolve(r.cont->player), &fresh);
  EXPECT_EQ(r.S().Resolve(r.cont->reaper), &freshReaper);
  EXPECT_EQ(r.cont->CoroutineCount("CoroutineSearchPlayer"), 0);
  EXPECT_EQ(r.cont->CoroutineCount("CoroutineSearchReaper"), 0);
  // The swing was not restarted: its timer runs on from where it was.
  EXPECT_EQ(r.cont->CoroutineCount("CoroutineTitle"), 1);
  EXPECT_NEAR(Signed(r.TargetYaw()), TitleYaw(61), 0.01f);
  EXPECT_GT(std::fabs(Signed(r.TargetYaw())), 30.0f);

  // A request while no runner exists leaves the searches waiting for one.
  r.target->SetParent(nullptr);
  r.S().Remove(fresh);
  r.S().Remove(freshReaper);
  r.Step();
  r.cont->SubSetStartTitleFlag(true);
  r.Step(3);
  EXPECT_EQ(r.cont->CoroutineCount("CoroutineSearchPlayer"), 1);
  EXPECT_EQ(r.cont->CoroutineCount("CoroutineSearchReaper"), 1);
  engine::Object& third = r.SpawnPlayer();
  r.Step();
  EXPECT_EQ(r.target->Parent(), &third);
  EXPECT_EQ(r.cont->CoroutineCount("CoroutineSearchPlayer"), 0);
}

}  // namespace
}  // namespace camera_test
