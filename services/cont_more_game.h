// ContMoreGame: the more-games label whose colour runs round the rainbow.
//
// Every frame the hue advances by a quarter of the frame time (once round
// the colour circle every 4 seconds, from red) at full saturation and value.
// The hue wraps only once it has passed 1, so a hue of exactly 1 stays (red).
//
// Template fields: "t" (object path of the label's Text).
//
// Not here: the button itself (a Button bound to GameMain's PushMoreGameButton).
#pragma once

#include <glm/glm.hpp>

#include "engine/scene/component.h"
#include "engine/scene/handle.h"

namespace game {

class ContMoreGame final : public engine::Component {
 public:
  engine::ObjectHandle t;  // scene; the label to colour
  float timer = 0.0f;      // current hue, 0 to 1

  void Load(engine::Fields& fields) override;
  void Update() override;
};

// The colour of hue h (0 and 1 are red), saturation s and value v, opaque.
glm::vec4 ColorFromHsv(float h, float s, float v);

}  // namespace game
