// The advertising manager on its own scene object: initialisation after
// network, the sixteen handlers with their log lines and flags, and the
// show operations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/scene/object.h"
#include "engine/services/ad_service.h"
#include "engine/services/device_services.h"
#include "engine/services/network.h"
#include "engine/testing/harness.h"
#include "services/cont_ad_mob.h"
#include "services/service_config.h"
#include "tests/support/game_fixture.h"
#include "tests/support/log_capture.h"

namespace game {
namespace {

using engine::AdFill;
using engine::AdFormat;

using test_support::LogCapture;

// The advertising manager logs one line per event.
constexpr const char* kEventLine = " event received";
// Counts the manager's lines by the fragment they share, so a test can demand an exact number as
// well as particular lines; an unexpected extra event then fails it even when each expected line
// is present.
size_t EventLines(const LogCapture& log) { return static_cast<size_t>(log.Count(kEventLine)); }

// Make may run several times in one test: each call builds a new harness and scene and repoints
// ads_, while log_ keeps collecting across them, so tests clear it before counting. Handles taken
// before a second Make belong to the old scene's service.
class ContAdMobTest : public ::testing::Test {
 protected:
  // A bare scene with the manager; `fill` for every format.
  void Make(AdFill fill = AdFill::Fill, engine::NetworkMode network = engine::NetworkMode::Online) {
    engine::Harness::Options o = GameHarnessOptions();
    o.loadScene = false;
    o.services.network = network;
    h_ = std::make_unique<engine::Harness>(o);
    engine::AdServiceSettings s;
    for (AdFill& f : s.fill) f = fill;
    // The fill is set before the manager exists, so its very first load requests already meet it.
    engine::EnsureAdService(h_->GetScene()).SetSettings(s);
    ads_ = &h_->GetScene().CreateObject("AdMobManager").AddComponent<ContAdMob>();
  }
  engine::AdService& Service() { return engine::EnsureAdService(h_->GetScene()); }

  std::unique_ptr<engine::Harness> h_;
  // Owned by the scene inside h_; it dangles once that scene or the manager's object is gone.
  ContAdMob* ads_ = nullptr;
  LogCapture log_;
};

TEST_F(ContAdMobTest, InitialisesOnceTheDeviceHasNetwork) {
  Make(AdFill::Fill, engine::NetworkMode::Offline);
  h_->Step(150);  // 2.5 s without network
  EXPECT_TRUE(ads_->rewardedAd.IsNull());
  EXPECT_TRUE(ads_->interstitial.IsNull());
  EXPECT_FALSE(Service().Initialized());
  EXPECT_FALSE(ads_->ShowRewardedAd());
  EXPECT_FALSE(ads_->ShowInterstitialAd());
  engine::EnsureDeviceServices(h_->GetScene()).SetNetworkMode(engine::NetworkMode::Online);
  // Tested once a second: the next test comes at 3 s (frame 181).
  h_->Step(30);
  // Frame 150 + 30 = 180 is still one short. Checks one second apart fall on frames 1, 61, 121 and
  // 181, so the single step that follows reaches the first one to see the network.
  EXPECT_TRUE(ads_->rewardedAd.IsNull());
  h_->Step(1);
  EXPECT_FALSE(ads_->rewardedAd.IsNull());
  EXPECT_FALSE(ads_->interstitial.IsNull());
  EXPECT_TRUE(ads_->bannerView.IsNull()) << "the banner waits for the title";
  EXPECT_TRUE(Service().IOSAppPauseOnBackground());
  h_->Step(30);
  EXPECT_TRUE(Service().Initialized());
  EXPECT_TRUE(Service().IsLoaded(ads_->rewardedAd));
  EXPECT_TRUE(Service().IsLoaded(ads_->interstitial));
  EXPECT_EQ(Service().UnitIdOf(ads_->rewardedAd), Config(h_->GetScene()).rewardedUnitId);
  EXPECT_EQ(Service().UnitIdOf(ads_->interstitial), Config(h_->GetScene()).interstitialUnitId);
  // EndsWith must hold for any captured line, not just the last, since this ending and the next
  // one are both expected of the same log.
  EXPECT_TRUE(log_.EndsWith("HandleRewardedAdLoaded event received"));
  EXPECT_TRUE(log_.EndsWith("HandleInterstitialLoaded event received"));
}

TEST_F(ContAdMobTest, BannerHandlers) {
  struct Case {
    const char* name;
    AdFill fill;
    bool tap;
    std::vector<std::string> lines;
  } cases[] = {
      {"loaded", AdFill::Fill, false, {"HandleAdLoaded event received"}},
      {"failed", AdFill::NoFill, false, {"HandleFailedToReceiveAd event received with message: No fill."}},
      {"tapped",
       AdFill::Fill,
       true,
       {"HandleAdLoaded event received", "HandleAdOpened event received", "HandleAdLeftApplication event received",
        "HandleAdClosed event received"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Make(c.fill);
    h_->Step(31);  // the full-screen ones are loaded (or failed) first
    log_.Clear();
    // With NoFill the rewarded ad has already failed to load and raised f_RewardFailed by now, so
    // the flag is compared with its earlier value instead of false.
    const bool failedBefore = ads_->f_RewardFailed;
    ads_->RequestBanner();
    h_->Step(30);
    if (c.tap) {
      ASSERT_TRUE(Service().TapBanner());
      h_->Step();
    }
    EXPECT_EQ(EventLines(log_), c.lines.size());
    for (const std::string& line : c.lines) EXPECT_TRUE(log_.EndsWith(line)) << line;
    EXPECT_EQ(ads_->f_RewardFailed, failedBefore) << "banner events leave the reward flags alone";
    EXPECT_FALSE(ads_->f_RewardSuccess);
  }
}

TEST_F(ContAdMobTest, RequestBannerReplacesTheBanner) {
  Make();
  h_->Step();
  ads_->RequestBanner();
  const engine::AdHandle first = ads_->bannerView;
  h_->Step(30);
  ads_->RequestBanner();
  h_->Step(30);
  // The second request removes the first view, so requests do not stack: two calls leave one live
  // banner, while bannerRequests still counts both.
  EXPECT_FALSE(Service().Exists(first));
  EXPECT_EQ(Service().LiveCount(AdFormat::Banner), 1);
  EXPECT_EQ(Service().BannersShown(), 1);
  EXPECT_EQ(Service().UnitIdOf(ads_->bannerView), Config(h_->GetScene()).bannerUnitId);
  EXPECT_EQ(ads_->bannerRequests, 2);
}

TEST_F(ContAdMobTest, InterstitialHandlersAndTheNextOne) {
  Make();
  h_->Step(31);  // initialised and loaded
  const engine::AdHandle first = ads_->interstitial;
  log_.Clear();
  ASSERT_TRUE(ads_->ShowInterstitialAd());
  EXPECT_FALSE(ads_->ShowInterstitialAd()) << "shown already";
  h_->Step();
  ASSERT_TRUE(Service().CloseShowing());
  h_->Step();
  // Exactly two: the refused second show logs nothing, and the replacement requested on close has
  // not finished loading one frame later, so its loaded line is not there yet.
  EXPECT_EQ(EventLines(log_), 2u);
  EXPECT_TRUE(log_.EndsWith("HandleInterstitialOpened event received"));
  EXPECT_TRUE(log_.EndsWith("HandleInterstitialClosed event received"));
  // Closing asked for the next interstitial.
  EXPECT_NE(ads_->interstitial, first);
  EXPECT_EQ(Service().LiveCount(AdFormat::Interstitial), 1);
  h_->Step(30);
  EXPECT_TRUE(Service().IsLoaded(ads_->interstitial));

  Make(AdFill::NoFill);
  log_.Clear();
  h_->Step(31);
  EXPECT_TRUE(log_.EndsWith("HandleInterstitialFailedToLoad event received with message: No fill."));
  EXPECT_FALSE(ads_->ShowInterstitialAd());
}

// Closing raises f_RewardFailed even after an earned reward, so the first case ends with both
// flags up. A reader that looked at the failed flag first would take a fully watched ad for a
// failure.
TEST_F(ContAdMobTest, RewardedHandlersSetTheFlags) {
  struct Case {
    const char* name;
    AdFill fill;
    int watchFrames;  // -1: not shown; else frames before the close
    bool success, failed;
    std::vector<std::string> lines;
  } cases[] = {
      {"watched to the end, then closed", AdFill::Fill, 320, true, true,
       {"HandleRewardedAdOpening event received", "HandleRewardedAdRewarded event received for 10 coins",
        "HandleRewardedAdClosed event received"}},
      {"closed early", AdFill::Fill, 60, false, true,
       {"HandleRewardedAdOpening event received", "HandleRewardedAdClosed event received"}},
      {"failed to show", AdFill::FailToShow, 0, false, true,
       {"HandleRewardedAdFailedToShow event received with message: The ad failed to show."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Make(c.fill);
    h_->Step(31);
    const engine::AdHandle first = ads_->rewardedAd;
    log_.Clear();
    // Returns true even under FailToShow: the attempt was accepted, and the failure is reported
    // afterwards through the handler, which raises the failed flag.
    ASSERT_TRUE(ads_->ShowRewardedAd());
    h_->Step();
    if (c.watchFrames > 0) {
      // With the step above this gives 321 or 61 frames of viewing; the reward falls between the
      // two, so the second case closes without it.
      h_->Step(c.watchFrames);
      ASSERT_TRUE(Service().CloseShowing());
      h_->Step();
    }
    EXPECT_EQ(ads_->SubCheckRewardSuccess(), c.success);
    EXPECT_EQ(ads_->SubCheckRewardFailed(), c.failed);
    EXPECT_EQ(EventLines(log_), c.lines.size());
    for (const std::string& line : c.lines) EXPECT_TRUE(log_.EndsWith(line)) << line;
    if (c.watchFrames > 0) {
      // Closing created and loads the next one; the spent one is gone.
      EXPECT_NE(ads_->rewardedAd, first);
      EXPECT_FALSE(Service().Exists(first));
      h_->Step(30);
      EXPECT_TRUE(Service().IsLoaded(ads_->rewardedAd));
    }
  }
}

TEST_F(ContAdMobTest, RewardedLoadFailureSetsFailedAndIsNeverRetried) {
  Make(AdFill::NoFill);
  h_->Step(31);
  EXPECT_TRUE(log_.EndsWith("HandleRewardedAdFailedToLoad event received with message: No fill."));
  EXPECT_TRUE(ads_->f_RewardFailed);
  // Every show attempt clears both flags first, also when it fails.
  ads_->f_RewardSuccess = true;
  // No ad is loaded, so the call returns false, yet it has lowered both flags: the success raised
  // by hand and the failure left by the load.
  EXPECT_FALSE(ads_->ShowRewardedAd());
  EXPECT_FALSE(ads_->f_RewardSuccess);
  EXPECT_FALSE(ads_->f_RewardFailed);
  h_->Step(120);
  EXPECT_FALSE(ads_->ShowRewardedAd());
  EXPECT_EQ(Service().LiveCount(AdFormat::Rewarded), 1);
}

TEST_F(ContAdMobTest, ARemovedManagerTakesItsAdvertisementsAlong) {
  Make();
  h_->Step(31);
  ads_->RequestBanner();
  h_->Step(30);
  ASSERT_EQ(Service().LiveCount(), 3);
  h_->GetScene().Remove(ads_->GetObject());
  // From here ads_ dangles, so the checks go through the service alone. The 40 frames outlast the
  // 30 a load is given elsewhere, so a late event would show up as a line.
  log_.Clear();
  h_->Step(40);
  EXPECT_EQ(Service().LiveCount(), 0);
  EXPECT_EQ(Service().BannersShown(), 0);
  EXPECT_EQ(EventLines(log_), 0u);
}

// Whole amounts carry no decimal point and large ones no exponent: 1234567.0 must give "1234567",
// where a stream's default six digits would give "1.23457e+06".
TEST(RewardAmount, DefaultDecimalForm) {
  const struct {
    double v;
    const char* text;
  } cases[] = {{10.0, "10"}, {2.5, "2.5"}, {0.0, "0"}, {0.1, "0.1"}, {1234567.0, "1234567"}, {-3.0, "-3"}};
  for (const auto& c : cases) EXPECT_EQ(FormatRewardAmount(c.v), c.text) << c.v;
}

}  // namespace
}  // namespace game
