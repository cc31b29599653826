// Saved progress: what every title entry loads from the store, the skin and
// debug writes, and when a result's stage and coins reach the disk, down to
// a game killed in the middle of its coin count.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <string>

#include "director/game_main.h"
#include "engine/scene/object.h"
#include "engine/services/device_services.h"
#include "engine/services/item_carousel.h"
#include "engine/store/store.h"
#include "engine/testing/harness.h"
#include "engine/ui/text.h"
#include "tests/support/game_fixture.h"
#include "tests/support/save_folder.h"

namespace game {
namespace {

const char* const kKeys[] = {"STAGE",  "COIN",   "LOCK00", "LOCK01", "LOCK02", "LOCK03", "LOCK04",
                             "LOCK05", "LOCK06", "LOCK07", "LOCK08", "SKIN",   "HAPTIC"};

std::string UiText(GameMain& d, UI_NAME slot) {
  engine::Object* o = d.Ui(Slot(slot));
  const engine::Text* t = o ? o->GetComponent<engine::Text>() : nullptr;
  return t ? t->GetText() : "<none>";
}

bool HapticOffShown(GameMain& d) {
  engine::Object* o = d.Ui(Slot(UI_NAME::IMAGE_HAPTIC_OFF));
  return o && o->ActiveSelf();
}

const engine::ItemCarousel& Carousel(GameMain& d) { return *d.GetScene().Resolve(d.skinSelector); }

// The haptic switch of the engine running the director.
bool HapticsActive(const GameMain& d) { return engine::EnsureDeviceServices(d.GetScene()).Haptics().HapticsActive(); }

// A game on a store holding `values`, stepped to its first title; the
// haptic switch set to `hapticsBefore` ahead of the load.
std::unique_ptr<GameFixture> TitleWith(const std::map<std::string, int>& values, GameFixture::Options o = {},
                                       bool hapticsBefore = true) {
  auto game = std::make_unique<GameFixture>(o);
  for (const auto& [key, value] : values) game->Scene().GetStore().SetInt(key, value);
  engine::EnsureDeviceServices(game->Scene()).Haptics().SetHapticsActive(hapticsBefore);
  game->Step();
  return game;
}

TEST(LoadGameData, AFreshStoreLoadsTheDefaultsAndWritesNothing) {
  auto game = TitleWith({}, {}, false);
  GameMain& d = game->Director();
  ASSERT_EQ(d.status, GAME_STATUS::IS_TITLE);
  EXPECT_EQ(d.stageNum, 1);
  EXPECT_EQ(d.coin, 83886080);
  const std::array<int, GameMain::SKIN_MAX> locks = {0, 1, 1, 1, 1, 1, 1, 1, 1};
  EXPECT_EQ(d.skinLocked, locks);
  for (int n = 0; n < GameMain::SKIN_MAX; ++n) EXPECT_EQ(Carousel(d).items[n].locked, n != 0) << n;
  EXPECT_EQ(d.skinNum, 0);
  EXPECT_EQ(d.hapticOn, 1);
  EXPECT_TRUE(HapticsActive(d));
  EXPECT_FALSE(HapticOffShown(d));
  EXPECT_EQ(UiText(d, UI_NAME::TEXT_STAGE), "STAGE 01");
  EXPECT_EQ(UiText(d, UI_NAME::TEXT_COIN), "83886080");
  for (const char* key : kKeys) EXPECT_FALSE(game->Scene().GetStore().HasKey(key)) << key;
}

TEST(LoadGameData, StoredValuesAreReadWithoutValidation) {
  const struct {
    const char* name;
    std::map<std::string, int> stored;
    std::function<void(GameMain&)> check;
  } cases[] = {
      {"LOCK04 = 5 reads as locked", {{"LOCK04", 5}},
       [](GameMain& d) {
         EXPECT_EQ(d.skinLocked[4], 5);
         EXPECT_TRUE(Carousel(d).items[4].locked);
       }},
      {"LOCK00 other than 0 locks the first skin", {{"LOCK00", 3}},
       [](GameMain& d) {
         EXPECT_EQ(d.skinLocked[0], 3);
         EXPECT_TRUE(Carousel(d).items[0].locked);
       }},
      {"LOCK08 = 0 unlocks the last skin", {{"LOCK08", 0}},
       [](GameMain& d) {
         EXPECT_EQ(d.skinLocked[8], 0);
         EXPECT_FALSE(Carousel(d).items[8].locked);
         EXPECT_TRUE(Carousel(d).items[7].locked);
       }},
      {"HAPTIC = 2 is off", {{"HAPTIC", 2}},
       [](GameMain& d) {
         EXPECT_EQ(d.hapticOn, 2);
         EXPECT_FALSE(HapticsActive(d));
         EXPECT_TRUE(HapticOffShown(d));
       }},
      {"HAPTIC = 0 is off", {{"HAPTIC", 0}},
       [](GameMain& d) {
         EXPECT_FALSE(HapticsActive(d));
         EXPECT_TRUE(HapticOffShown(d));
       }},
      {"HAPTIC = 1 is on", {{"HAPTIC", 1}},
       [](GameMain& d) {
         EXPECT_TRUE(HapticsActive(d));
         EXPECT_FALSE(HapticOffShown(d));
       }},
      {"SKIN and STAGE", {{"SKIN", 4}, {"STAGE", 12}},
       [](GameMain& d) {
         EXPECT_EQ(d.skinNum, 4);
         EXPECT_EQ(d.stageNum, 12);
         EXPECT_EQ(UiText(d, UI_NAME::TEXT_STAGE), "STAGE 12");
       }},
      {"COIN = 0 is not the default", {{"COIN", 0}}, [](GameMain& d) { EXPECT_EQ(UiText(d, UI_NAME::TEXT_COIN), "0"); }},
      {"a negative balance is shown as stored", {{"COIN", -5}},
       [](GameMain& d) {
         EXPECT_EQ(d.coin, -5);
         EXPECT_EQ(UiText(d, UI_NAME::TEXT_COIN), "-5");
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The switch starts the other way, so the load has to set it.
    auto game = TitleWith(c.stored, {}, c.stored.count("HAPTIC") && c.stored.at("HAPTIC") != 1);
    c.check(game->Director());
  }
}

TEST(DebugButton, ChangesOnlyStageAndCoinsAndAlwaysWritesBoth) {
  const struct {
    int type;
    std::map<std::string, int> stored;
    int stage, coin;
  } cases[] = {
      {0, {}, 2, 83886080},
      {1, {}, 1, 83896080},
      {1, {{"COIN", 995000}}, 1, 1005000},  // no 999999 cap here
      {2, {{"STAGE", 9}, {"COIN", 5000}}, 1, 0},
      {7, {}, 1, 83886080},
      {-1, {{"STAGE", 4}}, 4, 83886080},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("type " + std::to_string(c.type));
    SaveFolder folder;
    std::map<std::string, int> stored = c.stored;
    stored["LOCK03"] = 0;  // a bought skin, the chosen one, haptics off
    stored["SKIN"] = 3;
    stored["HAPTIC"] = 0;
    auto game = TitleWith(stored, folder.Options());
    GameMain& d = game->Director();
    d.clearStageNum = 2;
    const std::string stageText = UiText(d, UI_NAME::TEXT_STAGE), coinText = UiText(d, UI_NAME::TEXT_COIN);
    d.PushDebugButton(c.type);
    EXPECT_EQ(d.stageNum, c.stage);
    EXPECT_EQ(d.coin, c.coin);
    engine::Store& store = game->Scene().GetStore();
    ASSERT_TRUE(store.HasKey("STAGE"));
    ASSERT_TRUE(store.HasKey("COIN"));
    EXPECT_EQ(store.GetInt("STAGE"), c.stage);
    EXPECT_EQ(store.GetInt("COIN"), c.coin);
    // Nothing else moves, and the title's texts wait for its next entry.
    EXPECT_EQ(d.skinLocked[3], 0);
    EXPECT_EQ(d.skinNum, 3);
    EXPECT_EQ(d.hapticOn, 0);
    EXPECT_EQ(d.clearStageNum, 2);
    EXPECT_EQ(UiText(d, UI_NAME::TEXT_STAGE), stageText);
    EXPECT_EQ(UiText(d, UI_NAME::TEXT_COIN), coinText);
    game.reset();
    // The next start's title shows the new values; bought skins stay bought.
    auto next = TitleWith({}, folder.Options());
    GameMain& n = next->Director();
    EXPECT_EQ(UiText(n, UI_NAME::TEXT_STAGE), "STAGE " + TwoDigits(c.stage));
    EXPECT_EQ(UiText(n, UI_NAME::TEXT_COIN), std::to_string(c.coin));
    EXPECT_FALSE(Carousel(n).items[3].locked);
    EXPECT_EQ(n.skinNum, 3);
  }
}

TEST(DebugButton, RepeatedRaisesStopAtTheTopOfTheRange) {
  auto game = TitleWith({{"COIN", 2147480000}, {"STAGE", 2147483647}});
  GameMain& d = game->Director();
  d.PushDebugButton(1);
  d.PushDebugButton(0);
  EXPECT_EQ(d.coin, 2147483647);
  EXPECT_EQ(d.stageNum, 2147483647);
  EXPECT_EQ(game->Scene().GetStore().GetInt("COIN"), 2147483647);
}

TEST(SkinSaves, UnlockAndChoiceAreWrittenAtOnceAndReadBack) {
  SaveFolder folder;
  {
    auto game = TitleWith({}, folder.Options());
    GameMain& d = game->Director();
    engine::Store& store = game->Scene().GetStore();
    d.SubSaveSkinUnLocked(5);
    EXPECT_EQ(d.skinLocked[5], 0);
    ASSERT_TRUE(store.HasKey("LOCK05"));
    EXPECT_EQ(store.GetInt("LOCK05", 1), 0);
    d.SubSetSkinNum(5);
    EXPECT_EQ(d.skinNum, 5);
    EXPECT_EQ(store.GetInt("SKIN"), 5);
    // Indices outside the nine skins are refused and change nothing.
    for (int bad : {-1, 9}) {
      d.SubSaveSkinUnLocked(bad);
      d.SubSetSkinNum(bad);
    }
    EXPECT_EQ(d.skinNum, 5);
    EXPECT_EQ(store.GetInt("SKIN"), 5);
    EXPECT_FALSE(store.HasKey("LOCK09"));
    EXPECT_FALSE(store.HasKey("LOCK-1"));
    EXPECT_FALSE(store.HasKey("LOCK-01"));
  }
  auto game = TitleWith({}, folder.Options());
  GameMain& d = game->Director();
  EXPECT_EQ(d.skinLocked[5], 0);
  EXPECT_FALSE(Carousel(d).items[5].locked);
  EXPECT_EQ(d.skinNum, 5);
}

// --- When a result reaches the disk ------------------------------------------

GameFixture::Options EmptyRoad(GameFixture::Options o = {}) {
  o.overrides["Csv/Stage01.csv"] = "distance,name,start,param1,param2,mirror\n300,obs_goal,0,0,0,0\n";
  return o;
}

bool TapWhenClickable(GameFixture& game, const char* name) {
  return game.H().StepUntil([&] { return game.TapButton(name); }, 180);
}

// Clears the running stage and goes on without the advertisement.
bool ClearAndGoOn(GameFixture& game) {
  game.Director().SubSetGameClearFlag(true);
  return game.StepUntilStatus(GAME_STATUS::IS_GAME_CLEAR, 2) && TapWhenClickable(game, "Button_Next");
}

TEST(ResultSaves, TheStageIsWrittenAtTheClearAndTheCoinsOnlyAtTheEndOfTheCount) {
  GameFixture game(EmptyRoad());
  game.Step();
  engine::Store& store = game.Scene().GetStore();
  ASSERT_TRUE(game.StartRun());
  GameMain& d = game.Director();
  d.SubSetGameClearFlag(true);
  ASSERT_TRUE(game.StepUntilStatus(GAME_STATUS::IS_GAME_CLEAR, 2));
  EXPECT_EQ(store.GetInt("STAGE"), 2) << "written at the clear's entry";
  EXPECT_FALSE(store.HasKey("COIN"));
  ASSERT_TRUE(TapWhenClickable(game, "Button_Next"));
  ASSERT_TRUE(game.H().StepUntil([&] { return d.f_CoroutineStart; }, 10));
  // Nothing is written while the count runs; its last step writes the balance.
  int writtenEarly = 0;
  game.H().StepUntil(
      [&] {
        writtenEarly += !d.f_CoroutineFinish && store.HasKey("COIN");
        return d.f_CoroutineFinish;
      },
      600);
  ASSERT_TRUE(d.f_CoroutineFinish);
  EXPECT_EQ(writtenEarly, 0);
  EXPECT_EQ(store.GetInt("COIN"), 999999) << "the first payout caps the default balance";
}

TEST(ResultSaves, ABonusClearWritesNoKeyAtTheClear) {
  GameFixture::Options o = EmptyRoad();
  for (const char* n : {"00", "01", "02"}) {
    o.overrides[std::string("Csv/BonusStage") + n + ".csv"] = "distance,name,start,param1,param2,mirror\n300,obs_goal,0,0,0,0\n";
  }
  o.overrides["Csv/Stage02.csv"] = o.overrides["Csv/Stage01.csv"];
  o.overrides["Csv/Stage03.csv"] = o.overrides["Csv/Stage01.csv"];
  GameFixture game(o);
  game.Step();
  GameMain& d = game.Director();
  for (int run = 0; run < 3; ++run) {
    ASSERT_TRUE(game.StartRun()) << run;
    ASSERT_TRUE(ClearAndGoOn(game)) << run;
    ASSERT_TRUE(game.StepUntilStatus(GAME_STATUS::IS_TITLE, 600)) << run;
  }
  ASSERT_TRUE(d.f_BonusStage);
  engine::Store& store = game.Scene().GetStore();
  ASSERT_EQ(store.GetInt("STAGE"), 4);
  store.SetInt("COIN", 777);
  d.coin = 777;
  ASSERT_TRUE(game.StartRun());
  d.SubSetGameClearFlag(true);
  ASSERT_TRUE(game.StepUntilStatus(GAME_STATUS::IS_GAME_CLEAR, 2));
  EXPECT_EQ(d.stageNum, 4);
  EXPECT_EQ(store.GetInt("STAGE"), 4);
  EXPECT_EQ(store.GetInt("COIN"), 777);
}

// The child plays stage 1 to its clear, goes on, and is killed (SIGKILL)
// half-way through the coin count. Its exit code says where it failed if it
// never got there. It uses the built-in content: a copy of the resources in
// a temporary folder would outlive the killed child.
[[noreturn]] void PlayAndDieDuringTheCount(const std::string& dataDir) {
  GameFixture::Options o;
  o.dataDir = dataDir;
  GameFixture game(o);
  if (!game.StartRun()) _exit(10);
  if (!ClearAndGoOn(game)) _exit(11);
  GameMain& d = game.Director();
  if (!game.H().StepUntil([&] { return d.f_CoroutineStart; }, 10)) _exit(12);
  // Without a bonus: the claim shows at once, 0.5 s, then a second of
  // counting down; 60 frames in is half-way.
  game.Step(60);
  const std::string left = UiText(d, UI_NAME::TEXT_CLAIM);
  if (d.f_CoroutineFinish || left == "0" || left == std::to_string(d.claim)) _exit(13);
  kill(getpid(), SIGKILL);
  _exit(14);
}

TEST(ResultSaves, AGameKilledDuringTheCountKeepsTheStageButNotTheCoins) {
  SaveFolder folder;
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) PlayAndDieDuringTheCount(folder.Path());
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the child exited with " << WEXITSTATUS(status) << " before the count";
  ASSERT_EQ(WTERMSIG(status), SIGKILL);
  {
    const std::unique_ptr<engine::Store> store = engine::Store::Open(folder.File());
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->GetInt("STAGE"), 2);
    EXPECT_FALSE(store->HasKey("COIN"));
  }
  // The next start offers stage 2 with the old balance.
  auto game = TitleWith({}, folder.Options());
  EXPECT_EQ(UiText(game->Director(), UI_NAME::TEXT_STAGE), "STAGE 02");
  EXPECT_EQ(UiText(game->Director(), UI_NAME::TEXT_COIN), "83886080");
}

}  // namespace
}  // namespace game
