#include "actors/cont_bonus_reaper.h"

#include "director/game_main.h"
#include "engine/physics/collider.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"

namespace game {

namespace {

GameMain* FindDirector(const engine::Scene& scene) {
  engine::Object* holder = scene.Find("GameCb");
  return holder ? holder->GetComponent<GameMain>() : nullptr;
}

}  // namespace

void ContBonusReaper::Start() { cbScript.Set(FindDirector(GetScene())); }

void ContBonusReaper::OnTriggerEnter(engine::Collider& other) {
  if (other.GetObject().Tag() != "Goal") return;
  // The goal can be met in the physics step before the first frame's start-up.
  if (!Started()) cbScript.Set(FindDirector(GetScene()));
  if (GameMain* director = GetScene().Resolve(cbScript)) director->SubSetGameClearFlag(true);
}

}  // namespace game
