// PlayArea: where the game draws inside its window, and the window's shape.
//
// On a window wider than the game's widest shape (widestAspect, width over
// height) the play area is the tallest box of that shape centred in it, with
// bars left and right; any narrower or taller window is all play area. The
// scene's screen size is the play area's, so the interface lays itself out
// for it and pointer positions are measured from its top-left corner.
// KeepAspect gives the size a resized window should take to keep a shape.
//
// Not here: drawing the bars (the window frontend), the interface's own
// scaling (ui/canvas.h).
#pragma once

#include <glm/glm.hpp>

namespace engine {

struct PlayArea {
  glm::ivec2 origin{0, 0};  // top-left corner in window pixels (x right, y down)
  glm::ivec2 size{0, 0};    // pixels
};

// The play area of a `window` pixels big; widestAspect <= 0 puts no limit.
PlayArea FitPlayArea(glm::ivec2 window, float widestAspect);
// The size nearest `wanted` with width / height = aspect, following the side
// that changed most from `previous` (the one the player dragged). Sizes
// stay at least 16 pixels; a bad aspect gives `wanted` back.
glm::ivec2 KeepAspect(glm::ivec2 wanted, glm::ivec2 previous, float aspect);

}  // namespace engine
