// The director's side of advertising on the real game scene: the
// interstitial countdown, the result-window buttons, the retries and the
// rewarded bonus.
#include <gtest/gtest.h>

#include <string>

#include "director/game_main.h"
#include "engine/scene/object.h"
#include "engine/services/ad_service.h"
#include "services/cont_ad_mob.h"
#include "tests/support/game_fixture.h"

namespace game {
namespace {

using engine::AdFill;
using engine::AdFormat;

class AdPolicyTest : public ::testing::Test {
 protected:
  // The game at its title with the advertisements loaded; `rewarded` and
  // `interstitial` choose their fill. Full-screen ads stay until closed.
  void Start(AdFill rewarded = AdFill::Fill, AdFill interstitial = AdFill::Fill) {
    game_ = std::make_unique<GameFixture>();
    ASSERT_TRUE(game_->Ok()) << game_->H().InitError();
    engine::AdServiceSettings s;
    s.fill[static_cast<int>(AdFormat::Rewarded)] = rewarded;
    s.fill[static_cast<int>(AdFormat::Interstitial)] = interstitial;
    Service().SetSettings(s);
    game_->Step(60);
    ASSERT_EQ(game_->Status(), GAME_STATUS::IS_TITLE);
  }
  engine::AdService& Service() { return engine::EnsureAdService(game_->Scene()); }
  GameMain& D() { return game_->Director(); }
  ContAdMob& Ads() { return *game_->Scene().Resolve(D().adScript); }
  bool InterstitialShown() {
    return !Service().Showing().IsNull() && Service().FormatOf(Service().Showing()) == AdFormat::Interstitial;
  }
  // A new result window: its entry clears the two choice flags.
  void NextResult() {
    D().f_PushAdsButton = false;
    D().f_PushNoThanksButton = false;
  }
  void Press(char button) {
    switch (button) {
      case 'A': D().PushAdsButton(); break;
      case 'N': D().PushNextButton(); break;
      case 'T': D().PushNoThanksButton(); break;
      default: FAIL() << button;
    }
  }
  // Taps a button once it can be clicked (the result window animates in).
  bool TapWhenClickable(const char* name) {
    return game_->H().StepUntil([&] { return game_->TapButton(name); }, 180);
  }
  // Clears a stage right after its start: the result window of a perfect run.
  void ReachStageClear() {
    ASSERT_TRUE(game_->StartRun());
    D().SubSetGameClearFlag(true);
    ASSERT_TRUE(game_->StepUntilStatus(GAME_STATUS::IS_GAME_CLEAR, 10));
    ASSERT_GT(D().claim, 0);
  }

  std::unique_ptr<GameFixture> game_;
};

TEST_F(AdPolicyTest, InterstitialCountdown) {
  struct Case {
    const char* name;
    std::string presses;  // one result each: A ads, N next, T no thanks
    int shownAt;          // 1-based result that shows the interstitial
  } cases[] = {
      {"no thanks only: 10, 5, 0", "TT", 2},
      {"next only", "NNNNNNNNNN", 10},
      {"five next, then no thanks", "NNNNNT", 6},
      {"an ads press starts again at 10", "TATT", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start(AdFill::NoFill);  // the ads button finds nothing to show
    int shownAt = 0;
    for (size_t i = 0; i < c.presses.size(); ++i) {
      NextResult();
      Press(c.presses[i]);
      if (InterstitialShown() && shownAt == 0) shownAt = static_cast<int>(i) + 1;
      Service().CloseShowing();
      game_->Step(40);  // the next interstitial loads
    }
    EXPECT_EQ(shownAt, c.shownAt);
    EXPECT_EQ(D().interstitialCount, 10);
  }
}

TEST_F(AdPolicyTest, AdsButtonRestartsTheCountdownEvenWithNothingToShow) {
  Start(AdFill::NoFill);
  Press('T');
  EXPECT_EQ(D().interstitialCount, 5);
  NextResult();
  Press('A');
  EXPECT_EQ(D().interstitialCount, 10);
  game_->Step(400);
  EXPECT_TRUE(D().f_RewardsFail);
  EXPECT_EQ(D().interstitialCount, 10);
}

TEST_F(AdPolicyTest, OnlyTheFirstResultPressCounts) {
  struct Case {
    const char* presses;
    bool ads, noThanks;
    int count;
  } cases[] = {
      {"AN", true, false, 10}, {"AT", true, false, 10}, {"NT", false, true, 9},
      {"TN", false, true, 5},  {"NA", false, true, 9},  {"TT", false, true, 5},
  };
  Start(AdFill::NoFill);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.presses);
    D().interstitialCount = 10;
    NextResult();
    Press(c.presses[0]);
    Press(c.presses[1]);
    EXPECT_EQ(D().f_PushAdsButton, c.ads);
    EXPECT_EQ(D().f_PushNoThanksButton, c.noThanks);
    EXPECT_EQ(D().interstitialCount, c.count);
  }
}

TEST_F(AdPolicyTest, RewardedRetriesASecondApartThenGivesUp) {
  // Every attempt clears the reward flags: raise one each frame and note
  // the frames at which an attempt cleared it.
  Start(AdFill::NoFill);
  const int64_t pressed = game_->Scene().FrameCount();
  Press('A');
  std::vector<int64_t> attempts{0};  // the first attempt runs inside the press
  int64_t failFrame = -1;
  for (int i = 0; i < 420 && failFrame < 0; ++i) {
    Ads().f_RewardSuccess = true;
    game_->Step();
    if (!Ads().f_RewardSuccess) attempts.push_back(game_->Scene().FrameCount() - pressed);
    if (D().f_RewardsFail) failFrame = game_->Scene().FrameCount() - pressed;
  }
  EXPECT_EQ(attempts, (std::vector<int64_t>{0, 60, 120, 180, 240, 300}));
  EXPECT_EQ(failFrame, 360);
  EXPECT_EQ(D().CoroutineCount("CoroutineRewardAdStart"), 0);
}

TEST_F(AdPolicyTest, InterstitialTriedSixTimesThenDropped) {
  Start(AdFill::Fill, AdFill::NoFill);
  Press('T');
  NextResult();
  Press('T');
  EXPECT_EQ(D().interstitialCount, 10) << "restarted at once";
  EXPECT_EQ(D().CoroutineCount("CoroutineInterstitialAdStart"), 1);
  game_->Step(359);
  EXPECT_EQ(D().CoroutineCount("CoroutineInterstitialAdStart"), 1);
  game_->Step(1);
  EXPECT_EQ(D().CoroutineCount("CoroutineInterstitialAdStart"), 0);
  EXPECT_TRUE(Service().Showing().IsNull());
  EXPECT_FALSE(D().f_RewardsFail) << "no flag for a dropped interstitial";
}

TEST_F(AdPolicyTest, RewardedBonusOnTheResultWindow) {
  struct Case {
    const char* name;
    AdFill fill;
    int closeAfterFrames;  // frames from the press to the close; 0: nothing is shown
    bool bonus;
  } cases[] = {
      {"watched, then closed", AdFill::Fill, 320, true},
      {"closed early", AdFill::Fill, 120, false},
      {"none available", AdFill::NoFill, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start(c.fill);
    ReachStageClear();
    ASSERT_TRUE(TapWhenClickable("Button_Ads"));
    game_->Step();
    ASSERT_TRUE(D().f_PushAdsButton);
    if (c.closeAfterFrames > 0) {
      ASSERT_FALSE(Service().Showing().IsNull());
      game_->Step(c.closeAfterFrames - 1);
      // Before the reward the coins wait; an earned reward starts them at once.
      EXPECT_EQ(D().f_CoroutineStart, c.closeAfterFrames > 300);
      ASSERT_TRUE(Service().CloseShowing());
    }
    ASSERT_TRUE(game_->H().StepUntil([&] { return D().f_CoroutineStart; }, 500));
    EXPECT_EQ(D().bonusClaim, c.bonus ? 4 * D().claim : 0);
    EXPECT_EQ(D().f_RewardsFail, c.fill == AdFill::NoFill);
  }
}

TEST_F(AdPolicyTest, TitleEntryRenewsTheBanner) {
  Start();
  EXPECT_EQ(Ads().bannerRequests, 1);
  EXPECT_EQ(Service().BannersShown(), 1);
  ReachStageClear();
  ASSERT_TRUE(TapWhenClickable("Button_NoThanks"));
  ASSERT_TRUE(game_->StepUntilStatus(GAME_STATUS::IS_TITLE, 600));
  game_->Step(31);
  EXPECT_EQ(Ads().bannerRequests, 2);
  EXPECT_EQ(Service().LiveCount(AdFormat::Banner), 1);
  EXPECT_EQ(Service().BannersShown(), 1);
}

}  // namespace
}  // namespace game
