/*
 * Builds a headless run of the game in two stages: the constructor turns its options into harness
 * options and creates the harness, then attaches the game's settings to the engine the harness
 * owns. Later calls look the director up in the scene each time, so no pointer to it is kept
 * between frames. The helpers that tap and wait move the game on by stepping the harness, so one
 * call can advance many frames before it returns.
 */
#include "tests/support/game_fixture.h"

#include <cassert>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "actors/cont_player.h"
#include "actors/cont_reaper.h"
#include "camera/cont_camera.h"
#include "director/game_main.h"
#include "engine/services/ad_service.h"
#include "engine/ui/ui_system.h"
#include "services/fade_manager.h"

namespace game {

namespace fs = std::filesystem;

engine::Harness::Options GameHarnessOptions() {
  engine::Harness::Options o;
  o.app = GameApp();
  return o;
}

engine::Harness::Options TemplateHarnessOptions() {
  RegisterGameComponents();
  engine::Harness::Options o = GameHarnessOptions();
  o.loadScene = false;
  return o;
}

std::string ReadResourceFile(const std::string& path) {
  std::ifstream in(std::string(STILLSTEP_RESOURCE_DIR) + "/" + path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

GameFixture::GameFixture() : GameFixture(Options{}) {}

GameFixture::GameFixture(Options options) {
  RegisterGameComponents();
  // Each fixture is a fresh start of the app: no fade left over from the last.
  FadeManager::ResetClassState();
  engine::Harness::Options h = GameHarnessOptions();
  h.seed = options.seed;
  h.dataDir = options.dataDir;
  h.store = options.store;
  h.audioMix = options.audioMix;
  // Without overrides or removals nothing is copied and resourceCopy_ stays empty, which the
  // destructor reads as no folder to delete.
  if (!options.overrides.empty() || !options.removals.empty()) {
    resourceCopy_ = engine::MakeTempFolder("stillstep-resources-");
    fs::copy(STILLSTEP_RESOURCE_DIR, resourceCopy_, fs::copy_options::recursive);
    for (const auto& [path, text] : options.overrides) {
      const fs::path file = fs::path(resourceCopy_) / path;
      // An override may name a file in a folder the copy lacks, and opening a stream creates no
      // folders.
      fs::create_directories(file.parent_path());
      std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    }
    // Removals come after the overrides, so a path listed in both ends up missing.
    for (const std::string& path : options.removals) fs::remove(fs::path(resourceCopy_) / path);
    h.resourceDir = resourceCopy_;
  }
  harness_ = std::make_unique<engine::Harness>(h);
  GameSettings settings;
  settings.stage = options.stage;
  settings.network = options.network;
  settings.autoplay = options.autoplay;
  AttachGame(harness_->GetEngine(), settings);
}

GameFixture::~GameFixture() {
  // The harness goes first, so it never outlives the resource folder it was given.
  harness_.reset();
  if (!resourceCopy_.empty()) engine::RemoveFolder(resourceCopy_);
}

GameMain& GameFixture::Director() {
  engine::Object* holder = Scene().Find("GameCb");
  assert(holder && holder->GetComponent<GameMain>());
  return *holder->GetComponent<GameMain>();
}

GAME_STATUS GameFixture::Status() { return Director().status; }

ContPlayer* GameFixture::Runner() { return Scene().Resolve(Director().playerScript); }
ContReaper* GameFixture::Chaser() { return Scene().Resolve(Director().reaperScript); }
ContCamera* GameFixture::Camera() { return Scene().Resolve(Director().cameraScript); }

bool GameFixture::StepUntilStatus(GAME_STATUS status, int maxFrames) {
  return harness_->StepUntil([&] { return Status() == status; }, maxFrames);
}

bool GameFixture::InSettingsPanel(const std::string& name) {
  const engine::Object* panel = Scene().FindPath("Canvas_Title/Panel_Settings");
  return panel && panel->FindChild(name) != nullptr;
}

bool GameFixture::TapButton(const std::string& name) {
  // A player taps what shows: a running fade-in's overlay (at start-up for
  // one frame) and a full-screen advertisement (headless, it closes itself)
  // catch touches, so wait them out first.
  const engine::AdService* ads = Scene().GetSystem<engine::AdService>();
  auto covered = [&] { return FadeManager::isFadeIn || (ads && !ads->Showing().IsNull()); };
  // The wait ends after 900 frames, 15 seconds at 1/60 s each; if the cover is still there, the
  // clickable test further down decides the result.
  if (covered()) harness_->StepUntil([&] { return !covered(); }, 900);
  glm::vec2 centre;
  // A switch of the title's settings panel is reached as a player reaches it:
  // open the panel first.
  if (!engine::ButtonClickable(Scene(), name) && InSettingsPanel(name) && engine::ButtonClickable(Scene(), "Button_Settings")) {
    engine::FindButtonCenter(Scene(), "Button_Settings", centre);
    harness_->MovePointer(centre.x, centre.y);
    harness_->Tap();
    // The tap on the settings button needs a frame to take effect before the switch inside the
    // panel is tested again.
    harness_->Step();
  }
  if (!engine::ButtonClickable(Scene(), name) || !engine::FindButtonCenter(Scene(), name, centre)) return false;
  harness_->MovePointer(centre.x, centre.y);
  // No step follows, so the click lands only when the caller next steps the harness.
  harness_->Tap();
  return true;
}

bool GameFixture::ToBonusTitle() {
  GameMain& d = Director();
  d.clearStageNum = 3;
  // Both pushes call the director directly, so neither button has to be clickable on screen.
  d.PushSkinSelectButton();
  Step();
  d.PushBackButton();
  Step();
  return d.f_BonusStage;
}

bool GameFixture::StartRun(int maxFrames) {
  // The splash gets a single frame to give way to the title; any other status fails at once
  // instead of waiting.
  if (Status() == GAME_STATUS::IS_SPLASH) Step();
  if (Status() != GAME_STATUS::IS_TITLE || !TapButton("Button_Start")) return false;
  return StepUntilStatus(GAME_STATUS::IS_GAME_MAIN, maxFrames);
}

}  // namespace game
