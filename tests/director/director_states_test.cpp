// The director's state machine, headless on the real game scene.
#include <gtest/gtest.h>

#include <vector>

#include "actors/cont_player.h"
#include "actors/cont_reaper.h"
#include "director/game_main.h"
#include "engine/scene/object.h"
#include "engine/store/store.h"
#include "engine/ui/text.h"
#include "services/local_push_notification.h"
#include "tests/support/game_fixture.h"

namespace game {
namespace {

std::string UiText(GameMain& d, UI_NAME slot) {
  engine::Object* o = d.Ui(Slot(slot));
  const engine::Text* t = o ? o->GetComponent<engine::Text>() : nullptr;
  return t ? t->GetText() : "<none>";
}

// Takes a plain number so that a loop can run over the slots. It reads the object's own active
// flag, separate from the canvas state that CanvasEnabled reports; an empty slot counts as hidden.
bool UiShown(GameMain& d, int slot) {
  engine::Object* o = d.Ui(slot);
  return o && o->ActiveSelf();
}

TEST(DirectorStartUp, ShowsTheTitleWithEverythingElseHidden) {
  GameFixture game;
  ASSERT_TRUE(game.Ok()) << game.H().InitError();
  // Creating the director cancelled the reminders.
  EXPECT_EQ(LocalPushNotification::ClearCount(game.Scene()), 1);
  game.Step();
  GameMain& d = game.Director();
  EXPECT_EQ(d.status, GAME_STATUS::IS_TITLE);
  EXPECT_EQ(game.Scene().TargetFrameRate(), 60);
  const struct {
    CANVAS_NAME canvas;
    bool enabled;
  } canvases[] = {{CANVAS_NAME::IS_SPLASH, false},  {CANVAS_NAME::IS_TITLE, true},
                  {CANVAS_NAME::IS_GAME_MAIN, false}, {CANVAS_NAME::IS_RESULT, false},
                  {CANVAS_NAME::IS_STATUS, true},     {CANVAS_NAME::IS_SKIN_SELECT, false}};
  for (const auto& c : canvases) EXPECT_EQ(d.CanvasEnabled(c.canvas), c.enabled) << Slot(c.canvas);
  // Only the stage, the coins and the normal logo show of the 38 slots.
  for (int slot = 0; slot < kUiSlots; ++slot) {
    const bool expected = slot == Slot(UI_NAME::TEXT_STAGE) || slot == Slot(UI_NAME::TEXT_COIN) ||
                          slot == Slot(UI_NAME::IMAGE_TITLE_LOGO1);
    EXPECT_EQ(UiShown(d, slot), expected) << "slot " << slot;
  }
  EXPECT_EQ(UiText(d, UI_NAME::TEXT_STAGE), "STAGE 01");
  EXPECT_EQ(UiText(d, UI_NAME::TEXT_COIN), "83886080");
  EXPECT_EQ(d.interstitialCount, 10);
  EXPECT_EQ(d.cubeMax, 512);
  EXPECT_EQ(game.Scene().FindPath("Road/Block")->Children().size(), 512u);
  ASSERT_NE(game.Runner(), nullptr);
  ASSERT_NE(game.Chaser(), nullptr);
  // On the title the chaser rides 5 behind the runner.
  EXPECT_EQ(game.Chaser()->GetObject().Parent(), &game.Runner()->GetObject());
  EXPECT_FLOAT_EQ(game.Chaser()->GetObject().LocalPosition().x, -5.0f);
  EXPECT_EQ(d.abilityTime, 100.0f);
  EXPECT_TRUE(d.f_Perfect);
}

TEST(DirectorStartUp, StageLabels) {
  // The label keeps the last two digits and pads with a zero: 7 gives 07, 123 gives 23 and 100
  // gives 00. The director's stageNum keeps the full number, which the loop checks beside the
  // label.
  const struct {
    int stage;
    const char* label;
  } cases[] = {{7, "STAGE 07"}, {123, "STAGE 23"}, {100, "STAGE 00"}};
  for (const auto& c : cases) {
    GameFixture::Options o;
    o.stage = c.stage;
    GameFixture game(o);
    game.Step();
    EXPECT_EQ(game.Director().stageNum, c.stage);
    EXPECT_EQ(UiText(game.Director(), UI_NAME::TEXT_STAGE), c.label);
  }
}

TEST(DirectorNetwork, StartButtonGate) {
  for (NetworkMode mode : {NetworkMode::Online, NetworkMode::Offline}) {
    GameFixture::Options o;
    o.network = mode;
    GameFixture game(o);
    game.Step();
    ASSERT_TRUE(game.TapButton("Button_Start"));
    game.Step();
    GameMain& d = game.Director();
    if (mode == NetworkMode::Online) {
      EXPECT_EQ(d.status, GAME_STATUS::IS_GAME_READY);
      continue;
    }
    // The notice replaces the title and nothing leads on until a restart.
    game.Step(300);
    EXPECT_EQ(d.status, GAME_STATUS::IS_TITLE);
    EXPECT_FALSE(d.CanvasEnabled(CANVAS_NAME::IS_TITLE));
    EXPECT_TRUE(UiShown(d, Slot(UI_NAME::IMAGE_NETWORK_CHECK)));
    // The refused start leaves the press flag down and no reminders pending, where the online
    // start in the next test leaves the flag up and three reminders.
    EXPECT_FALSE(d.f_PushGameStartButton);
    EXPECT_TRUE(LocalPushNotification::Pending(game.Scene()).empty());
    // Its confirmation restarts the game with a fresh director.
    const engine::ObjectHandle before = game.Scene().Find("GameCb")->Handle();
    ASSERT_TRUE(game.TapButton("Button_Confirmation"));
    // The restart fades out over half a second first.
    game.H().StepUntil([&] { return game.Scene().Find("GameCb")->Handle() != before; }, 40);
    game.Step();
    // The result of the wait is not checked, so this line catches a restart that did not come. At
    // 60 frames a second the half-second fade takes 30 frames, within the 40 allowed.
    EXPECT_NE(game.Scene().Find("GameCb")->Handle(), before);
    EXPECT_EQ(game.Status(), GAME_STATUS::IS_TITLE);
    EXPECT_TRUE(game.Director().CanvasEnabled(CANVAS_NAME::IS_TITLE));
  }
}

TEST(DirectorNetwork, StartSchedulesThreeRemindersAndFocusCancelsThem) {
  GameFixture game;
  game.Step();
  ASSERT_TRUE(game.TapButton("Button_Start"));
  game.Step(3);
  const std::vector<PendingNotification> pending = LocalPushNotification::Pending(game.Scene());
  ASSERT_EQ(pending.size(), 3u);
  // One, two and four days in seconds: 86400 is 24 * 60 * 60, and the others are 2 and 4 times
  // that.
  const int delays[] = {86400, 172800, 345600};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(pending[i].badgeCount, i + 1);
    EXPECT_EQ(pending[i].delaySeconds, delays[i]);
    EXPECT_EQ(pending[i].channel, "ID 000");
  }
  // Losing focus changes nothing; regaining it cancels the reminders.
  GameMain& d = game.Director();
  const GAME_STATUS status = d.status;
  game.Scene().SendApplicationFocus(false);
  EXPECT_EQ(LocalPushNotification::Pending(game.Scene()).size(), 3u);
  game.Scene().SendApplicationFocus(true);
  EXPECT_TRUE(LocalPushNotification::Pending(game.Scene()).empty());
  EXPECT_EQ(d.status, status);
  EXPECT_TRUE(d.f_PushGameStartButton);
}

TEST(DirectorFlags, StartPressOutsideTheTitleWaitsForTheNextTitleEntry) {
  GameFixture::Options o;
  o.stage = 2;
  GameFixture game(o);
  ASSERT_TRUE(game.StartRun());
  GameMain& d = game.Director();
  d.PushStartButton();
  game.Step(10);
  // The main state neither acts on the press nor clears it. The flag lasts into the game over as
  // well and is down by the time the title is reached, so the old press cannot start a run there
  // by itself.
  EXPECT_TRUE(d.f_PushGameStartButton);
  EXPECT_EQ(d.status, GAME_STATUS::IS_GAME_MAIN);
  d.SubSetGameOverFlag(true);
  game.Step();
  ASSERT_EQ(d.status, GAME_STATUS::IS_GAME_OVER);
  EXPECT_TRUE(d.f_PushGameStartButton);
  d.PushNoThanksButton();
  ASSERT_TRUE(game.StepUntilStatus(GAME_STATUS::IS_TITLE, 600));
  EXPECT_FALSE(d.f_PushGameStartButton);
}

// Reports raised in one frame of the main state, and where they lead.
struct PriorityCase {
  const char* name;
  bool hit, catchIt, goal;
  GAME_STATUS expected;
};

TEST(DirectorFlags, SameFramePriorities) {
  // The goal wins over the other reports, and a hit wins over a catch: with both hit and catch the
  // run goes to the fail state, and a catch ends the run only when it comes alone.
  const PriorityCase cases[] = {
      {"AllThree", true, true, true, GAME_STATUS::IS_GAME_CLEAR},
      {"HitAndCatch", true, true, false, GAME_STATUS::IS_PLAYER_FAIL},
      {"CatchAndGoal", false, true, true, GAME_STATUS::IS_GAME_CLEAR},
      {"CatchOnly", false, true, false, GAME_STATUS::IS_GAME_OVER},
      {"HitOnly", true, false, false, GAME_STATUS::IS_PLAYER_FAIL},
  };
  for (const PriorityCase& c : cases) {
    GameFixture::Options o;
    o.stage = 2;
    GameFixture game(o);
    ASSERT_TRUE(game.StartRun()) << c.name;
    GameMain& d = game.Director();
    // The reports are set between two frames, so the single step that follows meets them together
    // whatever the order of these lines.
    if (c.hit) d.SubSetPlayerFailFlag(true);
    if (c.catchIt) d.SubSetGameOverFlag(true);
    if (c.goal) d.SubSetGameClearFlag(true);
    game.Step();
    EXPECT_EQ(d.status, c.expected) << c.name;
    // Even a goal does not save the perfect flag: every row has a hit or a catch in it, and either
    // one alone is enough to lower it.
    EXPECT_FALSE(d.f_Perfect) << c.name;
  }
}

TEST(DirectorFlags, ReportsDuringTheFailAreForgottenAtTheReturn) {
  GameFixture::Options o;
  o.stage = 2;
  GameFixture game(o);
  ASSERT_TRUE(game.StartRun());
  GameMain& d = game.Director();
  d.SubSetPlayerFailFlag(true);
  game.Step();
  ASSERT_EQ(d.status, GAME_STATUS::IS_PLAYER_FAIL);
  d.SubSetGameOverFlag(true);
  d.SubSetGameClearFlag(true);
  // For 30 frames the fail state acts on neither report; the return report below then leads back
  // to the main state, and both flags are down in that same frame.
  game.Step(30);
  EXPECT_EQ(d.status, GAME_STATUS::IS_PLAYER_FAIL);
  d.SubSetPlayerReturnFlag(true);
  game.Step();
  EXPECT_EQ(d.status, GAME_STATUS::IS_GAME_MAIN);
  EXPECT_FALSE(d.f_GameOver);
  EXPECT_FALSE(d.f_GameClear);
  game.Step(5);
  EXPECT_EQ(d.status, GAME_STATUS::IS_GAME_MAIN);
  // Only a report after the return counts.
  d.SubSetGameOverFlag(true);
  game.Step();
  EXPECT_EQ(d.status, GAME_STATUS::IS_GAME_OVER);
}

TEST(DirectorFlags, GameOverLeadsOnOnlyWithoutTheAdvertisement) {
  GameFixture::Options o;
  o.stage = 2;
  GameFixture game(o);
  ASSERT_TRUE(game.StartRun());
  GameMain& d = game.Director();
  d.SubSetGameOverFlag(true);
  game.Step();
  ASSERT_EQ(d.status, GAME_STATUS::IS_GAME_OVER);
  // The stage's objects go at once.
  game.Step();
  EXPECT_TRUE(game.Scene().FindPath("Road/Obstruction")->Children().empty());
  d.f_PushAdsButton = true;  // as if an advertisement button had been pressed
  game.Step(600);
  EXPECT_EQ(d.status, GAME_STATUS::IS_GAME_OVER);
  // The return never began in those 600 frames: f_CoroutineStart goes up here only once the button
  // flag is down and PushNoThanksButton has been called, and one frame is then enough.
  EXPECT_FALSE(d.f_CoroutineStart);
  d.f_PushAdsButton = false;
  d.PushNoThanksButton();
  game.Step();
  EXPECT_TRUE(d.f_CoroutineStart);
  EXPECT_TRUE(game.StepUntilStatus(GAME_STATUS::IS_TITLE, 600));
  EXPECT_EQ(d.stageNum, 2);  // a game over changes no stage
}

// The bonus schedule over a sequence of results: true = clear, false = caught.
TEST(DirectorFlags, BonusScheduleCountsClearsSinceStartUp) {
  GameFixture::Options o;
  o.stage = 2;
  GameFixture game(o);
  game.Step();
  GameMain& d = game.Director();
  // Three clears earn a bonus stage, and a catch between them neither counts nor resets: runs 0, 2
  // and 3 are clears, so run 4 is the bonus. The stage goes from 2 to 3, stays at 3 after the
  // catch, then 4 and 5, stays at 5 over the bonus, and ends at 6.
  const struct {
    bool clear;
    bool bonusBefore;  // the run is offered as a bonus stage
  } runs[] = {{true, false}, {false, false}, {true, false}, {true, false},
              {true, true},  {true, false},  {false, false}};
  int stage = 2;
  for (size_t i = 0; i < std::size(runs); ++i) {
    ASSERT_EQ(d.status, GAME_STATUS::IS_TITLE) << i;
    EXPECT_EQ(d.f_BonusStage, runs[i].bonusBefore) << "run " << i;
    EXPECT_EQ(UiText(d, UI_NAME::TEXT_STAGE), runs[i].bonusBefore ? "BONUS" : "STAGE " + TwoDigits(stage)) << i;
    EXPECT_EQ(UiShown(d, Slot(UI_NAME::IMAGE_TITLE_LOGO2)), runs[i].bonusBefore) << i;
    ASSERT_TRUE(game.StartRun()) << i;
    if (runs[i].clear) {
      d.SubSetGameClearFlag(true);
    } else {
      d.SubSetGameOverFlag(true);
    }
    game.Step();
    // StepUntilStatus is used here to run 60 frames and must fail: the result stays up until
    // Button_Next is tapped, after a clear and after a catch alike.
    ASSERT_TRUE(game.StepUntilStatus(GAME_STATUS::IS_TITLE, 60) == false) << "left the result unasked";
    ASSERT_TRUE(game.TapButton("Button_Next")) << i;
    ASSERT_TRUE(game.StepUntilStatus(GAME_STATUS::IS_TITLE, 600)) << i;
    // A cleared bonus stage does not advance the stage number.
    if (runs[i].clear && !runs[i].bonusBefore) ++stage;
    EXPECT_EQ(d.stageNum, stage) << i;
    EXPECT_EQ(game.Scene().GetStore().GetInt("STAGE"), stage) << i;
  }
}

}  // namespace
}  // namespace game
