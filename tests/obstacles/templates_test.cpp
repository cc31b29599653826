// The obstacle templates: what the controller, the runner's body and the
// road need from each, checked on every file in Prefab/obstruction.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "obstacle_fixture.h"

namespace obstacles_test {
namespace {

std::vector<std::string> TemplateNames() {
  World w;
  std::vector<std::string> names;
  const std::filesystem::path dir = std::filesystem::path(w.S().GetResources().Root()) / "Prefab" / "obstruction";
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Pattern by name: obs_swing* 0, obs_jump* 1, obs_roll* 2, obs_fall* 3, obs_push* 4.
int PatternOf(const std::string& name) {
  const char* prefixes[] = {"obs_swing", "obs_jump", "obs_roll", "obs_fall", "obs_push"};
  for (int i = 0; i < 5; ++i) {
    if (name.rfind(prefixes[i], 0) == 0) return i;
  }
  return -1;
}

bool IsBelow(const engine::Object* o, const engine::Object* ancestor) {
  for (const engine::Object* p = o; p; p = p->Parent()) {
    if (p == ancestor) return true;
  }
  return false;
}

struct Box {
  glm::vec3 lo, hi;
};

// World bounds of an unrotated box collider.
Box BoundsOf(const engine::BoxCollider& c) {
  const engine::Object& o = c.GetObject();
  const glm::vec3 centre = o.TransformPoint(c.Center());
  const glm::vec3 half = c.Size() * o.LossyScale() * 0.5f;
  return {centre - half, centre + half};
}

TEST(TemplatesTest, EveryPatternHasSeveralVariantsAndTheGoalExists) {
  const std::vector<std::string> names = TemplateNames();
  int perPattern[5] = {};
  bool goal = false;
  for (const std::string& n : names) {
    if (n == "obs_goal") goal = true;
    const int p = PatternOf(n);
    if (p >= 0) ++perPattern[p];
  }
  EXPECT_TRUE(goal);
  for (int p = 0; p < 5; ++p) EXPECT_GE(perPattern[p], 3) << "pattern " << p;
}

TEST(TemplatesTest, ObstaclesCarryControllerHittingVolumesAndDangerArea) {
  for (const std::string& name : TemplateNames()) {
    if (PatternOf(name) < 0) continue;  // the goal and the bonus target are no obstacles
    SCOPED_TRACE(name);
    World w;
    Placed p = w.Place(name, {0.0f, 1.0f, 1.0f, 0}, 20.0f);
    ASSERT_NE(p.body, nullptr);
    EXPECT_EQ(p.cont->type, PatternOf(name));
    EXPECT_EQ(p.obstruction->Parent(), p.root);
    EXPECT_TRUE(IsBelow(p.body, p.obstruction) && p.body != p.obstruction);

    std::vector<engine::Collider*> colliders;
    p.root->GetComponentsInChildren(colliders);
    int hitting = 0;
    std::vector<engine::BoxCollider*> danger;
    for (engine::Collider* c : colliders) {
      const engine::Object& o = c->GetObject();
      // At rest every volume is a trigger; the runner's body makes one solid only after a hit.
      EXPECT_TRUE(c->IsTrigger()) << o.Path();
      if (IsBelow(&o, p.obstruction)) {
        EXPECT_EQ(o.Tag(), "Obstruction") << o.Path();  // everything that moves hits
        ++hitting;
      } else {
        EXPECT_EQ(o.Tag(), "Danger Area") << o.Path();
        auto* box = dynamic_cast<engine::BoxCollider*>(c);
        ASSERT_NE(box, nullptr) << o.Path();
        danger.push_back(box);
      }
    }
    // The body carries its own hitting volume.
    EXPECT_NE(p.body->GetComponent<engine::Collider>(), nullptr);
    EXPECT_EQ(p.body->Tag(), "Obstruction");
    EXPECT_GE(hitting, 1);
    std::vector<engine::MeshRenderer*> meshes;
    p.body->GetComponentsInChildren(meshes);
    EXPECT_FALSE(meshes.empty()) << "the body is visible";

    // One near-pass volume around the obstacle, standing on the road blocks
    // (tops at 0.5, bottoms at -0.5) and spanning the runner's lane.
    ASSERT_EQ(danger.size(), 1u);
    const Box d = BoundsOf(*danger[0]);
    const float x = p.root->Position().x;
    EXPECT_LT(d.lo.y, 0.5f);
    EXPECT_GT(d.lo.y, -0.5f);
    EXPECT_GT(d.hi.y, 2.5f);
    EXPECT_LT(d.lo.z, -0.5f);
    EXPECT_GT(d.hi.z, 0.5f);
    EXPECT_LT(d.lo.x, x - 1.0f);
    EXPECT_GT(d.hi.x, x + 1.0f);
    // Larger than the body's own volume where it crosses the lane.
    if (auto* bodyBox = p.body->GetComponent<engine::BoxCollider>()) {
      EXPECT_GT(d.hi.x - d.lo.x, bodyBox->Size().x + 1.0f);
    } else if (auto* ball = p.body->GetComponent<engine::SphereCollider>()) {
      EXPECT_GT(d.hi.x - d.lo.x, 2.0f * ball->Radius() + 1.0f);
    }
  }
}

TEST(TemplatesTest, EachPatternStartsWhereItsMotionNeedsIt) {
  for (const std::string& name : TemplateNames()) {
    const int pattern = PatternOf(name);
    if (pattern < 0) continue;
    SCOPED_TRACE(name);
    World w;
    Placed p = w.Place(name, {0.0f, 0.0f, 0.0f, 0}, 20.0f);
    ASSERT_NE(p.body, nullptr);
    const glm::vec3 body = p.body->Position();
    const float x = p.root->Position().x;
    EXPECT_FLOAT_EQ(body.x, x) << "the moving part stands over the lane";
    switch (pattern) {
      case 0:  // the pivot at the root's height, the bob hanging down near the road
        EXPECT_EQ(p.obstruction->Position(), p.root->Position());
        EXPECT_EQ(body.z, 0.0f);
        EXPECT_GT(body.y, 0.5f);
        EXPECT_LT(body.y, 2.5f);
        break;
      case 1:  // resting on its floor height
        EXPECT_FLOAT_EQ(body.y, 1.5f);
        break;
      case 2: {  // a centre above the road for the body to circle
        ASSERT_NE(p.body->Parent(), nullptr);
        EXPECT_NE(p.body->Parent(), p.obstruction->Parent());
        const glm::vec3 c = p.body->Parent()->Position();
        EXPECT_EQ(c.z, 0.0f);
        EXPECT_GT(c.y, 2.0f);
        EXPECT_LT(c.y, 5.0f);
        break;
      }
      case 3:  // raised at the fall's rest height
        EXPECT_FLOAT_EQ(body.y, 7.0f);
        break;
      case 4: {  // the wall at the side, its twin mirrored
        EXPECT_FLOAT_EQ(body.z, 5.0f);
        engine::Object* twin = p.obstruction->FindChild("Copy");
        ASSERT_NE(twin, nullptr);
        EXPECT_EQ(twin->Tag(), "Obstruction");
        ASSERT_NE(twin->GetComponent<engine::Collider>(), nullptr);
        EXPECT_FLOAT_EQ(twin->Position().z, -5.0f);
        EXPECT_FLOAT_EQ(twin->Position().y, body.y);
        // Walls 1 deep meet on the centre line at z = +-0.5.
        auto* box = p.body->GetComponent<engine::BoxCollider>();
        ASSERT_NE(box, nullptr);
        EXPECT_FLOAT_EQ(box->Size().z, 1.0f);
        break;
      }
      default:
        break;
    }
  }
}

TEST(TemplatesTest, GoalIsATriggerGateAcrossTheRoad) {
  World w;
  engine::Error error;
  engine::Object* goal = w.S().GetResources().Instantiate(w.S(), "Prefab/obstruction/obs_goal", nullptr, &error);
  ASSERT_NE(goal, nullptr) << error.Message();
  goal->SetPosition({60.5f, 7.0f, 0.0f});
  EXPECT_EQ(goal->FindChild("obstruction"), nullptr);
  std::vector<engine::BoxCollider*> boxes;
  goal->GetComponentsInChildren(boxes);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(boxes[0]->IsTrigger());
  EXPECT_EQ(boxes[0]->GetObject().Tag(), "Goal");
  const Box b = BoundsOf(*boxes[0]);
  // The runner's figure (feet at 0.5) cannot pass beside or below it.
  EXPECT_LE(b.lo.y, 0.5f);
  EXPECT_GT(b.hi.y, 2.5f);
  EXPECT_LT(b.lo.z, -0.5f);
  EXPECT_GT(b.hi.z, 0.5f);
  EXPECT_LT(b.lo.x, 60.5f);
  EXPECT_GT(b.hi.x, 60.5f);
}

}  // namespace
}  // namespace obstacles_test
