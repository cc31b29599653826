// Saved progress under trouble: a purchase's payment and unlock land in one
// commit; a save file another program holds is never written over with
// defaults nor reloaded over newer values; stored values that would lock
// the game read as the nearest valid ones.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "director/game_main.h"
#include "engine/core/log.h"
#include "engine/scene/object.h"
#include "engine/services/item_carousel.h"
#include "engine/store/store.h"
#include "engine/testing/harness.h"
#include "engine/ui/save_notice.h"
#include "engine/ui/text.h"
#include "tests/support/game_fixture.h"
#include "tests/support/save_file.h"
#include "tests/support/save_folder.h"

namespace game {
namespace {

using testing_support::SaveFilePeer;
using Values = std::map<std::string, int64_t>;
constexpr int64_t kDefaultCoins = 83886080;

engine::ItemCarousel& Carousel(GameFixture& game) { return *game.Scene().Resolve(game.Director().skinSelector); }

std::string UiText(GameMain& d, UI_NAME slot) {
  engine::Object* o = d.Ui(Slot(slot));
  const engine::Text* t = o ? o->GetComponent<engine::Text>() : nullptr;
  return t ? t->GetText() : "<none>";
}

// Title, then the skin shop.
void OpenShop(GameFixture& game) {
  game.Step();
  ASSERT_TRUE(game.TapButton("Button_Skin"));
  game.Step();
  ASSERT_EQ(game.Status(), GAME_STATUS::IS_SKIN_SELECT);
}

void Buy(GameFixture& game, int n) {
  Carousel(game).BringToFront(n);
  game.Step(40);
  ASSERT_EQ(Carousel(game).current, n);
  game.Director().PushSkinPurchaseButton();
}

void BackToTitle(GameFixture& game) {
  game.Director().PushBackButton();
  ASSERT_TRUE(game.StepUntilStatus(GAME_STATUS::IS_TITLE, 10));
}

TEST(PurchaseSaves, PaymentAndUnlockAreOneCommitSoEveryStateOnDiskBalances) {
  SaveFolder folder;
  std::vector<Values> commits;
  engine::StoreSettings s;
  s.onCommit = [&] { commits.push_back(*SaveFilePeer(folder.File()).Values()); };
  GameFixture game(folder.Options(s));
  OpenShop(game);
  std::map<int, int64_t> prices;
  for (int n = 1; n < GameMain::SKIN_MAX; ++n) prices[n] = Carousel(game).items[n].value;
  const int bought[] = {3, 1, 8, 5};
  for (int n : bought) Buy(game, n);
  ASSERT_EQ(commits.size(), 4u) << "one commit per purchase";
  int64_t paidSoFar = 0;
  for (size_t i = 0; i < commits.size(); ++i) {
    SCOPED_TRACE("commit " + std::to_string(i));
    const Values& v = commits[i];
    paidSoFar += prices[bought[i]];
    ASSERT_TRUE(v.count("COIN"));
    EXPECT_EQ(kDefaultCoins - v.at("COIN"), paidSoFar);
    int64_t unlockedWorth = 0;
    for (int n = 1; n < GameMain::SKIN_MAX; ++n) {
      if (v.count("LOCK0" + std::to_string(n)) && v.at("LOCK0" + std::to_string(n)) == 0) unlockedWorth += prices[n];
    }
    EXPECT_EQ(unlockedWorth, paidSoFar) << "the coins paid are the prices of the skins unlocked";
  }
}

// The case: another program holds the file when the player buys. The
// purchase stays (the next title does not reload the old balance over it),
// and when the file is free the store writes the new balance and the unlock,
// never a default.
TEST(PurchaseSaves, AHeldFileKeepsThePurchaseInMemoryAndWritesItWhenFree) {
  SaveFolder folder;
  ASSERT_TRUE(testing_support::WriteSaveFile(folder.File(), {{"COIN", 1234}, {"STAGE", 6}}));
  engine::StoreSettings s;
  s.writeWaitMs = 10;
  s.retrySeconds = 1.0f;
  GameFixture game(folder.Options(s));
  OpenShop(game);
  GameMain& d = game.Director();
  EXPECT_EQ(d.coin, 1234);
  const int price = Carousel(game).items[1].value;
  ASSERT_LE(price, 1234) << "the cheapest skin fits the balance";
  SaveFilePeer other(folder.File());
  ASSERT_TRUE(other.LockExclusive());
  Buy(game, 1);
  EXPECT_EQ(d.coin, 1234 - price);
  BackToTitle(game);
  EXPECT_EQ(d.coin, 1234 - price) << "the title keeps the purchase";
  EXPECT_EQ(d.skinLocked[1], 0);
  EXPECT_EQ(UiText(d, UI_NAME::TEXT_COIN), std::to_string(1234 - price));
  EXPECT_EQ(game.Scene().GetStore().Fault(), engine::StoreFault::Busy);
  other.Release();
  game.Step(61);  // the next retry
  EXPECT_FALSE(game.Scene().GetStore().Pending());
  EXPECT_EQ(*SaveFilePeer(folder.File()).Values(), (Values{{"COIN", 1234 - price}, {"LOCK01", 0}, {"STAGE", 6}}));
}

// Held at start-up for longer than the wait: the values cannot be read, so
// the game plays on the defaults, saves nothing and leaves the file whole.
TEST(PurchaseSaves, AFileHeldAtStartUpIsNeverWrittenOverWithDefaults) {
  SaveFolder folder;
  ASSERT_TRUE(testing_support::WriteSaveFile(folder.File(), {{"COIN", 1234}, {"STAGE", 6}}));
  const std::string before = testing_support::ReadBytes(folder.File());
  engine::StoreSettings s;
  s.openWaitMs = 30;
  s.writeWaitMs = 10;
  {
    SaveFilePeer other(folder.File());
    ASSERT_TRUE(other.LockExclusive());
    GameFixture game(folder.Options(s));
    other.Release();  // free again: the store still leaves it alone this session
    OpenShop(game);
    GameMain& d = game.Director();
    EXPECT_EQ(d.coin, kDefaultCoins);
    EXPECT_FALSE(game.Scene().GetStore().Saving());
    EXPECT_EQ(game.Scene().GetStore().Fault(), engine::StoreFault::Busy);
    Buy(game, 2);
    EXPECT_EQ(d.skinLocked[2], 0);
    BackToTitle(game);
    game.Step(400);
  }
  EXPECT_EQ(testing_support::ReadBytes(folder.File()), before);
  EXPECT_EQ(*SaveFilePeer(folder.File()).Values(), (Values{{"COIN", 1234}, {"STAGE", 6}}));
}


// --- Stored values that would lock the game ----------------------------------

struct LogCount {
  std::string needle;
  int count = 0;
};

void CountLines(engine::LogLevel, const std::string& line, void* user) {
  LogCount* c = static_cast<LogCount*>(user);
  if (line.find(c->needle) != std::string::npos) ++c->count;
}

TEST(SavedValues, ValuesThatWouldLockTheGameReadAsTheNearestValidOnesLoggedOnce) {
  constexpr int kMax = std::numeric_limits<int32_t>::max(), kMin = std::numeric_limits<int32_t>::min();
  const struct {
    const char* key;
    int stored;
    int read;
  } cases[] = {
      {"STAGE", 0, 1},    {"STAGE", -7, 1}, {"STAGE", kMin, 1},  {"STAGE", kMax, kMax}, {"STAGE", 1, 1},
      {"SKIN", -1, 0},    {"SKIN", 9, 8},   {"SKIN", kMax, 8},   {"SKIN", kMin, 0},     {"SKIN", 8, 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " = " + std::to_string(c.stored));
    SaveFolder folder;
    ASSERT_TRUE(testing_support::WriteSaveFile(folder.File(), {{c.key, c.stored}, {"LOCK08", 0}}));
    LogCount logged{"saved " + std::string(c.key) + " = " + std::to_string(c.stored) + " is out of range"};
    engine::SetLogSink(CountLines, &logged);
    GameFixture game(folder.Options());
    OpenShop(game);  // one title entry
    BackToTitle(game);  // and another
    GameMain& d = game.Director();
    const int read = std::string(c.key) == "STAGE" ? d.stageNum : d.skinNum;
    EXPECT_EQ(read, c.read);
    EXPECT_EQ(logged.count, c.read == c.stored ? 0 : 1) << "logged once, not at every title";
    EXPECT_EQ(game.Scene().GetStore().GetInt(c.key), c.stored) << "the store keeps what it holds";
    // And the game plays: a run starts with a runner in a figure of its own.
    ASSERT_TRUE(game.StartRun());
    EXPECT_NE(game.Runner(), nullptr);
    engine::SetLogSink(nullptr, nullptr);
  }
}

TEST(SavedValues, AClearAtTheTopStageStaysThere) {
  SaveFolder folder;
  constexpr int kMax = std::numeric_limits<int32_t>::max();
  ASSERT_TRUE(testing_support::WriteSaveFile(folder.File(), {{"STAGE", kMax}}));
  GameFixture game(folder.Options());
  game.Step();
  GameMain& d = game.Director();
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    ASSERT_TRUE(game.StartRun());
    d.SubSetGameClearFlag(true);
    ASSERT_TRUE(game.StepUntilStatus(GAME_STATUS::IS_GAME_CLEAR, 2));
    EXPECT_EQ(d.stageNum, kMax);
    EXPECT_EQ(game.Scene().GetStore().GetInt("STAGE"), kMax);
    ASSERT_TRUE(game.H().StepUntil([&] { return game.TapButton("Button_Next"); }, 180));
    ASSERT_TRUE(game.StepUntilStatus(GAME_STATUS::IS_TITLE, 900));
  }
  EXPECT_EQ(*SaveFilePeer(folder.File()).Values(), (Values{{"COIN", 999999}, {"STAGE", kMax}}));
}

// --- Telling the player --------------------------------------------------------

std::string NoticeOnScreen(GameFixture& game) {
  engine::Object* o = game.Scene().Find("Save_Notice_Text");
  const engine::Text* t = o ? o->GetComponent<engine::Text>() : nullptr;
  return t ? t->GetText() : "";
}

// A full disk from the first launch: the game plays on (a clear still
// advances the stage for the session), the player reads why once, and the
// folder holds no file afterwards.
TEST(SaveNotice, AStoreThatCannotSaveTellsThePlayerOnceAndTheGamePlaysOn) {
  SaveFolder folder;
  engine::StoreSettings s;
  s.vfs = testing_support::RegisterFaultVfs();
  testing_support::Faults().diskFull = true;
  {
    GameFixture game(folder.Options(s));
    game.Step(2);
    EXPECT_EQ(NoticeOnScreen(game), "Progress cannot be saved: the disk is full");
    GameMain& d = game.Director();
    EXPECT_EQ(d.status, GAME_STATUS::IS_TITLE);
    game.Step(static_cast<int>(engine::SaveNotice::kSeconds * 60) + 2);
    EXPECT_EQ(NoticeOnScreen(game), "") << "gone after a few seconds";
    ASSERT_TRUE(game.StartRun());
    d.SubSetGameClearFlag(true);
    ASSERT_TRUE(game.StepUntilStatus(GAME_STATUS::IS_GAME_CLEAR, 2));
    ASSERT_TRUE(game.H().StepUntil([&] { return game.TapButton("Button_Next"); }, 180));
    int shownAgain = 0;
    ASSERT_TRUE(game.H().StepUntil(
        [&] {
          shownAgain += !NoticeOnScreen(game).empty();
          return game.Status() == GAME_STATUS::IS_TITLE;
        },
        900));
    EXPECT_EQ(shownAgain, 0) << "told once";
    EXPECT_EQ(UiText(d, UI_NAME::TEXT_STAGE), "STAGE 02") << "the session keeps its progress";
  }
  testing_support::Faults() = {};
  EXPECT_TRUE(std::filesystem::is_empty(folder.File().substr(0, folder.File().rfind('/'))));
}

// Another program holds the file at a purchase: the player is told, once,
// in the shop.
TEST(SaveNotice, AWriteThatFailsMidSessionIsToldOnce) {
  SaveFolder folder;
  engine::StoreSettings s;
  s.writeWaitMs = 10;
  GameFixture game(folder.Options(s));
  OpenShop(game);
  game.Step(2);
  EXPECT_EQ(NoticeOnScreen(game), "");
  SaveFilePeer other(folder.File());
  ASSERT_TRUE(other.LockExclusive());
  Buy(game, 1);
  game.Step(2);
  EXPECT_EQ(NoticeOnScreen(game), "Progress cannot be saved: another program is using the save file");
  game.Step(400);
  Buy(game, 2);
  game.Step(2);
  EXPECT_EQ(NoticeOnScreen(game), "");
  other.Release();
}

}  // namespace
}  // namespace game
