// Drawing one frame of stage 30 at 540 x 960 while the screen is held: the
// game as played (road, obstacles, runner, chaser, sky, shadows, interface),
// drawn, waited for and presented. Needs a display: a virtual one
// (xvfb-run -a) or SDL's offscreen driver (SDL_VIDEODRIVER=offscreen, as
// `./do bench` sets without a display); without one it skips. With Mesa's
// software renderer this is the cost a phone's GPU stands for.
//
// The runs before stage 30 end with "No thanks", which brings an
// interstitial advertisement up over the road; it is closed as a player
// would close it, and the screen held again, before the timing.
//
// Counters: median_ms and p99_ms of the timed frames; draw_calls,
// shadow_draw_calls, triangles, instances (drawn), culled (left out as out
// of sight) and shadow_instances (casters drawn into the shadow map) of the
// last frame.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/ui/ui_system.h"

#include "bench/stage_driver.h"
#include "engine/app/window_frontend.h"

namespace {

void BM_Stage30RenderFrame(benchmark::State& state) {
  bench::StageDriver d(30);
  engine::Harness& h = d.h;
  if (!h.Ok()) {
    state.SkipWithError(h.InitError().c_str());
    return;
  }
  engine::WindowFrontend frontend;
  engine::EngineSettings settings;
  settings.width = 540;
  settings.height = 960;
  std::string error;
  if (!frontend.Init(h.GetScene(), settings, &error)) {
    state.SkipWithError(("skipped: " + error).c_str());
    return;
  }
  frontend.SetVsync(false);
  if (!d.PlayUntilMain(3000)) {
    state.SkipWithError("stage 30 never reached its main state");
    return;
  }
  // The advertisement's close button, as a player taps it: let go, tap, hold again.
  for (int tries = 0; tries < 5 && engine::ButtonClickable(h.GetScene(), "Ad_Close"); ++tries) {
    glm::vec2 close;
    h.PointerUp();
    h.Step();
    if (engine::FindButtonCenter(h.GetScene(), "Ad_Close", close)) {
      h.MovePointer(close.x, close.y);
      h.Tap();
    }
    h.Step(30);
    h.MovePointer(270, 400);
    h.PointerDown();
    h.Step();
  }
  if (engine::ButtonClickable(h.GetScene(), "Ad_Close") || !d.InMain()) {
    state.SkipWithError("the advertisement over stage 30 does not close");
    return;
  }
  bench::FrameTimes times;
  for (auto _ : state) {
    state.PauseTiming();
    if (!d.InMain() && !d.PlayUntilMain(6000)) {
      state.SkipWithError("lost the main state");
      break;
    }
    h.Step();
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    frontend.Draw(h.GetScene());
    frontend.Finish();
    frontend.Present();
    times.Add(std::chrono::steady_clock::now() - start);
  }
  const engine::RenderStats stats = frontend.Stats();
  state.counters["median_ms"] = times.Quantile(0.5) / 1000.0;
  state.counters["p99_ms"] = times.Quantile(0.99) / 1000.0;
  state.counters["draw_calls"] = stats.drawCalls;
  state.counters["shadow_draw_calls"] = stats.shadowDrawCalls;
  state.counters["triangles"] = static_cast<double>(stats.triangles);
  state.counters["instances"] = stats.instances;
  state.counters["culled"] = stats.culledInstances;
  state.counters["shadow_instances"] = stats.shadowInstances;
}
BENCHMARK(BM_Stage30RenderFrame)->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace

BENCHMARK_MAIN();
