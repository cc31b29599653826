// The title's settings panel: its switches, what they store and change, and
// its rows laid out from whatever switches it holds.
#include <gtest/gtest.h>

#include <string>

#include "director/comfort_settings.h"
#include "director/game_main.h"
#include "director/settings_panel.h"
#include "engine/scene/object.h"
#include "engine/store/store.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_system.h"
#include "tests/support/game_fixture.h"

namespace game {
namespace {

// Drives the title's settings panel through taps and checks that a switch changes the live comfort
// setting, the stored value and the mark on its button together. Panel and Comfort fetch their
// components from the same scene object, GameCb, which has to carry both. One test writes the
// store before the game exists, to see a setting carried into a start; another adds a button to
// the open panel, to see the layout make room for it.
SettingsPanel& Panel(GameFixture& game) { return *game.Scene().Find("GameCb")->GetComponent<SettingsPanel>(); }
ComfortSettings& Comfort(GameFixture& game) { return *game.Scene().Find("GameCb")->GetComponent<ComfortSettings>(); }

TEST(SettingsPanel, OpensFromTheTitleAndStoresEachSwitch) {
  GameFixture game;
  ASSERT_TRUE(game.Ok());
  ASSERT_TRUE(game.StepUntilStatus(GAME_STATUS::IS_TITLE));
  game.Step(30);
  EXPECT_FALSE(Panel(game).Open());
  EXPECT_FALSE(engine::ButtonClickable(game.Scene(), "Button_ReducedMotion"));
  ASSERT_TRUE(game.TapButton("Button_Settings"));
  game.Step();
  ASSERT_TRUE(Panel(game).Open());
  engine::Store& store = game.Scene().GetStore();
  // Member pointers let one loop run both switches, with the button, the store key and the getter
  // side by side.
  const struct {
    const char* button;
    const char* key;
    bool (ComfortSettings::*get)() const;
  } rows[] = {{"Button_ReducedMotion", ComfortSettings::kReducedMotionKey, &ComfortSettings::ReducedMotion},
              {"Button_BiggerText", ComfortSettings::kBiggerTextKey, &ComfortSettings::BiggerText}};
  for (const auto& row : rows) {
    // The reference is kept across the taps, so the panel has to change this image in place, not
    // replace it.
    engine::Image& state =
        *game.Scene().FindPath(std::string("Canvas_Title/Panel_Settings/") + row.button + "/State")->GetComponent<engine::Image>();
    EXPECT_EQ(state.shape, engine::ImageShape::Cross) << row.button;
    // On first, then off: the switch starts off, so the first tap turns it on and the second turns
    // it back.
    for (const bool want : {true, false}) {
      ASSERT_TRUE(game.TapButton(row.button));
      game.Step();
      EXPECT_EQ((Comfort(game).*row.get)(), want) << row.button;
      // The -1 fallback tells a value that was never stored from a stored 0.
      EXPECT_EQ(store.GetInt(row.key, -1), want ? 1 : 0) << row.key;
      EXPECT_EQ(state.shape, want ? engine::ImageShape::Check : engine::ImageShape::Cross) << row.button;
    }
  }
  // Leaving the title closes it.
  ASSERT_TRUE(game.TapButton("Button_Start"));
  ASSERT_TRUE(game.StepUntilStatus(GAME_STATUS::IS_GAME_READY));
  game.Step();
  EXPECT_FALSE(Panel(game).Open());
}

// Bigger text, stored, is on at the next start and grows every game canvas's texts.
TEST(SettingsPanel, BiggerTextHoldsAcrossAStartAndScalesTheCanvases) {
  const std::string folder = engine::MakeTempFolder("stillstep-settings-");
  // Has to be written before the fixture is built, because the setting is read from this folder at
  // the start.
  engine::Store::Open(folder + "/progress.db")->SetInt(ComfortSettings::kBiggerTextKey, 1);
  GameFixture::Options o;
  o.dataDir = folder;
  {
    // The inner scope ends the game before its folder is removed below.
    GameFixture game(o);
    ASSERT_TRUE(game.Ok());
    game.Step(2);
    EXPECT_TRUE(Comfort(game).BiggerText());
    EXPECT_FALSE(Comfort(game).ReducedMotion());
    for (const char* name : {"Canvas_Title", "Canvas_Result", "Canvas_Status", "Canvas_GameMain"}) {
      EXPECT_FLOAT_EQ(game.Scene().Find(name)->GetComponent<engine::Canvas>()->textScale,
                      ComfortSettings::kBiggerTextScale)
          << name;
    }
    Comfort(game).SetBiggerText(false);
    // No frame is stepped in between: the setter itself has to reach the canvas.
    EXPECT_FLOAT_EQ(game.Scene().Find("Canvas_Title")->GetComponent<engine::Canvas>()->textScale, 1.0f);
  }
  engine::RemoveFolder(folder);
}

// Every switch placed under the panel becomes a row: a new one takes the
// next place and the panel grows to hold it.
TEST(SettingsPanel, HoldsWhateverSwitchesItIsGiven) {
  GameFixture game;
  ASSERT_TRUE(game.Ok());
  ASSERT_TRUE(game.StepUntilStatus(GAME_STATUS::IS_TITLE));
  ASSERT_TRUE(game.TapButton("Button_Settings"));
  game.Step();
  engine::Object& panel = *game.Scene().FindPath(SettingsPanel::kPanelPath);
  const float before = panel.GetComponent<engine::RectTransform>()->sizeDelta.y;
  engine::Object& extra = game.Scene().CreateObject("Button_Extra", &panel);
  engine::EnsureRectTransform(extra).sizeDelta = {760.0f, 110.0f};
  extra.AddComponent<engine::Image>();
  extra.AddComponent<engine::Button>();
  // One frame is what the panel gets to notice the new button and lay out its rows again.
  game.Step();
  EXPECT_FLOAT_EQ(panel.GetComponent<engine::RectTransform>()->sizeDelta.y, before + SettingsPanel::kRowHeight);
  // Rows one below the other, none overlapping, the new one last.
  float lastY = -1e9f;
  for (engine::Object* child : panel.Children()) {
    if (!child->GetComponent<engine::Button>()) continue;
    engine::ScreenRect r;
    ASSERT_TRUE(engine::ElementScreenRect(*child, game.Scene().ScreenSize(), r));
    // Screen y grows downwards here: a row's top has to lie at or below the bottom of the one
    // before, with half a unit of slack for rounding. The start value of -1e9 lets the first row
    // pass.
    EXPECT_GT(r.min.y, lastY - 0.5f) << child->Name();
    lastY = r.max.y;
  }
  EXPECT_TRUE(engine::ButtonClickable(game.Scene(), "Button_Extra"));
}

}  // namespace
}  // namespace game
