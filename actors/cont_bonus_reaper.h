// ContBonusReaper: the goal detector of a bonus-stage runner figure.
//
// Sits on each of the bonus runner's figures ("Reaper00".."Reaper02"), beside
// the body's collider: when that body enters a volume tagged "Goal" the
// stage is cleared. Other contacts mean nothing to it.
//
// Not here: per-frame work, the runner's movement (ContPlayer), what the
// targets make of the body (ContBonusTarget sees it by its tag "Reaper").
#pragma once

#include <string_view>

#include "engine/scene/component.h"
#include "engine/scene/component_ref.h"

namespace game {

class GameMain;

class ContBonusReaper final : public engine::Component {
 public:
  ContBonusReaper() {
    SetUpdates(false);
    HearTriggersOnly(HEARD_TAGS);
  }
  static constexpr std::string_view HEARD_TAGS[] = {"Goal"};

  engine::ComponentRef<GameMain> cbScript;  // the director on "GameCb", found on the first frame

  void Start() override;
  void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
