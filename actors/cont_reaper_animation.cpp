/*
 * Turns the animation event into a coroutine that hands the throw to the runner's controller once
 * and then ends.
 */
#include "actors/cont_reaper_animation.h"

#include "actors/cont_player.h"
#include "engine/core/log.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"

namespace game {

void ContReaperAnimation::SubPlayerStartDead() {
  StartCoroutine("CoroutineSearchPlayer", CoroutineSearchPlayer());
}

engine::Coroutine ContReaperAnimation::CoroutineSearchPlayer() {
  while (true) {
    if (engine::Object* runner = GetScene().Find("Player")) {
      playerScript.Set(runner->GetComponent<ContPlayer>());
      if (ContPlayer* p = GetScene().Resolve(playerScript)) {
        p->SubPlayerStartDead();
      } else {
        LOG_ERROR("%s: the object 'Player' has no ContPlayer to throw", GetObject().Path().c_str());
      }
      // Ends the search even when the runner has no ContPlayer, so the error is logged once per
      // call, not every frame.
      co_return;
    }
    co_await engine::WaitFrame();
  }
}

}  // namespace game
