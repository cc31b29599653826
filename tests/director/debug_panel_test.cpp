// The debug panel: offered with --debug only, shown with the title only, its
// buttons the director's PushDebugButton 0, 1 and 2.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/game_registry.h"
#include "director/debug_panel.h"
#include "director/game_main.h"
#include "engine/core/command_line.h"
#include "engine/scene/object.h"
#include "engine/store/store.h"
#include "engine/testing/harness.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "services/fade_manager.h"

namespace game {
namespace {

// The game scene headless, started as `stillstep [--debug]` would be.
class Game {
 public:
  explicit Game(bool debug, NetworkMode network = NetworkMode::Online) {
    RegisterGameComponents();
    // The fade state is static and outlives a harness, so a fade left over from an earlier test
    // would otherwise be seen by Tap in this one.
    FadeManager::ResetClassState();
    harness_ = std::make_unique<engine::Harness>();
    GameSettings settings;
    settings.debug = debug;
    settings.network = network;
    AttachGame(harness_->GetEngine(), settings);
  }
  engine::Harness& H() { return *harness_; }
  engine::Scene& Scene() { return harness_->GetScene(); }
  // Looked up afresh on each call, since a scene restart replaces GameCb; a reference kept across
  // a restart refers to the old director. GameCb and its GameMain must exist, as neither lookup is
  // checked.
  GameMain& Director() { return *Scene().Find("GameCb")->GetComponent<GameMain>(); }
  bool PanelShown() {
    engine::Object* o = Scene().Find(DebugPanel::kCanvasName);
    const engine::Canvas* c = o ? o->GetComponent<engine::Canvas>() : nullptr;
    return c && c->Shown();
  }
  std::string Note() {
    engine::Object* o = Scene().Find("Text_DebugNote");
    return o ? o->GetComponent<engine::Text>()->GetText() : "<none>";
  }
  // Taps a button where it shows, once the fade-in is over; false if it cannot be clicked.
  bool Tap(const char* name) {
    // The wait gives up after 120 frames and its result is dropped; if the fade is still running
    // then, the clickable check below decides whether the tap goes ahead.
    harness_->StepUntil([] { return !FadeManager::isFadeIn; }, 120);
    glm::vec2 at;
    if (!engine::ButtonClickable(Scene(), name) || !engine::FindButtonCenter(Scene(), name, at)) return false;
    harness_->MovePointer(at.x, at.y);
    harness_->Tap();
    harness_->Step();
    return true;
  }

 private:
  std::unique_ptr<engine::Harness> harness_;
};

TEST(DebugPanel, TheCommandLineOptionTurnsItOn) {
  for (bool given : {false, true}) {
    engine::CommandLine cl;
    GameSettings settings;
    AddGameOptions(cl, settings);
    const char* argv[] = {"stillstep", "--debug"};
    std::string error;
    // Both rounds share one argv; a count of 1 ends it after the program name, so the parser sees
    // --debug only when the count is 2.
    ASSERT_TRUE(cl.Parse(given ? 2 : 1, argv, &error)) << error;
    EXPECT_EQ(settings.debug, given);
  }
}

TEST(DebugPanel, WithoutTheOptionThereIsNone) {
  Game game(false);
  game.H().Step(30);
  EXPECT_EQ(game.Scene().Find(DebugPanel::kCanvasName), nullptr);
  EXPECT_EQ(game.Scene().Find("GameCb")->GetComponent<DebugPanel>(), nullptr);
  EXPECT_FALSE(engine::ButtonClickable(game.Scene(), "Button_DebugCoin"));
}

TEST(DebugPanel, ItsButtonsChangeStageAndCoinsForTheNextTitle) {
  Game game(true);
  game.H().Step();
  GameMain& d = game.Director();
  ASSERT_EQ(d.status, GAME_STATUS::IS_TITLE);
  // The rows build on one another, so their order matters. From stage 1 and 83886080 coins, the
  // coin button adds 10000 to give 83896080, two stage presses lead to 2 and then 3, the reset
  // goes back to stage 1 with 0 coins, and the last coin press gives 0 + 10000.
  const struct {
    const char* button;
    int stage, coin;
  } presses[] = {{"Button_DebugCoin", 1, 83896080},
                 {"Button_DebugStage", 2, 83896080},
                 {"Button_DebugStage", 3, 83896080},
                 {"Button_DebugReset", 1, 0},
                 {"Button_DebugCoin", 1, 10000}};
  for (const auto& p : presses) {
    SCOPED_TRACE(p.button);
    ASSERT_TRUE(game.Tap(p.button));
    EXPECT_EQ(d.stageNum, p.stage);
    EXPECT_EQ(d.coin, p.coin);
    // The store must agree with the director before another frame runs, so a press is saved
    // without waiting for a result or a title entry.
    EXPECT_EQ(game.Scene().GetStore().GetInt("STAGE"), p.stage);
    EXPECT_EQ(game.Scene().GetStore().GetInt("COIN"), p.coin);
    game.H().Step();
    EXPECT_NE(game.Note().find("STAGE " + std::to_string(p.stage) + ", " + std::to_string(p.coin) + " coins"),
              std::string::npos)
        << game.Note();
  }
  // The title's own texts wait for its next entry.
  engine::Object* coinText = d.Ui(Slot(UI_NAME::TEXT_COIN));
  // The director holds 10000 coins by now, yet the label still shows the starting amount.
  EXPECT_EQ(coinText->GetComponent<engine::Text>()->GetText(), "83886080");
}

TEST(DebugPanel, ShowsOnlyWithTheTitle) {
  Game game(true);
  game.H().Step(40);
  EXPECT_TRUE(game.PanelShown());
  EXPECT_TRUE(engine::ButtonClickable(game.Scene(), "Button_DebugStage"));
  ASSERT_TRUE(game.Tap("Button_Start"));
  EXPECT_EQ(game.Director().status, GAME_STATUS::IS_GAME_READY);
  game.H().Step();
  EXPECT_FALSE(game.PanelShown());
  EXPECT_FALSE(engine::ButtonClickable(game.Scene(), "Button_DebugStage"));
  // A touch in play where the panel stood is a hold, not a debug press.
  ASSERT_TRUE(game.H().StepUntil([&] { return game.Director().status == GAME_STATUS::IS_GAME_MAIN; }, 1200));
  const int stage = game.Director().stageNum;
  const int coin = game.Director().coin;
  game.H().MovePointer(60, 110);
  game.H().Tap();
  game.H().Step(2);
  EXPECT_EQ(game.Director().stageNum, stage);
  EXPECT_EQ(game.Director().coin, coin);
}

TEST(DebugPanel, IsOfferedAgainAfterTheSceneRestarts) {
  Game game(true, NetworkMode::Offline);
  game.H().Step();
  // Without network the start leads to the notice, whose button restarts the scene.
  ASSERT_TRUE(game.Tap("Button_Start"));
  EXPECT_FALSE(game.PanelShown()) << "the title canvas gave way to the notice";
  // The restarted scene has a GameCb of the same name, so only the handle tells the new object
  // from the old.
  const engine::ObjectHandle before = game.Scene().Find("GameCb")->Handle();
  ASSERT_TRUE(game.Tap("Button_Confirmation"));
  ASSERT_TRUE(game.H().StepUntil([&] { return game.Scene().Find("GameCb")->Handle() != before; }, 120));
  game.H().Step(40);
  EXPECT_NE(game.Scene().Find("GameCb")->GetComponent<DebugPanel>(), nullptr);
  EXPECT_TRUE(game.PanelShown());
  // The stage is still 1 here; reaching 2 shows that the new panel drives the new director, which
  // Director() finds again.
  ASSERT_TRUE(game.Tap("Button_DebugStage"));
  EXPECT_EQ(game.Director().stageNum, 2);
}

}  // namespace
}  // namespace game
