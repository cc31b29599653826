// Trigger reports: which pairs report, how often, in what order, and which
// changes end a pair without a report.
#include <gtest/gtest.h>

#include "physics_test_util.h"

namespace {

using engine::Collider;
using engine::Object;
using physics_test::MakeCollider;
using physics_test::Recorder;
using physics_test::Frames;
using physics_test::Shape;

// --- a mover passing through a fixed collider ----------------------------

struct PassCase {
  const char* name;
  Shape moverShape;
  bool moverTrigger;
  bool moverIsFrozenBody;  // the mover carries a fully frozen RigidBody (the runner's figure)
  Shape fixedShape;
  bool fixedTrigger;
  bool reports;
};

class PassThrough : public ::testing::TestWithParam<PassCase> {};

// The mover slides along x from -3 to +3 by 0.1 per frame, through a fixed
// collider at the origin; both are about 1 unit across, so they overlap for
// roughly 10 frames around x = 0.
TEST_P(PassThrough, ReportsEnterAndExitOnceEachWithTheOtherTag) {
  const PassCase& c = GetParam();
  engine::Scene scene;
  std::vector<std::string> log;
  Object& fixed = MakeCollider(scene, "Fixed", "Goal", {0, 0, 0}, c.fixedShape, c.fixedTrigger);
  Object& mover = MakeCollider(scene, "Mover", "Player", {-3, 0, 0}, c.moverShape, c.moverTrigger);
  if (c.moverIsFrozenBody) {
    auto& body = mover.AddComponent<engine::RigidBody>();
    body.SetUseGravity(false);
    body.SetConstraints(engine::Freeze::All);
  }
  auto& fixedEar = fixed.AddComponent<Recorder>(&log);
  auto& moverEar = mover.AddComponent<Recorder>(&log);
  fixedEar.stampFrames = moverEar.stampFrames = true;

  for (int frame = 0; frame <= 60; ++frame) {
    fixedEar.frame = moverEar.frame = frame;
    scene.Frame(physics_test::kDt);
    mover.SetLocalPosition({-3.0f + 0.1f * static_cast<float>(frame + 1), 0, 0});
  }
  if (!c.reports) {
    EXPECT_TRUE(log.empty()) << log.front();
    return;
  }
  ASSERT_EQ(log.size(), 4u) << ::testing::PrintToString(log);
  // The fixed collider hears first (it was made first), each with the other's tag.
  EXPECT_EQ(log[0].substr(0, log[0].find(" @")), "Fixed enter Player");
  EXPECT_EQ(log[1].substr(0, log[1].find(" @")), "Mover enter Goal");
  EXPECT_EQ(log[2].substr(0, log[2].find(" @")), "Fixed exit Player");
  EXPECT_EQ(log[3].substr(0, log[3].find(" @")), "Mover exit Goal");
  // Overlap starts when the gap closes (|x| < about 1) and ends past x = +1.
  const int enterFrame = std::stoi(log[0].substr(log[0].find('@') + 1));
  const int exitFrame = std::stoi(log[2].substr(log[2].find('@') + 1));
  EXPECT_GE(enterFrame, 18);
  EXPECT_LE(enterFrame, 24);
  EXPECT_GE(exitFrame, 36);
  EXPECT_LE(exitFrame, 42);
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, PassThrough,
    ::testing::Values(
        // The runner reaching the goal: a solid moved by code into a static trigger.
        PassCase{"SolidIntoStaticTrigger", Shape::Box, false, false, Shape::Box, true, true},
        // A moving obstacle volume over a road block: trigger into a static solid.
        PassCase{"TriggerIntoStaticSolid", Shape::Sphere, true, false, Shape::Box, false, true},
        PassCase{"TriggerIntoStaticTrigger", Shape::Capsule, true, false, Shape::Sphere, true, true},
        // The runner's frozen figure meeting an obstacle's volume.
        PassCase{"FrozenBodyIntoTrigger", Shape::Capsule, false, true, Shape::Box, true, true},
        PassCase{"SolidIntoSolidReportsNothing", Shape::Box, false, false, Shape::Box, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A trigger on a child follows its parent: a swinging pivot carries its
// body into a block; an object scaled up by code reaches a neighbour.
TEST(Triggers, ChildOfTurnedParentAndScaledObjectReachTheirNeighbours) {
  engine::Scene scene;
  std::vector<std::string> log;
  Object& pivot = scene.CreateObject("Pivot");
  pivot.SetLocalPosition({0, 5, 0});
  Object& bob = MakeCollider(scene, "Bob", "Obstruction", {0, 0, 0}, Shape::Sphere, true);
  bob.SetParent(&pivot, false);
  bob.SetLocalPosition({0, -4, 0});  // hangs at (0, 1, 0)
  MakeCollider(scene, "Block", "Cube", {0, 1, 2.5f}, Shape::Box, false);
  Object& grower = MakeCollider(scene, "Grower", "Obstruction", {10, 0, 0}, Shape::Sphere, true);
  MakeCollider(scene, "Neighbour", "Cube", {12, 0, 0}, Shape::Box, false);
  bob.AddComponent<Recorder>(&log);
  grower.AddComponent<Recorder>(&log);

  Frames(scene, 3);
  EXPECT_TRUE(log.empty());
  // Swing 35 degrees about x: the bob moves towards +z by 4 sin 35 = 2.3.
  pivot.SetLocalEulerAngles({-35, 0, 0});
  ASSERT_GT(bob.Position().z, 2.0f);
  Frames(scene, 1);
  ASSERT_EQ(log, (std::vector<std::string>{"Bob enter Cube"}));
  // Radius 0.5 x 3.5 reaches past the neighbour's near face at x = 11.5.
  grower.SetLocalScale(glm::vec3(3.5f));
  Frames(scene, 1);
  EXPECT_EQ(log.back(), "Grower enter Cube");
  grower.SetLocalScale(glm::vec3(1.0f));
  Frames(scene, 1);
  EXPECT_EQ(log.back(), "Grower exit Cube");
}

// A danger area darkens the road blocks it lies on: still colliders meet
// the still ones made before and after them, once, and stay touching.
TEST(Triggers, StillTriggerMeetsStillSolidsMadeBeforeAndAfterIt) {
  engine::Scene scene;
  std::vector<std::string> log;
  MakeCollider(scene, "Before", "Cube", {0, 0, 0}, Shape::Box, false);
  Object& area = MakeCollider(scene, "Area", "Danger Area", {1, 1, 0}, Shape::Box, true, {3.4f, 1.5f, 3});
  area.AddComponent<Recorder>(&log);
  Frames(scene, 5);
  ASSERT_EQ(log, (std::vector<std::string>{"Area enter Cube"}));
  Object& after = MakeCollider(scene, "After", "Cube", {2, 0, 0}, Shape::Box, false);
  after.AddComponent<Recorder>(&log);
  Frames(scene, 120);
  EXPECT_EQ(log, (std::vector<std::string>{"Area enter Cube", "Area enter Cube", "After enter Danger Area"}));
  EXPECT_EQ(engine::PhysicsWorld::Of(scene).GetStats().touchingPairs, 2);
}

// An obstacle placed a frame late is moved once by code, then stays put: it
// stops being tested each step, yet meets what comes and goes, and wakes
// when code moves it again.
TEST(Triggers, ObjectMovedOnceThenStillSleepsAndKeepsReporting) {
  engine::Scene scene;
  std::vector<std::string> log;
  Object& area = MakeCollider(scene, "Area", "Danger Area", {50, 1, 0}, Shape::Box, true, {3, 1.5f, 3});
  area.AddComponent<Recorder>(&log);
  Frames(scene, 1);
  area.SetLocalPosition({0, 1, 0});
  Frames(scene, 60);
  const auto stats = engine::PhysicsWorld::Of(scene).GetStats();
  EXPECT_EQ(stats.inWorld, 1);
  EXPECT_EQ(stats.awake, 0) << "a still object sleeps";

  MakeCollider(scene, "Cube", "Cube", {0, 0, 0}, Shape::Box, false);
  Object& runner = MakeCollider(scene, "Runner", "Player", {-4, 1, 0}, Shape::Capsule, false);
  for (int i = 0; i < 80; ++i) {
    runner.SetLocalPosition(runner.LocalPosition() + glm::vec3(0.1f, 0, 0));
    Frames(scene, 1);
  }
  EXPECT_EQ(log, (std::vector<std::string>{"Area enter Cube", "Area enter Player", "Area exit Player"}));
  area.SetLocalPosition({0, 4, 0});
  Frames(scene, 1);
  EXPECT_EQ(log.back(), "Area exit Cube");
}

// --- order and state changes within one step -------------------------------

// The runner's body: ignores obstacles while f_NoDamage is set, which the
// first obstacle report sets.
class Body : public engine::Component {
 public:
  Body() { SetUpdates(false); }
  void OnTriggerEnter(Collider& other) override {
    if (other.GetObject().Tag() != "Obstruction") return;
    heard.push_back(other.GetObject().Name() + (f_NoDamage ? " ignored" : " hit"));
    f_NoDamage = true;
  }
  bool f_NoDamage = false;
  std::vector<std::string> heard;
};

TEST(Triggers, TwoContactsInOneStepArriveInCreationOrderAndSeeEachOthersChanges) {
  engine::Scene scene;
  // Made in this order; the second sits nearer the runner's start, so any
  // order by position or by memory would differ.
  MakeCollider(scene, "Second", "Obstruction", {2.2f, 0, 0}, Shape::Box, true);
  MakeCollider(scene, "Third", "Obstruction", {1.8f, 0, 0}, Shape::Sphere, true);
  Object& runner = MakeCollider(scene, "Runner", "Player", {-5, 0, 0}, Shape::Capsule, false);
  auto& body = runner.AddComponent<Body>();
  Frames(scene, 2);
  EXPECT_TRUE(body.heard.empty());
  runner.SetLocalPosition({2.0f, 0, 0});  // inside both at once
  Frames(scene, 1);
  EXPECT_EQ(body.heard, (std::vector<std::string>{"Second hit", "Third ignored"}));
}

// The bonus target: struck by the blade, it disables its box inside the
// report, so the reaper touching it in the same step is never reported.
class Target : public engine::Component {
 public:
  Target() { SetUpdates(false); }
  void OnTriggerEnter(Collider& other) override {
    heard.push_back(other.GetObject().Tag());
    GetObject().GetComponent<engine::BoxCollider>()->SetEnabled(false);
  }
  std::vector<std::string> heard;
};

TEST(Triggers, ColliderDisabledInsideAReportDropsTheRestOfTheStep) {
  engine::Scene scene;
  std::vector<std::string> log;
  Object& target = MakeCollider(scene, "Target", "Untagged", {0, 0, 0}, Shape::Box, true);
  auto& t = target.AddComponent<Target>();
  Object& blade = MakeCollider(scene, "Blade", "Blade", {-5, 0, 0}, Shape::Box, true);
  Object& reaper = MakeCollider(scene, "Reaper", "Reaper", {5, 0, 0}, Shape::Sphere, false);
  blade.AddComponent<Recorder>(&log);
  reaper.AddComponent<Recorder>(&log);
  Frames(scene, 1);
  // Both overlap the target, not each other.
  blade.SetLocalPosition({0, 0, 0.6f});
  reaper.SetLocalPosition({0, 0, -0.6f});
  Frames(scene, 1);
  EXPECT_EQ(t.heard, (std::vector<std::string>{"Blade"}));
  // The blade still heard its own report of the same contact.
  EXPECT_EQ(log, (std::vector<std::string>{"Blade enter Untagged"}));
  blade.SetLocalPosition({-5, 0, 0});
  reaper.SetLocalPosition({5, 0, 0});
  Frames(scene, 3);
  EXPECT_EQ(log.size(), 1u) << "no exit from a disabled collider";
}

// --- pairs that end without an exit ----------------------------------------

enum class Ending { Disable, Hide, HideParent, Remove };

class EndsSilently : public ::testing::TestWithParam<Ending> {};

TEST_P(EndsSilently, NoExitAndAFreshEnterWhenBack) {
  const Ending ending = GetParam();
  engine::Scene scene;
  std::vector<std::string> log;
  Object& root = scene.CreateObject("Root");
  Object& area = MakeCollider(scene, "Area", "Danger Area", {0, 0, 0}, Shape::Box, true);
  area.SetParent(&root);
  Object& runner = MakeCollider(scene, "Runner", "Player", {0.5f, 0, 0}, Shape::Capsule, false);
  runner.AddComponent<Recorder>(&log);
  Frames(scene, 1);
  ASSERT_EQ(log, (std::vector<std::string>{"Runner enter Danger Area"}));

  switch (ending) {
    case Ending::Disable: area.GetComponent<engine::BoxCollider>()->SetEnabled(false); break;
    case Ending::Hide: area.SetActive(false); break;
    case Ending::HideParent: root.SetActive(false); break;
    case Ending::Remove: scene.Remove(area); break;
  }
  Frames(scene, 2);
  runner.SetLocalPosition({5, 0, 0});
  Frames(scene, 2);
  EXPECT_EQ(log.size(), 1u) << ::testing::PrintToString(log);
  EXPECT_EQ(engine::PhysicsWorld::Of(scene).GetStats().touchingPairs, 0);
  if (ending == Ending::Remove) {
    EXPECT_EQ(engine::PhysicsWorld::Of(scene).GetStats().colliders, 1);
    return;
  }
  // Back on while overlapping: a new enter.
  runner.SetLocalPosition({0.5f, 0, 0});
  area.GetComponent<engine::BoxCollider>()->SetEnabled(true);
  area.SetActive(true);
  root.SetActive(true);
  Frames(scene, 1);
  EXPECT_EQ(log.back(), "Runner enter Danger Area");
  EXPECT_EQ(log.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Endings, EndsSilently,
                         ::testing::Values(Ending::Disable, Ending::Hide, Ending::HideParent, Ending::Remove));

// An obstacle's volume made solid and back (the hit sequence): the pair ends
// without an exit while solid, and touching it as a trigger again reports.
TEST(Triggers, SwitchingToSolidEndsThePairSilently) {
  engine::Scene scene;
  std::vector<std::string> log;
  Object& volume = MakeCollider(scene, "Volume", "Obstruction", {0, 0, 0}, Shape::Box, true);
  Object& runner = MakeCollider(scene, "Runner", "Player", {0.5f, 0, 0}, Shape::Capsule, false);
  runner.AddComponent<Recorder>(&log);
  Frames(scene, 1);
  ASSERT_EQ(log.size(), 1u);
  auto* box = volume.GetComponent<engine::BoxCollider>();
  box->SetTrigger(false);
  Frames(scene, 3);
  EXPECT_EQ(log.size(), 1u) << ::testing::PrintToString(log);
  box->SetTrigger(true);
  Frames(scene, 1);
  EXPECT_EQ(log, (std::vector<std::string>{"Runner enter Obstruction", "Runner enter Obstruction"}));
}

}  // namespace
