// Which parts the occluder fade counts as standing on a sight line, and which
// fade together: round shapes by their surfaces, not their boxes (a line past
// a ball's side or through a ring's hole is clear), and every part of a body
// tagged "Obstruction" with the part a line passes through.
#include <gtest/gtest.h>

#include <string>

#include "camera/cont_occluder_fade.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"
#include "engine/testing/harness.h"

namespace game {
namespace {

engine::Harness::Options EmptyScene() {
  engine::Harness::Options o;
  o.loadScene = false;
  return o;
}

TEST(OccluderFade, RoundShapesBlockOnlyWhereTheyAreDrawn) {
  engine::Harness h(EmptyScene());
  ASSERT_TRUE(h.Ok()) << h.InitError();
  struct Case {
    const char* name;
    engine::MeshShape shape;
    glm::vec3 from, to;  // the line, in the part's own units (unscaled, at the origin)
    bool blocks;
  };
  using S = engine::MeshShape;
  const Case cases[] = {
      {"through a cube's corner", S::Cube, {0.45f, -3.0f, 0.45f}, {0.45f, 3.0f, 0.45f}, true},
      {"past a cube", S::Cube, {0.55f, -3.0f, 0.0f}, {0.55f, 3.0f, 0.0f}, false},
      {"through a ball", S::Sphere, {-3.0f, 0.1f, 0.1f}, {3.0f, 0.1f, 0.1f}, true},
      {"past a ball inside its box", S::Sphere, {-3.0f, 0.4f, 0.4f}, {3.0f, 0.4f, 0.4f}, false},
      {"through a cylinder near its rim", S::Cylinder, {0.4f, 0.0f, -3.0f}, {0.4f, 0.0f, 3.0f}, true},
      {"past a cylinder inside its box", S::Cylinder, {0.45f, -3.0f, 0.45f}, {0.45f, 3.0f, 0.45f}, false},
      {"past a capsule inside its box", S::Capsule, {0.45f, -3.0f, 0.45f}, {0.45f, 3.0f, 0.45f}, false},
      {"through a ring's hole", S::Torus, {0.0f, -3.0f, 0.0f}, {0.0f, 3.0f, 0.0f}, false},
      {"through a ring's tube", S::Torus, {0.5f, -3.0f, 0.0f}, {0.5f, 3.0f, 0.0f}, true},
      {"along a ring's plane across it", S::Torus, {-3.0f, 0.0f, 0.0f}, {3.0f, 0.0f, 0.0f}, true},
      {"short of a ball", S::Sphere, {-3.0f, 0.0f, 0.0f}, {-0.6f, 0.0f, 0.0f}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Object& o = h.GetScene().CreateObject(c.name);
    // Placed and scaled: the test's units are the part's own.
    o.SetPosition({10.0f, 2.0f, -4.0f});
    o.SetLocalScale({2.0f, 3.0f, 1.5f});
    auto& r = o.AddComponent<engine::MeshRenderer>();
    r.shape = c.shape;
    const glm::mat4 world = o.WorldMatrix();
    const glm::vec3 a(world * glm::vec4(c.from, 1.0f)), b(world * glm::vec4(c.to, 1.0f));
    EXPECT_EQ(ContOccluderFade::Blocks(r, a, b), c.blocks);
  }
}

TEST(OccluderFade, PartsOfABodyThatHurtsBelongTogether) {
  engine::Harness h(EmptyScene());
  ASSERT_TRUE(h.Ok()) << h.InitError();
  engine::Scene& scene = h.GetScene();
  engine::Object& obstacles = scene.CreateObject("Obstruction");
  engine::Object& obstacle = scene.CreateObject("obs_jump_cube", &obstacles);
  engine::Object& frame = scene.CreateObject("Frame", &obstacle);
  engine::Object& rail = scene.CreateObject("Rail", &frame);
  engine::Object& body = scene.CreateObject("Body", &obstacle);
  body.SetTag("Obstruction");
  engine::Object& cube = scene.CreateObject("Cube", &body);
  engine::Object& holder = scene.CreateObject("Holder", &body);
  engine::Object& stripe = scene.CreateObject("Stripe", &holder);
  for (engine::Object* o : {&rail, &cube, &stripe}) o->AddComponent<engine::MeshRenderer>();
  auto bodyOf = [&](engine::Object& o) {
    return ContOccluderFade::BodyOf(*o.GetComponent<engine::MeshRenderer>(), obstacles);
  };
  EXPECT_EQ(bodyOf(cube), &body);
  EXPECT_EQ(bodyOf(stripe), &body) << "however deep it hangs";
  EXPECT_EQ(bodyOf(rail), nullptr) << "a frame's part fades on its own";
  // The folder itself never counts, whatever its tag.
  obstacles.SetTag("Obstruction");
  EXPECT_EQ(bodyOf(rail), nullptr);
}

}  // namespace
}  // namespace game
