// ContTimeLook: how slowed and stopped time look, on the main camera.
//
// Watches the camera controller's time-control and attack flags (set by the
// director on the same switch as the sky colour) and the director's ability
// rate, and drives the camera's ScreenLook: while time is slowed the world
// loses most of its colour and cools, corners darken, and a ring with speed
// lines runs out from the runner at the moment it starts; stopped time
// (rate 0) goes further. A bonus stage's attack gets the vignette and the
// ring without the grade. Every change eases over EASE_SECONDS of frame
// time. With reduced motion on there is no ring.
//
// Presentation only: it reads flags and writes nothing any rule reads.
//
// Not here: the sky colours (ContCamera), the drawing (engine ScreenLook).
#pragma once

#include "engine/scene/component.h"

namespace game {

class ContTimeLook final : public engine::Component {
 public:
  static constexpr float EASE_SECONDS = 0.15f;
  static constexpr float RIPPLE_SECONDS = 0.5f;

  // The eased share of the slowed look now, 0 to 1 (tests read it).
  float Level() const { return level_; }

  void Update() override;

 private:
  float level_ = 0.0f;      // towards the slowed look
  float stopLevel_ = 0.0f;  // towards the stopped look
  float attackLevel_ = 0.0f;
  float ripple_ = -1.0f;
  bool wasOn_ = false;
};

}  // namespace game
