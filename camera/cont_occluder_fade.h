// ContOccluderFade: obstacle parts between the camera and the runner turn see-through.
//
// On the main camera. Every frame it casts two sight lines from the camera to
// the runner ("Player"), one to the hips and one to the head, and every drawn
// part of an obstacle (under "Road/Obstruction") that a line passes through
// fades towards FADED_ALPHA; parts no line passes through come back to solid.
// Each change takes FADE_SECONDS of frame time. The lines stop NEAR_RUNNER
// short of the runner, so what is about to touch it stays solid.
//
// Presentation only: it changes each renderer's fade (engine MeshRenderer),
// never a collider, a position or anything a rule reads.
//
// Not here: the drawing of faded parts (the renderer blends them).
#pragma once

#include <glm/glm.hpp>

#include "engine/scene/component.h"

namespace engine {
class MeshRenderer;
}

namespace game {

class ContOccluderFade final : public engine::Component {
 public:
  static constexpr float FADED_ALPHA = 0.3f;
  static constexpr float FADE_SECONDS = 0.2f;
  static constexpr float NEAR_RUNNER = 1.0f;  // world units

  // Whether the segment from a to b passes through the drawn mesh of r (its
  // shape's unit bounds under its world transform).
  static bool Blocks(const engine::MeshRenderer& r, const glm::vec3& a, const glm::vec3& b);

  void Update() override;
};

}  // namespace game
