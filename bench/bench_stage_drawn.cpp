// A whole frame of stage 30 as the player sees it at 540 x 960: the game's
// update (director, runner, chaser, obstacles, physics, UI) and the drawing
// of the world with its look (sky, scenery, shadows, grade, vignette) and the
// interface, finished on the GPU and presented. Needs a display: run under
// `xvfb-run -a` or with SDL_VIDEODRIVER=offscreen; without one it skips.
//
// Arguments: slowed 1 keeps time control on (the gauge is topped up each
// frame, so the slowed look stays in), 0 plays at full speed after the gauge
// ran dry. Only frames of the main state are timed. 16.7 ms is 60 fps.
// STILLSTEP_BENCH_RESOURCES=DIR plays another content folder instead.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "bench/stage_driver.h"
#include "director/game_main.h"
#include "engine/app/engine.h"
#include "engine/app/window_frontend.h"

namespace {

void BM_Stage30DrawnFrame(benchmark::State& state) {
  // Another content folder to compare against (for example the content of an
  // earlier commit): STILLSTEP_BENCH_RESOURCES=DIR.
  const char* dir = std::getenv("STILLSTEP_BENCH_RESOURCES");
  bench::StageDriver driver(30, dir ? dir : "");
  engine::Harness& h = driver.h;
  if (!h.Ok()) {
    state.SkipWithError(h.InitError().c_str());
    return;
  }
  engine::WindowFrontend frontend;
  engine::EngineSettings window;
  window.width = 540;
  window.height = 960;
  std::string error;
  if (!frontend.Init(h.GetScene(), window, &error)) {
    state.SkipWithError(("skipped: " + error).c_str());
    return;
  }
  frontend.SetVsync(false);
  const bool slowed = state.range(0) != 0;

  if (!driver.PlayUntilMain(3000)) {
    state.SkipWithError("stage 30 never reached its main state");
    return;
  }
  long long timedFrames = 0;
  for (auto _ : state) {
    if (!driver.InMain()) {
      state.PauseTiming();
      const bool back = driver.PlayUntilMain(6000);
      state.ResumeTiming();
      if (!back) {
        state.SkipWithError("lost the main state");
        break;
      }
    }
    if (slowed) h.Find("GameCb")->GetComponent<game::GameMain>()->abilityTime = 100.0f;
    h.Step();
    frontend.Draw(h.GetScene());
    frontend.Finish();
    frontend.Present();
    ++timedFrames;
  }
  state.counters["timed_frames"] = static_cast<double>(timedFrames);
  state.counters["draw_calls"] = frontend.Stats().drawCalls;
  state.counters["triangles"] = static_cast<double>(frontend.Stats().triangles);
}
BENCHMARK(BM_Stage30DrawnFrame)
    ->ArgNames({"slowed"})
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(600)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
