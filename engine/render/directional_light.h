// DirectionalLight: the scene's sun, and the sky and ground light around it.
//
// The sun shines along its object's forward (local +z), with a colour times
// intensity, and casts a real-time shadow: a shadow map fitted each frame
// around what the main camera sees up to shadowDistance. The ambient light is
// hemispheric: surfaces facing up get skyColor, facing down groundColor,
// blended in between. Only the first shown, enabled light is used; with
// none, a soft default ambient lights the scene and nothing casts shadows.
//
// Template fields: "color" [r, g, b] (1, 0.96, 0.88), "intensity" (0.6),
// "skyColor" (0.62, 0.66, 0.72), "groundColor" (0.38, 0.36, 0.34),
// "shadows" (true), "shadowStrength" (0.65: 1 is a black shadow),
// "shadowDistance" (45, world units from the main camera).
//
// Not here: point or spot lights, more than one sun, cascades.
#pragma once

#include <glm/glm.hpp>

#include "engine/scene/component.h"

namespace engine {

class DirectionalLight final : public Component {
 public:
  DirectionalLight() { SetUpdates(false); }

  glm::vec4 color{1.0f, 0.96f, 0.88f, 1.0f};
  float intensity = 0.6f;
  glm::vec4 skyColor{0.62f, 0.66f, 0.72f, 1.0f};
  glm::vec4 groundColor{0.38f, 0.36f, 0.34f, 1.0f};
  bool shadows = true;
  float shadowStrength = 0.65f;
  float shadowDistance = 45.0f;

  // The direction the light travels in world space (its object's forward).
  glm::vec3 Direction() const;

  void Load(Fields& fields) override;
};

}  // namespace engine
