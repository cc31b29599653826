// Rigid bodies: rest and freeing, falling onto road blocks, impulses and
// torque impulses, solid and trigger obstacles, bodies moved by code.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <glm/gtx/quaternion.hpp>

#include "physics_test_util.h"

namespace {

using engine::Freeze;
using engine::ForceMode;
using engine::Object;
using engine::RigidBody;
using physics_test::kDt;
using physics_test::MakeCollider;
using physics_test::Recorder;
using physics_test::Frames;
using physics_test::Shape;

void Rest(RigidBody& body) {
  body.SetUseGravity(false);
  body.SetConstraints(Freeze::All);
}

void Free(RigidBody& body) {
  body.SetUseGravity(true);
  body.SetConstraints(Freeze::None);
}

// A body object with one collider and a RigidBody at rest.
RigidBody& MakeBody(engine::Scene& scene, const std::string& name, const glm::vec3& position, Shape shape,
                    float mass = 1.0f) {
  Object& o = MakeCollider(scene, name, "Player", position, shape, false, glm::vec3(0.5f));
  auto& body = o.AddComponent<RigidBody>();
  body.SetMass(mass);
  Rest(body);
  return body;
}

TEST(RigidBodies, AFrozenBodyStaysPutEvenWithGravityOn) {
  engine::Scene scene;
  RigidBody& body = MakeBody(scene, "Figure", {1, 3, -2}, Shape::Box);
  body.SetUseGravity(true);  // frozen on every axis: gravity cannot move it
  body.GetObject().SetLocalEulerAngles({0, 90, 0});
  const glm::quat turned = body.GetObject().LocalRotation();
  Frames(scene, 120);
  EXPECT_EQ(body.GetObject().LocalPosition(), glm::vec3(1, 3, -2));
  EXPECT_EQ(body.GetObject().LocalRotation(), turned);
  EXPECT_EQ(body.Velocity(), glm::vec3(0));
  EXPECT_FALSE(body.Simulated());
  // Frozen only in height, it still does not fall, but moves sideways when pushed.
  body.SetConstraints(Freeze::PositionY | Freeze::Rotation);
  body.AddForce({2, 5, 0}, ForceMode::VelocityChange);
  Frames(scene, 30);
  EXPECT_FLOAT_EQ(body.GetObject().LocalPosition().y, 3.0f);
  EXPECT_NEAR(body.GetObject().LocalPosition().x, 1.0f + 2.0f * 30 * kDt, 1e-3f);
}

struct FallCase {
  const char* name;
  Shape shape;
  float restHeight;  // centre above the block's top
};

class FallsOntoBlock : public ::testing::TestWithParam<FallCase> {};

// A freed figure falls onto a road block (1 x 1 x 1 at the origin, top at
// y = 0.5) and comes to rest there.
TEST_P(FallsOntoBlock, ComesToRestOnTop) {
  const FallCase& c = GetParam();
  engine::Scene scene;
  for (int i = -2; i <= 2; ++i) MakeCollider(scene, "Cube", "Cube", {float(i), 0, 0}, Shape::Box, false);
  RigidBody& body = MakeBody(scene, "Figure", {0.1f, 3, 0}, c.shape);
  if (c.shape == Shape::Capsule) body.GetObject().SetLocalEulerAngles({0, 0, 90});  // lying along x
  Frames(scene, 30);
  EXPECT_EQ(body.GetObject().Position().y, 3.0f) << "at rest it waits";
  Free(body);
  Frames(scene, 180);
  const glm::vec3 p = body.GetObject().Position();
  EXPECT_NEAR(p.y, 0.5f + c.restHeight, 0.03f);
  EXPECT_NEAR(p.z, 0.0f, 0.05f);
  EXPECT_LT(glm::length(body.Velocity()), 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Shapes, FallsOntoBlock,
                         ::testing::Values(FallCase{"Box", Shape::Box, 0.25f},
                                           FallCase{"Sphere", Shape::Sphere, 0.5f},
                                           FallCase{"LyingCapsule", Shape::Capsule, 0.3f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RigidBodies, AWorldMadeAheadOfItsCollidersStepsAsOneTheyMake) {
  // The game makes its world with the scene's load, frames before the road's
  // blocks wake: the empty steps until then leave nothing behind, so a fall
  // onto them goes exactly as in a world made by the first block, whatever
  // the wait, for a body that joins first or last.
  struct Fall {
    std::vector<glm::vec3> places;
    std::vector<glm::quat> turns;
    engine::PhysicsWorld::Stats stats;
  };
  auto fall = [](int aheadFrames, bool bodyFirst) {
    engine::Scene scene;
    if (aheadFrames >= 0) {
      engine::PhysicsWorld::Of(scene);
      Frames(scene, aheadFrames);
    }
    RigidBody* body = bodyFirst ? &MakeBody(scene, "Figure", {0.4f, 2, 0.1f}, Shape::Capsule) : nullptr;
    for (int i = -3; i <= 3; ++i) MakeCollider(scene, "Cube", "Cube", {float(i), 0, 0}, Shape::Box, false);
    if (!body) body = &MakeBody(scene, "Figure", {0.4f, 2, 0.1f}, Shape::Capsule);
    body->GetObject().SetLocalEulerAngles({20, 0, 70});
    Free(*body);
    Fall f;
    for (int i = 0; i < 120; ++i) {
      Frames(scene, 1);
      f.places.push_back(body->GetObject().Position());
      f.turns.push_back(body->GetObject().Rotation());
    }
    f.stats = engine::PhysicsWorld::Of(scene).GetStats();
    return f;
  };
  for (const bool bodyFirst : {true, false}) {
    const Fall made = fall(-1, bodyFirst);
    ASSERT_LT(made.places.back().y, 1.5f) << "the body falls onto the blocks";
    for (const int ahead : {0, 1, 7}) {
      const Fall early = fall(ahead, bodyFirst);
      const std::string what =
          "made " + std::to_string(ahead) + " frames ahead, body " + (bodyFirst ? "first" : "last");
      EXPECT_EQ(early.places, made.places) << what;
      EXPECT_EQ(early.turns, made.turns) << what;
      EXPECT_EQ(early.stats.inWorld, made.stats.inWorld) << what;
      EXPECT_EQ(early.stats.awake, made.stats.awake) << what;
    }
  }
}

struct PushCase {
  const char* name;
  ForceMode mode;
  glm::vec3 push;
  float mass;
  glm::vec3 velocity;  // after one step
};

class Pushes : public ::testing::TestWithParam<PushCase> {};

// Without gravity a push changes velocity by exactly its own amount and
// direction: the game-over impulse (a, 0, b) has no vertical part.
TEST_P(Pushes, ChangeVelocityAlongThePushOnly) {
  const PushCase& c = GetParam();
  engine::Scene scene;
  RigidBody& body = MakeBody(scene, "Figure", {0, 2, 0}, Shape::Sphere, c.mass);
  Frames(scene, 1);
  body.SetConstraints(Freeze::None);  // freed without gravity
  body.AddForce(c.push, c.mode);
  Frames(scene, 1);
  const glm::vec3 v = body.Velocity();
  EXPECT_NEAR(v.x, c.velocity.x, 1e-5f);
  EXPECT_NEAR(v.y, c.velocity.y, 1e-5f);
  EXPECT_NEAR(v.z, c.velocity.z, 1e-5f);
  Frames(scene, 59);
  const glm::vec3 p = body.GetObject().Position();
  EXPECT_FLOAT_EQ(p.y, 2.0f);
  EXPECT_EQ(p.x > 0.0f, c.velocity.x > 0.0f);
  EXPECT_EQ(p.z < 0.0f, c.velocity.z < 0.0f);
  EXPECT_NEAR(p.x, c.velocity.x * 60 * kDt, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, Pushes,
    ::testing::Values(PushCase{"GameOverImpulse", ForceMode::Impulse, {0.03f, 0, -0.04f}, 1.0f, {0.03f, 0, -0.04f}},
                      PushCase{"ImpulseOnLightBody", ForceMode::Impulse, {0.05f, 0, -0.025f}, 0.5f, {0.1f, 0, -0.05f}},
                      PushCase{"ImpulseTowardsPlusZ", ForceMode::Impulse, {0.025f, 0, 0.02f}, 2.0f, {0.0125f, 0, 0.01f}},
                      PushCase{"VelocityChangeIgnoresMass", ForceMode::VelocityChange, {1, 0, -1}, 4.0f, {1, 0, -1}},
                      PushCase{"ForceActsForOneStep", ForceMode::Force, {60, 0, -30}, 2.0f, {0.5f, 0, -0.25f}}),
    [](const auto& info) { return std::string(info.param.name); });

// The game-over fall: freed and pushed in one go, from rest.
TEST(RigidBodies, ImpulseGivenWhileFreeingIsKept) {
  engine::Scene scene;
  RigidBody& body = MakeBody(scene, "Figure", {0, 5, 0}, Shape::Box);
  Frames(scene, 10);
  Free(body);
  body.AddForce({0.04f, 0, -0.03f}, ForceMode::Impulse);
  Frames(scene, 1);
  EXPECT_NEAR(body.Velocity().x, 0.04f, 1e-5f);
  EXPECT_NEAR(body.Velocity().z, -0.03f, 1e-5f);
  EXPECT_NEAR(body.Velocity().y, -9.81f * kDt, 1e-4f);
  // A push on a body at rest does nothing.
  Rest(body);
  Frames(scene, 1);
  const glm::vec3 at = body.GetObject().Position();
  body.AddForce({5, 5, 5}, ForceMode::Impulse);
  Frames(scene, 10);
  EXPECT_EQ(body.GetObject().Position(), at);
}

struct SpinCase {
  const char* name;
  Freeze frozen;
  float expectedSpin;  // radians per second about y
};

class Spins : public ::testing::TestWithParam<SpinCase> {};

// A torque impulse is a change of angular momentum: a sphere of radius 0.5
// and mass 1 has inertia 2/5 m r^2 = 0.1, so 0.1 about y spins it at 1 rad/s.
TEST_P(Spins, TorqueImpulseSpinsTheBody) {
  const SpinCase& c = GetParam();
  engine::Scene scene;
  RigidBody& body = MakeBody(scene, "Target", {0, 2, 0}, Shape::Sphere);
  body.SetAngularDrag(0);
  Frames(scene, 1);
  body.SetConstraints(c.frozen);
  body.AddTorque({0, 0.1f, 0}, ForceMode::Impulse);
  Frames(scene, 1);
  EXPECT_NEAR(body.AngularVelocity().y, c.expectedSpin, 1e-3f);
  EXPECT_NEAR(body.AngularVelocity().x, 0.0f, 1e-5f);
  Frames(scene, 59);
  // A second of turning about the vertical axis.
  const glm::quat q = body.GetObject().Rotation();
  EXPECT_NEAR(glm::angle(q), c.expectedSpin * 1.0f, 0.02f);
  EXPECT_FLOAT_EQ(body.GetObject().Position().y, 2.0f);
}

INSTANTIATE_TEST_SUITE_P(Axes, Spins,
                         ::testing::Values(SpinCase{"Free", Freeze::None, 1.0f},
                                           SpinCase{"YawFrozen", Freeze::RotationY, 0.0f},
                                           SpinCase{"PositionFrozenStillTurns", Freeze::Position, 1.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

// The hit sequence: the obstacle's volume turns solid, so the freed figure
// lands on it; turned back into a trigger, the figure falls through it.
TEST(RigidBodies, TriggerMadeSolidBlocksAFreedBodyAndBack) {
  engine::Scene scene;
  std::vector<std::string> log;
  Object& volume = MakeCollider(scene, "Volume", "Obstruction", {0, 0, 0}, Shape::Box, true, {3, 1, 3});
  RigidBody& body = MakeBody(scene, "Figure", {0, 2, 0}, Shape::Box);
  body.GetObject().AddComponent<Recorder>(&log);
  auto* box = volume.GetComponent<engine::BoxCollider>();
  box->SetTrigger(false);
  Free(body);
  Frames(scene, 240);  // lands and falls asleep
  EXPECT_NEAR(body.GetObject().Position().y, 0.75f, 0.03f);
  EXPECT_TRUE(log.empty());
  box->SetTrigger(true);
  Frames(scene, 60);
  EXPECT_LT(body.GetObject().Position().y, -1.0f) << "fell through the trigger";
  EXPECT_EQ(log, (std::vector<std::string>{"Figure enter Obstruction", "Figure exit Obstruction"}));
  // Solid again while the figure is below it: a body dropped from above stops.
  box->SetTrigger(false);
  RigidBody& second = MakeBody(scene, "Second", {0.5f, 3, 0}, Shape::Sphere);
  Free(second);
  Frames(scene, 120);
  EXPECT_NEAR(second.GetObject().Position().y, 1.0f, 0.03f);
}

// The runner's figure is put back after a hit: code sets its local pose and
// freezes it, in either order; from then on it stays exactly there.
TEST(RigidBodies, PutBackByCodeAndFrozenStaysExactlyThere) {
  for (const bool freezeFirst : {false, true}) {
    SCOPED_TRACE(freezeFirst ? "freeze, then place" : "place, then freeze");
    engine::Scene scene;
    Object& runner = scene.CreateObject("Player");
    runner.SetLocalPosition({4, 0, 0});
    RigidBody& body = MakeBody(scene, "Skin00", {0, 0, 0}, Shape::Capsule);
    Object& figure = body.GetObject();
    figure.SetParent(&runner, false);
    figure.SetLocalPosition({0, 0.5f, 0});
    figure.SetEulerAngles({0, 90, 0});
    Frames(scene, 2);
    Free(body);
    body.AddTorque({0.2f, 0.1f, 0.3f}, ForceMode::Impulse);
    Frames(scene, 60);
    ASSERT_LT(figure.LocalPosition().y, -1.0f) << "thrown about";

    auto place = [&] {
      figure.SetLocalPosition({0, 0.5f, 0});
      figure.SetEulerAngles({0, 90, 0});
    };
    if (!freezeFirst) place();
    Rest(body);
    if (freezeFirst) place();
    const glm::quat facing = figure.LocalRotation();
    Frames(scene, 60);
    EXPECT_EQ(figure.LocalPosition(), glm::vec3(0, 0.5f, 0));
    EXPECT_EQ(figure.LocalRotation(), facing);
    EXPECT_NEAR(figure.EulerAngles().y, 90.0f, 1e-3f);
    // It follows the runner, which code moves.
    runner.SetLocalPosition({6, 0, 0});
    Frames(scene, 2);
    EXPECT_EQ(figure.Position(), glm::vec3(6, 0.5f, 0));
  }
}

// A struck bonus target disables its box: it keeps flying under gravity and
// passes through blocks without reports.
TEST(RigidBodies, BodyWithItsColliderDisabledFliesOnThroughEverything) {
  engine::Scene scene;
  std::vector<std::string> log;
  for (int i = -2; i <= 2; ++i) MakeCollider(scene, "Cube", "Cube", {float(i), 0, 0}, Shape::Box, false);
  RigidBody& target = MakeBody(scene, "Target", {0, 1.5f, 0}, Shape::Box);
  target.GetObject().AddComponent<Recorder>(&log);
  Frames(scene, 1);
  Free(target);
  target.AddForce({1, 2, 0}, ForceMode::Impulse);
  target.AddTorque({1, 2, 0}, ForceMode::Impulse);
  target.GetObject().GetComponent<engine::BoxCollider>()->SetEnabled(false);
  Frames(scene, 10);
  EXPECT_GT(target.GetObject().Position().y, 1.5f) << "still rising";
  EXPECT_GT(target.GetObject().Position().x, 0.0f);
  Frames(scene, 80);
  EXPECT_LT(target.GetObject().Position().y, -2.0f) << "fell through the road";
  EXPECT_TRUE(log.empty());
  // A body on a hidden object is out of the world and does not move.
  target.GetObject().SetActive(false);
  const glm::vec3 at = target.GetObject().Position();
  Frames(scene, 10);
  EXPECT_EQ(target.GetObject().Position(), at);
}

// A kinematic body moved by code pushes a simulated one out of its way.
TEST(RigidBodies, KinematicBodyMovedByCodePushesASimulatedBody) {
  engine::Scene scene;
  MakeCollider(scene, "Floor", "Cube", {0, -0.5f, 0}, Shape::Box, false, {40, 1, 4});
  RigidBody& pusher = MakeBody(scene, "Chaser", {-3, 0.5f, 0}, Shape::Box);
  pusher.GetObject().GetComponent<engine::BoxCollider>()->SetSize({1, 1, 1});
  pusher.SetKinematic(true);
  pusher.SetConstraints(Freeze::None);
  RigidBody& ball = MakeBody(scene, "Ball", {0, 0.5f, 0}, Shape::Sphere);
  Free(ball);
  Frames(scene, 30);
  for (int i = 0; i < 60; ++i) {
    Object& p = pusher.GetObject();
    p.SetLocalPosition(p.LocalPosition() + glm::vec3(0.05f, 0, 0));
    Frames(scene, 1);
  }
  EXPECT_GT(ball.GetObject().Position().x, 0.8f);
  EXPECT_NEAR(pusher.GetObject().Position().x, 0.0f, 1e-4f);
  EXPECT_GT(pusher.Velocity().x, 2.0f) << "a kinematic body reports the speed code gives it";
}

// The hit: the figure is freed inside the obstacle's volume, which turns
// solid at once. It is pushed out and tumbles away, without being shot off.
TEST(RigidBodies, BodyFreedInsideAVolumeMadeSolidIsPushedOut) {
  engine::Scene scene;
  for (int i = -6; i <= 6; ++i) MakeCollider(scene, "Cube", "Cube", {float(i), 0, 0}, Shape::Box, false);
  const Object& volume = MakeCollider(scene, "Ball", "Obstruction", {0.2f, 1.2f, 0}, Shape::Sphere, true);
  RigidBody& figure = MakeBody(scene, "Figure", {0, 0.75f, 0}, Shape::Box);
  Frames(scene, 2);
  Free(figure);
  volume.GetComponent<engine::SphereCollider>()->SetTrigger(false);
  float fastest = 0.0f;
  for (int i = 0; i < 30; ++i) {
    Frames(scene, 1);
    fastest = std::max(fastest, glm::length(figure.Velocity()));
  }
  // Box corner to ball centre: no longer inside (the box's half diagonal is 0.43).
  const glm::vec3 out = figure.GetObject().Position();
  EXPECT_GT(glm::distance(out, volume.Position()), 0.5f + 0.25f) << "out of the ball";
  Frames(scene, 60);
  EXPECT_GT(figure.GetObject().Position().y, 0.5f) << "still on the road";
  EXPECT_GT(fastest, 0.2f) << "it was pushed";
  EXPECT_LT(fastest, 8.0f) << "not shot off";
}

TEST(RigidBodies, AFloorJoiningInBulkHoldsBodiesAsOneJoinedBlockByBlock) {
  // A floor of many blocks made in one frame (a level's road) joins Bullet
  // together; made a few a frame, block by block. Bodies dropped onto either,
  // on a block, across two and past the end, land alike, and the blocks are
  // all in the world, asleep once settled, as still colliders are.
  struct Drop {
    float x;
    bool lands;  // past the floor's end it falls on
  };
  const Drop drops[] = {{10.0f, true}, {20.5f, true}, {79.0f, true}, {85.0f, false}};
  auto run = [&](int blocksPerFrame) {
    engine::Scene scene;
    std::vector<RigidBody*> bodies;
    for (const Drop& d : drops) {
      RigidBody& body = MakeBody(scene, "Figure", {d.x, 3, 0}, Shape::Sphere);
      bodies.push_back(&body);
    }
    for (int i = 0; i < 80; ++i) {
      MakeCollider(scene, "Cube", "Cube", {float(i), 0, 0}, Shape::Box, false);
      if ((i + 1) % blocksPerFrame == 0) Frames(scene, 1);
    }
    Frames(scene, 2);
    for (RigidBody* b : bodies) Free(*b);
    Frames(scene, 180);
    std::vector<float> heights;
    for (RigidBody* b : bodies) heights.push_back(b->GetObject().Position().y);
    return std::make_pair(heights, engine::PhysicsWorld::Of(scene).GetStats());
  };
  const auto [bulk, bulkStats] = run(80);
  const auto [oneByOne, oneByOneStats] = run(8);
  for (size_t i = 0; i < std::size(drops); ++i) {
    if (drops[i].lands) {
      EXPECT_NEAR(bulk[i], 0.5f + 0.5f, 0.03f) << "drop at x = " << drops[i].x;
      EXPECT_NEAR(bulk[i], oneByOne[i], 1e-3f) << "drop at x = " << drops[i].x;
    } else {
      EXPECT_LT(bulk[i], -5.0f) << "drop at x = " << drops[i].x;
      EXPECT_LT(oneByOne[i], -5.0f) << "drop at x = " << drops[i].x;
    }
  }
  EXPECT_EQ(bulkStats.inWorld, oneByOneStats.inWorld);
  EXPECT_EQ(bulkStats.awake, oneByOneStats.awake);
}

}  // namespace
