// The three bonus stages as played: a player who strikes in rhythm gets
// every target within the attack gauge; holding through everything runs the
// gauge dry and misses.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "actors/cont_bonus_target.h"
#include "actors/cont_player.h"
#include "director/game_main.h"
#include "engine/physics/collider.h"
#include "engine/scene/object.h"
#include "tests/support/game_fixture.h"

namespace game {
namespace {

struct Played {
  int targets = 0;
  int words = 0;
  int top = 0;  // words at the highest combo level
  bool perfect = false;
  bool cleared = false;
};

// Plays bonus table `table` from the title to the clear. `rhythm`: hold only
// while a live target is within a short reach ahead; else hold throughout.
Played Play(const std::string& table, bool rhythm) {
  GameFixture::Options o;
  const std::string text = ReadResourceFile("Csv/BonusStage" + table + ".csv");
  for (const char* n : {"00", "01", "02"}) o.overrides[std::string("Csv/BonusStage") + n + ".csv"] = text;
  GameFixture game(o);
  game.Step();
  GameMain& d = game.Director();
  game.ToBonusTitle();
  Played p;
  if (!d.f_BonusStage || !game.StartRun()) return p;
  std::vector<const engine::Object*> targets;
  for (engine::ObjectHandle h : d.obstruction) {
    const engine::Object* t = game.Scene().Resolve(h);
    if (t && t->GetComponent<ContBonusTarget>()) targets.push_back(t);
  }
  p.targets = static_cast<int>(targets.size());
  const engine::Object& runner = game.Runner()->GetObject();
  bool holding = false;
  for (int frame = 0; frame < 2000 && game.Status() == GAME_STATUS::IS_GAME_MAIN; ++frame) {
    bool want = !rhythm;
    if (rhythm) {
      // About a tenth of a second ahead: the swing needs a few frames to come down.
      for (const engine::Object* t : targets) {
        const float ahead = t->Position().x - runner.Position().x;
        if (t->GetComponent<engine::BoxCollider>()->Enabled() && ahead < 1.4f && ahead > -1.0f) want = true;
      }
    }
    if (want && !holding) game.H().PointerDown();
    if (!want && holding) game.H().PointerUp();
    holding = want;
    game.Step();
  }
  for (int e : d.evaluation) p.words += e;
  p.top = d.evaluation[GameMain::COMBO_MAX - 1];
  p.perfect = d.f_Perfect;
  p.cleared = game.Status() == GAME_STATUS::IS_GAME_CLEAR;
  return p;
}

TEST(BonusTables, StrikingInRhythmGetsEveryTargetAndHoldingThroughMisses) {
  for (const char* table : {"00", "01", "02"}) {
    SCOPED_TRACE(table);
    const Played rhythm = Play(table, true);
    EXPECT_GE(rhythm.targets, 25);
    EXPECT_TRUE(rhythm.cleared);
    EXPECT_EQ(rhythm.words, rhythm.targets);
    EXPECT_TRUE(rhythm.perfect);
    EXPECT_GT(rhythm.top, 0);  // the combo climbs to its top

    const Played held = Play(table, false);
    EXPECT_TRUE(held.cleared);
    EXPECT_FALSE(held.perfect);
    // The gauge lasts 200 frames, 30 units of the road: well short of the stage.
    EXPECT_LT(held.words, held.targets * 2 / 3);
    EXPECT_GT(held.words, 5);
  }
}

}  // namespace
}  // namespace game
