// Drawing cost of a game-like frame at 540 x 960: the 512 instanced road
// blocks, 40 other objects (obstacles, runner, reaper, goal), a sun with its
// shadow map and a stream of dust particles. Needs a display: run under
// `xvfb-run -a` or with SDL_VIDEODRIVER=offscreen; without one it skips.
//
// Counters: draw_calls (GL draws of the whole frame, shadow pass and UI
// included), triangles, instances.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/app/engine.h"
#include "engine/render/camera.h"
#include "engine/render/directional_light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_emitter.h"
#include "engine/render/render_list.h"
#include "engine/render/window_frontend.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"
#include "engine/testing/harness.h"

namespace {

using engine::MeshShape;

engine::MeshRenderer& AddMesh(engine::Scene& scene, engine::Object* parent, MeshShape shape, const glm::vec3& p,
                              const glm::vec3& scale, const glm::vec4& color) {
  engine::Object& o = scene.CreateObject("Mesh", parent);
  o.SetLocalPosition(p);
  o.SetLocalScale(scale);
  auto& r = o.AddComponent<engine::MeshRenderer>();
  r.shape = shape;
  r.SetColor(color);
  return r;
}

// The play view: the camera 10 behind, 5 above and 2.75 aside of a runner
// standing near the start of the road, looking at it.
void BuildGameLikeScene(engine::Scene& scene) {
  engine::Object& cam = scene.CreateObject("Main Camera");
  cam.SetLocalPosition({-11.5f, 6.5f, -2.75f});
  cam.LookAt({-1.5f, 1.5f, 0.0f});
  auto& camera = cam.AddComponent<engine::Camera>();
  camera.isMain = true;
  camera.SetBackgroundColor({96 / 255.0f, 227 / 255.0f, 1.0f, 1.0f});

  engine::Object& sun = scene.CreateObject("Sun");
  sun.SetLocalEulerAngles({50.0f, -30.0f, 0.0f});
  sun.AddComponent<engine::DirectionalLight>();

  engine::Object& road = scene.CreateObject("Road");
  engine::Object& blocks = scene.CreateObject("Block", &road);
  for (int i = 0; i < 512; ++i) {
    const float shade = (i % 2 == 0) ? 0.85f : 0.7f;
    AddMesh(scene, &blocks, MeshShape::Cube, {-128.0f + i, -0.5f, 0.0f}, {1.0f, 1.0f, 6.0f},
            {shade, shade * 0.9f, 1.0f, 1.0f});
  }
  // 40 others: 8 swinging hammers (cylinder + sphere), 8 jumping balls, 6
  // cones, 6 walls, runner and reaper figures (capsules, spheres), a goal ring.
  engine::Object& stage = scene.CreateObject("Obstruction", &road);
  for (int i = 0; i < 8; ++i) {
    AddMesh(scene, &stage, MeshShape::Cylinder, {6.0f + 6 * i, 4.0f, 0.0f}, {0.2f, 2.5f, 0.2f}, {0.4f, 0.4f, 0.45f, 1});
    AddMesh(scene, &stage, MeshShape::Sphere, {6.0f + 6 * i, 1.5f, 0.0f}, {1.5f, 1.5f, 1.5f}, {1.0f, 0.3f, 0.2f, 1});
  }
  for (int i = 0; i < 8; ++i) {
    AddMesh(scene, &stage, MeshShape::Sphere, {9.0f + 6 * i, 2.0f, 1.5f}, {1.0f, 1.0f, 1.0f}, {1.0f, 0.8f, 0.1f, 1});
  }
  for (int i = 0; i < 6; ++i) {
    AddMesh(scene, &stage, MeshShape::Cone, {4.0f + 8 * i, 0.5f, -2.0f}, {1.0f, 1.0f, 1.0f}, {1.0f, 0.5f, 0.0f, 1});
    AddMesh(scene, &stage, MeshShape::Cube, {7.0f + 8 * i, 1.0f, 2.5f}, {0.5f, 2.0f, 1.0f}, {0.3f, 0.6f, 1.0f, 1});
  }
  engine::Object& player = scene.CreateObject("Player");
  AddMesh(scene, &player, MeshShape::Capsule, {0.0f, 1.0f, 0.0f}, {0.6f, 0.5f, 0.6f}, {1.0f, 1.0f, 1.0f, 1});
  AddMesh(scene, &player, MeshShape::Sphere, {0.0f, 1.9f, 0.0f}, {0.5f, 0.5f, 0.5f}, {1.0f, 0.85f, 0.7f, 1});
  engine::Object& reaper = scene.CreateObject("Reaper");
  AddMesh(scene, &reaper, MeshShape::Cone, {-10.0f, 1.0f, 0.0f}, {1.0f, 2.0f, 1.0f}, {0.2f, 0.1f, 0.3f, 1});
  AddMesh(scene, &reaper, MeshShape::Sphere, {-10.0f, 2.2f, 0.0f}, {0.6f, 0.6f, 0.6f}, {0.9f, 0.9f, 0.9f, 1});
  AddMesh(scene, &stage, MeshShape::Torus, {60.0f, 2.0f, 0.0f}, {4.0f, 4.0f, 4.0f}, {1.0f, 1.0f, 0.3f, 1});
  AddMesh(scene, &stage, MeshShape::Plane, {60.0f, 0.01f, 0.0f}, {0.3f, 1.0f, 0.6f}, {1.0f, 1.0f, 1.0f, 1});

  auto& dust = player.AddComponent<engine::ParticleEmitter>();
  dust.rate = 30.0f;
  dust.lifetime = {0.5f, 0.8f};
  dust.size = {0.15f, 0.05f};
  dust.colors = {{0.9f, 0.85f, 0.8f, 1.0f}};
}

struct Fixture {
  engine::Harness harness{[] {
    engine::Harness::Options o;
    o.loadScene = false;
    return o;
  }()};
  engine::WindowFrontend frontend;
  std::string error;
  bool ok = false;

  Fixture() {
    engine::EngineSettings settings;
    settings.width = 540;
    settings.height = 960;
    ok = frontend.Init(harness.GetScene(), settings, &error);
    if (!ok) return;
    frontend.SetVsync(false);
    BuildGameLikeScene(harness.GetScene());
    harness.Step(30);  // starts everything; the dust stream fills up
  }
};

void ReportCounters(benchmark::State& state, const engine::RenderStats& stats) {
  state.counters["draw_calls"] = stats.drawCalls;
  state.counters["shadow_draw_calls"] = stats.shadowDrawCalls;
  state.counters["triangles"] = static_cast<double>(stats.triangles);
  state.counters["instances"] = stats.instances;
}

// Draw, wait for the GPU, present: what one frame costs the machine.
void BM_RenderFrame(benchmark::State& state) {
  Fixture f;
  if (!f.ok) {
    state.SkipWithError(("skipped, no display (run under xvfb-run -a): " + f.error).c_str());
    return;
  }
  auto* sun = f.harness.GetScene().Find("Sun")->GetComponent<engine::DirectionalLight>();
  sun->shadows = state.range(0) != 0;
  for (auto _ : state) {
    f.frontend.Draw(f.harness.GetScene());
    f.frontend.Finish();
    f.frontend.Present();
  }
  ReportCounters(state, f.frontend.Stats());
}
BENCHMARK(BM_RenderFrame)->ArgName("shadows")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The CPU part alone: walking the scene into batches.
void BM_CollectRenderList(benchmark::State& state) {
  engine::Scene scene;
  BuildGameLikeScene(scene);
  engine::RenderList list;
  for (auto _ : state) {
    engine::CollectRenderList(scene, list);
    benchmark::DoNotOptimize(list.layerCount);
  }
}
BENCHMARK(BM_CollectRenderList)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
