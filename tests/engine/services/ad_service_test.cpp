// The advertising stand-in: load outcomes, the show and close paths of each
// format, event timing between frames, drawn views and owner lifetimes.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/object.h"
#include "engine/services/ad_service.h"
#include "engine/services/device_services.h"
#include "engine/services/network.h"
#include "engine/testing/harness.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace {

using engine::AdEvent;
using engine::AdFill;
using engine::AdFormat;
using engine::AdHandle;

// Has the form that IsValidAdUnitId accepts, so a load in these tests fails only where a case sets
// up a failure.
const std::string kUnit = "ca-app-pub-0000000000000000/1000000001";

// One event as "Event@frame", then its message and its reward if it has them.
std::string EventLine(AdEvent event, int64_t frame, const engine::AdEventArgs& args) {
  std::string line = engine::AdEventName(event);
  line += '@';
  line += std::to_string(frame);
  if (!args.message.empty()) {
    line += ' ';
    line += args.message;
  }
  if (!args.rewardType.empty()) {
    line += ' ';
    // The cast drops any fraction, so a reward of 2.5 prints as 2. Whether a reward is printed at
    // all depends on its type being non-empty, not on its amount.
    line += std::to_string(static_cast<int>(args.rewardAmount));
    line += ' ';
    line += args.rewardType;
  }
  return line;
}

// Holds one harness with its ad service and a log of events. Record and Loaded feed the log, and
// the tests compare it as text, frame numbers included. Tests that run a table of cases build a
// fresh Harness from the same Options for each case instead, so that every case counts its frames
// from 0.
class AdServiceTest : public ::testing::Test {
 protected:
  AdServiceTest() : h_(Options()) {}
  // Static because the constructor calls it in the initializer list, before h_ exists.
  static engine::Harness::Options Options() {
    engine::Harness::Options o;
    o.loadScene = false;
    // The banner test depends on this size: it makes one density pixel 1.5 screen pixels.
    o.app.width = 540;
    o.app.height = 960;
    o.services.network = engine::NetworkMode::Online;
    return o;
  }
  void SetUp() override {
    ads_ = &engine::EnsureAdService(h_.GetScene());
    ads_->SetSettings(engine::AdServiceSettings{});
  }

  // Records every event of `ad` as "Event@frame" (frame of the scene).
  void Record(AdHandle ad) {
    // Covers every event only as long as UserEarnedReward is the last enumerator and the values
    // have no gaps; an event added after it would go unrecorded.
    for (int e = 0; e <= static_cast<int>(AdEvent::UserEarnedReward); ++e) {
      // `e` is captured by value because the handler runs long after the loop has ended.
      ads_->AddHandler(ad, static_cast<AdEvent>(e), [this, e](AdHandle, const engine::AdEventArgs& args) {
        events_.push_back(EventLine(static_cast<AdEvent>(e), h_.GetScene().FrameCount(), args));
      });
    }
  }
  // Returns an advertisement that is ready to show. Each call advances the scene by 30 frames, so
  // after one call a Show reports Opening at frame 31, and after two calls the next frame is 61.
  // `reward` matters only for the rewarded format.
  AdHandle Loaded(AdFormat format, engine::AdReward reward = {}) {
    const AdHandle ad = format == AdFormat::Rewarded ? ads_->CreateRewardedAd(kUnit, {}, reward)
                        : format == AdFormat::Interstitial
                            ? ads_->CreateInterstitialAd(kUnit)
                            : ads_->CreateBannerView(kUnit, engine::kStandardBanner, engine::AdPosition::Bottom);
    ads_->LoadAd(ad, engine::AdRequest{});
    h_.Step(30);
    EXPECT_TRUE(ads_->IsLoaded(ad));
    // Recording starts after the load has finished, so the Loaded event is not in events_ and the
    // log begins with what the test itself does.
    Record(ad);
    return ad;
  }
  // Finds the button's centre on screen, taps there and steps a frame so that the tap is handled
  // before the caller checks anything. The ASSERT leaves only this helper: if the button is
  // missing, the calling test records the failure but runs on.
  void TapButton(const char* name) {
    glm::vec2 centre;
    ASSERT_TRUE(engine::FindButtonCenter(h_.GetScene(), name, centre)) << name;
    h_.MovePointer(centre.x, centre.y);
    h_.Tap();
    h_.Step();
  }

  engine::Harness h_;
  // Belongs to the scene of h_, except while the reward test points it at a local harness.
  engine::AdService* ads_ = nullptr;
  std::vector<std::string> events_;
};

TEST_F(AdServiceTest, LoadOutcomeArrivesAfterHalfASecond) {
  struct Case {
    const char* name;
    std::string unit;
    engine::NetworkMode network;
    AdFill fill;
    bool ignoreNetwork;
    const char* expected;
  } cases[] = {
      {"fill", kUnit, engine::NetworkMode::Online, AdFill::Fill, false, "Loaded@30"},
      {"no fill", kUnit, engine::NetworkMode::Online, AdFill::NoFill, false, "FailedToLoad@30 No fill."},
      {"offline", kUnit, engine::NetworkMode::Offline, AdFill::Fill, false, "FailedToLoad@30 Network error."},
      {"offline, network ignored", kUnit, engine::NetworkMode::Offline, AdFill::Fill, true, "Loaded@30"},
      {"bad unit", "ca-app-pub-123/456", engine::NetworkMode::Online, AdFill::Fill, false,
       "FailedToLoad@30 Invalid ad unit id."},
      {"show failure still loads", kUnit, engine::NetworkMode::Online, AdFill::FailToShow, false, "Loaded@30"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Harness h(Options());
    // events_ belongs to the fixture and is shared by all cases, so the previous case's line has
    // to go first.
    events_.clear();
    engine::EnsureDeviceServices(h.GetScene()).SetNetworkMode(c.network);
    engine::AdService& ads = engine::EnsureAdService(h.GetScene());
    engine::AdServiceSettings s;
    // The fill is set per format; only the interstitial entry changes here, because that is the
    // format being loaded.
    s.fill[static_cast<int>(AdFormat::Interstitial)] = c.fill;
    s.ignoreNetwork = c.ignoreNetwork;
    ads.SetSettings(s);
    const AdHandle ad = ads.CreateInterstitialAd(c.unit);
    for (int e = 0; e < 2; ++e) {
      ads.AddHandler(ad, e == 0 ? AdEvent::Loaded : AdEvent::FailedToLoad,
                     [&, e](AdHandle sender, const engine::AdEventArgs& args) {
                       EXPECT_EQ(sender, ad);
                       events_.push_back(std::string(e == 0 ? "Loaded@" : "FailedToLoad@") +
                                         std::to_string(h.GetScene().FrameCount()) +
                                         (args.message.empty() ? "" : " " + args.message));
                     });
    }
    ads.LoadAd(ad, engine::AdRequest{});
    // One frame short of the half second: 29 of 30 frames at 60 per second. Neither outcome may
    // have been reported yet.
    h.Step(29);
    EXPECT_TRUE(events_.empty());
    EXPECT_FALSE(ads.IsLoaded(ad));
    // Runs on to frame 34, past the expected frame 30. The comparison with a single-element vector
    // then also catches a second event or a late one.
    h.Step(5);
    EXPECT_EQ(events_, std::vector<std::string>{c.expected});
    // The expected text doubles as the expected state: rfind with position 0 tests for a prefix,
    // which "Loaded@30" has and "FailedToLoad@30 ..." does not.
    EXPECT_EQ(ads.IsLoaded(ad), std::string(c.expected).rfind("Loaded", 0) == 0);
  }
}

// However a show goes, it must end in exactly one of Closed or FailedToShow, with the reward
// before Closed only if the countdown ran out.
TEST_F(AdServiceTest, RewardedEndsWithClosedOrFailedToShow) {
  // Loaded at frame 30 and shown after it; the countdown of 5 s runs through
  // frames 31 to 330. A close between frames is reported at the next frame.
  struct Case {
    const char* name;
    AdFill fill;
    bool load;
    int closeAfterFrames;  // 0: never shown long enough to close
    std::vector<std::string> expected;
  } cases[] = {
      {"watched, then closed", AdFill::Fill, true, 320, {"Opening@31", "UserEarnedReward@330 10 reward", "Closed@351"}},
      {"closed early", AdFill::Fill, true, 120, {"Opening@31", "Closed@151"}},
      {"closed just before the reward", AdFill::Fill, true, 299, {"Opening@31", "Closed@330"}},
      {"not loaded", AdFill::Fill, false, 0, {"FailedToShow@1 Ad is not ready."}},
      {"fails to show", AdFill::FailToShow, true, 0, {"FailedToShow@31 The ad failed to show."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Harness h(Options());
    engine::AdService& ads = engine::EnsureAdService(h.GetScene());
    engine::AdServiceSettings s;
    s.fill[static_cast<int>(AdFormat::Rewarded)] = c.fill;
    ads.SetSettings(s);
    std::vector<std::string> events;
    const AdHandle ad = ads.CreateRewardedAd(kUnit);
    for (AdEvent e : {AdEvent::Opening, AdEvent::Closed, AdEvent::FailedToShow, AdEvent::UserEarnedReward}) {
      ads.AddHandler(ad, e, [&, e](AdHandle, const engine::AdEventArgs& a) {
        events.push_back(EventLine(e, h.GetScene().FrameCount(), a));
      });
    }
    // Without a load no frames pass before Show, which is why that case fails at frame 1 and not
    // 31.
    if (c.load) {
      ads.LoadAd(ad, engine::AdRequest{});
      h.Step(30);
    }
    ads.Show(ad);
    EXPECT_TRUE(events.empty()) << "no event inside the call";
    h.Step();
    if (c.closeAfterFrames > 0) {
      EXPECT_EQ(ads.Showing(), ad);
      EXPECT_NE(h.Find("AdRewarded"), nullptr);
      // The frame stepped above counts as the first one. With 299, the close is requested after
      // frame 329 and reported at 330, the very frame in which the reward would have come, so the
      // close wins. With 320 it is requested after 350 and reported at 351.
      h.Step(c.closeAfterFrames - 1);
      EXPECT_TRUE(ads.CloseShowing());
      h.Step();
    }
    // Leaves time for a stray event, such as a second Closed or a late reward, to turn up in the
    // comparison.
    h.Step(60);
    EXPECT_EQ(events, c.expected);
    EXPECT_TRUE(ads.Showing().IsNull());
    EXPECT_FALSE(ads.IsLoaded(ad)) << "a rewarded advertisement is spent once it ended";
  }
}

TEST_F(AdServiceTest, InterstitialCoversTheScreenUntilItsCloseButton) {
  const AdHandle ad = Loaded(AdFormat::Interstitial);
  ads_->Show(ad);
  // The advertisement stops counting as loaded inside the Show call, before any frame has run.
  EXPECT_FALSE(ads_->IsLoaded(ad));
  h_.Step();
  ASSERT_NE(h_.Find("AdInterstitial"), nullptr);
  // A tap on the card leaves the application; the advertisement stays.
  TapButton("Ad_Card");
  EXPECT_EQ(ads_->Showing(), ad);
  // The close button's tap is reported in the frame of the tap.
  TapButton("Ad_Close");
  const std::string tapFrame = std::to_string(h_.GetScene().FrameCount());
  EXPECT_EQ(events_, (std::vector<std::string>{"Opening@31", "LeavingApplication@32", "Closed@" + tapFrame}));
  EXPECT_FALSE(ads_->Exists(ad)) << "closed full-screen advertisements are forgotten";
  // The drawn view is looked for one frame after Closed was reported, not in the same frame.
  h_.Step();
  EXPECT_EQ(h_.Find("AdInterstitial"), nullptr);
  // Calls on the spent advertisement are ignored.
  ads_->Show(ad);
  ads_->Destroy(ad);
  // Events arrive between frames, so an event caused by the two calls above would need a step to
  // show up in the count.
  h_.Step(2);
  EXPECT_EQ(events_.size(), 3u);
}

TEST_F(AdServiceTest, RewardedCloseButtonBeforeTheEndEarnsNothing) {
  const AdHandle ad = Loaded(AdFormat::Rewarded);
  ads_->Show(ad);
  h_.Step(60);
  // 60 of the countdown's 300 frames have passed, which leaves 4 of 5 seconds. The tolerance is
  // slightly more than one frame (about 0.017 s).
  EXPECT_NEAR(ads_->RewardSecondsLeft(), 4.0f, 0.02f);
  TapButton("Ad_Close");
  // Goes well past frame 330, where the reward would have been due, so a countdown that survived
  // the close would add a third event.
  h_.Step(400);
  // An ASSERT, because the next lines index into the vector.
  ASSERT_EQ(events_.size(), 2u);
  EXPECT_EQ(events_[0].rfind("Opening", 0), 0u);
  EXPECT_EQ(events_[1].rfind("Closed", 0), 0u);
}

// Amount and type fall back separately: an amount of 0 becomes 10 but keeps "gems", and an empty
// type becomes "reward" but keeps 2.5, which the cast prints as 2.
TEST_F(AdServiceTest, ARewardedAdReportsTheRewardItWasMadeWith) {
  const struct {
    engine::AdReward reward;
    const char* earned;
  } cases[] = {
      {{"gems", 3}, "UserEarnedReward@330 3 gems"},
      {{"gems", 0}, "UserEarnedReward@330 10 gems"},
      {{"", 2.5}, "UserEarnedReward@330 2 reward"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.earned);
    engine::Harness h(Options());
    ads_ = &engine::EnsureAdService(h.GetScene());
    events_.clear();
    const AdHandle ad = ads_->CreateRewardedAd(kUnit, {}, c.reward);
    ads_->LoadAd(ad, engine::AdRequest{});
    h.Step(30);
    ASSERT_TRUE(ads_->IsLoaded(ad));
    for (int e = 0; e <= static_cast<int>(AdEvent::UserEarnedReward); ++e) {
      ads_->AddHandler(ad, static_cast<AdEvent>(e), [&, e](AdHandle, const engine::AdEventArgs& args) {
        if (static_cast<AdEvent>(e) != AdEvent::UserEarnedReward) return;
        events_.push_back("UserEarnedReward@" + std::to_string(h.GetScene().FrameCount()) + " " +
                          std::to_string(static_cast<int>(args.rewardAmount)) + " " + args.rewardType);
      });
    }
    ads_->Show(ad);
    // Reaches frame 340, beyond the reward at 330, without closing the advertisement.
    h.Step(310);
    EXPECT_EQ(events_, std::vector<std::string>{c.earned});
  }
  // The local harnesses are gone by now, so ads_ must point back at the fixture's own service.
  ads_ = &engine::EnsureAdService(h_.GetScene());
}

TEST_F(AdServiceTest, AutoCloseEndsFullScreenAdsOnItsOwn) {
  engine::AdServiceSettings s;
  // Six seconds are 360 frames: shown after frame 30, the advertisement closes at 390. That is
  // longer than the 5 s countdown, so the reward at 330 still comes first.
  s.autoCloseSeconds = 6.0f;
  ads_->SetSettings(s);
  const AdHandle ad = Loaded(AdFormat::Rewarded);
  ads_->Show(ad);
  h_.Step(400);
  EXPECT_EQ(events_, (std::vector<std::string>{"Opening@31", "UserEarnedReward@330 10 reward", "Closed@390"}));
}

TEST_F(AdServiceTest, LoadedBannerShowsItselfAtTheBottomUntilDestroyed) {
  const AdHandle ad = Loaded(AdFormat::Banner);
  // No Show call was made: a banner appears by itself once its load succeeds.
  EXPECT_EQ(ads_->BannersShown(), 1);
  engine::Object* strip = h_.FindPath("AdBanner/Ad_Banner");
  ASSERT_NE(strip, nullptr);
  engine::ScreenRect rect;
  ASSERT_TRUE(engine::ElementScreenRect(*strip, h_.GetScene().ScreenSize(), rect));
  // 320 x 50 density pixels on a 540 x 960 screen (1.5 pixels each), centred at the bottom.
  EXPECT_NEAR(rect.Size().x, 480.0f, 0.5f);
  EXPECT_NEAR(rect.Size().y, 75.0f, 0.5f);
  // Screen y grows downwards, so the strip's largest y meets the screen height of 960.
  EXPECT_NEAR(rect.max.y, 960.0f, 0.5f);
  EXPECT_NEAR(rect.Center().x, 270.0f, 0.5f);

  TapButton("Ad_Banner");
  const std::string f = std::to_string(h_.GetScene().FrameCount());
  // A single tap on a banner reports all three events in one frame, in this order.
  EXPECT_EQ(events_, (std::vector<std::string>{"Opening@" + f, "LeavingApplication@" + f, "Closed@" + f}));

  ads_->Destroy(ad);
  h_.Step();
  EXPECT_EQ(ads_->BannersShown(), 0);
  EXPECT_EQ(h_.Find("AdBanner"), nullptr);
  EXPECT_FALSE(ads_->Exists(ad));
}

TEST_F(AdServiceTest, ABannerLoadFailureShowsNothing) {
  engine::AdServiceSettings s;
  s.fill[static_cast<int>(AdFormat::Banner)] = AdFill::NoFill;
  ads_->SetSettings(s);
  const AdHandle ad = ads_->CreateBannerView(kUnit, engine::kStandardBanner, engine::AdPosition::Bottom);
  ads_->LoadAd(ad, engine::AdRequest{});
  h_.Step(40);
  EXPECT_EQ(ads_->BannersShown(), 0);
  EXPECT_EQ(h_.Find("AdBanner"), nullptr);
  // Unlike a closed full-screen advertisement, one whose load failed is not forgotten.
  EXPECT_TRUE(ads_->Exists(ad));
}

TEST_F(AdServiceTest, OwnerRemovalDestroysAdsWithoutEvents) {
  engine::Object& owner = h_.GetScene().CreateObject("Owner");
  // The owner's handle ties the advertisement's life to that object.
  const AdHandle ad = ads_->CreateInterstitialAd(kUnit, owner.Handle());
  Record(ad);
  ads_->LoadAd(ad, engine::AdRequest{});
  // Stops while the load is still pending, 20 frames before its outcome is due. The 40 frames
  // after the removal pass that point, so an outcome that was still delivered would be recorded.
  h_.Step(10);
  h_.GetScene().Remove(owner);
  h_.Step(40);
  EXPECT_TRUE(events_.empty());
  EXPECT_FALSE(ads_->Exists(ad));
  EXPECT_EQ(ads_->LiveCount(), 0);
}

TEST_F(AdServiceTest, AClosedHandlerMayReplaceTheAdvertisement) {
  // The game's pattern: on Closed, destroy the old interstitial and load a new one.
  AdHandle current = Loaded(AdFormat::Interstitial);
  int loads = 0;
  // Declared before it is assigned so that the lambda can capture it by reference and register
  // itself on each replacement.
  std::function<void(AdHandle, const engine::AdEventArgs&)> onClosed;
  onClosed = [&](AdHandle, const engine::AdEventArgs&) {
    // Destroys the advertisement whose Closed event is being delivered at this moment, then
    // creates and loads another from inside the same handler.
    ads_->Destroy(current);
    current = ads_->CreateInterstitialAd(kUnit);
    ads_->AddHandler(current, AdEvent::Loaded, [&](AdHandle, const engine::AdEventArgs&) { ++loads; });
    ads_->AddHandler(current, AdEvent::Closed, onClosed);
    ads_->LoadAd(current, engine::AdRequest{});
  };
  ads_->AddHandler(current, AdEvent::Closed, onClosed);
  for (int round = 0; round < 3; ++round) {
    ASSERT_TRUE(ads_->IsLoaded(current));
    ads_->Show(current);
    h_.Step();
    ASSERT_TRUE(ads_->CloseShowing());
    // The first frame delivers Closed, which starts the new load, and the other 30 complete it.
    // With fewer frames the ASSERT at the top of the next round would fail.
    h_.Step(31);
  }
  // The first advertisement's load is not counted, since only the replacements get the Loaded
  // handler. Three closes therefore make three loads.
  EXPECT_EQ(loads, 3);
  EXPECT_EQ(ads_->LiveCount(AdFormat::Interstitial), 1);
}

TEST_F(AdServiceTest, OneFullScreenAdAtATime) {
  const AdHandle first = Loaded(AdFormat::Interstitial);
  const AdHandle second = Loaded(AdFormat::Rewarded);
  ads_->Show(first);
  ads_->Show(second);
  h_.Step();
  EXPECT_EQ(ads_->Showing(), first);
  EXPECT_TRUE(ads_->IsLoaded(second)) << "the refused one stays loaded for later";
  // Both advertisements record into the same log, so the refusal is searched for rather than
  // compared with the whole list.
  EXPECT_NE(std::find(events_.begin(), events_.end(), "FailedToShow@61 Another ad is showing."), events_.end());
}

TEST_F(AdServiceTest, InitializeCompletesBetweenFrames) {
  int calls = 0;
  ads_->SetiOSAppPauseOnBackground(true);
  ads_->Initialize([&] { ++calls; });
  EXPECT_EQ(calls, 0);
  // Initialization completes on the twelfth frame: eleven must not be enough.
  h_.Step(11);
  EXPECT_EQ(calls, 0);
  h_.Step();
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(ads_->Initialized());
  // A null callback is accepted, and initializing again must not call the earlier callback a
  // second time.
  ads_->Initialize(nullptr);
  h_.Step(20);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(ads_->IOSAppPauseOnBackground());
}

// One bare word sets all three formats, while a comma-separated list changes only the formats it
// names. Text that fails to parse leaves the settings as they were: "banner=none," starts with a
// valid entry, yet the banner keeps Fill.
TEST(AdServiceConfig, ParsesFills) {
  struct Case {
    const char* fillText;
    bool ok;
    AdFill banner, interstitial, rewarded;
  } cases[] = {
      {"fill", true, AdFill::Fill, AdFill::Fill, AdFill::Fill},
      {"none", true, AdFill::NoFill, AdFill::NoFill, AdFill::NoFill},
      {"fail-show", true, AdFill::FailToShow, AdFill::FailToShow, AdFill::FailToShow},
      {"banner=none,rewarded=fail-show", true, AdFill::NoFill, AdFill::Fill, AdFill::FailToShow},
      {"interstitial=none", true, AdFill::Fill, AdFill::NoFill, AdFill::Fill},
      {"", false, AdFill::Fill, AdFill::Fill, AdFill::Fill},
      {"banner=maybe", false, AdFill::Fill, AdFill::Fill, AdFill::Fill},
      {"video=none", false, AdFill::Fill, AdFill::Fill, AdFill::Fill},
      {"banner=none,", false, AdFill::Fill, AdFill::Fill, AdFill::Fill},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fillText);
    engine::AdServiceSettings s;
    EXPECT_EQ(engine::ParseAdFill(c.fillText, s), c.ok);
    // Entries 0, 1 and 2 are banner, interstitial and rewarded.
    EXPECT_EQ(s.fill[0], c.banner);
    EXPECT_EQ(s.fill[1], c.interstitial);
    EXPECT_EQ(s.fill[2], c.rewarded);
  }
}

TEST(AdServiceConfig, UnitIdentifierForm) {
  EXPECT_TRUE(engine::IsValidAdUnitId("ca-app-pub-0000000000000000/1000000001"));
  // Each text breaks the form in one way: empty, nine digits after the slash, a letter among the
  // digits, a tilde for the slash, eleven digits after it, and a wrong prefix.
  for (const char* bad : {"", "ca-app-pub-0000000000000000/100000000", "ca-app-pub-000000000000000a/1000000001",
                          "ca-app-pub-0000000000000000~1000000001", "ca-app-pub-0000000000000000/10000000012",
                          "xx-app-pub-0000000000000000/1000000001"}) {
    EXPECT_FALSE(engine::IsValidAdUnitId(bad)) << bad;
  }
}

}  // namespace
