// SettingsPanel: the title's small settings panel ("Canvas_Title/Panel_Settings"),
// run from the director's object.
//
// A button on the title (Button_Settings) opens and closes it. The panel
// holds the game's switches, one row each: every child of the panel with a
// Button is a row, stacked top-down in the scene's order under the panel's
// "Title", and the panel sizes itself to them, so a switch added to the scene
// under the panel (vibration, sound, music, the comfort settings) takes its
// place without code here. Rows of its own: reduced motion and bigger text
// (ComfortSettings); their "State" child shows a check when on and a cross
// when off. The vibration row stays the director's (PushHapticButton).
// While the panel is open the title logo makes room for it; it closes
// whenever the title is left.
//
// Not here: what the switches change (comfort_settings.h, the director).
#pragma once

#include "engine/scene/component.h"

namespace engine {
class Object;
}  // namespace engine

namespace game {

class SettingsPanel final : public engine::Component {
 public:
  static constexpr float kTitleHeight = 120.0f;  // reference pixels above the rows
  static constexpr float kRowHeight = 130.0f;
  static constexpr float kPadding = 30.0f;
  static constexpr const char* kPanelPath = "Canvas_Title/Panel_Settings";

  int ExecutionOrder() const override { return 1100; }
  void Start() override;   // closed
  void Update() override;  // while open: lays out the rows, shows the states, closes off the title

  // Button operations.
  void PushSettingsButton();       // opens or closes the panel
  void PushReducedMotionButton();  // switches reduced motion
  void PushBiggerTextButton();     // switches bigger text

  bool Open() const { return open_; }
  // Opening lays the rows out and shows their states at once.
  void SetOpen(bool open);

 private:
  engine::Object* Panel() const;
  void Layout();
  void ShowStates();

  bool open_ = false;
};

}  // namespace game
