// ComfortSettings: the player's comfort choices, on the director's object.
//
// Two switches kept in the save: reduced motion ("REDUCED_MOTION": no camera
// shake, no flashing, gentler pops) and bigger text ("BIGGER_TEXT": the
// interface's texts drawn larger). Both are off unless stored as 1. They are
// read from the store once at start-up and written at each toggle, so the
// presentation components may ask every frame without touching the disk.
// Bigger text is applied here: every root canvas of the game ("Canvas_..."),
// not the advertisements', draws its texts kBiggerTextScale larger.
//
// Not here: what each switch changes (the components that read them), the
// panel that toggles them (settings_panel.h), any rule of play: neither
// switch changes what happens in a run.
#pragma once

#include "engine/scene/component.h"

namespace engine {
class Scene;
}  // namespace engine

namespace game {

class ComfortSettings final : public engine::Component {
 public:
  static constexpr const char* kReducedMotionKey = "REDUCED_MOTION";
  static constexpr const char* kBiggerTextKey = "BIGGER_TEXT";
  // How much larger texts are drawn with bigger text on.
  static constexpr float kBiggerTextScale = 1.2f;

  ComfortSettings() { SetUpdates(false); }

  void Awake() override;  // reads both switches from the store
  void Start() override;  // gives the game's canvases their text size

  bool ReducedMotion() const { return reducedMotion_; }
  bool BiggerText() const { return biggerText_; }
  // Sets and stores a switch; false when the store refused (the switch
  // still changes for this session).
  bool SetReducedMotion(bool on);
  bool SetBiggerText(bool on);

 private:
  void ApplyTextScale();

  bool reducedMotion_ = false;
  bool biggerText_ = false;
};

// The scene's settings (on "GameCb"), or null when the scene has none.
const ComfortSettings* FindComfortSettings(const engine::Scene& scene);
// Reduced motion is on (false without settings).
bool ReducedMotion(const engine::Scene& scene);

}  // namespace game
