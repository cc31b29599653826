// SaveNotice: the player's one line when progress cannot be saved.
//
// A scene system that asks the store each frame for its notice (the store
// gives each kind of fault once: "Progress cannot be saved: the disk is
// full") and shows it as one line of text on a canvas of its own, over the
// game and under advertisements, near the top of the screen, for a few
// seconds. The canvas is a root object named "Save_Notice" kept across scene
// loads; it catches no touches. Self-contained: the game knows nothing of
// it, and where and how long it shows are the constants in save_notice.cpp.
//
// Not here: deciding what the store can save (engine/store/store.h).
#pragma once

#include <string>

#include "engine/scene/handle.h"
#include "engine/scene/scene.h"

namespace engine {

class SaveNotice : public SceneSystem {
 public:
  explicit SaveNotice(Scene& scene) : scene_(scene) {}
  void Step(float dt) override;
  int StepOrder() const override { return kStepOrder; }
  static constexpr int kStepOrder = -80;  // after the UI and the advertisements
  static constexpr const char* kObjectName = "Save_Notice";
  static constexpr float kSeconds = 6.0f;  // on screen

  // The line on screen now, or empty.
  const std::string& Shown() const { return shownText_; }

 private:
  void Show(const std::string& text);
  void Hide();

  Scene& scene_;
  ObjectHandle view_;
  std::string shownText_;
  float left_ = 0.0f;
};

// The scene's notice system, added if missing (the engine adds it at start).
SaveNotice& EnsureSaveNotice(Scene& scene);

}  // namespace engine
