// Every screen of the game at every window size: each shown canvas laid out
// on screens from 480 x 640 to 2560 x 1440, portrait and landscape (a wide
// window letterboxed to the play area the game would show), with plain and
// bigger text, and the longest texts the game can show in its counters. No
// text may leave its rectangle, no element the screen, and no two elements
// that should stand apart may overlap (layout_audit.h).
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "director/comfort_settings.h"
#include "director/game_main.h"
#include "engine/app/play_area.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"
#include "engine/services/ad_service.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "tests/support/game_fixture.h"
#include "tests/support/layout_audit.h"

namespace game {
namespace {

constexpr float kWidestAspect = 0.75f;  // the game's (app/main.cpp)

const glm::ivec2 kSizes[] = {{480, 640},   {540, 960},   {720, 1280}, {900, 700},  {1200, 1000},
                             {1080, 1920}, {1440, 2560}, {2560, 1440}, {480, 1440}, {2560, 640}};

// The longest texts of the counters: an 8-digit balance, a 7-digit claim.
void LongestCounters(GameFixture& game) {
  auto set = [&game](const char* path, const char* text) {
    if (engine::Object* o = game.Scene().FindPath(path)) o->GetComponent<engine::Text>()->SetText(text);
  };
  set("Canvas_Status/Coin/Text_Coin", "88888888");
  set("Canvas_Result/Image_ResultWindow/Text_Claim", "8888888");
  set("Canvas_Result/Image_ResultWindow/Text_Distance", "8888");
  for (int i = 0; i < 9; ++i) {
    set(("Canvas_Result/Image_ResultWindow/Text_Eval" + std::to_string(i)).c_str(), "888");
  }
}

// Bigger text applies to the game's own canvases, not the advertisements'.
void SetTextScale(engine::Scene& scene, float scale) {
  for (engine::Canvas* c : scene.GetSystem<engine::UiSystem>()->ShownCanvases()) {
    if (c->GetObject().Name().rfind("Canvas_", 0) == 0) c->SetTextScale(scale);
  }
}

// Lays the scene out at every size and text scale; the faults, by size.
std::vector<std::string> AuditEverySize(GameFixture& game, const std::string& screenName,
                                        const std::set<std::string>& ignore = {}) {
  static const LayoutAudit audit;
  EXPECT_TRUE(audit.Ok());
  std::vector<std::string> out;
  engine::Scene& scene = game.Scene();
  const glm::ivec2 before = scene.ScreenSize();
  for (const float textScale : {1.0f, ComfortSettings::kBiggerTextScale}) {
    SetTextScale(scene, textScale);
    for (const glm::ivec2 window : kSizes) {
      scene.SetScreenSize(engine::FitPlayArea(window, kWidestAspect).size);
      for (const std::string& f : audit.Faults(scene, ignore)) {
        out.push_back(screenName + " at " + std::to_string(window.x) + "x" + std::to_string(window.y) +
                      (textScale != 1.0f ? " (bigger text)" : "") + ": " + f);
      }
    }
  }
  SetTextScale(scene, 1.0f);
  scene.SetScreenSize(before);
  return out;
}

void ExpectNoFaults(const std::vector<std::string>& faults) {
  for (const std::string& f : faults) ADD_FAILURE() << f;
}

// The fade overlay covers everything on purpose; the banner's strip is
// drawn by the advertising service over the bottom edge.
const std::set<std::string> kIgnored = {"Canvas_Fade"};

bool Settle(GameFixture& game, int frames) {
  game.Step(frames);
  return true;
}

TEST(InterfaceLayout, TitleAndShopFitEveryScreen) {
  GameFixture game;
  ASSERT_TRUE(game.Ok());
  ASSERT_TRUE(game.StepUntilStatus(GAME_STATUS::IS_TITLE));
  Settle(game, 90);
  LongestCounters(game);
  ExpectNoFaults(AuditEverySize(game, "title", kIgnored));
  ASSERT_TRUE(game.TapButton("Button_Settings"));
  game.Step(2);
  ExpectNoFaults(AuditEverySize(game, "settings", kIgnored));
  ASSERT_TRUE(game.TapButton("Button_Settings"));
  game.Step(2);
  ASSERT_TRUE(game.TapButton("Button_Skin"));
  ASSERT_TRUE(game.StepUntilStatus(GAME_STATUS::IS_SKIN_SELECT));
  Settle(game, 90);
  LongestCounters(game);
  ExpectNoFaults(AuditEverySize(game, "shop", kIgnored));
}

TEST(InterfaceLayout, PlayScreensFitEveryScreen) {
  GameFixture game;
  ASSERT_TRUE(game.Ok());
  ASSERT_TRUE(game.StepUntilStatus(GAME_STATUS::IS_TITLE));
  game.Step(30);
  ASSERT_TRUE(game.TapButton("Button_Start"));
  ASSERT_TRUE(game.StepUntilStatus(GAME_STATUS::IS_GAME_READY));
  game.H().PointerDown();  // the tutorial, with the early-hold hint
  game.Step(60 * 8);
  LongestCounters(game);
  ExpectNoFaults(AuditEverySize(game, "tutorial", kIgnored));
  ASSERT_TRUE(game.StepUntilStatus(GAME_STATUS::IS_GAME_MAIN));
  game.Step(5);
  ExpectNoFaults(AuditEverySize(game, "play", kIgnored));
}

TEST(InterfaceLayout, ResultWindowsAndTheRewardedAdFitEveryScreen) {
  GameFixture game;
  ASSERT_TRUE(game.Ok());
  ASSERT_TRUE(game.StartRun());
  game.H().PointerDown();  // stage 1 held through is a clear
  ASSERT_TRUE(game.StepUntilStatus(GAME_STATUS::IS_GAME_CLEAR, 6000));
  game.H().PointerUp();
  game.Step(150);
  LongestCounters(game);
  ExpectNoFaults(AuditEverySize(game, "result", kIgnored));
  ASSERT_TRUE(game.TapButton("Button_Ads"));
  const engine::AdService* ads = game.Scene().GetSystem<engine::AdService>();
  ASSERT_TRUE(game.H().StepUntil([&] { return !ads->Showing().IsNull(); }, 120));
  game.Step(static_cast<int>(60 * (ads->Settings().RewardSeconds() + 0.2f)));
  ASSERT_FALSE(ads->Showing().IsNull());
  ExpectNoFaults(AuditEverySize(game, "rewarded ad", kIgnored));
}

// While the throw plays the card waits low with its buttons already live:
// every moment of the game over, from the card's landing (0.44 s after the
// catch) until it has taken its place (4.5 s), must fit.
TEST(InterfaceLayout, GameOverFitsEveryScreen) {
  GameFixture::Options o;
  o.stage = 2;
  GameFixture game(o);
  ASSERT_TRUE(game.Ok());
  ASSERT_TRUE(game.StartRun());
  game.H().PointerDown();  // stage 2 held through is a catch
  ASSERT_TRUE(game.StepUntilStatus(GAME_STATUS::IS_GAME_OVER, 9000));
  game.Step(30);
  for (int frame = 30; frame <= 270; frame += 15) {
    LongestCounters(game);
    ExpectNoFaults(AuditEverySize(game, "game over, frame " + std::to_string(frame), kIgnored));
    if (frame < 270) game.Step(15);
  }
}

TEST(InterfaceLayout, NetworkNoticeFitsEveryScreen) {
  GameFixture::Options o;
  o.network = NetworkMode::Offline;
  GameFixture game(o);
  ASSERT_TRUE(game.Ok());
  ASSERT_TRUE(game.StepUntilStatus(GAME_STATUS::IS_TITLE));
  game.Step(30);
  ASSERT_TRUE(game.TapButton("Button_Start"));
  game.Step(30);
  ExpectNoFaults(AuditEverySize(game, "network notice", kIgnored));
}

}  // namespace
}  // namespace game
