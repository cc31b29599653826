// Small helpers shared by the item carousel's two source files.
#pragma once

#include <cmath>

namespace engine::item_carousel_internal {

// An angle in degrees wrapped into (-180, 180].
inline float Wrap180(float degrees) {
  float d = std::fmod(degrees, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  if (d <= -180.0f) d += 360.0f;
  return d;
}

}  // namespace engine::item_carousel_internal
