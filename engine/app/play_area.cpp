/*
 * Computes the game's box inside a window and the corrected size of a resized window, from the
 * arguments alone.
 */
#include "engine/app/play_area.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace engine {

PlayArea FitPlayArea(glm::ivec2 window, float widestAspect) {
  PlayArea area;
  area.size = glm::max(window, glm::ivec2(0));
  if (widestAspect <= 0.0f || window.x <= 0 || window.y <= 0) return area;
  // For a 2001x1000 window and 1.5 the limit is 1500, leaving bars of 250 pixels left and 251
  // right.
  const int widest = static_cast<int>(std::lround(static_cast<float>(window.y) * widestAspect));
  if (window.x <= widest) return area;
  area.size.x = std::max(1, widest);
  area.origin.x = (window.x - area.size.x) / 2;
  return area;
}

glm::ivec2 KeepAspect(glm::ivec2 wanted, glm::ivec2 previous, float aspect) {
  // Negated so that a NaN aspect is refused too.
  if (!(aspect > 0.0f) || wanted.x <= 0 || wanted.y <= 0) return wanted;
  constexpr int kSmallest = 16;
  const bool widthLed = std::abs(wanted.x - previous.x) >= std::abs(wanted.y - previous.y);
  glm::ivec2 out = wanted;
  if (widthLed) {
    out.y = static_cast<int>(std::lround(static_cast<float>(wanted.x) / aspect));
  } else {
    out.x = static_cast<int>(std::lround(static_cast<float>(wanted.y) * aspect));
  }
  return glm::max(out, glm::ivec2(kSmallest));
}

}  // namespace engine
