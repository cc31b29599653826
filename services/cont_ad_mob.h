// ContAdMob: the advertising manager, on the scene object "AdMobManager".
//
// Wraps the advertising service: once the device has network it
// initialises the service and creates and loads the interstitial and the
// rewarded advertisement; the banner is requested by the director at every
// title entry. It shows the two full-screen advertisements on request, logs
// every event the service reports (one fixed line each) and keeps two flags
// about the last rewarded advertisement, which the director polls. The
// policy (the interstitial countdown, the result-window buttons, the retries)
// is the director's.
//
// Every request to the service is an empty one. At most one banner, one
// interstitial and one rewarded advertisement exist at a time; they live
// with this component's object (a scene reload makes a new manager, which
// starts over). Handlers only log, set the two flags and request the next
// advertisement; they run between frames, on the main thread.
//
// Not here: the service itself (engine/services/ad_service.h), the unit
// identifiers (services/service_config.h).
#pragma once

#include <string>

#include "engine/core/coroutine.h"
#include "engine/scene/component.h"
#include "engine/services/ad_service.h"

namespace game {

class ContAdMob final : public engine::Component {
 public:
  ContAdMob() { SetUpdates(false); }

  engine::AdHandle bannerView;    // the current banner, or none
  engine::AdHandle interstitial;  // the current interstitial, or none
  engine::AdHandle rewardedAd;    // the current rewarded advertisement, or none
  bool f_RewardSuccess = false;   // the reward of the last rewarded advertisement was earned
  bool f_RewardFailed = false;    // it failed to load or to show, or was closed

  // Starts CoroutineInitAds.
  void Start() override;

  // Waits for network (testing once a second), then initialises the service
  // and creates and loads the rewarded advertisement and the interstitial.
  engine::Coroutine CoroutineInitAds();
  // Replaces the banner: destroy, create (320 x 50, bottom), attach, load.
  void RequestBanner();
  // Replaces the interstitial: destroy, create, attach, load.
  void RequestInterstitial();
  // Creates and loads a new rewarded advertisement (the old one is dropped).
  void CreateAndLoadRewardedAd();
  // Shows the interstitial if it is loaded; true when it was shown.
  bool ShowInterstitialAd();
  // Clears both reward flags, then shows the rewarded advertisement if it is
  // loaded; true when it was shown.
  bool ShowRewardedAd();
  bool SubCheckRewardSuccess() const { return f_RewardSuccess; }
  bool SubCheckRewardFailed() const { return f_RewardFailed; }

  // Banner events.
  void HandleAdLoaded(engine::AdHandle sender, const engine::AdEventArgs& args);
  void HandleAdFailedToLoad(engine::AdHandle sender, const engine::AdEventArgs& args);
  void HandleAdOpened(engine::AdHandle sender, const engine::AdEventArgs& args);
  void HandleAdClosed(engine::AdHandle sender, const engine::AdEventArgs& args);
  void HandleAdLeftApplication(engine::AdHandle sender, const engine::AdEventArgs& args);
  // Interstitial events.
  void HandleInterstitialLoaded(engine::AdHandle sender, const engine::AdEventArgs& args);
  void HandleInterstitialFailedToLoad(engine::AdHandle sender, const engine::AdEventArgs& args);
  void HandleInterstitialOpened(engine::AdHandle sender, const engine::AdEventArgs& args);
  void HandleInterstitialClosed(engine::AdHandle sender, const engine::AdEventArgs& args);
  void HandleInterstitialLeftApplication(engine::AdHandle sender, const engine::AdEventArgs& args);
  // Rewarded events.
  void HandleRewardedAdLoaded(engine::AdHandle sender, const engine::AdEventArgs& args);
  void HandleRewardedAdFailedToLoad(engine::AdHandle sender, const engine::AdEventArgs& args);
  void HandleRewardedAdOpening(engine::AdHandle sender, const engine::AdEventArgs& args);
  void HandleRewardedAdFailedToShow(engine::AdHandle sender, const engine::AdEventArgs& args);
  void HandleRewardedAdClosed(engine::AdHandle sender, const engine::AdEventArgs& args);
  void HandleUserEarnedReward(engine::AdHandle sender, const engine::AdEventArgs& args);

  int bannerRequests = 0;  // how often a banner was asked for (tests, the run report)

 private:
  engine::AdService& Ads();
  // Attaches `method` to `event` of `ad`.
  void Attach(engine::AdHandle ad, engine::AdEvent event,
              void (ContAdMob::*method)(engine::AdHandle, const engine::AdEventArgs&));
};

// A double in its shortest round-trip decimal form: 10 -> "10", 2.5 -> "2.5".
std::string FormatRewardAmount(double amount);

}  // namespace game
