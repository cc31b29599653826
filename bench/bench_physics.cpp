// One physics step of a stage-sized world: 512 road blocks (solid 1 x 1 x 1
// boxes along x from -128 to 383), 20 obstacles each with two trigger
// volumes moved by code every frame (a swinging rod on a pivot and a body
// rolling on a circle that dips into the road) and a still danger area
// lying on the road, the runner's frozen figure (a kinematic capsule carried
// by its root), the chaser's, and four freed bodies tumbling on the road and
// thrown up again every second and a half. As in the game, the runner hears
// the obstacles and danger areas, the areas hear the road blocks.
//
// BM_StageFrame times whole frames (physics plus the few movers' updates);
// BM_StaticRoadOnly the cost of the blocks alone.
#include <benchmark/benchmark.h>

#include <cmath>
#include <span>
#include <string>
#include <string_view>

#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

// Moves its object every frame as an obstacle pattern would.
class Pattern : public engine::Component {
 public:
  enum Kind { Swing, Roll, Run };
  Kind kind = Swing;
  float phase = 0.0f;
  void Update() override {
    engine::Object& o = GetObject();
    phase += kDt;
    switch (kind) {
      case Swing: o.SetLocalEulerAngles({std::sin(phase * 2.0f) * 60.0f, 0, 0}); break;
      case Roll: {
        const float t = phase * 1.5f;
        o.SetLocalPosition({0, std::sin(t) * 1.6f, std::cos(t) * 1.6f});
        o.SetLocalEulerAngles({phase * 90.0f, 0, phase * 60.0f});
        break;
      }
      case Run: o.SetLocalPosition(o.LocalPosition() + glm::vec3(0.05f, 0, 0)); break;
    }
  }
};

// Hears trigger reports about the given tags, as the game's runner body and
// danger areas do (which pairs are formed depends on it), and does nothing.
class Ear : public engine::Component {
 public:
  explicit Ear(std::span<const std::string_view> tags) {
    SetUpdates(false);
    HearTriggersOnly(tags);
  }
  void OnTriggerEnter(engine::Collider& other) override { (void)other; }
};
constexpr std::string_view kRunnerHears[] = {"Goal", "Obstruction", "Danger Area"};
constexpr std::string_view kChaserHears[] = {"Goal"};
constexpr std::string_view kAreaHears[] = {"Cube"};

// Throws a freed body up again now and then, as hits and game overs do.
class Thrower : public engine::Component {
 public:
  int frame = 0;
  void Update() override {
    if (++frame % 90 != 0) return;
    auto* body = GetObject().GetComponent<engine::RigidBody>();
    body->AddForce({0.5f, 4.0f, -0.3f}, engine::ForceMode::Impulse);
    body->AddTorque({0.2f, 0.1f, 0.3f}, engine::ForceMode::Impulse);
  }
};

engine::Object& Box(engine::Scene& scene, const char* name, const char* tag, engine::Object* parent,
                    const glm::vec3& position, const glm::vec3& size, bool trigger) {
  engine::Object& o = scene.CreateObject(name, parent);
  o.SetTag(tag);
  o.SetLocalPosition(position);
  auto& box = o.AddComponent<engine::BoxCollider>();
  box.SetSize(size);
  box.SetTrigger(trigger);
  return o;
}

void BuildRoad(engine::Scene& scene) {
  for (int i = 0; i < 512; ++i) Box(scene, "Cube", "Cube", nullptr, {-128.0f + i, 0, 0}, glm::vec3(1), false);
}

engine::Object& Figure(engine::Scene& scene, const char* root, float x, std::span<const std::string_view> hears) {
  engine::Object& r = scene.CreateObject(root);
  r.SetTag(root);
  r.SetLocalPosition({x, 0, 0});
  r.AddComponent<Pattern>().kind = Pattern::Run;
  engine::Object& skin = scene.CreateObject("Skin00", &r);
  skin.SetLocalPosition({0, 1.0f, 0});
  auto& capsule = skin.AddComponent<engine::CapsuleCollider>();
  capsule.SetRadius(0.3f);
  capsule.SetHeight(1.0f);
  auto& body = skin.AddComponent<engine::RigidBody>();
  body.SetUseGravity(false);
  body.SetConstraints(engine::Freeze::All);
  skin.AddComponent<Ear>(hears);
  return r;
}

void BuildStage(engine::Scene& scene) {
  BuildRoad(scene);
  for (int i = 0; i < 20; ++i) {
    const float x = 10.0f + 15.0f * i;
    engine::Object& root = scene.CreateObject("Obstacle");
    root.SetLocalPosition({x, 0, 0});
    // A pendulum: pivot high above the road, rod hanging from it.
    engine::Object& pivot = scene.CreateObject("obstruction", &root);
    pivot.SetLocalPosition({0, 6.5f, 0});
    auto& swing = pivot.AddComponent<Pattern>();
    swing.kind = Pattern::Swing;
    swing.phase = 0.1f * i;
    Box(scene, "Rod", "Obstruction", &pivot, {0, -3.0f, 0}, {0.2f, 4.9f, 0.2f}, true);
    // A body circling a centre beside it, dipping into the road.
    engine::Object& centre = scene.CreateObject("Centre", &root);
    centre.SetLocalPosition({4, 1.6f, 0});
    engine::Object& ball = scene.CreateObject("Body", &centre);
    ball.SetTag("Obstruction");
    ball.AddComponent<engine::SphereCollider>().SetRadius(0.6f);
    ball.GetComponent<engine::SphereCollider>()->SetTrigger(true);
    auto& roll = ball.AddComponent<Pattern>();
    roll.kind = Pattern::Roll;
    roll.phase = 0.2f * i;
    // The near-pass volume lies on the road and touches four blocks.
    Box(scene, "DangerArea", "Danger Area", &root, {2, 2.0f, 0}, {3.4f, 3.65f, 3.0f}, true)
        .AddComponent<Ear>(kAreaHears);
  }
  Figure(scene, "Player", -20.0f, kRunnerHears);
  Figure(scene, "Reaper", -25.0f, kChaserHears);
  for (int i = 0; i < 4; ++i) {
    engine::Object& o = Box(scene, "Freed", "Player", nullptr, {40.0f * i, 3.0f, 0.3f * i}, {0.5f, 1.0f, 0.5f}, false);
    o.AddComponent<engine::RigidBody>().SetMass(1.0f);
    o.AddComponent<Thrower>().frame = 20 * i;
  }
}

void BM_StageFrame(benchmark::State& state) {
  engine::Scene scene;
  BuildStage(scene);
  for (int i = 0; i < 120; ++i) scene.Frame(kDt);  // settle: bodies land, pairs form
  int touching = 0;
  int frames = 0;
  for (auto _ : state) {
    scene.Frame(kDt);
    touching += engine::PhysicsWorld::Of(scene).GetStats().touchingPairs;
    ++frames;
  }
  const auto stats = engine::PhysicsWorld::Of(scene).GetStats();
  state.counters["colliders"] = stats.colliders;
  state.counters["simulated"] = stats.simulated;
  state.counters["awake"] = stats.awake;
  state.counters["parked"] = stats.parked;
  state.counters["touching"] = frames ? static_cast<double>(touching) / frames : 0.0;
}
BENCHMARK(BM_StageFrame)->Unit(benchmark::kMicrosecond);

void BM_StaticRoadOnly(benchmark::State& state) {
  engine::Scene scene;
  BuildRoad(scene);
  scene.Frame(kDt);
  for (auto _ : state) scene.Frame(kDt);
  state.counters["colliders"] = engine::PhysicsWorld::Of(scene).GetStats().colliders;
}
BENCHMARK(BM_StaticRoadOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
