// Danger areas on the road: the real obstacle templates over the real road
// blocks, with real physics; and the game's road during a run and after it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "actors/cont_danger_area.h"
#include "app/game_registry.h"
#include "director/game_main.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/object.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene.h"
#include "engine/testing/harness.h"
#include "tests/support/game_fixture.h"

namespace game {
namespace {

const glm::vec4 kDark = ContDangerArea::DANGER_COLOR;

struct Box {
  glm::vec3 lo, hi;
};

// World bounds of an unrotated box collider.
Box BoundsOf(const engine::BoxCollider& c) {
  const engine::Object& o = c.GetObject();
  const glm::vec3 centre = o.TransformPoint(c.Center());
  const glm::vec3 half = c.Size() * glm::abs(o.LossyScale()) * 0.5f;
  return {centre - half, centre + half};
}

// The near-pass volume of a placed obstacle, or null.
engine::BoxCollider* DangerVolume(const engine::Object& root) {
  std::vector<engine::BoxCollider*> boxes;
  root.GetComponentsInChildren(boxes);
  for (engine::BoxCollider* b : boxes) {
    if (b->GetObject().Tag() == "Danger Area") return b;
  }
  return nullptr;
}

// A stretch of road from the real block template, placed as the director
// places it (block i at x = i - 128), in an otherwise empty scene.
class Road {
 public:
  Road() {
    engine::Harness::Options o = TemplateHarnessOptions();
    harness_ = std::make_unique<engine::Harness>(o);
    for (int x = 0; x <= 40; ++x) {
      engine::Object* block = S().GetResources().Instantiate(S(), "Prefab/Cube");
      EXPECT_NE(block, nullptr);
      if (!block) continue;
      block->SetPosition({static_cast<float>(x), 0.0f, 0.0f});
      block->SetName("Cube");
      blocks_[x] = block;
    }
  }
  engine::Scene& S() { return harness_->GetScene(); }
  engine::Harness& H() { return *harness_; }
  const std::map<int, engine::Object*>& Blocks() const { return blocks_; }
  glm::vec4 ColourOf(int x) const { return blocks_.at(x)->GetComponent<engine::MeshRenderer>()->Color(); }

  // An obstacle template where the stage builder puts a row at `distance`.
  engine::Object* Place(const std::string& name, float distance) {
    engine::Error error;
    engine::Object* o = S().GetResources().Instantiate(S(), "Prefab/obstruction/" + name, nullptr, &error);
    EXPECT_NE(o, nullptr) << error.Message();
    if (o) o->SetPosition({distance + 0.5f, 7.0f, 0.0f});
    return o;
  }

 private:
  std::unique_ptr<engine::Harness> harness_;
  std::map<int, engine::Object*> blocks_;
};

std::vector<std::string> ObstacleNames() {
  std::vector<std::string> names;
  const std::filesystem::path dir = std::filesystem::path(STILLSTEP_RESOURCE_DIR) / "Prefab" / "obstruction";
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string stem = entry.path().stem().string();
    if (entry.path().extension() == ".json" && stem.rfind("obs_", 0) == 0 && stem != "obs_goal") names.push_back(stem);
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(DangerArea, EachObstacleDarkensExactlyTheBlocksUnderItsNearPassVolume) {
  const std::vector<std::string> names = ObstacleNames();
  ASSERT_GE(names.size(), 15u);
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    Road road;
    const glm::vec4 before = road.ColourOf(0);
    engine::Object* placed = road.Place(name, 20.0f);
    ASSERT_NE(placed, nullptr);
    engine::BoxCollider* volume = DangerVolume(*placed);
    ASSERT_NE(volume, nullptr);
    EXPECT_NE(volume->GetObject().GetComponent<ContDangerArea>(), nullptr);
    road.H().Step(2);
    const Box d = BoundsOf(*volume);
    int dark = 0;
    for (const auto& [x, block] : road.Blocks()) {
      const Box b = BoundsOf(*block->GetComponent<engine::BoxCollider>());
      // Faces meeting exactly (a wide volume at a whole distance) go either way.
      const float overlap = std::min(d.hi.x, b.hi.x) - std::max(d.lo.x, b.lo.x);
      if (std::fabs(overlap) < 0.01f) continue;
      const bool under = overlap > 0.0f && d.lo.y < b.hi.y && d.hi.y > b.lo.y && d.lo.z < b.hi.z && d.hi.z > b.lo.z;
      EXPECT_EQ(road.ColourOf(x), under ? kDark : before) << "block " << x;
      dark += under;
    }
    // The road shows the obstacle: at least the blocks right under its root.
    EXPECT_GE(dark, 2);
  }
}

TEST(DangerArea, ABlockTouchedAgainStaysTheSameGreyAndOtherTagsKeepTheirColour) {
  Road road;
  // Two swings whose volumes overlap over blocks 21 and 22.
  road.Place("obs_swing", 20.0f);
  engine::Object* second = road.Place("obs_swing", 22.0f);
  // A stranger in the volume: tagged otherwise, it is not a road block.
  engine::Object& other = road.S().CreateObject("Sign");
  other.SetTag("Obstruction");
  other.SetPosition({20.5f, 1.0f, 0.0f});
  other.AddComponent<engine::BoxCollider>();
  engine::MeshRenderer& sign = other.AddComponent<engine::MeshRenderer>();
  sign.SetColor({0.2f, 0.8f, 0.3f, 1.0f});
  road.H().Step(2);
  for (int x : {19, 20, 21, 22, 23, 24}) EXPECT_EQ(road.ColourOf(x), kDark) << x;
  EXPECT_NE(road.ColourOf(25), kDark);
  EXPECT_EQ(sign.Color(), glm::vec4(0.2f, 0.8f, 0.3f, 1.0f));
  // The same volume entering again (switched off and on) changes nothing.
  engine::BoxCollider* volume = DangerVolume(*second);
  volume->SetEnabled(false);
  road.H().Step();
  volume->SetEnabled(true);
  road.H().Step(2);
  for (int x : {21, 22, 23}) EXPECT_EQ(road.ColourOf(x), kDark) << x;
}

TEST(DangerArea, TheGameRoadShowsDangerDuringARunAndTheNextTitleRepaintsIt) {
  GameFixture game;
  ASSERT_TRUE(game.StartRun());
  GameMain& d = game.Director();
  // Which road blocks stand under a placed obstacle's near-pass volume.
  std::vector<bool> under(d.cube.size(), false);
  std::vector<bool> edge(d.cube.size(), false);  // a face meets a block's face: either way
  int volumes = 0;
  for (engine::ObjectHandle h : d.obstruction) {
    const engine::Object* placed = game.Scene().Resolve(h);
    ASSERT_NE(placed, nullptr);
    const engine::BoxCollider* v = DangerVolume(*placed);
    if (!v) continue;  // the goal
    ++volumes;
    const Box b = BoundsOf(*v);
    for (size_t i = 0; i < d.cube.size(); ++i) {
      const float x = static_cast<float>(i) - 128.0f;
      const float overlap = std::min(b.hi.x, x + 0.5f) - std::max(b.lo.x, x - 0.5f);
      if (std::fabs(overlap) < 0.01f) edge[i] = true;
      if (overlap > 0.0f) under[i] = true;
    }
  }
  ASSERT_GT(volumes, 0);
  auto colour = [&](size_t i) {
    return game.Scene().Resolve(d.cube[i])->GetComponent<engine::MeshRenderer>()->Color();
  };
  int darkened = 0;
  for (size_t i = 0; i < d.cube.size(); ++i) {
    if (edge[i]) continue;
    EXPECT_EQ(colour(i) == kDark, under[i]) << "block " << i;
    darkened += under[i];
  }
  EXPECT_GE(darkened, 2 * volumes);

  // A game over removes the obstacles but keeps the marks until the title
  // paints the road anew.
  d.SubSetGameOverFlag(true);
  game.Step(2);
  ASSERT_EQ(game.Status(), GAME_STATUS::IS_GAME_OVER);
  const engine::Object* stage = game.Scene().FindPath("Road/Obstruction");
  ASSERT_NE(stage, nullptr);
  EXPECT_TRUE(stage->Children().empty());
  for (size_t i = 0; i < d.cube.size(); ++i) {
    if (!edge[i]) {
      EXPECT_EQ(colour(i) == kDark, under[i]) << "block " << i;
    }
  }
  d.PushNoThanksButton();
  ASSERT_TRUE(game.StepUntilStatus(GAME_STATUS::IS_TITLE, 900));
  for (size_t i = 0; i < d.cube.size(); ++i) EXPECT_NE(colour(i), kDark) << "block " << i;
}

}  // namespace
}  // namespace game
