// ContAdMob: the advertising manager, on the scene object "AdMobManager".
//
// MINIMAL STAND-IN until the advertising service exists: no advertisement is
// ever available, so both show operations answer false, the banner request
// does nothing, and the reward flags stay false until a show attempt clears
// them again. With it the result window behaves as on a device without any
// fill: the ads button ends in the director's six-attempt fallback.
#pragma once

#include "engine/scene/component.h"

namespace game {

class ContAdMob : public engine::Component {
 public:
  ContAdMob() { SetUpdates(false); }

  bool f_RewardSuccess = false;
  bool f_RewardFailed = false;

  void RequestBanner() { ++bannerRequests; }
  void RequestInterstitial() {}
  void CreateAndLoadRewardedAd() {}
  // True when an interstitial was shown (never, here).
  bool ShowInterstitialAd() { return false; }
  // Clears both reward flags, then shows a rewarded advertisement if one is
  // loaded (never, here).
  bool ShowRewardedAd() {
    f_RewardSuccess = false;
    f_RewardFailed = false;
    return false;
  }
  bool SubCheckRewardSuccess() const { return f_RewardSuccess; }
  bool SubCheckRewardFailed() const { return f_RewardFailed; }

  int bannerRequests = 0;  // how often a banner was asked for
};

}  // namespace game
