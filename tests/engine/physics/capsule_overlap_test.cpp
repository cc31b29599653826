// A capsule (the shape of a figure's body) against a box trigger: it touches
// exactly while the shapes overlap, whichever way it leaves, and when it
// stops touching does not depend on what else the world holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "physics_test_util.h"

namespace {

using engine::Object;
using physics_test::Frames;
using physics_test::MakeCollider;
using physics_test::Recorder;
using physics_test::Shape;

// The test capsule (physics_test_util.h): radius 0.3, 1 end to end, upright,
// so a straight part of 0.4. The box: a unit cube at the origin, whose 0.04
// margin rounds its edges and corners.
constexpr float kRadius = 0.3f;
constexpr float kHalfStraight = 0.2f;
constexpr float kInner = 0.5f - 0.04f;  // the cube's half size within its rounding
constexpr float kRounding = 0.04f;

// How far the capsule centred at `p` is from the rounded cube, worked out
// here from the two shapes alone: the nearest points of the upright segment
// and the inner cube, less the two radii.
float Gap(const glm::vec3& p) {
  float best = 1e9f;
  for (int i = 0; i <= 400; ++i) {
    const float y = p.y - kHalfStraight + 2.0f * kHalfStraight * static_cast<float>(i) / 400.0f;
    const glm::vec3 q(p.x, y, p.z);
    const glm::vec3 d = glm::max(glm::abs(q) - glm::vec3(kInner), glm::vec3(0.0f));
    best = std::min(best, glm::length(d));
  }
  return best - kRadius - kRounding;
}

struct LeaveCase {
  const char* name;
  glm::vec3 start;  // inside the box
  glm::vec3 step;   // moved by this each frame
  int unrelated;    // still pairs elsewhere in the world: a block and a volume laid on it
};

void PrintTo(const LeaveCase& c, std::ostream* os) { *os << c.name; }

// The first step at which the capsule's shape is clear of the box.
int FirstStepApart(const LeaveCase& c) {
  for (int k = 0; k < 200; ++k) {
    if (Gap(c.start + c.step * static_cast<float>(k)) > 0.0f) return k;
  }
  return -1;
}

// The steps at which a capsule moved through a trigger box is heard to enter and to exit.
std::vector<std::string> Passage(const LeaveCase& c) {
  engine::Scene scene;
  std::vector<std::string> log;
  for (int i = 0; i < c.unrelated; ++i) {
    // Far below, a road of still blocks under still volumes, each pair touching.
    const float x = static_cast<float>(i % 25) * 1.5f - 18.0f, z = static_cast<float>(i / 25) * 1.5f - 15.0f;
    MakeCollider(scene, "Block", "Cube", {x, -30.0f, z}, Shape::Box, false);
    MakeCollider(scene, "Cover", "Cover", {x, -29.5f, z}, Shape::Box, true);
  }
  Object& area = MakeCollider(scene, "Area", "Danger Area", {0, 0, 0}, Shape::Box, true);
  auto& ear = area.AddComponent<Recorder>(&log);
  ear.stampFrames = true;
  Object& runner = MakeCollider(scene, "Runner", "Player", c.start + glm::vec3(0, 40, 0), Shape::Capsule, false);
  Frames(scene, 3);
  for (int k = 0; k < 60; ++k) {
    ear.frame = k;
    runner.SetLocalPosition(c.start + c.step * static_cast<float>(k));
    Frames(scene, 1);
  }
  return log;
}

class CapsuleLeavesBox : public ::testing::TestWithParam<LeaveCase> {};

TEST_P(CapsuleLeavesBox, ExitIsHeardAtTheFirstStepApart) {
  const LeaveCase& c = GetParam();
  const int apart = FirstStepApart(c);
  ASSERT_GT(apart, 0);
  ASSERT_LT(apart, 50);
  // Not a case that rounding decides.
  ASSERT_GT(Gap(c.start + c.step * static_cast<float>(apart)), 0.002f);
  ASSERT_LT(Gap(c.start + c.step * static_cast<float>(apart - 1)), -0.002f);
  EXPECT_EQ(Passage(c),
            (std::vector<std::string>{"Area enter Player @0", "Area exit Player @" + std::to_string(apart)}));
}

INSTANTIATE_TEST_SUITE_P(Directions, CapsuleLeavesBox,
                         ::testing::Values(
                             // Straight out through a side face: the contact normal is the way out.
                             LeaveCase{"OutAlongTheNormal", {0.125f, 0.1f, 0.05f}, {0.05f, 0, 0}, 0},
                             LeaveCase{"OutAlongTheNormalPastManyBlocks", {0.125f, 0.1f, 0.05f}, {0.05f, 0, 0}, 500},
                             LeaveCase{"OutAlongTheNormalPastFewBlocks", {0.125f, 0.1f, 0.05f}, {0.05f, 0, 0}, 20},
                             LeaveCase{"OutTheOtherSide", {-0.1f, 0.0f, 0.12f}, {0, 0, -0.045f}, 0},
                             LeaveCase{"OutTheOtherSidePastManyBlocks", {-0.1f, 0.0f, 0.12f}, {0, 0, -0.045f}, 500},
                             LeaveCase{"OutBackwards", {-0.125f, 0.1f, 0.05f}, {-0.05f, 0, 0}, 0},
                             LeaveCase{"OutBackwardsPastManyBlocks", {-0.125f, 0.1f, 0.05f}, {-0.05f, 0, 0}, 500},
                             LeaveCase{"UpThroughTheTop", {0.05f, 0.2f, -0.1f}, {0, 0.06f, 0}, 0},
                             LeaveCase{"UpThroughTheTopPastManyBlocks", {0.05f, 0.2f, -0.1f}, {0, 0.06f, 0}, 500},
                             LeaveCase{"DownThroughTheBottom", {0.0f, -0.1f, 0.0f}, {0, -0.07f, 0}, 0},
                             // Past a rounded edge, leaving on a slant.
                             LeaveCase{"AcrossAnEdge", {0.0f, 0.0f, 0.0f}, {0.04f, 0, 0.03f}, 0},
                             LeaveCase{"AcrossAnEdgePastManyBlocks", {0.0f, 0.0f, 0.0f}, {0.04f, 0, 0.03f}, 500},
                             // Along the face, then off past its end.
                             LeaveCase{"SlidingOffAFace", {-0.325f, 0.0f, 0.7f}, {0.05f, 0.0f, 0.0f}, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// A capsule against a sphere trigger (a swinging or rolling obstacle's ball)
// stops touching at the first step apart too.
TEST(CapsuleLeavesSphere, ExitIsHeardAtTheFirstStepApart) {
  engine::Scene scene;
  std::vector<std::string> log;
  Object& ball = MakeCollider(scene, "Ball", "Obstruction", {0, 0, 0}, Shape::Sphere, true);
  auto& ear = ball.AddComponent<Recorder>(&log);
  ear.stampFrames = true;
  Object& runner = MakeCollider(scene, "Runner", "Player", {0, 40, 0}, Shape::Capsule, false);
  Frames(scene, 3);
  // Touching while the centres are within 0.5 + 0.3 across: 0.125, 0.175, ... 0.775 at step 13, 0.825 at 14.
  for (int k = 0; k < 30; ++k) {
    ear.frame = k;
    runner.SetLocalPosition({0.125f + 0.05f * static_cast<float>(k), 0.1f, 0});
    Frames(scene, 1);
  }
  EXPECT_EQ(log, (std::vector<std::string>{"Ball enter Player @0", "Ball exit Player @14"}));
}

// Round shapes apart along x: a trigger moved off a still solid stops
// touching at the first step the distance between their cores passes the
// sum of their radii (the capsules' cores are segments).
struct RoundCase {
  const char* name;
  Shape mover;
  int moverAxis;  // a capsule's direction
  Shape still;
  int stillAxis;
  float reach;  // the centres' distance along x at which they part
};

void PrintTo(const RoundCase& c, std::ostream* os) { *os << c.name; }

class RoundShapesPart : public ::testing::TestWithParam<RoundCase> {};

TEST_P(RoundShapesPart, AtTheFirstStepApart) {
  const RoundCase& c = GetParam();
  engine::Scene scene;
  std::vector<std::string> log;
  Object& target = MakeCollider(scene, "Target", "Target", {0, 0, 0}, c.still, false);
  Object& mover = MakeCollider(scene, "Mover", "Mover", {0, 30, 0}, c.mover, true);
  for (Object* o : {&target, &mover}) {
    if (auto* capsule = o->GetComponent<engine::CapsuleCollider>()) {
      capsule->SetDirection(o == &mover ? c.moverAxis : c.stillAxis);
    }
  }
  auto& ear = mover.AddComponent<Recorder>(&log);
  ear.stampFrames = true;
  Frames(scene, 3);
  // Halfway between hundredths: no step lands within 0.002 of a reach.
  int apart = -1;
  for (int k = 0; k < 120; ++k) {
    const float x = 0.005f + 0.01f * static_cast<float>(k);
    if (apart < 0 && x > c.reach) apart = k;
    ear.frame = k;
    mover.SetLocalPosition({x, 0.05f, 0.05f});
    Frames(scene, 1);
  }
  ASSERT_GT(apart, 0);
  EXPECT_EQ(log, (std::vector<std::string>{"Mover enter Target @0", "Mover exit Target @" + std::to_string(apart)}));
}

// Spheres of radius 0.5, capsules of radius 0.3 and 1 end to end.
INSTANTIATE_TEST_SUITE_P(
    Pairs, RoundShapesPart,
    ::testing::Values(RoundCase{"SphereOffSphere", Shape::Sphere, 1, Shape::Sphere, 1, std::sqrt(1.0f - 0.005f)},
                      // Upright side by side: the cores are 0.05 apart across z.
                      RoundCase{"CapsuleOffUprightCapsule", Shape::Capsule, 1, Shape::Capsule, 1,
                                std::sqrt(0.36f - 0.0025f)},
                      // Lying along z across an upright one: the cores cross x apart.
                      RoundCase{"LyingCapsuleOffUprightCapsule", Shape::Capsule, 2, Shape::Capsule, 1, 0.6f},
                      RoundCase{"CapsuleOffSphere", Shape::Capsule, 1, Shape::Sphere, 1, std::sqrt(0.64f - 0.0025f)}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
