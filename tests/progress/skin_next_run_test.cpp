// A skin bought and chosen in the shop is what the next run wears, with its
// own speed, gauge and ability, and what the next launch starts with.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "actors/cont_player.h"
#include "actors/cont_reaper.h"
#include "director/game_main.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"
#include "engine/services/item_carousel.h"
#include "engine/store/store.h"
#include "engine/testing/harness.h"
#include "tests/support/game_fixture.h"

namespace game {
namespace {

// Per level: running speed (by speed level), gauge drain and refill (by ability level).
struct LevelValues {
  float moveSpeed, use, recovery;
};
constexpr LevelValues kLevels[] = {
    {0.1f, 0.5f, 1.0f}, {0.125f, 0.45f, 0.9f}, {0.15f, 0.4f, 0.8f}, {0.175f, 0.35f, 0.7f}, {0.2f, 0.3f, 0.6f}};

engine::ItemCarousel& Carousel(GameFixture& game) { return *game.Scene().Resolve(game.Director().skinSelector); }

// Buys (when locked) and chooses skin n in the shop, then goes back to the title.
void BuyAndChoose(GameFixture& game, int n) {
  GameMain& d = game.Director();
  ASSERT_TRUE(game.TapButton("Button_Skin"));
  ASSERT_TRUE(game.StepUntilStatus(GAME_STATUS::IS_SKIN_SELECT, 5));
  engine::ItemCarousel& c = Carousel(game);
  c.BringToFront(n);
  game.Step(40);
  ASSERT_EQ(c.current, n);
  if (c.items[n].locked) {
    ASSERT_TRUE(game.TapButton("Button_SkinPurchase"));
    game.Step();
    ASSERT_FALSE(c.items[n].locked);
  }
  ASSERT_TRUE(game.TapButton("Button_SkinOk"));
  game.Step();
  ASSERT_EQ(d.skinNum, n);
  ASSERT_TRUE(game.TapButton("Button_Back"));
  ASSERT_TRUE(game.StepUntilStatus(GAME_STATUS::IS_TITLE, 5));
}

// Checks the title's runner and the director's values against skin n's record.
void ExpectWearing(GameFixture& game, int n) {
  GameMain& d = game.Director();
  const engine::CarouselItem& item = Carousel(game).items[n];
  ASSERT_GE(item.Number("speedLevel"), 0);
  ASSERT_LE(item.Number("speedLevel"), 4);
  ASSERT_GE(item.Number("abilityLevel"), 0);
  ASSERT_LE(item.Number("abilityLevel"), 4);
  ASSERT_NE(game.Runner(), nullptr);
  EXPECT_EQ(game.Runner()->skinNum, n);
  EXPECT_EQ(game.Runner()->Body()->Name(), "Skin0" + std::to_string(n));
  EXPECT_EQ(d.speedLevel, item.Number("speedLevel"));
  EXPECT_EQ(d.abilityLevel, item.Number("abilityLevel"));
  EXPECT_FLOAT_EQ(game.Runner()->moveSpeed, kLevels[item.Number("speedLevel")].moveSpeed);
  EXPECT_FLOAT_EQ(d.abilityUse, kLevels[item.Number("abilityLevel")].use);
  EXPECT_FLOAT_EQ(d.abilityRecovery, kLevels[item.Number("abilityLevel")].recovery);
  EXPECT_EQ(d.abilityRate, item.Number("abilityType") == 0 ? 0.0f : 0.25f);
}

TEST(SkinNextRun, TheChosenSkinRunsWithItsOwnSpeedGaugeAndAbility) {
  // A slowing skin with the fastest legs, a stopping one, one with a long gauge.
  for (int n : {6, 8, 4}) {
    SCOPED_TRACE(n);
    GameFixture::Options o;
    o.stage = 2;
    o.dataDir = engine::MakeTempFolder("stillstep-skin-");
    {
      GameFixture game(o);
      game.Step();
      game.Director().coin = 1000000;
      BuyAndChoose(game, n);
      ExpectWearing(game, n);
      const float use = game.Director().abilityUse;
      const float rate = game.Director().abilityRate;
      const float speed = game.Runner()->moveSpeed;

      ASSERT_TRUE(game.StartRun());
      GameMain& d = game.Director();
      ContPlayer& runner = *game.Runner();
      EXPECT_EQ(runner.Body()->Name(), "Skin0" + std::to_string(n));
      const float x0 = runner.GetObject().Position().x;
      game.H().PointerDown();
      game.Step();  // the press: time control on, no drain yet
      EXPECT_EQ(game.Chaser()->timeRate, rate);
      game.Step(12);
      EXPECT_NEAR(d.abilityTime, 100.0f - 12.0f * use, 1e-3f);
      const float moved = runner.GetObject().Position().x - x0;
      EXPECT_TRUE(std::abs(moved - 12.0f * speed) < 1e-3f || std::abs(moved - 13.0f * speed) < 1e-3f) << moved;
      EXPECT_EQ(game.Chaser()->timeRate, rate);
      game.H().PointerUp();
      game.Step();
      EXPECT_EQ(game.Chaser()->timeRate, 1.0f);
    }
    // The next launch starts in the same skin, still owned.
    {
      GameFixture game(o);
      game.Step();
      ExpectWearing(game, n);
      EXPECT_FALSE(Carousel(game).items[n].locked);
      EXPECT_EQ(game.Scene().GetStore().GetInt("SKIN", -1), n);
    }
    engine::RemoveFolder(o.dataDir);
  }
}

}  // namespace
}  // namespace game
