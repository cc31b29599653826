// The game's trigger reports in whole seeded runs: the hits, near passes,
// darkened road blocks, goals and catches the game's components hear come
// at exactly the same steps, and the run ends exactly the same, when physics
// looks only at pairs someone hears near what moved as when it looks at
// every pair (PhysicsWorld::Settings::everyPair).
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/object.h"
#include "tests/support/game_fixture.h"

namespace game {
namespace {

// Whether a component of `o` acts on reports about colliders tagged `tag`.
bool Hears(const engine::Object& o, const std::string& tag) {
  for (const auto& c : o.Components()) {
    if (c->HearsTriggersFrom(tag)) return true;
  }
  return false;
}

struct RunCase {
  const char* name;
  AutoplayMode autoplay;
  uint64_t seed;
  int stage;
  int frames;
};

void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }

struct Played {
  std::vector<std::string> heard;  // "frame enter|exit first-path other-tag"
  std::string report;
};

Played Play(const RunCase& c, bool everyPair) {
  GameFixture::Options o;
  o.seed = c.seed;
  o.stage = c.stage;
  o.autoplay = c.autoplay;
  GameFixture f(o);
  Played run;
  if (!f.Ok()) return run;
  engine::PhysicsWorld& physics = engine::PhysicsWorld::Of(f.Scene());
  engine::PhysicsWorld::Settings settings;
  settings.everyPair = everyPair;
  physics.SetSettings(settings);
  int frame = 0;
  physics.SetReportWatcher([&](const engine::Collider& a, const engine::Collider& b, bool enter) {
    const engine::Object& oa = a.GetObject();
    const engine::Object& ob = b.GetObject();
    if (!Hears(oa, ob.Tag()) && !Hears(ob, oa.Tag())) return;  // reports nobody acts on
    run.heard.push_back(std::to_string(frame) + (enter ? " enter " : " exit ") + oa.Path() + " (" + oa.Tag() + ") " +
                        ob.Path() + " (" + ob.Tag() + ")");
  });
  for (frame = 0; frame < c.frames; ++frame) f.Step();
  run.report = f.Engine().ReportJson();
  return run;
}

size_t Count(const std::vector<std::string>& heard, const std::string& part) {
  size_t n = 0;
  for (const std::string& line : heard) n += line.find(part) != std::string::npos ? 1 : 0;
  return n;
}

class HeardInARun : public ::testing::TestWithParam<RunCase> {};

TEST_P(HeardInARun, SameAsWhenEveryPairIsLookedAt) {
  const RunCase& c = GetParam();
  const Played usual = Play(c, false);
  const Played every = Play(c, true);
  ASSERT_FALSE(usual.report.empty());
  EXPECT_EQ(usual.report, every.report);
  EXPECT_EQ(usual.heard, every.heard);
  // The run has what the game hears: blocks darkened, near passes, hits.
  EXPECT_GT(Count(usual.heard, "enter Road"), 50u);
  EXPECT_GT(Count(usual.heard, "(Danger Area)"), 5u);
  EXPECT_GT(Count(usual.heard, "enter Player/"), 0u);
}

INSTANTIATE_TEST_SUITE_P(Runs, HeardInARun,
                         ::testing::Values(
                             // Hits, near passes and the goal at the last stage.
                             RunCase{"CarefulAtStage30", AutoplayMode::Careful, 5, 30, 5600},
                             // Held through everything: a hit, then the reaper's catch.
                             RunCase{"HeldAtStage28", AutoplayMode::Hold, 3, 28, 1400}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace game
