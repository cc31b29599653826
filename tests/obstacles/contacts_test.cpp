// The templates under real physics: moving parts hit a runner standing in the
// lane, and near-pass volumes reach the road blocks below them.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "obstacle_fixture.h"

namespace obstacles_test {
namespace {

// Records the tags of the colliders that start touching its object.
class TouchLog : public engine::Component {
 public:
  TouchLog() { SetUpdates(false); }
  void OnTriggerEnter(engine::Collider& other) override {
    entered.push_back(other.GetObject().Tag());
    if (first.find(other.GetObject().Tag()) == first.end()) {
      first[other.GetObject().Tag()] = GetScene().FrameCount();
    }
  }
  std::vector<std::string> entered;
  std::map<std::string, int64_t> first;  // tag -> frame of its first enter
};

// A runner-sized solid figure at rest (no gravity, frozen), as the runner's body stands.
TouchLog& StandInLane(engine::Scene& scene, float x) {
  engine::Object& figure = scene.CreateObject("Figure");
  figure.SetPosition({x, 1.25f, 0.0f});
  auto& box = figure.AddComponent<engine::BoxCollider>();
  box.SetSize({0.6f, 1.5f, 0.6f});
  auto& body = figure.AddComponent<engine::RigidBody>();
  body.SetUseGravity(false);
  body.SetConstraints(engine::Freeze::All);
  return figure.AddComponent<TouchLog>();
}

TEST(ContactsTest, EveryMovingPartHitsARunnerStandingInItsWay) {
  struct Case {
    const char* name;
    Row row;
  };
  const Case cases[] = {
      {"obs_swing", {0.0f, 2.0f, 45.0f, 0}},     {"obs_swing_small", {0.0f, 2.0f, 45.0f, 0}},
      {"obs_swing_big", {0.0f, 2.0f, 45.0f, 0}}, {"obs_swing_axe", {0.0f, 2.0f, 45.0f, 0}},
      {"obs_jump", {0.0f, 3.0f, 2.0f, 0}},       {"obs_jump_cube", {0.0f, 3.0f, 2.0f, 0}},
      {"obs_jump_big", {0.0f, 3.0f, 2.0f, 0}},   {"obs_roll", {0.0f, 2.0f, 2.0f, 0}},
      {"obs_roll_cube", {0.0f, 2.0f, 2.0f, 0}},  {"obs_roll_big", {0.0f, 2.0f, 2.0f, 0}},
      {"obs_fall", {0.5f, 0.5f, 0.5f, 0}},       {"obs_fall_wide", {0.5f, 0.5f, 0.5f, 0}},
      {"obs_fall_thin", {0.5f, 0.5f, 0.5f, 0}},  {"obs_push", {0.5f, 0.5f, 0.5f, 0}},
      {"obs_push_wide", {0.5f, 0.5f, 0.5f, 0}},  {"obs_push_tall", {0.5f, 0.5f, 0.5f, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    Placed p = w.Place(c.name, c.row, 10.0f);
    TouchLog& log = StandInLane(w.S(), p.root->Position().x);
    w.H().StepUntil([&] { return log.first.count("Obstruction") > 0; }, 300);
    ASSERT_EQ(log.first.count("Obstruction"), 1u);
    // Standing inside the obstacle's near-pass volume from the start.
    ASSERT_EQ(log.first.count("Danger Area"), 1u);
    EXPECT_LE(log.first["Danger Area"], 2);
    if (c.row.start > 0.0f) {
      // The fall and push parts wait out their delay above or beside the lane.
      EXPECT_GT(log.first["Obstruction"], 30);
    }
  }
}

TEST(ContactsTest, NothingHitsARunnerWellBeforeOrAfterTheObstacle) {
  for (const char* name : {"obs_swing_big", "obs_roll_big", "obs_push_wide", "obs_fall_wide", "obs_jump_big"}) {
    SCOPED_TRACE(name);
    World w;
    Placed p = w.Place(name, {0.0f, 2.0f, 2.0f, 0}, 10.0f);
    TouchLog& before = StandInLane(w.S(), p.root->Position().x - 4.0f);
    TouchLog& after = StandInLane(w.S(), p.root->Position().x + 4.0f);
    w.H().Step(300);
    EXPECT_TRUE(before.entered.empty());
    EXPECT_TRUE(after.entered.empty());
  }
}

TEST(ContactsTest, NearPassVolumesReachTheRoadBlocksBelowThem) {
  for (const char* name : {"obs_swing", "obs_jump_cube", "obs_roll", "obs_fall_wide", "obs_push"}) {
    SCOPED_TRACE(name);
    World w;
    w.Place(name, {0.0f, 1.0f, 1.0f, 0}, 10.0f);  // root at x 10.5
    std::map<int, TouchLog*> blocks;
    for (int x = 4; x <= 17; ++x) {
      engine::Object& cube = w.S().CreateObject("Cube");
      cube.SetTag("Cube");
      cube.SetPosition({static_cast<float>(x), 0.0f, 0.0f});
      cube.AddComponent<engine::BoxCollider>();
      blocks[x] = &cube.AddComponent<TouchLog>();
    }
    w.H().Step(3);
    for (const auto& [x, log] : blocks) {
      const bool touched = log->first.count("Danger Area") > 0;
      if (x >= 10 && x <= 11) {
        EXPECT_TRUE(touched) << "block " << x;  // right under the obstacle
      }
      if (x <= 6 || x >= 15) {
        EXPECT_FALSE(touched) << "block " << x;  // well away from it
      }
      EXPECT_EQ(log->first.count("Obstruction"), 0u) << "block " << x << ": moving parts clear the road";
    }
  }
}

}  // namespace
}  // namespace obstacles_test
