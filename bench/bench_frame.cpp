// One frame of the engine core: 1,000 objects with one updating component
// each and 100 running timed sequences (half waiting frames, half seconds).
#include <benchmark/benchmark.h>

#include "engine/scene/object.h"
#include "engine/scene/scene.h"

namespace {

class Spinner : public engine::Component {
 public:
  void Update() override {
    engine::Object& o = GetObject();
    o.SetLocalPosition(o.LocalPosition() + glm::vec3(0.01f, 0, 0));
  }
};

class Sequenced : public engine::Component {
 public:
  bool bySeconds = false;
  void Start() override { StartCoroutine("CoroutineLoop", CoroutineLoop()); }
  engine::Coroutine CoroutineLoop() {
    // The loop has no exit, so all 100 sequences stay running for the whole benchmark. At 1/60 s a
    // frame, a wait of 0.05 s spans about three frames, so the sequences waiting by seconds resume
    // roughly a third as often as those waiting for the next frame.
    for (;;) {
      ticks++;
      if (bySeconds) co_await engine::WaitSeconds{0.05f};
      else co_await engine::WaitFrame();
    }
  }
  int ticks = 0;
};

void BM_Frame1000Objects100Sequences(benchmark::State& state) {
  engine::Scene scene;
  for (int i = 0; i < 1000; ++i) {
    engine::Object& o = scene.CreateObject("Object" + std::to_string(i));
    // Objects 0 to 99 carry a sequence, 50 waiting by frames (even i) and 50 by seconds (odd i);
    // the other 900 carry a Spinner.
    if (i < 100) o.AddComponent<Sequenced>().bySeconds = (i % 2) == 1;
    else o.AddComponent<Spinner>();
  }
  scene.Frame(1.0f / 60);  // start-up
  for (auto _ : state) scene.Frame(1.0f / 60);
  state.counters["objects"] = static_cast<double>(scene.ObjectCount());
  state.counters["sequences"] = scene.Sequences().Count();
}
BENCHMARK(BM_Frame1000Objects100Sequences)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
