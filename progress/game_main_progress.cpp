// GameMain: saved progress.
//
// Stage, coins, the nine skin locks, the chosen skin and the haptics switch
// live in the store as 32-bit integers, each written at once when it
// changes and all read back at every title entry.
#include "director/game_main.h"

#include "engine/scene/scene.h"
#include "engine/services/skin_carousel.h"
#include "engine/store/store.h"
#include "services/haptic.h"

namespace game {

namespace {
std::string LockKey(int n) { return "LOCK" + TwoDigits(n); }
}  // namespace

void GameMain::SubLoadGameData() {
  engine::Store& store = GetScene().GetStore();
  coin = store.GetInt("COIN", 83886080);
  stageNum = store.GetInt("STAGE", 1);
  skinLocked = {};
  skinLocked[0] = store.GetInt(LockKey(0), 0);
  for (int n = 1; n < SKIN_MAX; ++n) skinLocked[n] = store.GetInt(LockKey(n), 1);
  if (engine::SkinCarousel* carousel = Live(skinSelector)) {
    for (int n = 0; n < SKIN_MAX; ++n) carousel->SetLocked(n, skinLocked[n] != 0);
  }
  skinNum = store.GetInt("SKIN", 0);
  hapticOn = store.GetInt("HAPTIC", 1);
  const bool on = hapticOn == 1;
  if (Haptic* h = Live(hapticScript)) h->SetHapticFlag(on);
  SubShowUi(Slot(UI_NAME::IMAGE_HAPTIC_OFF), !on);
}

void GameMain::SubSaveSkinUnLocked(int num) {
  if (num < 0 || num >= SKIN_MAX) return;
  skinLocked[num] = 0;
  GetScene().GetStore().SetInt(LockKey(num), skinLocked[num]);
  SubUpdateSkinSelectUI(num);
}

void GameMain::SubSetSkinNum(int num) {
  skinNum = num;
  SubSetAbilityParam(num);
  GetScene().GetStore().SetInt("SKIN", skinNum);
}

void GameMain::PushDebugButton(int type) {
  switch (type) {
    case 0: ++stageNum; break;
    case 1: coin += 10000; break;
    case 2:
      stageNum = 1;
      coin = 0;
      break;
    default: break;
  }
  engine::Store& store = GetScene().GetStore();
  store.SetInt("STAGE", stageNum);
  store.SetInt("COIN", coin);
}

}  // namespace game
