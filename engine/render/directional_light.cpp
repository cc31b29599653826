/*
 * Loads the light's settings from template fields and takes its direction from its object, so
 * turning the object turns the light.
 */
#include "engine/render/directional_light.h"

#include "engine/scene/fields.h"
#include "engine/scene/object.h"

namespace engine {

glm::vec3 DirectionalLight::Direction() const { return GetObject().Forward(); }

void DirectionalLight::Load(Fields& fields) {
  fields.Get("color", color);
  fields.Get("intensity", intensity);
  fields.Get("skyColor", skyColor);
  fields.Get("groundColor", groundColor);
  fields.Get("shadows", shadows);
  fields.Get("shadowStrength", shadowStrength);
  fields.Get("shadowDistance", shadowDistance);
  // Zero intensity is accepted, while a shadow distance of zero is reported.
  if (intensity < 0.0f) fields.Fail("intensity", "must not be negative");
  if (shadowDistance <= 0.0f) fields.Fail("shadowDistance", "must be positive");
}

}  // namespace engine
