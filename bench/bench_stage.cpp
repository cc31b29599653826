// A full headless frame of stage 30 while the screen is held: director,
// runner, chaser, every obstacle of the table, physics and the UI system.
// The benchmark plays like a newcomer who never lets go: it taps start, holds
// through everything and taps on through results. Only frames of the main
// state are timed (not the start sequence, hits or results).
#include <benchmark/benchmark.h>

#include "app/game_registry.h"
#include "director/game_main.h"
#include "engine/testing/harness.h"
#include "engine/ui/ui_system.h"

namespace {

game::GameMain* Director(engine::Harness& h) {
  engine::Object* cb = h.Find("GameCb");
  return cb ? cb->GetComponent<game::GameMain>() : nullptr;
}

void BM_Stage30HeldFrame(benchmark::State& state) {
  game::RegisterGameComponents();
  engine::Harness::Options options;
  options.app = game::GameApp();
  engine::Harness h(options);
  if (!h.Ok()) {
    state.SkipWithError(h.InitError().c_str());
    return;
  }
  game::GameSettings settings;
  settings.stage = 30;
  settings.network = game::NetworkMode::Online;
  game::AttachGame(h.GetEngine(), settings);

  auto inMain = [&h] {
    const game::GameMain* d = Director(h);
    return d && d->status == game::GAME_STATUS::IS_GAME_MAIN;
  };
  // Untimed: taps whatever button is offered, otherwise holds the screen.
  bool holding = false;
  auto playUntilMain = [&](int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
      if (inMain() && holding) return true;
      glm::vec2 centre;
      bool tapped = false;
      for (const char* name : {"Button_Start", "Button_Next", "Button_NoThanks"}) {
        if (!tapped && engine::ButtonClickable(h.GetScene(), name) &&
            engine::FindButtonCenter(h.GetScene(), name, centre)) {
          h.MovePointer(centre.x, centre.y);
          h.Tap();
          holding = false;
          tapped = true;
        }
      }
      if (!tapped && !holding) {
        h.MovePointer(270, 400);
        h.PointerDown();
        holding = true;
      }
      h.Step();
    }
    return false;
  };
  if (!playUntilMain(3000)) {
    state.SkipWithError("stage 30 never reached its main state");
    return;
  }
  long long timedFrames = 0;
  for (auto _ : state) {
    if (!inMain()) {
      state.PauseTiming();
      const bool back = playUntilMain(6000);
      state.ResumeTiming();
      if (!back) {
        state.SkipWithError("lost the main state");
        break;
      }
    }
    h.Step();
    ++timedFrames;
  }
  state.counters["objects"] = static_cast<double>(h.GetScene().ObjectCount());
  state.counters["timed_frames"] = static_cast<double>(timedFrames);
}
BENCHMARK(BM_Stage30HeldFrame)->Unit(benchmark::kMicrosecond)->Iterations(3000)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
