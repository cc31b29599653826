// Trigger pairs are formed only where a component hears them, and looked at
// only in the steps one of the two colliders changed: every case here is
// played twice, with the usual checks and with every pair looked at in
// every step it could have changed (Settings::everyPair), and must be heard
// at the same steps both ways.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <ostream>

#include "physics_test_util.h"

namespace {

using engine::Object;
using physics_test::MakeCollider;
using physics_test::Recorder;
using physics_test::Shape;
using physics_test::TagRecorder;

constexpr std::string_view kHearsObstacles[] = {"Obstruction"};
constexpr std::string_view kHearsBlocks[] = {"Cube"};

// A scene whose recorders stamp the frame they hear in.
struct World {
  engine::Scene scene;
  std::vector<std::string> log;
  std::vector<Recorder*> ears;
  int frame = 0;

  explicit World(bool everyPair) {
    engine::PhysicsWorld::Settings settings;
    settings.everyPair = everyPair;
    engine::PhysicsWorld::Of(scene).SetSettings(settings);
  }
  // An object that hears only obstacles (the runner's body) or only blocks (a danger area).
  Object& Listener(const std::string& name, const glm::vec3& at, std::span<const std::string_view> tags,
                   bool trigger = false) {
    Object& o = MakeCollider(scene, name, "Player", at, Shape::Box, trigger);
    Hear(o, tags);
    return o;
  }
  void Hear(Object& o, std::span<const std::string_view> tags) {
    auto& ear = o.AddComponent<TagRecorder>(&log, tags);
    ear.stampFrames = true;
    ear.frame = frame;
    ears.push_back(&ear);
  }
  // A volume nobody on its own object hears.
  Object& Volume(const std::string& tag, const glm::vec3& at, Shape shape = Shape::Box) {
    return MakeCollider(scene, "Volume", tag, at, shape, true);
  }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      for (Recorder* r : ears) r->frame = frame;
      physics_test::Frames(scene, 1);
      ++frame;
    }
  }
};

struct HearCase {
  const char* name;
  std::function<void(World&)> play;
  // The log, or only that both ways agree and hear something.
  std::optional<std::vector<std::string>> expected;
};

void PrintTo(const HearCase& c, std::ostream* os) { *os << c.name; }

class Hearing : public ::testing::TestWithParam<HearCase> {};

TEST_P(Hearing, HeardAtTheSameStepsAsWhenEveryPairIsLookedAt) {
  const HearCase& c = GetParam();
  World usual(false);
  c.play(usual);
  World every(true);
  c.play(every);
  EXPECT_EQ(usual.log, every.log);
  if (c.expected) {
    EXPECT_EQ(usual.log, *c.expected);
  } else {
    EXPECT_FALSE(usual.log.empty());
  }
}

// Unit boxes touch while their centres are within 1 along an axis.
INSTANTIATE_TEST_SUITE_P(
    Cases, Hearing,
    ::testing::Values(
        // Far off and moved by its sequence each step: 20.25, 19.75, ... 1.25
        // at step 38, 0.75 at 39; -0.75 at 42, -1.25 at 43.
        HearCase{"FarVolumeMovedCloseByItsSequence",
                 [](World& w) {
                   w.Listener("Runner", {0, 0, 0}, kHearsObstacles);
                   Object& v = w.Volume("Obstruction", {20.25f, 0, 0});
                   for (int k = 0; k < 50; ++k) {
                     v.SetLocalPosition({20.25f - 0.5f * static_cast<float>(k), 0, 0});
                     w.Step();
                   }
                 },
                 std::vector<std::string>{"Runner enter Obstruction @39", "Runner exit Obstruction @43"}},
        // A ball on an arm swung by its pivot, 10 degrees a step, sweeps past the runner.
        HearCase{"VolumeSwungInByItsParent",
                 [](World& w) {
                   w.Listener("Runner", {0, 0, 6}, kHearsObstacles);
                   Object& pivot = w.scene.CreateObject("Pivot");
                   Object& ball = w.Volume("Obstruction", {0, 0, 0}, Shape::Sphere);
                   ball.SetParent(&pivot, false);
                   ball.SetLocalPosition({6, 0, 0});
                   for (int k = 0; k < 40; ++k) {
                     pivot.SetLocalEulerAngles({0, 10.0f * static_cast<float>(k), 0});
                     w.Step();
                   }
                 },
                 std::nullopt},
        // Still and far for a while, then put on the runner in one step and away in another.
        HearCase{"VolumeTeleported",
                 [](World& w) {
                   w.Listener("Runner", {0, 0, 0}, kHearsObstacles);
                   Object& v = w.Volume("Obstruction", {100, 0, 0});
                   w.Step(40);
                   v.SetLocalPosition({0.5f, 0, 0});
                   w.Step(5);
                   v.SetLocalPosition({-100, 0, 0});
                   w.Step(5);
                 },
                 std::vector<std::string>{"Runner enter Obstruction @40", "Runner exit Obstruction @45"}},
        // A listener made where a volume already moves about.
        HearCase{"ListenerAppearsOnAMovingVolume",
                 [](World& w) {
                   Object& v = w.Volume("Obstruction", {5, 0, 0});
                   for (int k = 0; k < 20; ++k) {
                     if (k == 10) w.Listener("Runner", {5.5f, 0, 0}, kHearsObstacles);
                     v.SetLocalPosition({5, 0.01f * static_cast<float>(k), 0});
                     w.Step();
                   }
                 },
                 std::vector<std::string>{"Runner enter Obstruction @10"}},
        // A listener switched off, then on again over a still volume; then hidden and shown.
        HearCase{"ListenerSwitchedOnAndShownOverAStillVolume",
                 [](World& w) {
                   Object& runner = w.Listener("Runner", {0, 0, 0}, kHearsObstacles);
                   auto& box = *runner.GetComponent<engine::BoxCollider>();
                   box.SetEnabled(false);
                   w.Volume("Obstruction", {0.5f, 0, 0});
                   w.Step(40);
                   box.SetEnabled(true);
                   w.Step(5);
                   runner.SetActive(false);
                   w.Step(5);
                   runner.SetActive(true);
                   w.Step(5);
                 },
                 std::vector<std::string>{"Runner enter Obstruction @40", "Runner enter Obstruction @50"}},
        // The runner moves past still volumes 3 apart: 0.125 + 0.25 k reaches
        // 2.125 (in reach of the one at 3) at step 8, leaves it past 4 at step 16.
        HearCase{"ListenerRunsPastStillVolumes",
                 [](World& w) {
                   Object& runner = w.Listener("Runner", {0.125f, 0, 0}, kHearsObstacles);
                   for (int i = 1; i <= 3; ++i) w.Volume("Obstruction", {3.0f * static_cast<float>(i), 0, 0});
                   w.Step(40);
                   for (int k = 0; k < 20; ++k) {
                     runner.SetLocalPosition({0.125f + 0.25f * static_cast<float>(k), 0, 0});
                     w.Step();
                   }
                 },
                 std::vector<std::string>{"Runner enter Obstruction @48", "Runner exit Obstruction @56"}},
        // Two volumes cross the moving runner; only the one it hears is reported.
        HearCase{"OnlyTheHeardOfTwoMovers",
                 [](World& w) {
                   Object& runner = w.Listener("Runner", {0, 0, 0}, kHearsObstacles);
                   Object& heard = w.Volume("Obstruction", {0, 5, 0});
                   Object& other = w.Volume("Scenery", {0, -5, 0});
                   for (int k = 0; k < 30; ++k) {
                     const float t = static_cast<float>(k);
                     runner.SetLocalPosition({0.01f * t, 0, 0});
                     heard.SetLocalPosition({0, 5.125f - 0.25f * t, 0});
                     other.SetLocalPosition({0, -5.125f + 0.25f * t, 0});
                     w.Step();
                   }
                 },
                 std::vector<std::string>{"Runner enter Obstruction @17", "Runner exit Obstruction @25"}},
        // Volumes moved about far off, then left standing: the runner comes to them.
        HearCase{"ListenerRunsUpToVolumesThatStopped",
                 [](World& w) {
                   Object& runner = w.Listener("Runner", {0.125f, 0, 0}, kHearsObstacles);
                   std::vector<Object*> volumes;
                   for (int i = 1; i <= 3; ++i) volumes.push_back(&w.Volume("Obstruction", {0, 50, 0}));
                   for (int k = 0; k <= 20; ++k) {
                     for (int i = 0; i < 3; ++i) {
                       volumes[static_cast<size_t>(i)]->SetLocalPosition(
                           {3.0f * static_cast<float>(i + 1), 50.0f - 2.5f * static_cast<float>(k), 0});
                     }
                     w.Step();
                   }
                   w.Step(40);
                   for (int k = 0; k < 20; ++k) {
                     runner.SetLocalPosition({0.125f + 0.25f * static_cast<float>(k), 0, 0});
                     w.Step();
                   }
                 },
                 std::vector<std::string>{"Runner enter Obstruction @69", "Runner exit Obstruction @77"}},
        // Far off, hidden, brought next to the runner, then shown.
        HearCase{"VolumeShownNextToTheRunner",
                 [](World& w) {
                   w.Listener("Runner", {0, 0, 0}, kHearsObstacles);
                   Object& holder = w.scene.CreateObject("Holder");
                   Object& v = w.Volume("Obstruction", {0, 0, 0});
                   v.SetParent(&holder, false);
                   for (int k = 0; k < 10; ++k) {
                     v.SetLocalPosition({40.0f + static_cast<float>(k), 0, 0});
                     w.Step();
                   }
                   holder.SetActive(false);
                   w.Step(3);
                   v.SetLocalPosition({0.5f, 0, 0});
                   w.Step(3);
                   holder.SetActive(true);
                   w.Step(3);
                 },
                 std::vector<std::string>{"Runner enter Obstruction @16"}},
        // A pivot on a moving cart under a scaled parent carries the ball in.
        HearCase{"VolumeOnAMovingScaledChain",
                 [](World& w) {
                   w.Listener("Runner", {0, 0, 0}, kHearsObstacles);
                   Object& root = w.scene.CreateObject("Root");
                   root.SetLocalScale(glm::vec3(2.0f));
                   Object& cart = w.scene.CreateObject("Cart", &root);
                   Object& pivot = w.scene.CreateObject("Pivot", &cart);
                   pivot.SetLocalPosition({0, 0, 1});
                   Object& ball = w.Volume("Obstruction", {0, 0, 0}, Shape::Sphere);
                   ball.SetParent(&pivot, false);
                   ball.SetLocalPosition({1.5f, 0, 0});
                   for (int k = 0; k < 200; ++k) {
                     cart.SetLocalPosition({10.0f - 0.1f * static_cast<float>(k), 0, 0});
                     pivot.SetLocalEulerAngles({0, 7.0f * static_cast<float>(k), 0});
                     w.Step();
                   }
                 },
                 std::nullopt},
        // A parked volume grown to just short of the runner, then moved on
        // to it: 10 - 0.3 k puts its near face (x - 8.5) inside 0.5 at k = 4.
        HearCase{"ParkedVolumeGrownThenMovedIn",
                 [](World& w) {
                   w.Listener("Runner", {0, 0, 0}, kHearsObstacles);
                   Object& v = w.Volume("Obstruction", {10, 0, 0});
                   for (int k = 0; k < 40; ++k) {
                     if (k == 20) v.GetComponent<engine::BoxCollider>()->SetSize({17, 1, 1});
                     const float x = k <= 20 ? 10.0f : 10.0f - 0.3f * static_cast<float>(k - 20);
                     v.SetLocalPosition({x, 0.001f * static_cast<float>(k), 0});
                     w.Step();
                   }
                 },
                 std::vector<std::string>{"Runner enter Obstruction @24"}},
        // A still area hearing blocks meets the ones a moving block row brings under it.
        HearCase{"AreaHearsBlocksMovedUnderIt",
                 [](World& w) {
                   w.Listener("Area", {0, 0, 0}, kHearsBlocks, true);
                   Object& row = w.scene.CreateObject("Row");
                   for (int i = 0; i < 6; ++i) {
                     Object& b = MakeCollider(w.scene, "Block", "Cube", {10.0f + 2.0f * static_cast<float>(i), 0, 0},
                                              Shape::Box, false);
                     b.SetParent(&row, false);
                   }
                   w.Step(40);
                   for (int k = 0; k < 40; ++k) {
                     row.SetLocalPosition({-0.55f * static_cast<float>(k), 0, 0});
                     w.Step();
                   }
                 },
                 std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// Obstacles far from the runner are parked, and brought up to date as it nears.
TEST(Hearing, FarVolumesAreParkedUntilTheRunnerNears) {
  World w(false);
  Object& runner = w.Listener("Runner", {0, 0, 0}, kHearsObstacles);
  std::vector<Object*> volumes;
  for (int i = 0; i < 10; ++i) volumes.push_back(&w.Volume("Obstruction", {10.0f * static_cast<float>(i + 1), 0, 0}));
  auto swing = [&](int k) {
    for (size_t i = 0; i < volumes.size(); ++i) {
      volumes[i]->SetLocalPosition({10.0f * static_cast<float>(i + 1), std::sin(0.1f * static_cast<float>(k)), 0});
    }
  };
  for (int k = 0; k < 5; ++k) {
    swing(k);
    w.Step();
  }
  EXPECT_EQ(engine::PhysicsWorld::Of(w.scene).GetStats().parked, 10);
  runner.SetLocalPosition({19, 0, 0});
  swing(5);
  w.Step();
  EXPECT_EQ(engine::PhysicsWorld::Of(w.scene).GetStats().parked, 9);
  EXPECT_EQ(w.log, (std::vector<std::string>{"Runner enter Obstruction @5"}));
}

// A volume passing over blocks with no one on either object to hear it:
// the pair is never formed, unless every pair is looked at.
TEST(Hearing, PairsNobodyHearsAreNeverFormed) {
  for (const bool everyPair : {false, true}) {
    World w(everyPair);
    for (int i = 0; i < 10; ++i)
      MakeCollider(w.scene, "Block", "Cube", {static_cast<float>(i), 0, 0}, Shape::Box, false);
    Object& v = w.Volume("Obstruction", {0, 0.5f, 0});
    int most = 0;
    for (int k = 0; k < 30; ++k) {
      v.SetLocalPosition({0.3f * static_cast<float>(k), 0.5f, 0});
      w.Step();
      most = std::max(most, engine::PhysicsWorld::Of(w.scene).GetStats().touchingPairs);
    }
    if (everyPair) {
      EXPECT_GE(most, 2);
    } else {
      EXPECT_EQ(most, 0);
    }
  }
}

// A component that starts to hear a pair whose shapes already overlap (one
// added later, or the other object given a tag it hears) hears it enter at
// the next step, and leave when the shapes part.
TEST(Hearing, StartingToHearAnOverlapReportsAnEnter) {
  World w(false);
  Object& runner = MakeCollider(w.scene, "Runner", "Player", {0, 0, 0}, Shape::Box, false);
  Object& v = w.Volume("Obstruction", {0.5f, 0, 0});
  Object& u = w.Volume("Scenery", {-0.5f, 0, 0});
  w.Step(10);
  w.Hear(runner, kHearsObstacles);
  w.Step(5);
  u.SetTag("Obstruction");
  w.Step(5);
  v.SetLocalPosition({5, 0, 0});
  w.Step(2);
  EXPECT_EQ(w.log, (std::vector<std::string>{"Runner enter Obstruction @10", "Runner enter Obstruction @15",
                                             "Runner exit Obstruction @20"}));
}

}  // namespace
