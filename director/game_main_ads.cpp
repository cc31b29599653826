// GameMain: the result window's buttons, advertisement retries, and the
// small buttons of the title (haptics, links).
//
// Only the first press on a result window counts. "Next" and "No thanks"
// both go on without the advertisement and differ in how far they move the
// interstitial countdown (1 and 5); the advertisement button restarts it.
#include "director/game_main.h"

#include <string>
#include <utility>
#include <vector>

#include "engine/scene/object.h"
#include "engine/scene/scene.h"
#include "engine/services/device_services.h"
#include "engine/store/store.h"
#include "services/cont_ad_mob.h"
#include "services/haptic.h"
#include "services/service_config.h"

namespace game {

void GameMain::PushAdsButton() {
  if (f_PushAdsButton || f_PushNoThanksButton) return;
  f_PushAdsButton = true;
  StartCoroutine("CoroutineRewardAdStart", CoroutineRewardAdStart());
  interstitialCount = 10;
}

void GameMain::PushNextButton() {
  if (f_PushAdsButton || f_PushNoThanksButton) return;
  f_PushNoThanksButton = true;
  interstitialCount -= 1;
  if (interstitialCount <= 0) {
    StartCoroutine("CoroutineInterstitialAdStart", CoroutineInterstitialAdStart());
    interstitialCount = 10;
  }
}

void GameMain::PushNoThanksButton() {
  if (f_PushAdsButton || f_PushNoThanksButton) return;
  f_PushNoThanksButton = true;
  interstitialCount -= 5;
  if (interstitialCount <= 0) {
    StartCoroutine("CoroutineInterstitialAdStart", CoroutineInterstitialAdStart());
    interstitialCount = 10;
  }
}

engine::Coroutine GameMain::CoroutineRewardAdStart() {
  // At most six attempts, a second apart; then the reward is granted anyway.
  for (int count = 0;;) {
    ContAdMob* ads = GetScene().Resolve(adScript);
    if (ads && ads->ShowRewardedAd()) co_return;
    ++count;
    co_await engine::WaitSeconds{1.0f};
    if (count >= 6) {
      f_RewardsFail = true;
      co_return;
    }
  }
}

engine::Coroutine GameMain::CoroutineInterstitialAdStart() {
  for (int count = 0;;) {
    ContAdMob* ads = GetScene().Resolve(adScript);
    if (ads && ads->ShowInterstitialAd()) co_return;
    ++count;
    co_await engine::WaitSeconds{1.0f};
    if (count >= 6) co_return;
  }
}

void GameMain::PushHapticButton() {
  hapticOn = (hapticOn + 1) % 2;
  GetScene().GetStore().SetInt("HAPTIC", hapticOn);
  const bool on = hapticOn == 1;
  SubShowUi(Slot(UI_NAME::IMAGE_HAPTIC_OFF), !on);
  if (Haptic* h = GetScene().Resolve(hapticScript)) h->SetHapticFlag(on);
}

// The two web links hand their configured pages to the browser and do
// nothing else: no check of the network, no message.
void GameMain::PushPrivacyPolicyButton() {
  engine::EnsureDeviceServices(GetScene()).Urls().Open(Config(GetScene()).privacyPolicyUrl);
}
void GameMain::PushMoreGameButton() {
  engine::EnsureDeviceServices(GetScene()).Urls().Open(Config(GetScene()).moreGamesUrl);
}

void GameMain::SubLinkButtons() {
  const ServiceConfig& config = Config(GetScene());
  const std::pair<const char*, const std::string*> buttons[] = {{"Button_PrivacyPolicy", &config.privacyPolicyUrl},
                                                                {"Button_MoreGames", &config.moreGamesUrl}};
  std::vector<std::pair<engine::ObjectHandle, std::string>> links;
  for (const auto& [name, url] : buttons) {
    if (const engine::Object* button = GetScene().Find(name)) links.emplace_back(button->Handle(), *url);
  }
  engine::EnsureDeviceServices(GetScene()).Urls().SetButtonLinks(std::move(links));
}

}  // namespace game
