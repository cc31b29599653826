// The skin shop: entering and leaving it, the panel for the skin in front,
// buying and choosing, headless on the real game scene.
#include <gtest/gtest.h>

#include <string>

#include "actors/cont_player.h"
#include "director/game_main.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"
#include "engine/services/item_carousel.h"
#include "engine/store/store.h"
#include "engine/ui/text.h"
#include "services/fade_manager.h"
#include "tests/support/game_fixture.h"

namespace game {
namespace {

// Runs the shop on the real scene, either by tapping buttons and stepping frames or by calling the
// director's button methods directly. Results are read from four places that have to agree: the
// director's fields, its UI slots, the carousel's records and the store. Tests that begin inside
// the shop build a Shop, which steps to the title, taps its way in and checks both states. Screen
// changes need a stepped frame after the button, while purchase, choice and panel updates are
// checked straight after the call. Front puts a given skin forward before a test buys or chooses
// it.
constexpr int kSpeedStar0 = 21;    // IMAGE_SPEED_STAR00
// The two star rows adjoin: speed uses slots 21 to 25 and ability 26 to 30, so StarsShown can
// reach each star as first + i.
constexpr int kAbilityStar0 = 26;  // IMAGE_ABILITY_STAR00

// Resolves through the director's handle on every call, so it needs skinSelector to be set. A test
// that clears the handle has to take its reference beforehand.
engine::ItemCarousel& Carousel(GameFixture& game) { return *game.Scene().Resolve(game.Director().skinSelector); }

bool Shown(GameMain& d, int slot) {
  // Reads the object's own active flag only, whatever its parents' state. An empty slot counts as
  // not shown.
  const engine::Object* o = d.Ui(slot);
  return o && o->ActiveSelf();
}
bool Shown(GameMain& d, UI_NAME slot) { return Shown(d, Slot(slot)); }

std::string Text(GameMain& d, UI_NAME slot) {
  const engine::Object* o = d.Ui(Slot(slot));
  const engine::Text* t = o ? o->GetComponent<engine::Text>() : nullptr;
  // The placeholder makes a missing object or text component fail the comparison with a readable
  // value instead of dereferencing null.
  return t ? t->GetText() : "<none>";
}

std::string ShadowText(GameMain& d, UI_NAME slot) {
  const engine::Object* o = d.Ui(Slot(slot));
  // The shadow is a child object with a text component of its own, so it can fall out of step with
  // the main text and has to be read separately.
  const engine::Object* shadow = o ? o->FindChild("Text_Shadow") : nullptr;
  const engine::Text* t = shadow ? shadow->GetComponent<engine::Text>() : nullptr;
  return t ? t->GetText() : "<none>";
}

// How many of the five stars from `first` show, and whether they are the first ones.
int StarsShown(GameMain& d, int first, bool* leading) {
  int n = 0;
  *leading = true;
  for (int i = 0; i < 5; ++i) {
    const bool on = Shown(d, first + i);
    // n is the number of lit stars so far, so a lit star at i != n has a dark one before it. With
    // stars 0, 1 and 3 lit, i = 3 meets n = 2 and leading turns false; with none lit it stays true
    // and the count is 0.
    if (on && i != n) *leading = false;
    n += on ? 1 : 0;
  }
  return n;
}

// The game at its title, then the shop opened through its button.
struct Shop {
  GameFixture game;
  explicit Shop(GameFixture::Options o = {}) : game(o) {
    game.Step();
    // These are EXPECTs because gtest's fatal assertions cannot be used in a constructor. A
    // failure here is recorded, but the test body still runs.
    EXPECT_EQ(game.Status(), GAME_STATUS::IS_TITLE);
    EXPECT_TRUE(game.TapButton("Button_Skin"));
    game.Step();
    EXPECT_EQ(game.Status(), GAME_STATUS::IS_SKIN_SELECT);
  }
  GameMain& D() { return game.Director(); }
  engine::ItemCarousel& C() { return Carousel(game); }
  engine::Store& Store() { return game.Scene().GetStore(); }
  // Brings item n to the front as the arrows would, and lets the turn settle.
  void Front(int n) {
    C().BringToFront(n);
    game.Step(40);
    // A fatal failure here returns from Front alone; the calling test carries on with its next
    // line.
    ASSERT_EQ(C().current, n);
  }
};

TEST(SkinShopEntry, TheShopButtonOpensTheCarouselAndEmptiesTheRoad) {
  GameFixture game;
  game.Step();
  GameMain& d = game.Director();
  engine::Object* target = game.Scene().Find("CameraTarget");
  ASSERT_NE(target, nullptr);
  ASSERT_NE(game.Runner(), nullptr);
  // Handles are kept rather than pointers because both objects are destroyed on entering the shop;
  // a handle then resolves to null, where a pointer would dangle.
  const engine::ObjectHandle runner = d.player;
  const engine::ObjectHandle chaser = d.reaper;
  // Let the camera hang on the runner first, as it does on the title.
  ASSERT_TRUE(game.H().StepUntil([&] { return target->Parent() == game.Scene().Resolve(runner); }, 300));
  // A stale back press from before must not close the shop at once.
  d.f_PushTitleButton = true;

  ASSERT_TRUE(game.TapButton("Button_Skin"));
  glm::vec3 targetAt{0.0f};
  bool seenEntry = false;
  // Catches the first frame in which the shop is open and notes the target's position there, so
  // that the exact comparison after 30 more frames shows it no longer moves.
  game.H().StepUntil(
      [&] {
        if (d.status == GAME_STATUS::IS_SKIN_SELECT && !seenEntry) {
          seenEntry = true;
          targetAt = target->Position();
        }
        return seenEntry;
      },
      2);
  ASSERT_TRUE(seenEntry);
  EXPECT_FALSE(d.f_PushTitleButton);
  EXPECT_FALSE(d.CanvasEnabled(CANVAS_NAME::IS_TITLE));
  EXPECT_TRUE(d.CanvasEnabled(CANVAS_NAME::IS_SKIN_SELECT));
  EXPECT_TRUE(d.CanvasEnabled(CANVAS_NAME::IS_STATUS)) << "the coins stay in view";
  EXPECT_TRUE(Shown(d, UI_NAME::TEXT_SKIN_PRICE));
  EXPECT_TRUE(Carousel(game).open);
  // The camera's target left the runner where it stood; runner and chaser are gone.
  EXPECT_EQ(target->Parent(), nullptr);
  EXPECT_EQ(game.Scene().Resolve(runner), nullptr);
  EXPECT_EQ(game.Scene().Resolve(chaser), nullptr);
  EXPECT_TRUE(d.stageData.empty());
  // Opening reported the front item: skin 0, owned, so OK and no purchase.
  EXPECT_TRUE(Shown(d, UI_NAME::BUTTON_SKIN_OK));
  EXPECT_FALSE(Shown(d, UI_NAME::BUTTON_SKIN_PURCHASE));
  EXPECT_TRUE(Shown(d, UI_NAME::TEXT_ABILITY_TYPE));

  game.Step(30);
  EXPECT_EQ(d.status, GAME_STATUS::IS_SKIN_SELECT) << "the shop waits for Back";
  EXPECT_EQ(target->Position(), targetAt);
}

TEST(SkinShopEntry, BackReturnsToTheTitleWithANewRunner) {
  // Both ways back must end the same. They differ in timing: the tap is handled within the stepped
  // frame, while the direct call only raises a flag that the next frame acts on.
  for (const bool tap : {true, false}) {
    SCOPED_TRACE(tap ? "tapped" : "called");
    Shop shop;
    GameMain& d = shop.D();
    if (tap) {
      // The button reports during the frame's input, before the director's turn.
      ASSERT_TRUE(shop.game.TapButton("Button_Back"));
    } else {
      d.PushBackButton();
      EXPECT_TRUE(d.f_PushTitleButton);
      EXPECT_EQ(d.status, GAME_STATUS::IS_SKIN_SELECT) << "the test runs on the director's next frame";
    }
    shop.game.Step();
    EXPECT_EQ(d.status, GAME_STATUS::IS_TITLE);
    EXPECT_FALSE(d.CanvasEnabled(CANVAS_NAME::IS_SKIN_SELECT));
    EXPECT_TRUE(d.CanvasEnabled(CANVAS_NAME::IS_TITLE));
    EXPECT_FALSE(shop.C().open);
    ASSERT_NE(shop.game.Runner(), nullptr);
    ASSERT_NE(shop.game.Chaser(), nullptr);
    // Nothing was chosen in the shop, so the rebuilt runner wears skin 0.
    EXPECT_EQ(shop.game.Runner()->Body()->Name(), "Skin00");
    // The shop opens again from this title.
    d.PushSkinSelectButton();
    shop.game.Step();
    EXPECT_EQ(d.status, GAME_STATUS::IS_SKIN_SELECT);
    EXPECT_TRUE(shop.C().open);
  }
}

TEST(SkinShopPanel, StarsFollowTheLevels) {
  const struct {
    int level;
    int stars;
  } cases[] = {{0, 1}, {1, 2}, {3, 4}, {4, 5}, {6, 5}, {-1, 0}, {-7, 0}};
  Shop shop;
  GameMain& d = shop.D();
  engine::CarouselItem& item = shop.C().items[0];
  for (const auto& speed : cases) {
    // Levels 0, 4 and -1, giving 1, 5 and 0 ability stars. Pairing them with every speed level
    // shows that the rows are independent; an unclamped speed level of 6 would run from slot 21 to
    // 27, into the ability row.
    for (const auto& ability : {cases[0], cases[3], cases[5]}) {
      SCOPED_TRACE("speed level " + std::to_string(speed.level) + ", ability level " + std::to_string(ability.level));
      item.numbers["speedLevel"] = speed.level;
      item.numbers["abilityLevel"] = ability.level;
      // Reports item 0 by hand, as the carousel does when an item comes to the front, so the
      // edited record reaches the panel without turning the carousel.
      d.SubUpdateSkinSelectUI(0);
      bool leading = false;
      EXPECT_EQ(StarsShown(d, kSpeedStar0, &leading), speed.stars);
      EXPECT_TRUE(leading);
      EXPECT_EQ(StarsShown(d, kAbilityStar0, &leading), ability.stars);
      EXPECT_TRUE(leading);
    }
  }
}

TEST(SkinShopPanel, AbilityTypeReadsStopOrSlow) {
  const struct {
    int type;
    // Only 0 reads STOP; any other number, negative ones included, reads SLOW. The closing 0
    // checks that the text changes back after SLOW.
    const char* text;
  } cases[] = {{0, "STOP"}, {1, "SLOW"}, {2, "SLOW"}, {-3, "SLOW"}, {0, "STOP"}};
  Shop shop;
  GameMain& d = shop.D();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    shop.C().items[0].numbers["abilityType"] = c.type;
    d.SubUpdateSkinSelectUI(0);
    EXPECT_TRUE(Shown(d, UI_NAME::TEXT_ABILITY_TYPE));
    EXPECT_EQ(Text(d, UI_NAME::TEXT_ABILITY_TYPE), c.text);
    EXPECT_EQ(ShadowText(d, UI_NAME::TEXT_ABILITY_TYPE), c.text);
  }
}

TEST(SkinShopPanel, TurningTheCarouselShowsEachSkinsRecord) {
  Shop shop;
  GameMain& d = shop.D();
  // The order mixes jumps and neighbouring steps and ends on skin 0, the one owned in a fresh
  // store, so both button states are covered.
  for (int n : {1, 7, 8, 3, 0}) {
    SCOPED_TRACE(n);
    shop.Front(n);
    const engine::CarouselItem& item = shop.C().items[n];
    bool leading = false;
    EXPECT_EQ(StarsShown(d, kSpeedStar0, &leading), item.Number("speedLevel") + 1);
    EXPECT_EQ(StarsShown(d, kAbilityStar0, &leading), item.Number("abilityLevel") + 1);
    EXPECT_EQ(Text(d, UI_NAME::TEXT_ABILITY_TYPE), item.Number("abilityType") == 0 ? "STOP" : "SLOW");
    EXPECT_EQ(Shown(d, UI_NAME::BUTTON_SKIN_PURCHASE), item.locked);
    EXPECT_EQ(Shown(d, UI_NAME::BUTTON_SKIN_OK), !item.locked);
    // The price is compared for locked skins only, since an owned one leaves the previous price in
    // the text.
    if (item.locked) {
      EXPECT_EQ(Text(d, UI_NAME::TEXT_SKIN_PRICE), std::to_string(item.value));
    }
  }
}

TEST(SkinShopPanel, AnOwnedSkinAfterALockedOneLeavesTheLastPrice) {
  Shop shop;
  GameMain& d = shop.D();
  shop.Front(2);
  const std::string price = std::to_string(shop.C().items[2].value);
  EXPECT_EQ(Text(d, UI_NAME::TEXT_SKIN_PRICE), price);
  EXPECT_TRUE(Shown(d, UI_NAME::BUTTON_SKIN_PURCHASE));
  EXPECT_FALSE(Shown(d, UI_NAME::BUTTON_SKIN_OK));
  shop.Front(0);
  EXPECT_TRUE(Shown(d, UI_NAME::BUTTON_SKIN_OK));
  EXPECT_FALSE(Shown(d, UI_NAME::BUTTON_SKIN_PURCHASE));
  EXPECT_EQ(Text(d, UI_NAME::TEXT_SKIN_PRICE), price);
  EXPECT_TRUE(Shown(d, UI_NAME::TEXT_SKIN_PRICE));
}

TEST(SkinShopPanel, AReportForNoItemChangesNothing) {
  Shop shop;
  GameMain& d = shop.D();
  shop.Front(1);
  // The panel was filled from skin 1's own record. With the record now at 4, a refresh caused by a
  // bad index would show five stars instead of three.
  shop.C().items[1].numbers["speedLevel"] = 4;
  // With nine skins the valid indices are 0 to 8, so 9 is the first one past the end.
  for (int bad : {-1, 9, 100}) d.SubUpdateSkinSelectUI(bad);
  bool leading = false;
  EXPECT_EQ(StarsShown(d, kSpeedStar0, &leading), 3) << "still the levels of the last report";
  EXPECT_TRUE(Shown(d, UI_NAME::BUTTON_SKIN_PURCHASE));
  EXPECT_FALSE(Shown(d, UI_NAME::BUTTON_SKIN_OK));
}

TEST(SkinShopPurchase, PaysFirstThenUnlocksOnlyWhenTheCoinsReach) {
  const struct {
    const char* name;
    int extra;  // coins above the price
    bool bought;
  } cases[] = {{"exactly the price", 0, true}, {"one coin more", 1, true}, {"one coin short", -1, false},
               {"nothing", -1000000, false}};
  constexpr int kItem = 3;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Shop shop;
    GameMain& d = shop.D();
    shop.Front(kItem);
    const int price = shop.C().items[kItem].value;
    ASSERT_GT(price, 0);
    // The value -1000000 is a marker for an empty purse, not an amount to add; the other cases sit
    // at the price or one coin to either side of it.
    const int coins = c.extra == -1000000 ? 0 : price + c.extra;
    // Set in memory only, so the store has no COIN key until a purchase writes one. That is what
    // lets the failing cases check for its absence.
    d.coin = coins;
    // What the store and the coin text held when the carousel reported the unlock.
    int storedAtUnlock = -1;
    std::string textAtUnlock;
    int unlocks = 0;
    // The carousel's existing handler is kept and called from the wrapper. Replacing it outright
    // would cut off whatever the game does on an unlock.
    auto report = shop.C().onUnlock;
    shop.C().onUnlock = [&](int n) {
      ++unlocks;
      storedAtUnlock = shop.Store().GetInt("COIN", -1);
      textAtUnlock = Text(d, UI_NAME::TEXT_COIN);
      report(n);
    };
    const std::string coinText = Text(d, UI_NAME::TEXT_COIN);

    d.PushSkinPurchaseButton();

    // With exactly the price, 0 is left; with one coin more, 1 is left; one coin short leaves
    // price - 1 untouched.
    const int left = c.bought ? coins - price : coins;
    EXPECT_EQ(d.coin, left);
    EXPECT_EQ(unlocks, c.bought ? 1 : 0);
    EXPECT_EQ(shop.C().items[kItem].locked, !c.bought);
    EXPECT_EQ(d.skinLocked[kItem], c.bought ? 0 : 1);
    if (c.bought) {
      EXPECT_EQ(storedAtUnlock, left) << "the coins are stored before the unlock";
      EXPECT_EQ(textAtUnlock, std::to_string(left));
      EXPECT_EQ(shop.Store().GetInt("COIN", -1), left);
      EXPECT_TRUE(shop.Store().HasKey("LOCK03"));
      // The fallback is 1, so a 0 can only have come from a stored value.
      EXPECT_EQ(shop.Store().GetInt("LOCK03", 1), 0);
      // The panel now offers OK for it.
      EXPECT_TRUE(Shown(d, UI_NAME::BUTTON_SKIN_OK));
      EXPECT_FALSE(Shown(d, UI_NAME::BUTTON_SKIN_PURCHASE));
    } else {
      EXPECT_FALSE(shop.Store().HasKey("COIN")) << "a failed purchase stores nothing";
      EXPECT_FALSE(shop.Store().HasKey("LOCK03"));
      EXPECT_EQ(Text(d, UI_NAME::TEXT_COIN), coinText);
      EXPECT_TRUE(Shown(d, UI_NAME::BUTTON_SKIN_PURCHASE));
      EXPECT_FALSE(Shown(d, UI_NAME::BUTTON_SKIN_OK));
    }
    // Buying never chooses.
    EXPECT_EQ(d.skinNum, 0);
    EXPECT_FALSE(shop.Store().HasKey("SKIN"));
    EXPECT_EQ(d.status, GAME_STATUS::IS_SKIN_SELECT);
  }
}

TEST(SkinShopChoice, OkChoosesOwnedSkinsOnly) {
  Shop shop;
  GameMain& d = shop.D();
  engine::ObjectHandle clicked;
  int clicks = 0;
  // This handler counts clicks and keeps the last handle, showing that OK raises the click for
  // locked and owned skins alike; only the choice depends on ownership.
  shop.C().onItemClicked = [&](engine::ObjectHandle h) {
    ++clicks;
    clicked = h;
  };
  // A locked skin: the click is raised, nothing else changes.
  shop.Front(6);
  // Taken before OK, to show that a locked skin's gauge values are not applied.
  const float use = d.abilityUse;
  const float rate = d.abilityRate;
  d.PushSkinOkButton();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(clicked, shop.C().items[6].object);
  EXPECT_EQ(d.skinNum, 0);
  EXPECT_FALSE(shop.Store().HasKey("SKIN"));
  EXPECT_EQ(d.abilityUse, use);
  EXPECT_EQ(d.abilityRate, rate);
  EXPECT_EQ(d.speedLevel, shop.C().items[0].Number("speedLevel"));
  EXPECT_TRUE(shop.C().items[6].locked);

  // Bought, then OK: chosen, its values applied and stored; the shop stays.
  d.coin = 1000000;
  d.PushSkinPurchaseButton();
  // Buying alone leaves skin 0 in use; it takes a second OK to switch to skin 6.
  EXPECT_EQ(d.skinNum, 0);
  d.PushSkinOkButton();
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(d.skinNum, 6);
  EXPECT_EQ(shop.Store().GetInt("SKIN", -1), 6);
  EXPECT_EQ(d.speedLevel, shop.C().items[6].Number("speedLevel"));
  EXPECT_EQ(d.abilityLevel, shop.C().items[6].Number("abilityLevel"));
  EXPECT_EQ(d.status, GAME_STATUS::IS_SKIN_SELECT);
  shop.game.Step();
  EXPECT_EQ(d.status, GAME_STATUS::IS_SKIN_SELECT);
}

// Three visits to the shop: buy without OK, choose with OK, then leave with another skin in front.
// The runner's body follows skinNum, not the carousel's position, and is replaced only when the
// title is entered.
TEST(SkinShopChoice, TheRunnerChangesOnlyAfterOkAndTheTitle) {
  Shop shop;
  GameMain& d = shop.D();
  d.coin = 1000000;
  // Buy skin 5 and go back without OK: the runner keeps skin 0.
  shop.Front(5);
  d.PushSkinPurchaseButton();
  d.PushBackButton();
  shop.game.Step();
  ASSERT_EQ(d.status, GAME_STATUS::IS_TITLE);
  EXPECT_EQ(shop.game.Runner()->Body()->Name(), "Skin00");
  EXPECT_EQ(d.skinNum, 0);
  EXPECT_FALSE(shop.C().items[5].locked) << "the purchase was kept";

  // Choose it: still no runner in the shop; the next title brings it.
  d.PushSkinSelectButton();
  shop.game.Step();
  shop.Front(5);
  d.PushSkinOkButton();
  // The runner was removed on entering the shop, so the choice lives in skinNum alone until the
  // title builds a new one.
  EXPECT_EQ(shop.game.Runner(), nullptr);
  d.PushBackButton();
  shop.game.Step();
  ASSERT_EQ(d.status, GAME_STATUS::IS_TITLE);
  EXPECT_EQ(shop.game.Runner()->Body()->Name(), "Skin05");

  // Back without OK keeps that choice, even with another owned skin in front.
  d.PushSkinSelectButton();
  shop.game.Step();
  shop.Front(0);
  d.PushBackButton();
  shop.game.Step();
  EXPECT_EQ(shop.game.Runner()->Body()->Name(), "Skin05");
  EXPECT_EQ(d.skinNum, 5);
}

TEST(SkinShopChoice, WithoutACarouselTheButtonsDoNothing) {
  Shop shop;
  GameMain& d = shop.D();
  shop.Front(4);
  const std::string price = Text(d, UI_NAME::TEXT_SKIN_PRICE);
  // Enough coins to buy, so that only the missing carousel can stop the purchase.
  d.coin = 1000000;
  // Taken before the reset because C() goes through the handle being cleared. The carousel itself
  // lives on, so its lock can still be read.
  engine::ItemCarousel& carousel = shop.C();
  d.skinSelector.Reset();
  d.PushSkinPurchaseButton();
  d.PushSkinOkButton();
  // With a carousel this would report the owned skin 0 and swap the purchase button for OK; the
  // purchase button still showing proves the call had no effect.
  d.SubUpdateSkinSelectUI(0);
  EXPECT_EQ(d.coin, 1000000);
  EXPECT_FALSE(shop.Store().HasKey("COIN"));
  EXPECT_EQ(d.skinNum, 0);
  EXPECT_TRUE(carousel.items[4].locked);
  EXPECT_EQ(Text(d, UI_NAME::TEXT_SKIN_PRICE), price);
  EXPECT_TRUE(Shown(d, UI_NAME::BUTTON_SKIN_PURCHASE));
}

TEST(SkinShopConfirmation, RemovesTheKeptCarouselAndStartsTheGameAgain) {
  GameFixture::Options o;
  o.network = NetworkMode::Offline;
  GameFixture game(o);
  game.Step();
  ASSERT_TRUE(game.TapButton("Button_Start"));
  game.Step();
  // Checks the whole parent chain, unlike Shown, so the notice counts only if it is really on
  // screen.
  ASSERT_TRUE(game.Director().Ui(Slot(UI_NAME::IMAGE_NETWORK_CHECK))->ActiveInHierarchy());
  // skinSelecter is the handle of the carousel's object and skinSelector that of its component;
  // the end of the test checks that both lead to the same object.
  const engine::ObjectHandle carousel = game.Director().skinSelecter;
  ASSERT_NE(game.Scene().Resolve(carousel), nullptr);
  // A root of this scene only, gone once the scene is loaded again.
  game.Scene().CreateObject("ThisScene");

  ASSERT_TRUE(game.TapButton("Button_Confirmation"));
  game.Step(2);
  EXPECT_EQ(game.Scene().Resolve(carousel), nullptr);
  EXPECT_TRUE(FadeManager::isFadeOut);
  // The fade ends in a fresh game scene with one carousel, its own.
  ASSERT_TRUE(game.H().StepUntil(
      [&] {
        const engine::Object* cb = game.Scene().Find("GameCb");
        // The marker's absence tells the new scene's title from the old one. GameCb is tested
        // first, so the status is not read in a frame without it.
        return !game.Scene().Find("ThisScene") && cb && game.Status() == GAME_STATUS::IS_TITLE;
      },
      600));
  int carousels = 0;
  // Two would mean the old carousel had outlived the restart beside the new scene's own.
  for (const engine::Object* root : game.Scene().Roots()) carousels += root->Name() == "SkinSelecter" ? 1 : 0;
  EXPECT_EQ(carousels, 1);
  ASSERT_NE(game.Scene().Resolve(game.Director().skinSelector), nullptr);
  EXPECT_EQ(&game.Scene().Resolve(game.Director().skinSelector)->GetObject(),
            game.Scene().Resolve(game.Director().skinSelecter));
}

}  // namespace
}  // namespace game
