// GameMain: saved progress.
//
// Stage, coins, the nine skin locks, the chosen skin and the haptics switch
// live in the store as 32-bit integers, each written at once when it
// changes (related ones in one transaction) and all read back at every
// title entry. Values that would lock the game read as the nearest valid.
#include "director/game_main.h"

#include <cstdint>
#include <limits>

#include "engine/core/log.h"
#include "engine/scene/scene.h"
#include "engine/services/item_carousel.h"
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

// A stored value outside [lo, hi] would lock the game (no stage table below
// 1, no runner figure outside the nine skins): read as the nearest valid
// value and logged once per key; the store keeps what it holds.
int GameMain::SubValidSaved(const char* key, int value, int lo, int hi, unsigned bit) {
  if (value >= lo && value <= hi) return value;
  const int held = value < lo ? lo : hi;
  if (!(loggedSaveFixes_ & bit)) {
    loggedSaveFixes_ |= bit;
    LOG_WARN("saved %s = %d is out of range %d to %d; read as %d", key, value, lo, hi, held);
  }
  return held;
}

void GameMain::SubLoadGameData() {
  engine::Store& store = GetScene().GetStore();
  coin = store.GetInt("COIN", 83886080);
  stageNum = SubValidSaved("STAGE", store.GetInt("STAGE", 1), 1, std::numeric_limits<int32_t>::max(), 1u);
  skinLocked = {};
  skinLocked[0] = store.GetInt(LockKey(0), 0);
  for (int n = 1; n < SKIN_MAX; ++n) skinLocked[n] = store.GetInt(LockKey(n), 1);
  if (engine::ItemCarousel* carousel = GetScene().Resolve(skinSelector)) {
    for (int n = 0; n < SKIN_MAX; ++n) carousel->SetLocked(n, skinLocked[n] != 0);
  }
  skinNum = SubValidSaved("SKIN", store.GetInt("SKIN", 0), 0, SKIN_MAX - 1, 2u);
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
  // Inside a purchase this joins the payment's transaction (PushSkinPurchaseButton).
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
  const engine::Store::Batch together(store);
  store.SetInt("STAGE", stageNum);
  store.SetInt("COIN", coin);
}

}  // namespace game
