// GameMain: saved progress.
//
// Stage, coins, the nine skin locks, the chosen skin and the haptics switch
// live in the store as 32-bit integers, each written at once when it
// changes and all read back at every title entry.
#include "director/game_main.h"

#include <cstdint>
#include <limits>

#include "engine/core/log.h"
#include "engine/scene/scene.h"
#include "engine/services/skin_carousel.h"
#include "engine/store/store.h"
#include "services/haptic.h"

namespace game {

namespace {

std::string LockKey(int n) { return "LOCK" + TwoDigits(n); }

// a + b, held at the ends of the 32-bit range instead of overflowing.
int SaturatingAdd(int a, int b) {
  const int64_t sum = static_cast<int64_t>(a) + b;
  if (sum > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (sum < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int>(sum);
}

}  // namespace

void GameMain::SubLoadGameData() {
  engine::Store& store = GetScene().GetStore();
  coin = store.GetInt("COIN", 83886080);
  stageNum = store.GetInt("STAGE", 1);
  skinLocked = {};
  skinLocked[0] = store.GetInt(LockKey(0), 0);
  for (int n = 1; n < SKIN_MAX; ++n) skinLocked[n] = store.GetInt(LockKey(n), 1);
  if (engine::SkinCarousel* carousel = GetScene().Resolve(skinSelector)) {
    for (int n = 0; n < SKIN_MAX; ++n) carousel->SetLocked(n, skinLocked[n] != 0);
  }
  skinNum = store.GetInt("SKIN", 0);
  hapticOn = store.GetInt("HAPTIC", 1);
  const bool on = hapticOn == 1;
  if (Haptic* h = GetScene().Resolve(hapticScript)) h->SetHapticFlag(on);
  SubShowUi(Slot(UI_NAME::IMAGE_HAPTIC_OFF), !on);
}

void GameMain::SubSaveSkinUnLocked(int num) {
  if (num < 0 || num >= SKIN_MAX) {
    LOG_ERROR("GameCb: no skin %d to unlock; nothing saved", num);
    return;
  }
  skinLocked[num] = 0;
  GetScene().GetStore().SetInt(LockKey(num), skinLocked[num]);
  SubUpdateSkinSelectUI(num);
}

void GameMain::SubSetSkinNum(int num) {
  if (num < 0 || num >= SKIN_MAX) {
    LOG_ERROR("GameCb: no skin %d to choose; keeping skin %d", num, skinNum);
    return;
  }
  skinNum = num;
  SubSetAbilityParam(num);
  GetScene().GetStore().SetInt("SKIN", skinNum);
}

// Developer control (offered with --debug): the title shows the new values at
// its next entry; nothing on screen changes now, and the payout's cap does
// not apply.
void GameMain::PushDebugButton(int type) {
  switch (type) {
    case 0: stageNum = SaturatingAdd(stageNum, 1); break;
    case 1: coin = SaturatingAdd(coin, 10000); break;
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
