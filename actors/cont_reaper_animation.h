// ContReaperAnimation: the landing of the chaser's spin attack.
//
// Sits on each of the chaser's figures ("Skin00".."Skin02"), beside the
// figure's Animator. The spin-attack clip carries an animation event that
// calls SubPlayerStartDead at the moment the blade swings through the runner;
// nothing in the code calls it. It looks for the runner by its object name
// "Player" (now, then once per frame until there is one) and throws the
// runner's figure through ContPlayer::SubPlayerStartDead.
//
// Not here: when the attack starts (ContReaper sets the "Spin Attack" flag),
// how the figure falls (ContPlayerBody).
#pragma once

#include "engine/core/coroutine.h"
#include "engine/scene/component.h"
#include "engine/scene/component_ref.h"

namespace game {

class ContPlayer;

class ContReaperAnimation final : public engine::Component {
 public:
  ContReaperAnimation() { SetUpdates(false); }

  // The runner's controller, found when the attack lands.
  engine::ComponentRef<ContPlayer> playerScript;

  // The attack lands: starts CoroutineSearchPlayer. Called by the animation event.
  void SubPlayerStartDead();

 private:
  engine::Coroutine CoroutineSearchPlayer();
};

}  // namespace game
