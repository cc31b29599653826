// GameMain: hold to run, time control and the ability gauge.
//
// One control: holding the screen. On a normal stage a press runs the runner
// and slows the world to the skin's ability rate while the gauge drains; an
// empty gauge gives the world its full speed back though the runner keeps
// running; the release stops the runner, ends time control and the combo.
// On a bonus stage the runner moves on its own and holding attacks while the
// gauge lasts. Drains, refills and steps are per frame, not per second.
#include "director/game_main.h"

#include "actors/cont_player.h"
#include "actors/cont_reaper.h"
#include "camera/cont_camera.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/scene/scene.h"
#include "engine/services/item_carousel.h"
#include "obstacles/cont_obstruction.h"

namespace game {

void GameMain::SubContScreenTap() {
  const engine::Input& input = GetScene().GetInput();
  ContPlayer* runner = GetScene().Resolve(playerScript);
  ContCamera* camera = GetScene().Resolve(cameraScript);
  // A tap inside one frame reports both edges with the pointer already up: the
  // release is handled right after the press, or nothing would ever stop the run.
  const bool tappedAndReleased = input.GetPointerDown() && input.GetPointerUp() && !input.GetPointer();
  if (!f_BonusStage) {
    auto stopRun = [&]() {
      f_Run = false;
      if (runner) runner->SubSetRunFlag(false);
      if (camera) camera->SubSetRunFlag(false);
      SubContTimeStopMode(false);
      combo = 0;
    };
    if (input.GetPointerDown()) {
      f_Run = true;
      if (runner) runner->SubSetRunFlag(true);
      if (camera) camera->SubSetRunFlag(true);
      SubContTimeStopMode(true);
      TriggerHaptic("selection");
      if (tappedAndReleased) stopRun();
    } else if (input.GetPointer()) {
      // Held from before the main state (the countdown) does not count.
      if (f_Run && SubContAbility(-abilityUse)) SubContTimeStopMode(false);
    } else if (input.GetPointerUp()) {
      stopRun();
    } else {
      SubContAbility(abilityRecovery);
    }
    return;
  }
  auto stopAttack = [&]() {
    f_Attack = false;
    if (runner) runner->SubSetAttackFlag(false);
    if (camera) camera->SubSetAttackFlag(false);
  };
  if (input.GetPointerDown()) {
    f_Attack = true;
    SubPlaySound("attack");
    if (runner) runner->SubSetAttackFlag(true);
    if (camera) camera->SubSetAttackFlag(true);
    TriggerHaptic("selection");
    if (tappedAndReleased) stopAttack();
  } else if (input.GetPointer()) {
    if (!f_Attack) {
      SubContAbility(abilityRecovery);
    } else if (SubContAbility(-abilityUse)) {
      stopAttack();
    }
  } else if (input.GetPointerUp()) {
    stopAttack();
  } else {
    SubContAbility(abilityRecovery);
  }
}

bool GameMain::SubContAbility(float val) {
  abilityTime = abilityTime + val;
  bool ranOut = false;
  if (abilityTime < 0.0f) {
    abilityTime = 0.0f;
    ranOut = true;
  } else if (abilityTime > 100.0f) {
    abilityTime = 100.0f;
  }
  SubSetAbilityMask();
  return ranOut;
}

void GameMain::SubContTimeStopMode(bool f) {
  if (f_BonusStage) return;
  if (ContCamera* camera = GetScene().Resolve(cameraScript)) camera->SubSetTimeStopFlag(f);
  const float rate = f ? abilityRate : 1.0f;
  // The last row is the goal, which has no controller.
  const size_t obstacles = stageData.empty() ? 0 : stageData.size() - 1;
  for (size_t i = 0; i < obstacles && i < obstructionScript.size(); ++i) {
    if (ContObstruction* o = GetScene().Resolve(obstructionScript[i])) o->SubSetTimeRate(rate);
  }
  if (ContReaper* chaser = GetScene().Resolve(reaperScript)) chaser->SubSetTimeRate(rate);
}

void GameMain::SubSetAbilityParam(int num) {
  ContPlayer* runner = GetScene().Resolve(playerScript);
  if (f_BonusStage) {
    abilityUse = 0.5f;
    abilityRecovery = 2.5f;
    if (runner) runner->SubSetMoveSpeed(0.15f);
    return;
  }
  const engine::ItemCarousel* carousel = GetScene().Resolve(skinSelector);
  const engine::CarouselItem* item = nullptr;
  if (carousel && num >= 0 && num < static_cast<int>(carousel->items.size())) item = &carousel->items[num];
  if (!item) {
    // Without the shop's records the plainest skin's values keep the game playable.
    LOG_ERROR("GameCb: no skin record %d in the skin carousel; using level 0", num);
  }
  // The skin item record's own figures (absent ones read as 0).
  speedLevel = item ? item->Number("speedLevel") : 0;
  abilityLevel = item ? item->Number("abilityLevel") : 0;
  const int abilityType = item ? item->Number("abilityType") : 1;
  // Per level: 0.05 s less use from 0.5 s, recovery twice the use. Computed in
  // float, step by step, so every level gets exactly the values it always had.
  abilityUse = 0.5f - 0.05f * static_cast<float>(abilityLevel);
  abilityRecovery = 2.0f * abilityUse;
  abilityRate = abilityType != 0 ? 0.25f : 0.0f;
  if (runner) runner->SubSetMoveSpeed(0.1f + 0.025f * static_cast<float>(speedLevel));
}

}  // namespace game
