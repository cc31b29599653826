// The save survives a kill at every file sync of a run: three purchases, a
// choice, a regular stage cleared and its coins counted. A reference run
// records every state the store commits; then, for each sync, a child plays
// the same run and kills itself (SIGKILL) just before that sync and again,
// separately, just after it. After each kill the file passes SQLite's
// integrity check and holds exactly the state before or after the commit in
// progress, and the restarted game loads that state without moving the file
// aside. Every committed state keeps the rules: the stage never goes back,
// the coins paid are the prices of the skins unlocked, no skin re-locks.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "director/game_main.h"
#include "engine/services/item_carousel.h"
#include "engine/store/store.h"
#include "engine/testing/harness.h"
#include "tests/support/game_fixture.h"
#include "tests/support/save_file.h"
#include "tests/support/save_folder.h"

namespace game {
namespace {

using testing_support::Faults;
using testing_support::SaveFilePeer;
using Values = std::map<std::string, int64_t>;

const std::map<std::string, int32_t> kStart = {
    {"COIN", 60000}, {"STAGE", 3}, {"LOCK04", 0}, {"SKIN", 4}, {"HAPTIC", 0}};
const int kBought[] = {1, 2, 3};

// A data folder whose save file holds kStart.
struct StartFolder : SaveFolder {
  StartFolder() : SaveFolder("stillstep-kill-") { testing_support::WriteSaveFile(File(), kStart); }
};

std::string LockKey(int n) { return "LOCK0" + std::to_string(n); }

// The run every life plays; false where it could not go on.
bool PlayTheRun(GameFixture& game) {
  GameMain& d = game.Director();
  game.Step();
  if (!game.TapButton("Button_Skin")) return false;
  game.Step();
  engine::ItemCarousel* carousel = game.Scene().Resolve(d.skinSelector);
  for (int n : kBought) {
    carousel->BringToFront(n);
    game.Step(40);
    d.PushSkinPurchaseButton();
  }
  d.PushSkinOkButton();  // the last one bought
  d.PushBackButton();
  if (!game.StepUntilStatus(GAME_STATUS::IS_TITLE, 10) || !game.StartRun()) return false;
  d.SubSetGameClearFlag(true);
  if (!game.StepUntilStatus(GAME_STATUS::IS_GAME_CLEAR, 2)) return false;
  if (!game.H().StepUntil([&] { return game.TapButton("Button_Next"); }, 180)) return false;
  return game.StepUntilStatus(GAME_STATUS::IS_TITLE, 900);
}

int64_t Get(const Values& v, const std::string& key, int64_t fallback) {
  const auto it = v.find(key);
  return it == v.end() ? fallback : it->second;
}

// The rules every state on disk keeps, against the state the run started from.
void ExpectTheRules(const Values& v, const std::map<int, int64_t>& prices, int64_t payout) {
  EXPECT_GE(Get(v, "STAGE", 1), kStart.at("STAGE")) << "the stage never goes back";
  int64_t unlockedWorth = 0;
  for (int n = 1; n < GameMain::SKIN_MAX; ++n) {
    const bool unlockedBefore = kStart.count(LockKey(n)) && kStart.at(LockKey(n)) == 0;
    const bool unlocked = Get(v, LockKey(n), 1) == 0;
    if (unlockedBefore) {
      EXPECT_TRUE(unlocked) << "skin " << n << " re-locked";
    }
    if (unlocked && !unlockedBefore) unlockedWorth += prices.at(n);
  }
  const int64_t paid = kStart.at("COIN") - Get(v, "COIN", 83886080);
  EXPECT_TRUE(paid == unlockedWorth || paid == unlockedWorth - payout)
      << "paid " << paid << " for skins worth " << unlockedWorth << " (payout " << payout << ")";
}

TEST(SaveKills, EveryFileSyncOfARunLeavesACommittedStateThatTheRestartLoads) {
  const char* vfs = testing_support::RegisterFaultVfs();
  // The reference run: every committed state, and the syncs each took.
  std::vector<Values> states{Values(kStart.begin(), kStart.end())};
  std::vector<int> syncsAtCommit;
  std::map<int, int64_t> prices;
  {
    StartFolder folder;
    Faults() = {};
    engine::StoreSettings s;
    s.vfs = vfs;
    s.onCommit = [&] {
      states.push_back(*SaveFilePeer(folder.File()).Values());
      syncsAtCommit.push_back(Faults().syncs);
    };
    GameFixture game(folder.Options(s));
    ASSERT_TRUE(PlayTheRun(game));
    for (int n = 1; n < GameMain::SKIN_MAX; ++n) {
      prices[n] = game.Scene().Resolve(game.Director().skinSelector)->items[n].value;
    }
  }
  const int totalSyncs = Faults().syncs;
  Faults() = {};
  // Purchases 3, the choice, the stage, the coins.
  ASSERT_EQ(states.size(), 7u);
  const int64_t payout = Get(states.back(), "COIN", 0) - Get(states[states.size() - 2], "COIN", 0);
  ASSERT_GT(payout, 0);
  for (const Values& v : states) ExpectTheRules(v, prices, payout);
  ASSERT_GT(totalSyncs, 0);

  int asBefore = 0, asAfter = 0, restarts = 0;
  for (int sync = 1; sync <= totalSyncs; ++sync) {
    int inProgress = 0;  // commits completed before this sync
    while (inProgress < static_cast<int>(syncsAtCommit.size()) && syncsAtCommit[inProgress] < sync) ++inProgress;
    for (bool after : {false, true}) {
      SCOPED_TRACE("sync " + std::to_string(sync) + (after ? ", killed just after it" : ", killed just before it"));
      StartFolder folder;
      const pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        Faults().killAtSync = sync;
        Faults().killAfterSync = after;
        engine::StoreSettings s;
        s.vfs = vfs;
        GameFixture game(folder.Options(s));
        _exit(PlayTheRun(game) ? 0 : 1);
      }
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child was not killed";
      // The file as the next start finds it.
      const auto values = SaveFilePeer(folder.File()).Values();
      ASSERT_TRUE(values.has_value());
      EXPECT_EQ(SaveFilePeer(folder.File()).IntegrityCheck(), "ok");
      const Values& before = states[inProgress];
      const Values& done = states[std::min<size_t>(inProgress + 1, states.size() - 1)];
      EXPECT_TRUE(*values == before || *values == done);
      asBefore += *values == before;
      asAfter += *values != before && *values == done;
      ExpectTheRules(*values, prices, payout);
      // The restart loads it whole.
      {
        GameFixture game(folder.Options());
        game.Step();
        GameMain& d = game.Director();
        EXPECT_TRUE(game.Scene().GetStore().MovedAside().empty());
        EXPECT_EQ(d.stageNum, Get(*values, "STAGE", 1));
        EXPECT_EQ(d.coin, Get(*values, "COIN", 83886080));
        for (int n = 1; n < GameMain::SKIN_MAX; ++n) EXPECT_EQ(d.skinLocked[n] == 0, Get(*values, LockKey(n), 1) == 0);
        ++restarts;
      }
      EXPECT_EQ(SaveFilePeer(folder.File()).IntegrityCheck(), "ok");
    }
  }
  std::string ends;
  for (int at : syncsAtCommit) ends += " " + std::to_string(at);
  std::printf("save kills: %d syncs in the run (commits complete after syncs%s), %d kill points (just before "
              "and just after each sync), %d restarts; the file held the last completed commit %d times, the "
              "commit in progress %d times\n",
              totalSyncs, ends.c_str(), 2 * totalSyncs, restarts, asBefore, asAfter);
}

}  // namespace
}  // namespace game
