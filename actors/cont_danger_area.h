// ContDangerArea: shows on the road where an obstacle's near-pass volume lies.
//
// On the "Danger Area" volume of every obstacle template: each road block
// (tag "Cube") that the volume touches turns dark grey (0.1, 0.1, 0.1, 1) and
// stays so until the director repaints the road at the next title. Other
// contacts are ignored; a block touched again stays the same grey.
//
// Not here: per-frame work, fields, the near pass itself (the runner's body
// reports it when it leaves the volume), the road's own colours (GameMain).
#pragma once

#include <string_view>

#include <glm/glm.hpp>

#include "engine/scene/component.h"

namespace game {

class ContDangerArea final : public engine::Component {
 public:
  // The colour of a road block under danger.
  static constexpr glm::vec4 DANGER_COLOR{0.1f, 0.1f, 0.1f, 1.0f};

  ContDangerArea() {
    SetUpdates(false);
    HearTriggersOnly(HEARD_TAGS);
  }
  // Only road blocks: an obstacle's own volumes moving through it are never reported.
  static constexpr std::string_view HEARD_TAGS[] = {"Cube"};

  void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
