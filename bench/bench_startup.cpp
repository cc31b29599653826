// Start-up of the game headless: the scene's load, then its first two
// frames, where the components wake and start, physics builds its world of
// the road's blocks and the obstacles, and the title sets itself up. The save
// file is there already (a player's second launch), as on a phone.
//
// Counters: load_ms, the engine's start with the scene's load (wall time);
// frame1_us, frame2_us and frames_us, the first two frames on their own and
// together, in the CPU time of the thread (a busy machine's waits are left
// out); all medians of the iterations. The benchmark's own time is the load
// and the two frames; tearing the game down is not timed.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "app/game_registry.h"
#include "bench/stage_driver.h"
#include "engine/testing/harness.h"

namespace {

// A started game on `dataDir`, attached as the program attaches it.
std::unique_ptr<engine::Harness> Start(const std::string& dataDir) {
  auto h = std::make_unique<engine::Harness>(bench::GameOptions({}, dataDir));
  if (h->Ok()) bench::AttachGame(*h);
  return h;
}

void BM_StartupFirstFrames(benchmark::State& state) {
  game::RegisterGameComponents();
  const std::string dataDir = engine::MakeTempFolder("stillstep-bench-startup-");
  {
    // The first launch writes the save file; every timed one finds it.
    std::unique_ptr<engine::Harness> first = Start(dataDir);
    if (!first->Ok()) {
      state.SkipWithError(first->InitError().c_str());
      engine::RemoveFolder(dataDir);
      return;
    }
    first->Step(2);
  }
  bench::FrameTimes load, frame1, frame2, frames;
  for (auto _ : state) {
    const auto begun = std::chrono::steady_clock::now();
    std::unique_ptr<engine::Harness> h = Start(dataDir);
    load.Add(std::chrono::steady_clock::now() - begun);
    if (!h->Ok()) {
      state.SkipWithError(h->InitError().c_str());
      break;
    }
    const double t0 = bench::ThreadMicros();
    h->Step();
    const double t1 = bench::ThreadMicros();
    h->Step();
    const double t2 = bench::ThreadMicros();
    frame1.AddMicros(t1 - t0);
    frame2.AddMicros(t2 - t1);
    frames.AddMicros(t2 - t0);
    state.PauseTiming();
    h.reset();
    state.ResumeTiming();
  }
  engine::RemoveFolder(dataDir);
  state.counters["load_ms"] = load.Quantile(0.5) * 1e-3;
  state.counters["frame1_us"] = frame1.Quantile(0.5);
  state.counters["frame2_us"] = frame2.Quantile(0.5);
  state.counters["frames_us"] = frames.Quantile(0.5);
}
BENCHMARK(BM_StartupFirstFrames)->Unit(benchmark::kMillisecond)->Iterations(60);

}  // namespace

BENCHMARK_MAIN();
