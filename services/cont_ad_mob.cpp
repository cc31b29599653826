/*
 * Keeps a banner, an interstitial and a rewarded advertisement with the engine's ad service, and
 * turns the service's events into log lines, reloads and two result flags. Start waits for the
 * network, then loads the interstitial and the rewarded one ahead of use; a banner is made only
 * when RequestBanner is called. The Show methods present what has already loaded and otherwise
 * return false. Closing an interstitial or a rewarded advertisement requests its successor. The
 * outcome of a rewarded one is read from f_RewardSuccess and f_RewardFailed, which ShowRewardedAd
 * clears first.
 */
#include "services/cont_ad_mob.h"

#include "engine/core/log.h"
#include "engine/core/number_text.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"
#include "services/network_reachability.h"
#include "services/service_config.h"

namespace game {

using engine::AdEvent;

std::string FormatRewardAmount(double amount) {
  return engine::FormatShortest(amount);
}

engine::AdService& ContAdMob::Ads() { return engine::EnsureAdService(GetScene()); }

// Binds one event of one advertisement to a member function, so each kind can have its own named
// handlers although the service takes plain callables.
void ContAdMob::Attach(engine::AdHandle ad, AdEvent event,
                       void (ContAdMob::*method)(engine::AdHandle, const engine::AdEventArgs&)) {
  // The advertisement lives with this object, so `this` outlives the handler.
  Ads().AddHandler(ad, event, [this, method](engine::AdHandle sender, const engine::AdEventArgs& args) {
    (this->*method)(sender, args);
  });
}

void ContAdMob::Start() { StartCoroutine("CoroutineInitAds", CoroutineInitAds()); }

// Tests the network at once and then every second with no limit on tries. Until it succeeds no
// interstitial or rewarded advertisement is requested here, and their Show methods return false.
engine::Coroutine ContAdMob::CoroutineInitAds() {
  while (!NetworkReachable(GetScene())) co_await engine::WaitSeconds{1.0f};
  Ads().SetiOSAppPauseOnBackground(true);
  // The completion callback is empty: both loads below are requested without waiting for it.
  Ads().Initialize([] {});
  CreateAndLoadRewardedAd();
  RequestInterstitial();
}

void ContAdMob::RequestBanner() {
  // Counts requests, whether or not the load later succeeds.
  ++bannerRequests;
  engine::AdService& ads = Ads();
  // The old banner is destroyed before its handle is overwritten, because afterwards nothing here
  // could name it.
  if (!bannerView.IsNull()) ads.Destroy(bannerView);
  bannerView = ads.CreateBannerView(Config(GetScene()).bannerUnitId, engine::kStandardBanner,
                                    engine::AdPosition::Bottom, GetObject().Handle());
  // Handlers are attached before LoadAd so that a result reported early still finds them.
  Attach(bannerView, AdEvent::Loaded, &ContAdMob::HandleAdLoaded);
  Attach(bannerView, AdEvent::FailedToLoad, &ContAdMob::HandleAdFailedToLoad);
  Attach(bannerView, AdEvent::Opening, &ContAdMob::HandleAdOpened);
  Attach(bannerView, AdEvent::Closed, &ContAdMob::HandleAdClosed);
  Attach(bannerView, AdEvent::LeavingApplication, &ContAdMob::HandleAdLeftApplication);
  ads.LoadAd(bannerView, engine::AdRequest{});
}

// Serves both the first load and each reload after closing. An interstitial still held is
// destroyed first, so a call also discards one that is loaded but not yet shown.
void ContAdMob::RequestInterstitial() {
  engine::AdService& ads = Ads();
  if (!interstitial.IsNull()) ads.Destroy(interstitial);
  interstitial = ads.CreateInterstitialAd(Config(GetScene()).interstitialUnitId, GetObject().Handle());
  Attach(interstitial, AdEvent::Loaded, &ContAdMob::HandleInterstitialLoaded);
  Attach(interstitial, AdEvent::FailedToLoad, &ContAdMob::HandleInterstitialFailedToLoad);
  Attach(interstitial, AdEvent::Opening, &ContAdMob::HandleInterstitialOpened);
  Attach(interstitial, AdEvent::Closed, &ContAdMob::HandleInterstitialClosed);
  Attach(interstitial, AdEvent::LeavingApplication, &ContAdMob::HandleInterstitialLeftApplication);
  ads.LoadAd(interstitial, engine::AdRequest{});
}

void ContAdMob::CreateAndLoadRewardedAd() {
  engine::AdService& ads = Ads();
  // The previous one is dropped, not destroyed; it goes with this object.
  rewardedAd =
      ads.CreateRewardedAd(Config(GetScene()).rewardedUnitId, GetObject().Handle(), engine::AdReward{"coins", 10});
  Attach(rewardedAd, AdEvent::Loaded, &ContAdMob::HandleRewardedAdLoaded);
  Attach(rewardedAd, AdEvent::FailedToLoad, &ContAdMob::HandleRewardedAdFailedToLoad);
  Attach(rewardedAd, AdEvent::Opening, &ContAdMob::HandleRewardedAdOpening);
  Attach(rewardedAd, AdEvent::FailedToShow, &ContAdMob::HandleRewardedAdFailedToShow);
  Attach(rewardedAd, AdEvent::UserEarnedReward, &ContAdMob::HandleUserEarnedReward);
  Attach(rewardedAd, AdEvent::Closed, &ContAdMob::HandleRewardedAdClosed);
  ads.LoadAd(rewardedAd, engine::AdRequest{});
}

bool ContAdMob::ShowInterstitialAd() {
  engine::AdService& ads = Ads();
  // The handle is null until the first request, so it is tested before the service is asked about
  // it. On false nothing was shown, and the caller should not wait for a closing event.
  if (interstitial.IsNull() || !ads.IsLoaded(interstitial)) return false;
  ads.Show(interstitial);
  return true;
}

bool ContAdMob::ShowRewardedAd() {
  // Both flags are cleared before the loaded check, which also wipes a failure left by an earlier
  // load. A false return therefore leaves both flags false, and the caller must act on the return
  // value rather than wait for a flag.
  f_RewardSuccess = false;
  f_RewardFailed = false;
  engine::AdService& ads = Ads();
  if (rewardedAd.IsNull() || !ads.IsLoaded(rewardedAd)) return false;
  ads.Show(rewardedAd);
  return true;
}

// --- Banner -------------------------------------------------------------------

void ContAdMob::HandleAdLoaded(engine::AdHandle, const engine::AdEventArgs&) {
  LOG_INFO("HandleAdLoaded event received");
}

// A failed banner load is only logged; another attempt takes a new call to RequestBanner.
void ContAdMob::HandleAdFailedToLoad(engine::AdHandle, const engine::AdEventArgs& args) {
  LOG_INFO("HandleFailedToReceiveAd event received with message: %s", args.message.c_str());
}

void ContAdMob::HandleAdOpened(engine::AdHandle, const engine::AdEventArgs&) {
  LOG_INFO("HandleAdOpened event received");
}

void ContAdMob::HandleAdClosed(engine::AdHandle, const engine::AdEventArgs&) {
  LOG_INFO("HandleAdClosed event received");
}

void ContAdMob::HandleAdLeftApplication(engine::AdHandle, const engine::AdEventArgs&) {
  LOG_INFO("HandleAdLeftApplication event received");
}

// --- Interstitial ---------------------------------------------------------------

void ContAdMob::HandleInterstitialLoaded(engine::AdHandle, const engine::AdEventArgs&) {
  LOG_INFO("HandleInterstitialLoaded event received");
}

// No new request is made here, so ShowInterstitialAd has nothing to show until RequestInterstitial
// is called again.
void ContAdMob::HandleInterstitialFailedToLoad(engine::AdHandle, const engine::AdEventArgs& args) {
  LOG_INFO("HandleInterstitialFailedToLoad event received with message: %s", args.message.c_str());
}

void ContAdMob::HandleInterstitialOpened(engine::AdHandle, const engine::AdEventArgs&) {
  LOG_INFO("HandleInterstitialOpened event received");
}

void ContAdMob::HandleInterstitialClosed(engine::AdHandle, const engine::AdEventArgs&) {
  // Prepares the next interstitial as soon as this one closes, so it can load before the next call
  // to show.
  RequestInterstitial();
  LOG_INFO("HandleInterstitialClosed event received");
}

void ContAdMob::HandleInterstitialLeftApplication(engine::AdHandle, const engine::AdEventArgs&) {
  LOG_INFO("HandleInterstitialLeftApplication event received");
}

// --- Rewarded ---------------------------------------------------------------------

void ContAdMob::HandleRewardedAdLoaded(engine::AdHandle, const engine::AdEventArgs&) {
  LOG_INFO("HandleRewardedAdLoaded event received");
}

void ContAdMob::HandleRewardedAdFailedToLoad(engine::AdHandle, const engine::AdEventArgs& args) {
  LOG_INFO("HandleRewardedAdFailedToLoad event received with message: %s", args.message.c_str());
  // Can be set by a load made in advance, when no one has asked for a reward yet; ShowRewardedAd
  // clears it before showing.
  f_RewardFailed = true;
}

void ContAdMob::HandleRewardedAdOpening(engine::AdHandle, const engine::AdEventArgs&) {
  LOG_INFO("HandleRewardedAdOpening event received");
}

void ContAdMob::HandleRewardedAdFailedToShow(engine::AdHandle, const engine::AdEventArgs& args) {
  LOG_INFO("HandleRewardedAdFailedToShow event received with message: %s", args.message.c_str());
  // Lets a caller that already got true from ShowRewardedAd learn that nothing was presented after
  // all.
  f_RewardFailed = true;
}

void ContAdMob::HandleRewardedAdClosed(engine::AdHandle, const engine::AdEventArgs&) {
  // From here rewardedAd names the successor, not the advertisement that has just closed.
  CreateAndLoadRewardedAd();
  LOG_INFO("HandleRewardedAdClosed event received");
  // Also after an earned reward: the director reads the success flag first.
  f_RewardFailed = true;
}

void ContAdMob::HandleUserEarnedReward(engine::AdHandle, const engine::AdEventArgs& args) {
  LOG_INFO("HandleRewardedAdRewarded event received for %s %s", FormatRewardAmount(args.rewardAmount).c_str(),
           args.rewardType.c_str());
  // The flag stays set through closing, which then raises f_RewardFailed too. A reward earned and
  // closed leaves both true, while closing without one leaves only the failure.
  f_RewardSuccess = true;
}

}  // namespace game
