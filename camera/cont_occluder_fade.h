// ContOccluderFade: obstacle parts between the camera and the runner turn see-through.
//
// On the main camera. Every frame it casts two sight lines from the camera to
// the runner ("Player"), one to the hips and one to the head. A drawn part of
// an obstacle (under "Road/Obstruction") that a line passes through fades,
// and with it every part of the same body: the parts under the nearest
// ancestor tagged "Obstruction" (a moving part that hurts, with the bands,
// faces and spikes drawn on it) fade as one, so a body never shows some parts
// solid and others ghosted. A body that hurts fades only to DANGER_ALPHA, so
// the danger stays readable while the runner shows through; other parts
// (frames, rails, posts, tracks) each fade on their own to FADED_ALPHA.
// Whatever no line passes through comes back to solid. Each change takes
// FADE_SECONDS of frame time. The lines stop NEAR_RUNNER short of the runner,
// so what is about to touch it stays solid.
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
class Object;
}

namespace game {

class ContOccluderFade final : public engine::Component {
 public:
  static constexpr float FADED_ALPHA = 0.3f;
  static constexpr float DANGER_ALPHA = 0.6f;  // a body that hurts
  static constexpr float FADE_SECONDS = 0.2f;
  static constexpr float NEAR_RUNNER = 1.0f;  // world units

  // Whether the segment from a to b passes through the drawn mesh of r (its
  // shape under its world transform: boxes by their bounds, spheres,
  // cylinders and rings by their round surfaces; cones and quads by bounds).
  static bool Blocks(const engine::MeshRenderer& r, const glm::vec3& a, const glm::vec3& b);
  // The body r fades with: its nearest ancestor tagged "Obstruction" below
  // `obstacles`, else null (r fades on its own).
  static const engine::Object* BodyOf(const engine::MeshRenderer& r, const engine::Object& obstacles);

  void Update() override;
};

}  // namespace game
