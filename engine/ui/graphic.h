// Graphic: the common part of drawn UI elements (Text, Image).
//
// A colour (whose alpha the animation system may drive too) and whether the
// element is a raycast target: a target on a canvas that catches touches
// swallows touches over it (canvas.h). A graphic draws when its component is
// enabled and its object and every ancestor up to the canvas are active.
// Its box is its object's RectTransform (rect_transform.h, included here for
// code that reached RectTransform through this header).
//
// Template fields: "color" [r, g, b(, a)] (white), "enabled" (true),
// "raycastTarget" (true).
//
// Not here: materials, sprites, masks.
#pragma once

#include <glm/glm.hpp>

#include "engine/scene/component.h"
#include "engine/ui/rect_transform.h"

namespace engine {

class Graphic : public Component {
 public:
  Graphic() { SetUpdates(false); }

  glm::vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
  bool raycastTarget = true;

  const glm::vec4& Color() const { return color; }
  void SetColor(const glm::vec4& c) { color = c; }
  // Changes only the alpha.
  void SetAlpha(float a) { color.a = a; }

  void Load(Fields& fields) override;
};

}  // namespace engine
