// Animation cost per frame: humanoid figures playing the standard "Run", and
// building the 21 figures of one bonus target.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/animation/animator.h"
#include "engine/animation/figure.h"
#include "engine/animation/humanoid_rig.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"

namespace {

std::shared_ptr<const engine::AnimatorController> HumanoidController() {
  std::vector<std::string> errors;
  return engine::LoadAnimatorController(nlohmann::json{{"rig", "Humanoid"}}, errors);
}

engine::Animator& AddRunner(engine::Scene& scene, const std::string& name) {
  engine::Object& root = scene.CreateObject(name);
  engine::FigureDescription figure;
  figure.parts = engine::HumanoidRig();
  root.AddComponent<engine::Figure>().Build(figure);
  auto& a = root.AddComponent<engine::Animator>();
  a.SetController(HumanoidController());
  a.Play("Run");
  return a;
}

// One figure, one step of its animator (9 tracks of the standard run).
void BM_AnimatorAdvanceRun(benchmark::State& state) {
  engine::Scene scene;
  engine::Animator& a = AddRunner(scene, "Runner");
  scene.Frame(1.0f / 60.0f);
  for (auto _ : state) a.Advance(1.0f / 60.0f);
}
BENCHMARK(BM_AnimatorAdvanceRun);

// A whole scene frame with N running figures (nothing else updates).
void BM_SceneFrameRunningFigures(benchmark::State& state) {
  engine::Scene scene;
  for (int i = 0; i < state.range(0); ++i) AddRunner(scene, "Runner" + std::to_string(i));
  scene.Frame(1.0f / 60.0f);
  for (auto _ : state) scene.Frame(1.0f / 60.0f);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SceneFrameRunningFigures)->Arg(1)->Arg(30)->Arg(100);

// Building one bonus target's 21 humanoid figures with their animators.
void BM_BuildBonusTargetFigures(benchmark::State& state) {
  engine::FigureDescription figure;
  figure.parts = engine::HumanoidRig();
  for (auto _ : state) {
    state.PauseTiming();
    auto scene = std::make_unique<engine::Scene>();
    state.ResumeTiming();
    engine::Object& target = scene->CreateObject("BonusTarget");
    for (int i = 0; i < 21; ++i) {
      engine::Object& f = scene->CreateObject("tgt" + std::to_string(i), &target);
      f.SetActive(false);
      f.AddComponent<engine::Figure>().Build(figure);
      f.AddComponent<engine::Animator>().SetController(HumanoidController());
    }
    state.PauseTiming();
    scene.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_BuildBonusTargetFigures);

}  // namespace

BENCHMARK_MAIN();
