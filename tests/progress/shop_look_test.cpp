// What the shop shows beyond its rules: the skin in use marked, and a
// purchase's flourish.
#include <gtest/gtest.h>

#include "director/game_main.h"
#include "engine/scene/object.h"
#include "engine/services/item_carousel.h"
#include "progress/shop_look.h"
#include "tests/support/game_fixture.h"

namespace game {
namespace {

TEST(ShopLook, MarksTheSkinInUseAndCelebratesAPurchase) {
  GameFixture game;
  ASSERT_TRUE(game.Ok());
  ASSERT_TRUE(game.StepUntilStatus(GAME_STATUS::IS_TITLE));
  game.Step(30);
  GameMain& d = game.Director();
  d.coin = 100000;
  ASSERT_TRUE(game.TapButton("Button_Skin"));
  ASSERT_TRUE(game.StepUntilStatus(GAME_STATUS::IS_SKIN_SELECT));
  game.Step(30);
  engine::Object& badge = *game.Scene().FindPath("Canvas_SkinSelect/Panel/Image_Selected");
  engine::ItemCarousel& carousel = *game.Scene().Resolve(d.skinSelector);
  ASSERT_EQ(carousel.current, d.skinNum);
  EXPECT_TRUE(badge.ActiveSelf()) << "the skin in use is marked";
  // Another, locked, skin at the front: no mark; buying it starts the flourish.
  ASSERT_TRUE(game.TapButton("Button_SkinNext"));
  game.Step(40);
  ASSERT_NE(carousel.current, d.skinNum);
  ASSERT_TRUE(carousel.CurrentItem()->locked);
  EXPECT_FALSE(badge.ActiveSelf());
  ShopLook& look = *game.Scene().Find("GameCb")->GetComponent<ShopLook>();
  EXPECT_EQ(look.CoinsInFlight(), 0);
  ASSERT_TRUE(game.TapButton("Button_SkinPurchase"));
  game.Step(2);
  ASSERT_FALSE(carousel.CurrentItem()->locked);
  EXPECT_EQ(look.CoinsInFlight(), ShopLook::kFlyingCoins);
  game.Step(15);
  EXPECT_GT(look.JumpHeight(), 0.0f) << "the bought figure is in the air";
  game.Step(60);
  EXPECT_EQ(look.CoinsInFlight(), 0) << "every coin has landed and gone";
  EXPECT_EQ(look.JumpHeight(), 0.0f);
  EXPECT_EQ(game.Scene().FindPath("Canvas_Status/Image_FlyingCoin"), nullptr);
  // Choosing it moves the mark to it.
  ASSERT_TRUE(game.TapButton("Button_SkinOk"));
  game.Step(2);
  ASSERT_EQ(d.skinNum, carousel.current);
  if (d.status == GAME_STATUS::IS_SKIN_SELECT) {
    EXPECT_TRUE(badge.ActiveSelf());
  }
}

}  // namespace
}  // namespace game
