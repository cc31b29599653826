// A full headless frame of stage 30 while the screen is held: director,
// runner, chaser, every obstacle of the table, physics and the UI system.
// The benchmark plays like a newcomer who never lets go: it taps start, holds
// through everything and taps on through results. Only frames of the main
// state are timed (not the start sequence, hits or results).
//
// Counters: median_us and p99_us of the timed frames (each timed on its own,
// in the CPU time of the thread: a busy machine's waits are left out);
// obstacles on the road. With keep:25 three obstacles of four are taken off
// the road as the main state begins: the difference to keep:100 over the
// difference in obstacles is the cost of one obstacle.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/stage_driver.h"
#include "engine/scene/object.h"

namespace {

size_t Obstacles(engine::Harness& h) {
  const engine::Object* road = h.FindPath("Road/Obstruction");
  return road ? road->Children().size() : 0;
}

// Takes all but `keepPercent` of the obstacles off the road, evenly spread.
void Thin(engine::Harness& h, int keepPercent) {
  engine::Object* road = h.FindPath("Road/Obstruction");
  if (!road || keepPercent >= 100) return;
  const std::vector<engine::Object*> obstacles = road->Children();
  const int every = keepPercent > 0 ? 100 / keepPercent : 1 << 30;
  for (size_t i = 0; i < obstacles.size(); ++i) {
    if (static_cast<int>(i) % every != 0) h.GetScene().Remove(*obstacles[i]);
  }
  h.Step();  // the removals take effect at the frame's end
}

void BM_Stage30HeldFrame(benchmark::State& state) {
  bench::StageDriver d(30);
  engine::Harness& h = d.h;
  if (!h.Ok()) {
    state.SkipWithError(h.InitError().c_str());
    return;
  }
  if (!d.PlayUntilMain(3000)) {
    state.SkipWithError("stage 30 never reached its main state");
    return;
  }
  const int keep = static_cast<int>(state.range(0));
  Thin(h, keep);
  const size_t obstacles = Obstacles(h);
  bench::FrameTimes times;
  long long timedFrames = 0;
  for (auto _ : state) {
    if (!d.InMain()) {
      state.PauseTiming();
      const bool back = d.PlayUntilMain(6000);
      if (back) Thin(h, keep);
      state.ResumeTiming();
      if (!back) {
        state.SkipWithError("lost the main state");
        break;
      }
    }
    const double start = bench::ThreadMicros();
    h.Step();
    times.AddMicros(bench::ThreadMicros() - start);
    ++timedFrames;
  }
  state.counters["objects"] = static_cast<double>(h.GetScene().ObjectCount());
  state.counters["obstacles"] = static_cast<double>(obstacles);
  state.counters["timed_frames"] = static_cast<double>(timedFrames);
  state.counters["median_us"] = times.Quantile(0.5);
  state.counters["p99_us"] = times.Quantile(0.99);
}
BENCHMARK(BM_Stage30HeldFrame)
    ->ArgName("keep")
    ->Arg(100)
    ->Arg(25)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(6000);

}  // namespace

BENCHMARK_MAIN();
