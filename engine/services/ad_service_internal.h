// AdService internals shared by its logic (ad_service.cpp) and its drawn
// views (ad_views.cpp).
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "engine/services/ad_service.h"

namespace engine {

struct AdService::Ad {
  enum class State { Created, Loading, Loaded, Failed, Showing, Spent };

  AdHandle handle;
  AdFormat format = AdFormat::Banner;
  std::string unitId;
  ObjectHandle owner;  // null: no owner
  AdSize size;
  AdPosition position = AdPosition::Bottom;
  State state = State::Created;
  float loadLeft = 0.0f;
  std::vector<std::pair<AdEvent, AdHandler>> handlers;

  ObjectHandle view;       // the drawn advertisement's root object
  ObjectHandle countdown;  // rewarded: the countdown text's object
  float shownFor = 0.0f;   // seconds on screen
  float rewardLeft = 0.0f; // rewarded: countdown seconds left
  bool earned = false;     // rewarded: the reward was reported
  AdReward reward;         // rewarded: as created (zero values: the settings')
};

struct AdService::Slot {
  std::unique_ptr<Ad> ad;
  uint32_t generation = 1;
};

// Root object names of the drawn advertisements.
inline constexpr const char* kAdBannerName = "AdBanner";
inline constexpr const char* kAdInterstitialName = "AdInterstitial";
inline constexpr const char* kAdRewardedName = "AdRewarded";
// Canvas sorting orders: above every game canvas (the fade overlay is 100).
inline constexpr int kAdBannerOrder = 900;
inline constexpr int kAdFullScreenOrder = 1000;

}  // namespace engine
