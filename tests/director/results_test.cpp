// Combo, evaluation texts, the result window and the coin count, headless on
// the game scene. Stage 1 is replaced by a road with nothing but a far goal,
// so every near pass, hit and clear is the test's own call of the director's
// public operations, the way the runner's body and the chaser make them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actors/cont_player.h"
#include "director/game_main.h"
#include "engine/animation/animator.h"
#include "engine/scene/object.h"
#include "engine/store/store.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "services/haptic.h"
#include "tests/support/game_fixture.h"

namespace game {
namespace {

// The one data row puts the goal at 300, beyond the largest distance (100) that these tests give
// the runner, so a clear comes from the test's own SubSetGameClearFlag.
GameFixture::Options EmptyRoad() {
  GameFixture::Options o;
  o.overrides["Csv/Stage01.csv"] = "distance,name,start,param1,param2,mirror\n300,obs_goal,0,0,0,0\n";
  return o;
}

std::string UiText(GameMain& d, int slot) {
  engine::Object* o = d.Ui(slot);
  const engine::Text* t = o ? o->GetComponent<engine::Text>() : nullptr;
  return t ? t->GetText() : "<none>";
}
std::string UiText(GameMain& d, UI_NAME slot) { return UiText(d, Slot(slot)); }

// Reads the object's own flag, not its parents', so a text can count as shown even while the
// canvas above it is inactive.
bool UiShown(GameMain& d, int slot) {
  engine::Object* o = d.Ui(slot);
  return o && o->ActiveSelf();
}

// The evaluation and fail texts under the play canvas, oldest first.
std::vector<engine::Object*> Words(GameMain& d) {
  std::vector<engine::Object*> words;
  engine::Object* canvas = d.Canvas(CANVAS_NAME::IS_GAME_MAIN);
  if (!canvas) return words;
  for (engine::Object* c : canvas->Children()) {
    // A text marked for removal may still be among the children, so it is skipped. The order is
    // that of the children, which is why callers take back() as the newest text.
    if (c->Name() == "Text_Evaluation" && !c->PendingRemoval()) words.push_back(c);
  }
  return words;
}

// The object must carry a Text; the pointer is followed unchecked.
const engine::Text& TextOf(const engine::Object* o) { return *o->GetComponent<engine::Text>(); }

std::string ResultAnimation(GameMain& d) {
  engine::Object* o = d.Canvas(CANVAS_NAME::IS_RESULT);
  const engine::Animator* a = o ? o->GetComponent<engine::Animator>() : nullptr;
  return a ? a->CurrentState() : "<none>";
}

// A running total, so tests compare the difference between two readings.
int HapticsPlayed(GameFixture& game) { return game.Scene().Find("GameCb")->GetComponent<Haptic>()->played; }

// The step after the press lets the director see it: f_Run is set, and near passes count, only
// once that frame has run.
void Hold(GameFixture& game) {
  game.H().PointerDown();
  game.Step();
}
// Here too the step matters: the combo is back at 0 after the frame that sees the finger lifted.
void Release(GameFixture& game) {
  game.H().PointerUp();
  game.Step();
}

// Taps a result button as soon as the window's reveal makes it clickable.
bool TapWhenClickable(GameFixture& game, const char* name) {
  // The tap is made inside the condition, so it is tried again frame after frame until one
  // succeeds, for at most 180 frames (3 s). The first success ends the wait, so the button is
  // pressed once.
  return game.H().StepUntil([&] { return game.TapButton(name); }, 180);
}

// --- Combo and evaluation texts -------------------------------------------------

TEST(EvaluationTexts, TenNearPassesInOneHoldClimbToAwesomeAndStayThere) {
  GameFixture game(EmptyRoad());
  ASSERT_TRUE(game.StartRun());
  GameMain& d = game.Director();
  Hold(game);
  ASSERT_TRUE(d.f_Run);
  const int hapticsBefore = HapticsPlayed(game);
  // Word, and its colour: hue 0.9 x (1 - level / 8) at full saturation and value.
  const struct {
    const char* word;
    // Level 0 has hue 0.9; times 6 that is 5.4, so red is full, green is 0 and blue is 1 - 0.4 =
    // 0.6. Level 8 has hue 0, pure red.
    glm::vec3 rgb;
  } expected[] = {{"GOOD", {1, 0, 0.6f}},         {"NICE", {0.725f, 0, 1}},         {"GREAT!", {0.05f, 0, 1}},
                  {"WONDERFUL!", {0, 0.625f, 1}}, {"AMAZING!!", {0, 1, 0.7f}},      {"EXCELLENT!!", {0, 1, 0.025f}},
                  {"FANTASTIC!!!", {0.65f, 1, 0}}, {"MARVELOUS!!!", {1, 0.675f, 0}}, {"AWESOME!!!!", {1, 0, 0}},
                  {"AWESOME!!!!", {1, 0, 0}}};
  engine::Object* canvas = d.Canvas(CANVAS_NAME::IS_GAME_MAIN);
  for (size_t i = 0; i < std::size(expected); ++i) {
    d.SubActiveEvaluationText();
    const std::vector<engine::Object*> words = Words(d);
    // One frame passes between calls and a text lives 300, so all the earlier words are still on
    // the canvas and the count grows by one each time.
    ASSERT_EQ(words.size(), i + 1);
    const engine::Object* w = words.back();
    const engine::Text& t = TextOf(w);
    EXPECT_EQ(t.GetText(), expected[i].word) << i;
    EXPECT_NEAR(t.Color().r, expected[i].rgb.r, 1e-4) << expected[i].word;
    EXPECT_NEAR(t.Color().g, expected[i].rgb.g, 1e-4) << expected[i].word;
    EXPECT_NEAR(t.Color().b, expected[i].rgb.b, 1e-4) << expected[i].word;
    EXPECT_EQ(t.Color().a, 1.0f);
    // At the play canvas's origin, its rise already begun: drawn this very
    // frame small and low, not for one frame as the template stands.
    EXPECT_EQ(w->Parent(), canvas);
    EXPECT_EQ(w->LocalPosition(), glm::vec3(0.0f));
    EXPECT_EQ(w->GetComponent<engine::Animator>()->CurrentState(), "Evaluation Text Animation");
    EXPECT_LT(w->LocalScale().x, 0.5f);
    // The combo stops at 8, the index of the last word. The ninth call already finds it there, so
    // the ninth and tenth both show AWESOME!!!! and both add to the last count below.
    EXPECT_EQ(d.combo, std::min<int>(i + 1, 8));
    game.Step();
  }
  const std::array<int, GameMain::COMBO_MAX> counts = {1, 1, 1, 1, 1, 1, 1, 1, 2};
  EXPECT_EQ(d.evaluation, counts);
  EXPECT_EQ(HapticsPlayed(game) - hapticsBefore, 10);
  // The release ends the combo, not the counts.
  Release(game);
  EXPECT_EQ(d.combo, 0);
  EXPECT_EQ(d.evaluation, counts);
  d.SubActiveEvaluationText();  // outside the hold: nothing
  EXPECT_EQ(d.evaluation, counts);
}

TEST(EvaluationTexts, EachTextIsRemovedFiveSecondsAfterItWasPlaced) {
  GameFixture game(EmptyRoad());
  ASSERT_TRUE(game.StartRun());
  GameMain& d = game.Director();
  Hold(game);
  d.SubActiveEvaluationText();
  ASSERT_EQ(Words(d).size(), 1u);
  // Kept as a handle because the object is destroyed during the test; a handle can still be
  // resolved then, to null, where a pointer would dangle.
  const engine::ObjectHandle word = Words(d)[0]->Handle();
  // At 60 frames a second 5 s are 300 frames: the text must outlive the 299th and be gone after
  // the 300th.
  game.Step(299);
  EXPECT_NE(game.Scene().Resolve(word), nullptr) << "gone before 5 s";
  game.Step();
  EXPECT_EQ(game.Scene().Resolve(word), nullptr) << "still there after 5 s";
}

TEST(EvaluationTexts, CallsOutsideAHoldAreIgnored) {
  const struct {
    const char* name;
    bool startRun, hold, release, attack;
    bool counts;
  } cases[] = {
      {"on the title", false, false, false, false, false},
      {"standing in play", true, false, false, false, false},
      {"after a release", true, true, true, false, false},
      {"running", true, true, false, false, true},
      {"attacking on a bonus stage", true, false, false, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GameFixture game(EmptyRoad());
    game.Step();
    if (c.startRun) {
      ASSERT_TRUE(game.StartRun());
    }
    GameMain& d = game.Director();
    if (c.hold) Hold(game);
    if (c.release) Release(game);
    // The bonus stage's hold sets f_Attack the way SubContScreenTap does there.
    if (c.attack) d.f_Attack = true;
    const int haptics = HapticsPlayed(game);
    const int combo = d.combo;
    d.SubActiveEvaluationText();
    EXPECT_EQ(Words(d).size(), c.counts ? 1u : 0u);
    // Each row starts with a combo of 0, so a counted call lands on level 0.
    EXPECT_EQ(d.evaluation[0], c.counts ? 1 : 0);
    EXPECT_EQ(d.combo, c.counts ? combo + 1 : combo);
    EXPECT_EQ(HapticsPlayed(game) - haptics, c.counts ? 1 : 0);
  }
}

TEST(EvaluationTexts, AHitShowsOopsAndEndsTheComboOnlyWhenTheFailStateIsEntered) {
  GameFixture game(EmptyRoad());
  ASSERT_TRUE(game.StartRun());
  GameMain& d = game.Director();
  Hold(game);
  d.SubActiveEvaluationText();
  d.SubActiveEvaluationText();
  ASSERT_EQ(d.combo, 2);
  // This call only asks for the fail state. The text and the loss of f_Perfect come at once, while
  // the status and the combo change in the next frame's update.
  d.SubSetPlayerFailFlag(true);
  EXPECT_FALSE(d.f_Perfect);
  EXPECT_EQ(d.combo, 2) << "the hit call itself keeps the combo";
  const engine::Object* oops = Words(d).back();
  EXPECT_EQ(TextOf(oops).GetText(), "OOPS...");
  EXPECT_EQ(TextOf(oops).Color(), glm::vec4(0.5f, 0.5f, 0.5f, 1.0f));
  EXPECT_EQ(oops->GetComponent<engine::Animator>()->CurrentState(), "Evaluation Text Animation2");
  const std::array<int, GameMain::COMBO_MAX> counts = {1, 1, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(d.evaluation, counts) << "the fail text counts nothing";
  game.Step();
  ASSERT_EQ(d.status, GAME_STATUS::IS_PLAYER_FAIL);
  EXPECT_EQ(d.combo, 0);
  // A missed bonus target ends the combo at once.
  d.combo = 5;
  d.SubResetCombo();
  EXPECT_EQ(d.combo, 0);
  EXPECT_EQ(TextOf(Words(d).back()).GetText(), "OOPS...");
  EXPECT_EQ(d.evaluation, counts);
}

// --- The result window ------------------------------------------------------------

TEST(ResultWindow, PerfectIsKeptByReleasesAndLostByAHitOrAMissedTarget) {
  enum class Spoiler { None, Hit, MissedTarget };
  const struct {
    const char* name;
    Spoiler spoiler;
    bool perfect;
  } cases[] = {{"releases only", Spoiler::None, true},
               {"a hit, then back on its feet", Spoiler::Hit, false},
               {"a missed bonus target", Spoiler::MissedTarget, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GameFixture game(EmptyRoad());
    ASSERT_TRUE(game.StartRun());
    GameMain& d = game.Director();
    for (int hold = 0; hold < 3; ++hold) {
      Hold(game);
      // Three separate holds give three level 0 words at 5 coins each; in a single hold they would
      // climb to 5 + 10 + 15.
      d.SubActiveEvaluationText();  // a GOOD each time: the releases reset the combo
      game.Step(5);
      Release(game);
      game.Step(5);
    }
    if (c.spoiler == Spoiler::Hit) {
      d.SubSetPlayerFailFlag(true);
      // The return is asked for only once the fail state has really been entered, since the flag
      // set above takes effect in a later frame.
      ASSERT_TRUE(game.StepUntilStatus(GAME_STATUS::IS_PLAYER_FAIL, 2));
      game.Step(180);
      d.SubSetPlayerReturnFlag(true);
      ASSERT_TRUE(game.StepUntilStatus(GAME_STATUS::IS_GAME_MAIN, 2));
    } else if (c.spoiler == Spoiler::MissedTarget) {
      d.SubResetCombo();
    }
    EXPECT_EQ(d.f_Perfect, c.perfect);
    // Set after the last release, so the runner is no longer running and the distance is still 10
    // when the claim is worked out.
    game.Runner()->distance = 10.0f;
    d.SubSetGameClearFlag(true);
    ASSERT_TRUE(game.StepUntilStatus(GAME_STATUS::IS_GAME_CLEAR, 2));
    // 500 for a perfect stage, 3 coins for each unit of distance and 5 for each GOOD: 545 when
    // perfect, 45 otherwise.
    const int expected = (c.perfect ? 500 : 0) + 3 * 10 + 3 * 5;
    EXPECT_EQ(d.claim, expected);
    EXPECT_EQ(UiText(d, UI_NAME::TEXT_CLAIM), std::to_string(expected));
    EXPECT_EQ(ResultAnimation(d), c.perfect ? "Result UI Animation Perfect" : "Result UI Animation");
  }
}

TEST(ResultWindow, DistanceIsRoundedUpFromAThousandth) {
  const struct {
    float distance;
    // A fraction under 0.001 is dropped and a larger one rounds up: 57.0009 shows 57, 57.001 shows
    // 58.
    int shown;
  } cases[] = {{57.002f, 58}, {57.001f, 58}, {57.0f, 57}, {57.0009f, 57}, {56.9f, 57}, {0.0f, 0}, {0.2f, 1}};
  GameFixture game;
  game.Step();
  GameMain& d = game.Director();
  // Keeps the 500 for a perfect stage out of the claim, so that it is the distance alone.
  d.f_Perfect = false;
  for (const auto& c : cases) {
    game.Runner()->distance = c.distance;
    d.SubSetResultWindowText(true);
    EXPECT_EQ(UiText(d, UI_NAME::TEXT_DISTANCE), std::to_string(c.shown)) << c.distance;
    // The claim is paid on the rounded figure, not the raw distance: 57.002 pays 3 x 58 = 174.
    EXPECT_EQ(d.claim, 3 * c.shown) << c.distance;
  }
}

TEST(ResultWindow, ShowsHeadlineCountsAndClaim) {
  const struct {
    bool clear, perfect;
    const char* headline;
    int claim;
  } cases[] = {
      // 3 x 20 + 2 x 5 + 1 x 15 + 3 x 45 = 220
      {true, false, "GOAL!", 220},
      {true, true, "GOAL!", 720},
      {false, false, "CAPTURED", 220},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.headline);
    GameFixture game;
    game.Step();
    GameMain& d = game.Director();
    game.Runner()->distance = 19.5f;
    // Indexed by level, and a word of level n pays 5 x (n + 1): two at 5, one at 15 and three at
    // 45 make 160, and the distance, 19.5 shown as 20, adds 60.
    d.evaluation = {2, 0, 1, 0, 0, 0, 0, 0, 3};
    d.f_Perfect = c.perfect;
    d.claim = 12345;  // worked out anew
    d.SubSetResultWindowText(c.clear);
    EXPECT_EQ(d.claim, c.claim);
    EXPECT_EQ(UiText(d, UI_NAME::TEXT_RESULT), c.headline);
    // The shadow is a child with a Text of its own, so it must be given the same headline or the
    // old words would show behind the new.
    engine::Object* shadow = d.Ui(Slot(UI_NAME::TEXT_RESULT))->FindChild("Text_Shadow");
    ASSERT_NE(shadow, nullptr);
    EXPECT_EQ(TextOf(shadow).GetText(), c.headline);
    EXPECT_TRUE(UiShown(d, Slot(UI_NAME::TEXT_RESULT)));
    EXPECT_EQ(UiText(d, UI_NAME::TEXT_DISTANCE), "20");
    for (int level = 0; level < GameMain::COMBO_MAX; ++level) {
      // The counts sit in the slots straight after the distance, level 0 first. Reordering UI_NAME
      // there would break this sum.
      const int slot = Slot(UI_NAME::TEXT_DISTANCE) + 1 + level;
      EXPECT_TRUE(UiShown(d, slot)) << slot;
      EXPECT_EQ(UiText(d, slot), std::to_string(d.evaluation[level])) << slot;
    }
    EXPECT_TRUE(UiShown(d, Slot(UI_NAME::TEXT_DISTANCE)));
    EXPECT_TRUE(UiShown(d, Slot(UI_NAME::TEXT_CLAIM)));
    EXPECT_EQ(UiText(d, UI_NAME::TEXT_CLAIM), std::to_string(c.claim));
  }
}

// --- The coin count -----------------------------------------------------------------

// What the two texts showed in each frame of a count, from its first.
struct CountFrame {
  std::string claim, coin;
  bool finished;
};

// Waits up to 900 frames for the count to start and returns nothing if it does not. Each frame is
// recorded before the step, and the loop stops on the one that reports the finish, so back() is
// the finished frame and the caller must step once more to reach the title.
std::vector<CountFrame> RecordCount(GameFixture& game, int maxFrames = 600) {
  GameMain& d = game.Director();
  std::vector<CountFrame> frames;
  if (!game.H().StepUntil([&] { return d.f_CoroutineStart; }, 900)) return frames;
  for (int i = 0; i < maxFrames && d.status != GAME_STATUS::IS_TITLE; ++i) {
    frames.push_back({UiText(d, UI_NAME::TEXT_CLAIM), UiText(d, UI_NAME::TEXT_COIN), d.f_CoroutineFinish});
    if (d.f_CoroutineFinish) break;
    game.Step();
  }
  return frames;
}

int ToInt(const std::string& s) { return std::stoi(s); }

TEST(CoinCount, AClaimOf300WithTheRewardCountsTo1500AndIntoTheBalance) {
  GameFixture game(EmptyRoad());
  // Stored before the run starts, so that the director's balance is 1000 by the time the claim is
  // counted.
  game.Scene().GetStore().SetInt("COIN", 1000);
  ASSERT_TRUE(game.StartRun());
  GameMain& d = game.Director();
  ASSERT_EQ(d.coin, 1000);
  d.SubResetCombo();  // no 500 for a perfect stage
  game.Runner()->distance = 100.0f;
  d.SubSetGameClearFlag(true);
  ASSERT_TRUE(game.StepUntilStatus(GAME_STATUS::IS_GAME_CLEAR, 2));
  ASSERT_EQ(d.claim, 300);
  ASSERT_TRUE(TapWhenClickable(game, "Button_Ads"));
  // The rewarded advertisement plays (headless: it grants its reward and
  // closes itself); the count starts when the reward is reported.
  const std::vector<CountFrame> f = RecordCount(game);
  // The reward adds four times the claim, 4 x 300, so the count runs to five times it, 1500.
  ASSERT_EQ(d.bonusClaim, 1200);
  // Frames 0 to 59 climb, 60 to 89 wait, 90 to 149 run down and 150 to 209 pause: 60 + 30 + 60 +
  // 60.
  ASSERT_EQ(f.size(), 210u) << "1 s up, 0.5 s, a frame, 1 s down, 1 s";
  // Phase A: one second from 300 (plus a frame's worth) up to 1500.
  EXPECT_EQ(f[0].claim, "320");
  for (int i = 1; i < 59; ++i) EXPECT_GT(ToInt(f[i].claim), ToInt(f[i - 1].claim)) << i;
  EXPECT_LT(ToInt(f[58].claim), 1500);
  // Half a second at 1500, and one more frame before counting down.
  for (int i = 59; i <= 89; ++i) EXPECT_EQ(f[i].claim, "1500") << i;
  for (int i = 0; i <= 89; ++i) EXPECT_EQ(f[i].coin, "1000") << i;
  // Phase B: one second, the claim running into the balance.
  EXPECT_EQ(f[90].claim, "1475");
  EXPECT_EQ(f[90].coin, "1025");
  for (int i = 91; i <= 149; ++i) {
    EXPECT_LE(ToInt(f[i].claim), ToInt(f[i - 1].claim)) << i;
    EXPECT_GE(ToInt(f[i].coin), ToInt(f[i - 1].coin)) << i;
    // Both texts show whole numbers, so their sum may be one away from 2500 in mid-count.
    EXPECT_NEAR(ToInt(f[i].claim) + ToInt(f[i].coin), 2500, 1) << i;
  }
  EXPECT_LT(ToInt(f[148].coin), 2500);
  EXPECT_EQ(f[149].claim, "0");
  EXPECT_EQ(f[149].coin, "2500");
  // A second's pause, then the balance is stored.
  for (int i = 149; i < 209; ++i) {
    EXPECT_FALSE(f[i].finished) << i;
    EXPECT_EQ(f[i].coin, "2500") << i;
  }
  EXPECT_TRUE(f[209].finished);
  EXPECT_EQ(d.coin, 2500);
  EXPECT_EQ(game.Scene().GetStore().GetInt("COIN"), 2500);
  game.Step();
  EXPECT_EQ(d.status, GAME_STATUS::IS_TITLE);
  EXPECT_EQ(UiText(d, UI_NAME::TEXT_COIN), "2500");
}

TEST(CoinCount, AGameOverPaysTheClaimWithoutBonusOrMultiplier) {
  GameFixture game(EmptyRoad());
  game.Scene().GetStore().SetInt("COIN", 1000);
  ASSERT_TRUE(game.StartRun());
  GameMain& d = game.Director();
  Hold(game);
  d.SubActiveEvaluationText();
  d.SubActiveEvaluationText();  // GOOD and NICE: 5 + 10
  Release(game);
  game.Runner()->distance = 10.0f;
  // Still perfect here, so the claim of 45 below (3 x 10 + 5 + 10) shows that a catch withholds
  // the 500.
  ASSERT_TRUE(d.f_Perfect);
  d.SubSetGameOverFlag(true);
  ASSERT_TRUE(game.StepUntilStatus(GAME_STATUS::IS_GAME_OVER, 2));
  EXPECT_FALSE(d.f_Perfect);
  EXPECT_EQ(UiText(d, UI_NAME::TEXT_RESULT), "CAPTURED");
  EXPECT_EQ(ResultAnimation(d), "Result UI Animation2");
  EXPECT_EQ(d.claim, 45);
  // The window offers no advertisement after a catch.
  game.Step(90);
  EXPECT_FALSE(engine::ButtonClickable(game.Scene(), "Button_Ads"));
  ASSERT_TRUE(TapWhenClickable(game, "Button_NoThanks"));
  const std::vector<CountFrame> f = RecordCount(game);
  ASSERT_FALSE(f.empty());
  EXPECT_EQ(d.bonusClaim, 0);
  EXPECT_EQ(f[0].claim, "45") << "without a bonus phase A ends in its first frame";
  EXPECT_TRUE(f.back().finished);
  EXPECT_EQ(f.back().coin, "1045");
  EXPECT_EQ(game.Scene().GetStore().GetInt("COIN"), 1045);
}

TEST(CoinCount, TheStoredBalanceIsCappedButTheCountShowsTheSum) {
  const struct {
    const char* name;
    int startCoin;  // 0: a fresh store
    // What the balance text reads at the end of the count, before the cap: 999990 + 100 = 1000090.
    // The fresh store's 83886180 likewise means a starting balance of 83886080.
    const char* shown;
    int stored;
  } cases[] = {
      {"just under the cap", 999990, "1000090", 999999},
      {"a fresh store's balance", 0, "83886180", 999999},
      {"far below", 1000, "1100", 1100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GameFixture game(EmptyRoad());
    // With 0 the key is left unset, so the game supplies its own starting balance.
    if (c.startCoin) game.Scene().GetStore().SetInt("COIN", c.startCoin);
    ASSERT_TRUE(game.StartRun());
    GameMain& d = game.Director();
    for (int hold = 0; hold < 2; ++hold) {  // two GOODs: 10
      Hold(game);
      d.SubActiveEvaluationText();
      Release(game);
    }
    // Gives up the perfect stage's 500, leaving 90 + 10 = 100.
    d.SubResetCombo();
    game.Runner()->distance = 30.0f;  // 90
    d.SubSetGameClearFlag(true);
    ASSERT_TRUE(game.StepUntilStatus(GAME_STATUS::IS_GAME_CLEAR, 2));
    ASSERT_EQ(d.claim, 100);
    ASSERT_TRUE(TapWhenClickable(game, "Button_Next"));
    const std::vector<CountFrame> f = RecordCount(game);
    ASSERT_FALSE(f.empty());
    EXPECT_TRUE(f.back().finished);
    EXPECT_EQ(f.back().coin, c.shown);
    EXPECT_EQ(d.coin, c.stored);
    EXPECT_EQ(game.Scene().GetStore().GetInt("COIN"), c.stored);
    game.Step();
    ASSERT_EQ(d.status, GAME_STATUS::IS_TITLE);
    // Back on the title the text is written from the stored balance, so a sum over the cap drops
    // to 999999 here.
    EXPECT_EQ(UiText(d, UI_NAME::TEXT_COIN), std::to_string(c.stored));
  }
}

}  // namespace
}  // namespace game
