// The obstacle controller: set-up, pattern selection, content errors.
#include <gtest/gtest.h>

#include <string>

#include "obstacle_fixture.h"

namespace obstacles_test {
namespace {

using game::JUMPBALL_STATUS;

// Place has already called both setters with the row's values and rate 1, so the first checks read
// what was stored. Exact comparison holds because the setters keep the numbers unchanged.
TEST(ControllerTest, SettersOnlyStoreAndTheFirstFrameStartsThePattern) {
  World w;
  Placed p = w.Place("obs_swing", {0.25f, 1.5f, 40.0f, 1});
  EXPECT_EQ(p.cont->start, 0.25f);
  EXPECT_EQ(p.cont->param1, 1.5f);
  EXPECT_EQ(p.cont->param2, 40.0f);
  EXPECT_EQ(p.cont->mirror, 1);
  EXPECT_EQ(p.cont->timeRate, 1.0f);
  p.cont->SubSetTimeRate(0.25f);
  EXPECT_EQ(p.cont->timeRate, 0.25f);
  // Nothing runs before the obstacle's first frame.
  EXPECT_EQ(p.cont->status, JUMPBALL_STATUS::IS_IDLE);
  EXPECT_EQ(p.cont->CoroutineCount(), 0);
  w.H().Step();
  EXPECT_EQ(p.cont->status, JUMPBALL_STATUS::IS_MOVE);
  EXPECT_EQ(p.cont->CoroutineCount("CoroutineMoveSwing"), 1);
}

TEST(ControllerTest, TemplatesSelectTheirPatternByType) {
  struct Case {
    const char* name;
    int type;
    const char* sequence;
  };
  // The templates carry types 0 to 4, and each type selects one pattern. With a start of 0.5 s the
  // fall and push obstacles are still in their delay after three frames, and their sequence must
  // already count as running.
  const Case cases[] = {
      {"obs_swing", 0, "CoroutineMoveSwing"},     {"obs_swing_small", 0, "CoroutineMoveSwing"},
      {"obs_swing_big", 0, "CoroutineMoveSwing"}, {"obs_swing_axe", 0, "CoroutineMoveSwing"},
      {"obs_jump", 1, "CoroutineJump"},           {"obs_jump_cube", 1, "CoroutineJump"},
      {"obs_jump_big", 1, "CoroutineJump"},       {"obs_roll", 2, "CoroutineRoll"},
      {"obs_roll_cube", 2, "CoroutineRoll"},      {"obs_roll_big", 2, "CoroutineRoll"},
      {"obs_fall", 3, "CoroutineFall"},           {"obs_fall_wide", 3, "CoroutineFall"},
      {"obs_fall_thin", 3, "CoroutineFall"},      {"obs_push", 4, "CoroutinePush"},
      {"obs_push_wide", 4, "CoroutinePush"},      {"obs_push_tall", 4, "CoroutinePush"},
  };
  for (const Case& c : cases) {
    World w;
    Placed p = w.Place(c.name, {0.5f, 1.0f, 1.0f, 0});
    ASSERT_NE(p.cont, nullptr) << c.name;
    EXPECT_EQ(p.cont->type, c.type) << c.name;
    w.H().Step(3);
    EXPECT_EQ(p.cont->status, JUMPBALL_STATUS::IS_MOVE) << c.name;
    EXPECT_EQ(p.cont->CoroutineCount(c.sequence), 1) << c.name;
    // The count without a name covers all sequences on the controller, so this rules out a second
    // pattern running beside the expected one.
    EXPECT_EQ(p.cont->CoroutineCount(), 1) << c.name;
  }
}

TEST(ControllerTest, TypeOutsideTheTableStartsNothingButReportsMoving) {
  // 5 and -1 lie just outside the types 0 to 4, while 7 and 1000 lie further off.
  for (int type : {7, -1, 5, 1000}) {
    World w;
    Placed p = w.Place("obs_roll", {0.0f, 3.0f, 2.0f, 0});
    p.cont->type = type;
    const glm::vec3 body = p.body->Position();
    const glm::quat pivot = p.obstruction->Rotation();
    w.H().Step(120);
    EXPECT_EQ(p.cont->status, JUMPBALL_STATUS::IS_MOVE) << type;
    EXPECT_EQ(p.cont->CoroutineCount(), 0) << type;
    EXPECT_EQ(p.body->Position(), body) << type;
    EXPECT_EQ(p.obstruction->Rotation(), pivot) << type;
  }
}

TEST(ControllerTest, WithoutABodyEveryPatternStopsAtItsFirstStep) {
  for (const char* name : {"obs_swing", "obs_jump", "obs_roll", "obs_fall", "obs_push"}) {
    World w;
    Placed p = w.Place(name, {0.0f, 2.0f, 2.0f, 0});
    // Clearing the controller's reference leaves p.body valid for the test. The status still
    // becomes IS_MOVE, so it does not tell whether a pattern is running; only the sequence count
    // does.
    p.cont->body = {};
    const glm::quat pivot = p.obstruction->Rotation();
    w.H().Step(5);
    EXPECT_EQ(p.cont->status, JUMPBALL_STATUS::IS_MOVE) << name;
    EXPECT_EQ(p.cont->CoroutineCount(), 0) << name;
    EXPECT_EQ(p.obstruction->Rotation(), pivot) << name;
  }
}

TEST(ControllerTest, RollWithoutAParentStaysAsPlaced) {
  World w;
  Placed p = w.Place("obs_roll", {0.0f, 2.0f, 2.0f, 0});
  // A roll circles the position of the body's parent, so a body without one has no centre. The
  // position is read after detaching, which keeps any effect of SetParent itself out of the
  // comparison.
  p.body->SetParent(nullptr);
  const glm::vec3 at = p.body->Position();
  w.H().Step(10);
  EXPECT_EQ(p.cont->CoroutineCount(), 0);
  EXPECT_EQ(p.body->Position(), at);
}

TEST(ControllerTest, RemovingTheObstacleEndsItsPattern) {
  World w;
  Placed p = w.Place("obs_fall", {0.0f, 1.0f, 0.5f, 0});
  w.H().Step(5);
  EXPECT_EQ(w.S().Sequences().Count(), 1);
  w.S().Remove(*p.root);
  // The count is read one frame after the removal. It covers the whole scene, where this
  // obstacle's pattern was the only sequence.
  w.H().Step();
  EXPECT_EQ(w.S().Sequences().Count(), 0);
  w.H().Step(5);  // nothing left to step on freed objects
}

}  // namespace
}  // namespace obstacles_test
