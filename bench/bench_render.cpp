// Drawing cost of a game-like frame at 540 x 960: the 512 instanced road
// blocks, 40 other objects (obstacles, runner, reaper, goal), a sun with its
// shadow map, a stream of dust particles and a full title-screen UI canvas
// (texts with shadows, rounded buttons, icons, a gauge). Needs a display: run under
// `xvfb-run -a` or with SDL_VIDEODRIVER=offscreen; without one it skips.
//
// Counters: draw_calls (GL draws of the whole frame, shadow pass and UI
// included), triangles, instances.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "app/game_registry.h"
#include "engine/app/engine.h"
#include "engine/app/window_frontend.h"
#include "engine/render/camera.h"
#include "engine/render/directional_light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_emitter.h"
#include "engine/render/render_list.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"
#include "engine/testing/harness.h"

namespace {

using engine::MeshShape;

// Position and scale are local to the parent. The parents passed in below are never moved, turned
// or scaled, so the coordinates written there can be read as world coordinates; moving a parent
// would shift its meshes away from the camera's view.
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
  // Set before LookAt, which needs the place the camera stands at to work out its direction.
  // Position minus target gives the offset: -11.5 + 1.5 = -10 along x, 6.5 - 1.5 = 5 up, and -2.75
  // along z.
  cam.SetLocalPosition({-11.5f, 6.5f, -2.75f});
  cam.LookAt({-1.5f, 1.5f, 0.0f});
  auto& camera = cam.AddComponent<engine::Camera>();
  camera.isMain = true;
  camera.SetBackgroundColor({96 / 255.0f, 227 / 255.0f, 1.0f, 1.0f});

  // BM_RenderFrame looks this object up by the name "Sun" and takes its DirectionalLight to switch
  // shadows, so name and component must stay in step with it.
  engine::Object& sun = scene.CreateObject("Sun");
  sun.SetLocalEulerAngles({50.0f, -30.0f, 0.0f});
  sun.AddComponent<engine::DirectionalLight>();

  engine::Object& road = scene.CreateObject("Road");
  engine::Object& blocks = scene.CreateObject("Block", &road);
  // Block centres run from x = -128 to 383, one unit apart and one unit long, so they join into an
  // unbroken road. With height 1 and centre at y = -0.5 the top lies at y = 0, the ground level
  // for everything placed below.
  for (int i = 0; i < 512; ++i) {
    // Neighbouring blocks differ in colour, (0.85, 0.765, 1) for even i and (0.7, 0.63, 1) for
    // odd, so a batch of blocks has to carry a colour for each instance.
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
  // The balls stand at x = 9, 15, up to 51, three units past each hammer (6, 12, up to 48), so the
  // two rows interleave along the road.
  for (int i = 0; i < 8; ++i) {
    AddMesh(scene, &stage, MeshShape::Sphere, {9.0f + 6 * i, 2.0f, 1.5f}, {1.0f, 1.0f, 1.0f}, {1.0f, 0.8f, 0.1f, 1});
  }
  // Cones and walls keep to opposite sides of the road, at z = -2 and z = 2.5, with three units
  // along x between the cone and the wall of a pair.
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
  // Lifted 0.01 above the road's top at y = 0, so that the two surfaces don't lie in one plane and
  // flicker through each other. With this plane the scene holds 42 meshes besides the 512 blocks.
  AddMesh(scene, &stage, MeshShape::Plane, {60.0f, 0.01f, 0.0f}, {0.3f, 1.0f, 0.6f}, {1.0f, 1.0f, 1.0f, 1});

  // At 30 particles a second living 0.5 to 0.8 s, roughly 15 (30 x 0.5) to 24 (30 x 0.8) are alive
  // once the stream is steady.
  auto& dust = player.AddComponent<engine::ParticleEmitter>();
  dust.rate = 30.0f;
  dust.lifetime = {0.5f, 0.8f};
  dust.size = {0.15f, 0.05f};
  dust.colors = {{0.9f, 0.85f, 0.8f, 1.0f}};
}

// A title screen: stage label, coin counter, title with its shadow, a
// tagline, start and skins buttons, the haptics button, two links and a gauge.
const char* const kTitleCanvas = R"({
  "name": "Canvas_Title", "components": [{"type": "Canvas"}], "children": [
    {"name": "Bar", "components": [
      {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "size": [0, 170]},
      {"type": "Image", "color": [0, 0, 0, 0.35]}]},
    {"name": "Text_Stage", "components": [
      {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1],
       "anchoredPosition": [40, -30], "size": [480, 110]},
      {"type": "Text", "text": "STAGE 01", "fontSize": 80, "align": "left"}]},
    {"name": "Coins", "components": [
      {"type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1],
       "anchoredPosition": [-40, -25], "size": [480, 120]},
      {"type": "Image", "color": [0, 0, 0, 0.4], "cornerRadius": 60}],
     "children": [
      {"name": "Icon", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0.5], "anchorMax": [0, 0.5], "pivot": [0, 0.5],
         "anchoredPosition": [10, 0], "size": [100, 100]},
        {"type": "Image", "shape": "token", "color": [1, 0.8, 0.1, 1]}]},
      {"name": "Text_Coin", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [-140, 0],
         "anchoredPosition": [60, 0]},
        {"type": "Text", "text": "12345", "fontSize": 76, "align": "right"}]}]},
    {"name": "Text_Title", "components": [
      {"type": "RectTransform", "anchoredPosition": [0, 540], "size": [1000, 240]},
      {"type": "Text", "text": "STILLSTEP", "fontSize": 190, "color": [1, 0.85, 0.1, 1], "outlineWidth": 6}],
     "children": [
      {"name": "Text_Shadow", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0],
         "anchoredPosition": [8, -8]},
        {"type": "Text", "text": "STILLSTEP", "fontSize": 190, "color": [0, 0, 0, 0.5]}]}]},
    {"name": "Text_Tagline", "components": [
      {"type": "RectTransform", "anchoredPosition": [0, 340], "size": [1040, 90]},
      {"type": "Text", "text": "HOLD TO RUN - TIME SLOWS DOWN", "fontSize": 52}]},
    {"name": "Button_Start", "components": [
      {"type": "RectTransform", "anchoredPosition": [0, -420], "size": [680, 190]},
      {"type": "Image", "color": [0.2, 0.75, 0.35, 1], "cornerRadius": 90, "outlineWidth": 6},
      {"type": "Button"}],
     "children": [{"name": "Label", "components": [{"type": "Text", "text": "START", "fontSize": 110}]}]},
    {"name": "Button_Skins", "components": [
      {"type": "RectTransform", "anchoredPosition": [0, -640], "size": [460, 120]},
      {"type": "Image", "color": [1, 0.55, 0.1, 1], "cornerRadius": 60},
      {"type": "Button"}],
     "children": [
      {"name": "Cart", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0.5], "anchorMax": [0, 0.5], "anchoredPosition": [80, 0],
         "size": [90, 90]},
        {"type": "Image", "shape": "cart"}]},
      {"name": "Label", "components": [{"type": "Text", "text": "SKINS", "fontSize": 70}]}]},
    {"name": "Button_Haptic", "components": [
      {"type": "RectTransform", "anchoredPosition": [420, -660], "size": [140, 140]},
      {"type": "Image", "shape": "circle"},
      {"type": "Button"}],
     "children": [{"name": "Icon", "components": [
        {"type": "RectTransform", "size": [90, 90]},
        {"type": "Image", "shape": "vibration", "color": [0.2, 0.2, 0.25, 1]}]}]},
    {"name": "Text_Privacy", "components": [
      {"type": "RectTransform", "anchoredPosition": [-270, -880], "size": [480, 70]},
      {"type": "Text", "text": "PRIVACY POLICY", "fontSize": 40}, {"type": "Button"}]},
    {"name": "Text_More", "components": [
      {"type": "RectTransform", "anchoredPosition": [270, -880], "size": [480, 70]},
      {"type": "Text", "text": "MORE GAMES", "fontSize": 40, "color": [1, 0.9, 0.3, 1]}, {"type": "Button"}]},
    {"name": "Gauge", "components": [
      {"type": "RectTransform", "anchoredPosition": [0, 160], "size": [700, 50]},
      {"type": "Image", "color": [0, 0, 0, 0.4], "cornerRadius": 25}],
     "children": [{"name": "Fill", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]},
        {"type": "Image", "color": [0.3, 0.9, 1, 1], "cornerRadius": 25, "fillMethod": "horizontal",
         "fillAmount": 0.6}]}]}
  ]})";

// Holds the engine and the window for one benchmark run. Callers must check ok before drawing;
// when it is false, error tells why. The harness is declared first and so destroyed last, which
// keeps its scene alive until the frontend initialised with it is gone.
struct Fixture {
  // The lambda is called on the spot to fill the options before the harness is constructed. With
  // loadScene off, the scene's content comes from this constructor's own builders instead of the
  // game's scene.
  engine::Harness harness{[] {
    engine::Harness::Options o;
    o.loadScene = false;
    o.app = game::GameApp();
    return o;
  }()};
  engine::WindowFrontend frontend;
  std::string error;
  bool ok = false;

  Fixture() {
    engine::EngineSettings settings;
    settings.width = 540;
    settings.height = 960;
    // Without a display this fails and the constructor returns early with ok still false, which
    // BM_RenderFrame turns into a skip.
    ok = frontend.Init(harness.GetScene(), settings, &error);
    if (!ok) return;
    // With vsync on, Present could wait for the display's refresh, and the timing would show that
    // wait instead of the drawing cost.
    frontend.SetVsync(false);
    BuildGameLikeScene(harness.GetScene());
    engine::Error e;
    // Malformed JSON makes parse throw, while a canvas that parses but can't be built comes back
    // through e. By then ok is true from the window's Init, so the failure branch has to clear it
    // again.
    if (!harness.GetEngine().GetResources().InstantiateJson(harness.GetScene(), nlohmann::json::parse(kTitleCanvas),
                                                            "bench/title canvas", nullptr, &e)) {
      ok = false;
      error = "the title canvas does not build: " + e.Message();
      return;
    }
    harness.Step(30);  // starts everything; the dust stream fills up
  }
};

// The figures are those of the stats passed in, a single frame and not a sum or mean over the
// iterations.
void ReportCounters(benchmark::State& state, const engine::RenderStats& stats) {
  state.counters["draw_calls"] = stats.drawCalls;
  state.counters["shadow_draw_calls"] = stats.shadowDrawCalls;
  state.counters["triangles"] = static_cast<double>(stats.triangles);
  state.counters["instances"] = stats.instances;
}

// Draw, wait for the GPU, present: what one frame costs the machine; with
// and without the sun's shadow map and the UI canvas.
void BM_RenderFrame(benchmark::State& state) {
  // Built anew each time the library calls this function, which it may do several times while
  // choosing an iteration count. Set-up stays outside the loop and so out of the measured time.
  Fixture f;
  if (!f.ok) {
    state.SkipWithError(("skipped: " + f.error).c_str());
    return;
  }
  auto* sun = f.harness.GetScene().Find("Sun")->GetComponent<engine::DirectionalLight>();
  // The first argument switches the shadows and the second the canvas, so Args({1, 0}) draws
  // shadows without the UI. Both are set after the fixture's last Step and before the first Draw.
  sun->shadows = state.range(0) != 0;
  f.harness.GetScene().Find("Canvas_Title")->SetActive(state.range(1) != 0);
  // The harness isn't stepped in this loop, so game updates and particle movement add nothing to
  // the time and the same still scene is drawn in each iteration.
  for (auto _ : state) {
    f.frontend.Draw(f.harness.GetScene());
    // Draw may return while the GPU still has work queued; waiting here brings that work into the
    // iteration that caused it.
    f.frontend.Finish();
    f.frontend.Present();
  }
  ReportCounters(state, f.frontend.Stats());
}
// The four cases allow costs to be split by subtraction: {1, 1} minus {0, 1} is the shadow map's
// share, {1, 1} minus {1, 0} the canvas's, and {0, 0} is the plain scene.
BENCHMARK(BM_RenderFrame)
    ->ArgNames({"shadows", "ui"})
    ->Args({1, 1})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({0, 0})
    ->Unit(benchmark::kMillisecond);

// The CPU part alone: walking the scene into batches.
void BM_CollectRenderList(benchmark::State& state) {
  // A bare scene without harness or window, so this benchmark runs without a display too. The
  // title canvas isn't in it, and no frame is run before collecting.
  engine::Scene scene;
  BuildGameLikeScene(scene);
  // Kept outside the loop so that one list is reused for all iterations, as opposed to
  // constructing and destroying one in each.
  engine::RenderList list;
  for (auto _ : state) {
    engine::CollectRenderList(scene, list);
    // Reading a result of the walk keeps the optimiser from treating it as unused.
    benchmark::DoNotOptimize(list.layerCount);
  }
}
BENCHMARK(BM_CollectRenderList)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
