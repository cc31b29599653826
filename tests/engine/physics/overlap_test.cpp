// Trigger pairs of boxes and spheres: where exactly they start and stop
// touching, still pairs that keep their answer, and the bodies that still
// carry a velocity.
#include <gtest/gtest.h>

#include <cmath>

#include "physics_test_util.h"

namespace {

using engine::Object;
using physics_test::Frames;
using physics_test::MakeCollider;
using physics_test::Recorder;
using physics_test::Shape;

constexpr float kHalfDiagonal = 0.70710678f;  // of a unit square
constexpr float kRoot3 = 1.7320508f;

// --- where a moved trigger meets a still block -----------------------------

struct MeetCase {
  const char* name;
  Shape shape;         // of the mover, a trigger about 1 unit across
  glm::vec3 position;  // of the mover; the block is a unit cube at the origin
  glm::vec3 moverTurn;  // Euler degrees
  glm::vec3 blockTurn;
  bool touches;
};

class Meets : public ::testing::TestWithParam<MeetCase> {};

TEST_P(Meets, TouchesOnlyWhenTheShapesOverlap) {
  const MeetCase& c = GetParam();
  engine::Scene scene;
  std::vector<std::string> log;
  Object& block = MakeCollider(scene, "Block", "Cube", {0, 0, 0}, Shape::Box, false);
  block.SetLocalEulerAngles(c.blockTurn);
  Object& mover = MakeCollider(scene, "Mover", "Obstruction", {0, 20, 0}, c.shape, true);
  mover.SetLocalEulerAngles(c.moverTurn);
  mover.AddComponent<Recorder>(&log);
  Frames(scene, 2);
  mover.SetLocalPosition(c.position);
  Frames(scene, 3);
  if (c.touches) {
    EXPECT_EQ(log, (std::vector<std::string>{"Mover enter Cube"}));
  } else {
    EXPECT_TRUE(log.empty()) << log.front();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, Meets,
    ::testing::Values(
        MeetCase{"FacesApartByAHair", Shape::Box, {1.002f, 0, 0}, {}, {}, false},
        MeetCase{"FacesInByAHair", Shape::Box, {0.998f, 0, 0}, {}, {}, true},
        // Turned a quarter about y, the mover's edge points at the block's face.
        MeetCase{"EdgeShortOfAFace", Shape::Box, {0.5f + kHalfDiagonal + 0.01f, 0, 0}, {0, 45, 0}, {}, false},
        MeetCase{"EdgeIntoAFace", Shape::Box, {0.5f + kHalfDiagonal - 0.01f, 0, 0}, {0, 45, 0}, {}, true},
        // An upright edge of the mover across a level edge of the block turned about z.
        MeetCase{"EdgesCrossingApart", Shape::Box, {2 * kHalfDiagonal + 0.01f, 0, 0}, {0, 45, 0}, {0, 0, 45}, false},
        MeetCase{"EdgesCrossingIn", Shape::Box, {2 * kHalfDiagonal - 0.01f, 0, 0}, {0, 45, 0}, {0, 0, 45}, true},
        MeetCase{"SphereShortOfAFace", Shape::Sphere, {1.01f, 0.2f, -0.1f}, {}, {}, false},
        MeetCase{"SphereIntoAFace", Shape::Sphere, {0.99f, 0.2f, -0.1f}, {}, {}, true},
        // A box's corners are rounded by its 0.04 margin: a ball of radius 0.5
        // meets a corner only within 0.5 - 0.04 (sqrt 3 - 1) = 0.47 of it.
        MeetCase{"SphereAtACornerOutsideItsRounding", Shape::Sphere, glm::vec3(0.5f + 0.49f / kRoot3), {}, {}, false},
        MeetCase{"SphereIntoACorner", Shape::Sphere, glm::vec3(0.5f + 0.45f / kRoot3), {}, {}, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A volume resting a hair deep on a block and sliding slowly off it, 0.005 a
// frame, stops touching at the first step it is clear of the block, not a
// few steps later.
TEST(TriggerOverlap, SlowSlideEndsAtTheFirstStepApart) {
  engine::Scene scene;
  std::vector<std::string> log;
  MakeCollider(scene, "Block", "Cube", {0, 0, 0}, Shape::Box, false);
  Object& mover = MakeCollider(scene, "Mover", "Obstruction", {0.9925f, 0.999f, 0}, Shape::Box, true);
  auto& ear = mover.AddComponent<Recorder>(&log);
  ear.stampFrames = true;
  for (int step = 0; step < 8; ++step) {
    ear.frame = step;
    // Clear of the block (x > 1) from step 2 on: 0.9925, 0.9975, 1.0025, ...
    mover.SetLocalPosition({0.9925f + 0.005f * static_cast<float>(step), 0.999f, 0});
    Frames(scene, 1);
  }
  EXPECT_EQ(log, (std::vector<std::string>{"Mover enter Cube @0", "Mover exit Cube @2"}));
}

// Two colliders never moved meet once, stay touching while both sleep, and
// part with one exit when code moves one of them away.
TEST(TriggerOverlap, StillPairKeepsTouchingUntilOneMoves) {
  engine::Scene scene;
  std::vector<std::string> log;
  Object& area = MakeCollider(scene, "Area", "Danger Area", {0, 1, 0}, Shape::Box, true, {3, 1.5f, 3});
  Object& block = MakeCollider(scene, "Block", "Cube", {0, 0, 0}, Shape::Box, false);
  area.AddComponent<Recorder>(&log);
  Frames(scene, 120);
  EXPECT_EQ(log, (std::vector<std::string>{"Area enter Cube"}));
  auto stats = engine::PhysicsWorld::Of(scene).GetStats();
  EXPECT_EQ(stats.touchingPairs, 1);
  EXPECT_EQ(stats.awake, 0);

  block.SetLocalPosition({0, -5, 0});
  Frames(scene, 60);
  EXPECT_EQ(log, (std::vector<std::string>{"Area enter Cube", "Area exit Cube"}));
  EXPECT_EQ(engine::PhysicsWorld::Of(scene).GetStats().touchingPairs, 0);
  block.SetLocalPosition({0.5f, 0, 0});
  Frames(scene, 1);
  EXPECT_EQ(log.back(), "Area enter Cube");
  EXPECT_EQ(log.size(), 3u);
}

// Removing colliders reorders Bullet's own list of objects; what is awake
// after that still moves: a freed body lands on a block, a moved volume and
// a block placed later still meet.
TEST(TriggerOverlap, AwakeObjectsKeepWorkingAfterRemovals) {
  engine::Scene scene;
  std::vector<std::string> log;
  std::vector<Object*> road;
  for (int i = 0; i < 6; ++i) {
    road.push_back(&MakeCollider(scene, "Block", "Cube", {2.0f * static_cast<float>(i), 0, 0}, Shape::Box, false));
  }
  Object& figure = MakeCollider(scene, "Figure", "Player", {10, 3, 0}, Shape::Sphere, false);
  auto& body = figure.AddComponent<engine::RigidBody>();
  Object& volume = MakeCollider(scene, "Volume", "Obstruction", {4, 5, 0}, Shape::Box, true);
  volume.AddComponent<Recorder>(&log);
  Object& gone = MakeCollider(scene, "Gone", "Obstruction", {8, 5, 0}, Shape::Sphere, true);
  Frames(scene, 2);
  gone.SetLocalPosition({8, 6, 0});  // awake from now on
  Frames(scene, 1);
  scene.Remove(*road[0]);
  scene.Remove(gone);
  scene.Remove(*road[1]);
  Frames(scene, 1);
  MakeCollider(scene, "Late", "Late", {20, 0, 0}, Shape::Box, false);
  Frames(scene, 60);
  EXPECT_NEAR(figure.Position().y, 1.0f, 0.05f) << "rests on the block at x = 10";
  EXPECT_LT(glm::length(body.Velocity()), 0.05f);
  volume.SetLocalPosition({4, 0.9f, 0});
  Frames(scene, 1);
  volume.SetLocalPosition({20, 0.9f, 0});
  Frames(scene, 1);
  EXPECT_EQ(log, (std::vector<std::string>{"Volume enter Cube", "Volume exit Cube", "Volume enter Late"}));
}

// A kinematic body whose collider is a trigger pushes nothing, yet reports
// the speed code gives it, like a solid one.
TEST(TriggerOverlap, KinematicTriggerBodyReportsItsSpeed) {
  engine::Scene scene;
  Object& o = MakeCollider(scene, "Blade", "Blade", {0, 0, 0}, Shape::Box, true);
  auto& body = o.AddComponent<engine::RigidBody>();
  body.SetKinematic(true);
  Frames(scene, 2);
  for (int i = 0; i < 10; ++i) {
    o.SetLocalPosition(o.LocalPosition() + glm::vec3(0.05f, 0, 0));
    Frames(scene, 1);
  }
  EXPECT_NEAR(body.Velocity().x, 0.05f * 60.0f, 1e-3f);
}

}  // namespace
