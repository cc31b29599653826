// A headless game scene for UI tests: a resources folder holding one scene
// file, run through the harness like the game's own scene.
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/scene/component.h"
#include "engine/scene/registry.h"
#include "engine/testing/harness.h"

namespace ui_test {

// What a button calls: counts its presses.
class UiProbe : public engine::Component {
 public:
  UiProbe() { SetUpdates(false); }
  int starts = 0;
  int others = 0;
  void PushStartButton() { ++starts; }
  void PushOtherButton() { ++others; }
};

inline void RegisterProbe() {
  engine::Registry()
      .Register<UiProbe>("UiProbe")
      .Operation("PushStartButton", &UiProbe::PushStartButton)
      .Operation("PushOtherButton", &UiProbe::PushOtherButton);
}

// Writes `scene` ({"objects": [...]}) as scene 0 of a new resources folder
// and starts a headless harness on it (540 x 960).
class SceneRun {
 public:
  explicit SceneRun(const nlohmann::json& scene) {
    RegisterProbe();
    folder_ = engine::MakeTempFolder("stillstep-ui-");
    std::filesystem::create_directories(folder_ + "/Scene");
    std::ofstream(folder_ + "/Scene/BuildList.json") << R"(["Scene/UiTest"])";
    std::ofstream(folder_ + "/Scene/UiTest.json") << scene.dump(2);
    engine::Harness::Options options;
    options.resourceDir = folder_;
    options.app.width = 540;
    options.app.height = 960;
    harness_ = std::make_unique<engine::Harness>(options);
  }
  ~SceneRun() {
    harness_.reset();
    engine::RemoveFolder(folder_);
  }
  engine::Harness& H() { return *harness_; }

 private:
  std::string folder_;
  std::unique_ptr<engine::Harness> harness_;
};

}  // namespace ui_test
