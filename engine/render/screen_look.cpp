#include "engine/render/screen_look.h"


#include "engine/scene/fields.h"

namespace engine {

glm::vec3 ScreenLook::HorizonColor(const glm::vec3& background) const {
  if (!skyGradient) return background;
  return glm::mix(background, glm::vec3(1.0f), horizonLift);
}

glm::vec3 ScreenLook::ZenithColor(const glm::vec3& background) const {
  if (!skyGradient) return background;
  // Squaring deepens a colour most in its weak channels: a light blue turns a
  // richer blue, a grey a darker grey.
  return glm::mix(background, background * background, zenithDepth);
}

void ScreenLook::Load(Fields& fields) {
  fields.Get("skyGradient", skyGradient);
  fields.Get("horizonLift", horizonLift);
  fields.Get("zenithDepth", zenithDepth);
  fields.Get("coolTint", coolTint);
}

}  // namespace engine
