// ContRunDust: puffs of dust at the runner's feet while the runner moves.
//
// On the "Dust" object under a runner, next to a ParticleEmitter: each frame
// it compares the runner's (its parent's) world position with the last
// frame's and streams dust while it moves along the road faster than
// MIN_SPEED, stopping the stream when it stands. Works the same on normal
// stages (hold to run) and bonus stages (the runner moves on its own).
//
// Presentation only: nothing any rule reads. The emitter's own random numbers
// leave the game's seeded sequence alone.
//
// Not here: the look of the puffs (the emitter's template fields).
#pragma once

#include <glm/glm.hpp>

#include "engine/scene/component.h"

namespace game {

class ContRunDust final : public engine::Component {
 public:
  static constexpr float MIN_SPEED = 1.0f;  // world units per second

  void Update() override;

 private:
  bool seen_ = false;
  glm::vec3 last_{0.0f};
};

}  // namespace game
