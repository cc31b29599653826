// ContPlayerBody: what a contact means to a figure of the normal runner.
//
// MINIMAL STAND-IN until the runner's body is built in full: touching the
// goal clears the stage; touching an obstacle's hitting volume reports a hit
// and, three seconds later, the return (the figure is not thrown about by
// physics here, and does not blink); leaving a danger area is a near pass.
// While a hit lasts further hits are ignored. SubPlayerStartDead stops the
// figure's animation.
#pragma once

#include "engine/core/coroutine.h"
#include "engine/scene/component.h"
#include "services/component_ref.h"

namespace game {

class GameMain;

class ContPlayerBody : public engine::Component {
 public:
  ContPlayerBody() { SetUpdates(false); }

  Ref<GameMain> cbScript;
  bool f_NoDamage = false;

  void Start() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
  // The game-over fall.
  void SubPlayerStartDead();

 private:
  engine::Coroutine CoroutineHitObstruction();
};

}  // namespace game
