// RectTransform and Graphic: the layout box and colour of a UI element.
//
// A UI element is an object under a Canvas with a RectTransform; its local
// scale (the object's) scales it about its pivot. Layout is in reference
// pixels of a 1080 x 1920 screen, scaled to the real one by the canvas.
// Graphic is the common part of drawn elements (Text, Image): a colour whose
// alpha the animation system also drives.
//
// Template fields, RectTransform: "anchorMin", "anchorMax", "pivot" [x, y]
// (0..1, origin bottom-left), "anchoredPosition" [x, y], "size" [w, h]
// (sizeDelta: the size beyond the anchors' span). Graphic: "color".
#pragma once

#include <glm/glm.hpp>

#include "engine/scene/component.h"

namespace engine {

class RectTransform : public Component {
 public:
  RectTransform() { SetUpdates(false); }

  glm::vec2 anchorMin{0.5f, 0.5f};
  glm::vec2 anchorMax{0.5f, 0.5f};
  glm::vec2 pivot{0.5f, 0.5f};
  glm::vec2 anchoredPosition{0.0f, 0.0f};
  glm::vec2 sizeDelta{100.0f, 100.0f};

  void Load(Fields& fields) override;
};

class Graphic : public Component {
 public:
  Graphic() { SetUpdates(false); }

  glm::vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
  const glm::vec4& Color() const { return color; }
  void SetColor(const glm::vec4& c) { color = c; }

  void Load(Fields& fields) override;
};

}  // namespace engine
