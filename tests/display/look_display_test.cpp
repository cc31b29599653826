// The moments a player must see, drawn in a real window on the virtual
// display with fixed 1/60 s frames and checked by pixel: combo words each in
// their own place, and the catch visible above the game-over card. The
// screenshots of title, words, catch, result and shop are kept as artefacts
// in artefacts/look/ under the test's working folder (their paths printed).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "director/game_main.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "services/fade_manager.h"
#include "tests/support/picture.h"
#include "tests/support/window_run.h"

namespace game {
namespace {

const Rgb kWindowPaper{255, 250, 237};  // the result card's face (1, 0.98, 0.93)

// The words' own colours: level 0, 1 and 2 (hue 0.9, 0.7875, 0.675).
const Rgb kGreat{13, 0, 255};
// GOOD's pink and NICE's purple, also dimmed over sky or road: red and blue
// well above green (the road's pink stripes have too little blue, its blue
// ones too little red, the swinging ball no blue).
bool PinkOrPurple(Rgb c) { return c.r > c.g + 80 && c.b > c.g + 60; }

TEST(LookDisplay, TitleShopAndThreeQuickWordsEachInTheirOwnPlace) {
  WindowRun run(AutoplayMode::Off, 0, "look");
  ASSERT_TRUE(run.Ok()) << run.Error();
  ASSERT_TRUE(run.StepUntil([&] { return !FadeManager::isFadeIn && run.Director().status == GAME_STATUS::IS_TITLE; },
                            120));
  run.Step(20);
  run.Capture("title");
  ASSERT_TRUE(run.Tap("Button_Settings"));
  run.Step(2);
  run.Capture("settings");
  ASSERT_TRUE(run.Tap("Button_Settings"));
  run.Step(2);
  ASSERT_TRUE(run.Tap("Button_Skin"));
  ASSERT_TRUE(run.StepUntilStatus(GAME_STATUS::IS_SKIN_SELECT, 60));
  run.Step(60);
  run.Capture("shop");
  // A purchase: coins fly from the balance to the button while the figure jumps.
  ASSERT_TRUE(run.Tap("Button_SkinNext"));
  run.Step(40);
  ASSERT_TRUE(run.Tap("Button_SkinPurchase"));
  run.Step(14);
  const Picture bought = ReadPng(run.Capture("shop_purchase"));
  const Rgb kCoin{255, 204, 38};
  // Below the status bar and above the panel: only flying coins have the coin's gold there.
  int gold = 0;
  for (int y = 110; y < 560; ++y) {
    for (int x = 0; x < bought.width; ++x) gold += bought.Is(x, y, kCoin, 12);
  }
  std::printf("flying coin pixels: %d\n", gold);
  EXPECT_GT(gold, 300);
  run.Step(60);
  ASSERT_TRUE(run.Tap("Button_Back"));
  ASSERT_TRUE(run.StepUntilStatus(GAME_STATUS::IS_TITLE, 120));
  run.Step(30);
  ASSERT_TRUE(run.Tap("Button_Start"));
  ASSERT_TRUE(run.StepUntilStatus(GAME_STATUS::IS_GAME_MAIN, 1500));
  // Three near passes in a quarter of a second: GOOD, NICE, GREAT!.
  for (int i = 0; i < 3; ++i) {
    run.Director().SubStartEvaluationText();
    run.Step(8);
  }
  run.Step(4);
  const Picture p = ReadPng(run.Capture("words"));
  ASSERT_EQ(p.width, 540);
  // The newest word at full strength; the two before it, dimmed, in their own
  // bands above it, with clear rows between all three.
  const auto great = p.RowSpan(kGreat);
  ASSERT_GE(great.first, 0) << "GREAT! is not drawn in its own colour";
  const auto older = p.Bands(PinkOrPurple, 90, great.second + 1);
  for (const auto& b : older) std::printf("pink or purple rows %d-%d\n", b.first, b.second);
  std::printf("GREAT! rows %d-%d\n", great.first, great.second);
  ASSERT_EQ(older.size(), 2u) << "GOOD and NICE, each in a band of its own";
  EXPECT_LT(older[1].second + 4, great.first) << "NICE ends above GREAT!";
  EXPECT_LT(older[0].second + 4, older[1].first) << "GOOD ends above NICE";
}

TEST(LookDisplay, TheResultCardsX5ButtonReadsAsLive) {
  WindowRun run(AutoplayMode::Careful, 0, "look");
  ASSERT_TRUE(run.Ok()) << run.Error();
  ASSERT_TRUE(run.StepUntilStatus(GAME_STATUS::IS_GAME_CLEAR, 3000));
  run.Step(80);  // revealed; the player (the autoplayer) has not gone on yet
  const Picture result = ReadPng(run.Capture("result"));
  // The x5 button reads as live: a strong, saturated face, not a greyed one.
  int vivid = 0;
  for (int y = result.height / 2; y < result.height; ++y) {
    for (int x = 0; x < result.width; ++x) {
      const Rgb c = result.At(x, y);
      const int hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
      vivid += hi > 200 && hi - lo > 150 && !(c.g > 150 && c.r < 120);  // not the green NEXT
    }
  }
  std::printf("vivid x5 pixels: %d\n", vivid);
  EXPECT_GT(vivid, 8000);
  // Its coin is gold, as coins are everywhere else: a white coin on the
  // button read as switched off.
  engine::ScreenRect icon;
  ASSERT_TRUE(engine::ElementScreenRect(*run.Scene().FindPath("Canvas_Result/Buttons/Button_Ads/Icon"),
                                        run.Scene().ScreenSize(), icon));
  const Rgb kCoinGold{255, 204, 38};
  int gold = 0, all = 0;
  for (int y = static_cast<int>(icon.min.y); y < static_cast<int>(icon.max.y); ++y) {
    for (int x = static_cast<int>(icon.min.x); x < static_cast<int>(icon.max.x); ++x) {
      gold += result.Is(x, y, kCoinGold, 12);
      ++all;
    }
  }
  std::printf("gold in the x5 coin: %d of %d pixels\n", gold, all);
  EXPECT_GT(gold * 10, all * 3);
}

TEST(LookDisplay, TheCatchShowsAboveTheCard) {
  WindowRun run(AutoplayMode::Off, 2, "look");
  ASSERT_TRUE(run.Ok()) << run.Error();
  ASSERT_TRUE(run.StepUntil([&] { return !FadeManager::isFadeIn && run.Director().status == GAME_STATUS::IS_TITLE; },
                            120));
  run.Step(20);
  ASSERT_TRUE(run.Tap("Button_Start"));
  ASSERT_TRUE(run.StepUntilStatus(GAME_STATUS::IS_GAME_MAIN, 1500));
  run.Step(2);
  run.Hold(true);  // the newcomer holds on stage 2 until caught
  ASSERT_TRUE(run.StepUntilStatus(GAME_STATUS::IS_GAME_OVER, 9000));
  run.Hold(false);
  // The spin attack comes 2 s after the catch and throws the runner.
  run.Step(150);
  const Picture catchShot = ReadPng(run.Capture("catch"));
  const int upper = catchShot.CountRows(kWindowPaper, 0, catchShot.height / 2);
  const int lower = catchShot.CountRows(kWindowPaper, catchShot.height / 2, catchShot.height);
  std::printf("card face: %d pixels in the upper half, %d in the lower\n", upper, lower);
  EXPECT_LT(upper, 50) << "the card keeps to the lower half during the throw";
  EXPECT_GT(lower, 20000) << "the card is there, below";
  // The overlay is light: above the card the scene keeps its colours (the
  // full overlay would pull every pixel of sky and road below 380).
  int bright = 0;
  for (int y = 70; y < catchShot.height / 2; y += 2) {
    for (int x = 0; x < catchShot.width; x += 2) {
      const Rgb c = catchShot.At(x, y);
      bright += c.r + c.g + c.b > 380 && !catchShot.Is(x, y, kWindowPaper, 6);
    }
  }
  std::printf("bright scene pixels above the card: %d\n", bright);
  EXPECT_GT(bright, 540 * 410 / 4 / 10) << "the scene above the card is not darkened";
  run.Step(150);  // the throw has landed: the card takes its place
  const Picture over = ReadPng(run.Capture("game_over"));
  EXPECT_GT(over.CountRows(kWindowPaper, 0, over.height / 2), 20000);
}

}  // namespace
}  // namespace game
