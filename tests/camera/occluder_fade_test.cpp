// Which parts the occluder fade counts as standing on a sight line, and which
// fade together: round shapes by their surfaces, not their boxes (a line past
// a ball's side or through a ring's hole is clear), and every part of a body
// tagged "Obstruction" with the part a line passes through. Its quick path
// fades exactly what the full test fades, frame by frame, in seeded games.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "camera/cont_occluder_fade.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"
#include "engine/testing/harness.h"
#include "support/game_fixture.h"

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

// The fade of every drawn part under the obstacles, in the order of the tree,
// after each frame.
using FadeLog = std::vector<std::vector<float>>;

void LogFades(engine::Scene& scene, FadeLog& log) {
  std::vector<engine::MeshRenderer*> parts;
  if (const engine::Object* obstacles = scene.FindPath("Road/Obstruction")) {
    obstacles->GetComponentsInChildren(parts, /*includeHidden=*/true);
  }
  std::vector<float>& fades = log.emplace_back();
  for (const engine::MeshRenderer* r : parts) fades.push_back(r->fade);
}

// The first frame at which two logs differ, or -1.
int FirstDifference(const FadeLog& a, const FadeLog& b) {
  for (size_t f = 0; f < std::max(a.size(), b.size()); ++f) {
    if (f >= a.size() || f >= b.size() || a[f] != b[f]) return static_cast<int>(f);
  }
  return -1;
}

// A small road seen from behind the runner: the camera at (-10, 5, 0), the
// runner at the origin, so the sight lines cross x = -5 at y 2.95 and 3.45.
// The obstacles stand 10 across (z) from their groups, which make up for it.
class SmallRoad {
 public:
  explicit SmallRoad(bool full) : h_(TemplateHarnessOptions()) {
    engine::Scene& s = h_.GetScene();
    engine::Object& road = s.CreateObject("Road");
    Add("Obstruction", &road, {0, 0, 10});
    engine::Object& camera = s.CreateObject("Main Camera");
    camera.SetPosition({-10, 5, 0});
    camera.AddComponent<ContOccluderFade>().fullTest = full;
    Add("Player", nullptr, {0, 0, 0});
    // On the lines: a post; an arm far from its big group's origin; a wall
    // as wide as its group is far.
    Add("obsA", "Obstruction", {-5, 0, -10});
    Part("Post", "obsA", {0, 3.2f, 0}, glm::vec3(0.4f));
    Add("obsE", "Obstruction", {-6, 3.2f, -18}).SetLocalScale(glm::vec3(4.0f));
    Part("Arm", "obsE", {0, 0, 2}, glm::vec3(0.25f));
    Add("obsF", "Obstruction", {-3, 3.2f, -13});
    Part("Wall", "obsF", {0, 0, 0}, glm::vec3(7.0f));
    // Off them: a body that hurts, its band above it; a slab beside the
    // lines; a cube far ahead.
    Add("obsB", "Obstruction", {-4, 0, 10});
    Add("Body", "obsB", {0, 3.2f, 0}).SetTag("Obstruction");
    Part("Block", "Body", {0, 0, 0}, glm::vec3(0.6f));
    Part("Band", "Body", {0, 1.5f, 0}, {0.6f, 0.2f, 0.6f});
    Add("obsC", "Obstruction", {-5, 0, -14});
    Part("Slab", "obsC", {0, 3.2f, 0}, glm::vec3(1.0f));
    Add("obsD", "Obstruction", {30, 0, -10});
    Part("Far", "obsD", {0, 3, 0}, glm::vec3(1.0f));
  }

  engine::Scene& Scene() { return h_.GetScene(); }
  engine::Object& operator[](const std::string& name) { return *named_.at(name); }
  void Step() { h_.Step(); }

  engine::Object& Add(const std::string& name, const std::string& parent, const glm::vec3& at) {
    return Add(name, named_.at(parent), at);
  }
  engine::Object& Add(const std::string& name, engine::Object* parent, const glm::vec3& at) {
    engine::Object& o = Scene().CreateObject(name, parent);
    o.SetLocalPosition(at);
    named_[name] = &o;
    return o;
  }
  engine::MeshRenderer& Part(const std::string& name, const std::string& parent, const glm::vec3& at,
                             const glm::vec3& scale) {
    engine::Object& o = Add(name, parent, at);
    o.SetLocalScale(scale);
    return o.AddComponent<engine::MeshRenderer>();
  }

 private:
  engine::Harness h_;
  std::map<std::string, engine::Object*> named_;
};

// Changes to the small road, before the frames they are named by.
void ChangeBefore(int frame, SmallRoad& r) {
  switch (frame) {
    case 5: r["Post"].SetActive(false); break;                 // halfway through its fade
    case 15: r["obsB"].SetLocalPosition({-4, 0, -10}); break;  // the body onto the lines
    case 20: r["Post"].SetActive(true); break;
    case 22: r["obsB"].SetActive(false); break;
    case 35: r["obsB"].SetActive(true); break;
    case 45: r["obsA"].SetTag("Obstruction"); break;                           // the post now fades as a body
    case 60: r.Part("Late", "obsC", {0, 3.2f, 3.6f}, glm::vec3(0.5f)); break;  // just off the lines
    case 70: r["Late"].SetPosition({-5, 3.2f, 0}); break;
    case 75: r["Late"].SetParent(&r["Body"]); break;
    case 85: r["Slab"].GetComponent<engine::MeshRenderer>()->shape = engine::MeshShape::Plane; break;
    case 95: r.Scene().Remove(r["Band"]); break;
    case 120: r["Obstruction"].SetLocalPosition({0, 0, 22}); break;  // all off the lines
    case 140: r["Obstruction"].SetLocalPosition({0, 0, 10}); break;
    case 150: r["Obstruction"].SetLocalScale({1.2f, 1.2f, 1.0f}); break;
    case 160: r["Far"].SetLocalScale({1, 0, 1}); break;  // flat: no inverse
    case 175: r["Player"].SetActive(false); break;
    default: break;
  }
}

// Whatever changes under the obstacles (a part hidden or shown halfway
// through its fade, added, moved to another body, moved onto the lines,
// reshaped, removed, flattened; a group re-tagged; the obstacles moved or
// scaled; no runner to look at), the quick path fades what the full test
// fades, frame by frame.
TEST(OccluderFade, QuickPathFollowsEveryChangeUnderTheObstacles) {
  FadeLog logs[2];
  for (const bool full : {true, false}) {
    SmallRoad road(full);
    FadeLog& log = logs[full ? 0 : 1];
    for (int f = 0; f < 200; ++f) {
      ChangeBefore(f, road);
      road.Step();
      LogFades(road.Scene(), log);
    }
  }
  // Both kinds of fade happen, or the comparison proves nothing.
  bool body = false, lone = false;
  for (const std::vector<float>& fades : logs[0]) {
    for (const float a : fades) {
      body = body || a == ContOccluderFade::DANGER_ALPHA;
      lone = lone || a == ContOccluderFade::FADED_ALPHA;
    }
  }
  EXPECT_TRUE(body && lone);
  EXPECT_EQ(FirstDifference(logs[1], logs[0]), -1);
}

// A part scaled to nothing on an axis, by itself or through a parent, has no
// volume and its matrix no inverse: it blocks no line, on the lines or far
// from them, in the full test and the quick path alike. A part that is only
// thin still blocks.
TEST(OccluderFade, APartScaledToNothingBlocksNothing) {
  struct Case {
    const char* name;
    glm::vec3 at;          // the part's group, under the obstacles
    glm::vec3 groupScale;  // the group's scale
    glm::vec3 scale;       // the part's own
    engine::MeshShape shape;
    bool fades;
  };
  using S = engine::MeshShape;
  // (-7, 3.7, -10) is on both lines; (30, 3, -10) far ahead of them.
  const Case cases[] = {
      {"a sheet flat across the lines", {-7, 3.7f, -10}, glm::vec3(1.0f), {0, 1, 1}, S::Cube, false},
      {"a level plate the lines pass through", {-7, 3.7f, -10}, glm::vec3(1.0f), {1, 0, 1}, S::Cube, false},
      {"a quad scaled to a point", {-7, 3.7f, -10}, glm::vec3(1.0f), glm::vec3(0.0f), S::Quad, false},
      {"under a group flat across the lines", {-7, 3.7f, -10}, {0, 1, 1}, glm::vec3(1.0f), S::Cube, false},
      {"a flat cone far off the lines", {30, 3, -10}, glm::vec3(1.0f), {1, 1, 0}, S::Cone, false},
      {"a thin sheet across the lines", {-7, 3.7f, -10}, glm::vec3(1.0f), {1e-3f, 1, 1}, S::Cube, true},
  };
  for (const Case& c : cases) {
    for (const bool full : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (full ? ", full test" : ", quick path"));
      SmallRoad road(full);
      road.Add("obsG", "Obstruction", c.at).SetLocalScale(c.groupScale);
      engine::MeshRenderer& sheet = road.Part("Sheet", "obsG", {0, 0, 0}, c.scale);
      sheet.shape = c.shape;
      for (int f = 0; f < 30; ++f) road.Step();
      EXPECT_EQ(sheet.fade, c.fades ? ContOccluderFade::FADED_ALPHA : 1.0f);
      // The lines are there: the post on them has faded.
      EXPECT_EQ(road["Post"].GetComponent<engine::MeshRenderer>()->fade, ContOccluderFade::FADED_ALPHA);
    }
  }
}

struct RunCase {
  const char* name;
  uint64_t seed;
  int stage;
  AutoplayMode autoplay;
  int frames;
};

// Plays the case with the fade's test set by `full` and `margin` (set again
// on every camera the game makes).
FadeLog PlayFades(const RunCase& c, bool full, float margin) {
  GameFixture::Options options;
  options.seed = c.seed;
  options.stage = c.stage;
  options.autoplay = c.autoplay;
  GameFixture g(options);
  EXPECT_TRUE(g.Ok());
  FadeLog log;
  if (!g.Ok()) return log;
  for (int f = 0; f < c.frames; ++f) {
    if (engine::Object* camera = g.Scene().Find("Main Camera")) {
      if (auto* fade = camera->GetComponent<ContOccluderFade>()) {
        fade->fullTest = full;
        fade->clearMargin = margin;
      }
    }
    g.Step();
    LogFades(g.Scene(), log);
  }
  return log;
}

// The quick path (parts ruled out by spheres around their groups and by
// their boxes) fades the same parts on the same frames to the same alpha as
// the full test of every part; a margin too narrow to cover the parts' own
// thickness is caught by the same comparison.
TEST(OccluderFade, QuickPathFadesWhatTheFullTestFades) {
  const RunCase cases[] = {
      {"careful play of stage 30", 5, 30, AutoplayMode::Careful, 2400},
      {"held through knock-downs on stage 28", 3, 28, AutoplayMode::Hold, 2400},
  };
  for (const RunCase& c : cases) {
    SCOPED_TRACE(c.name);
    const FadeLog full = PlayFades(c, true, ContOccluderFade::CLEAR_MARGIN);
    // The run must show both kinds of fade, or it proves nothing.
    int bodyFrames = 0, loneFrames = 0;
    for (const std::vector<float>& fades : full) {
      bool body = false, lone = false;
      for (const float a : fades) {
        body = body || a == ContOccluderFade::DANGER_ALPHA;
        lone = lone || a == ContOccluderFade::FADED_ALPHA;
      }
      bodyFrames += body;
      loneFrames += lone;
    }
    EXPECT_GT(bodyFrames, 0) << "no body that hurts faded";
    EXPECT_GT(loneFrames, 0) << "no part faded on its own";
    EXPECT_EQ(FirstDifference(PlayFades(c, false, ContOccluderFade::CLEAR_MARGIN), full), -1);
    EXPECT_NE(FirstDifference(PlayFades(c, false, -0.5f), full), -1) << "a margin that shrinks the parts goes unseen";
  }
}

}  // namespace
}  // namespace game
