/*
 * Connects the game to the engine: it describes the application, registers component types under
 * their lookup names, and declares options whose handlers fill a GameSettings. AttachGame then
 * turns those settings into input feeders, a report section and a status section. The option
 * handlers hold a reference to the settings, so that struct must stay alive until parsing is over.
 * The recorder and the autoplayer live in shared pointers captured by the callbacks, which keep
 * them between frames. Each time a new director appears the recorder attaches to it, so one report
 * covers runs from several scene loads.
 */
#include "app/game_registry.h"

#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "actors/cont_bonus_reaper.h"
#include "actors/cont_bonus_target.h"
#include "actors/cont_danger_area.h"
#include "actors/cont_player.h"
#include "actors/cont_player_body.h"
#include "actors/cont_reaper.h"
#include "actors/cont_reaper_animation.h"
#include "actors/cont_run_dust.h"
#include "app/autoplay.h"
#include "camera/cont_camera.h"
#include "camera/cont_occluder_fade.h"
#include "camera/cont_time_look.h"
#include "director/calm_motion.h"
#include "director/combo_words.h"
#include "director/comfort_settings.h"
#include "director/debug_panel.h"
#include "director/game_main.h"
#include "director/play_hints.h"
#include "director/settings_panel.h"
#include "engine/app/engine.h"
#include "engine/core/command_line.h"
#include "engine/core/log.h"
#include "engine/scene/registry.h"
#include "engine/scene/scene.h"
#include "engine/store/store.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_system.h"
#include "obstacles/obstacle_components.h"
#include "progress/shop_look.h"
#include "services/cont_ad_mob.h"
#include "services/game_sound.h"
#include "services/haptic.h"
#include "services/service_components.h"
#include "services/service_config.h"

namespace game {

engine::AppSettings GameApp() {
  engine::AppSettings app;
  app.name = "stillstep";
  app.title = "Stillstep";
  app.width = 540;
  app.height = 960;
  app.saveFile = "progress.db";
  return app;
}

void RegisterGameComponents() {
  // The flag lasts for the whole process, so a later call returns before any name is registered a
  // second time.
  static bool done = false;
  if (done) return;
  done = true;
  engine::ComponentRegistry& r = engine::Registry();
  // Buttons and events find an operation by its string, not by the C++ name. A method can be
  // renamed freely, but changing a string breaks the callers that use it.
  r.Register<GameMain>("GameMain")
      .Operation("PushStartButton", &GameMain::PushStartButton)
      .Operation("PushSkinSelectButton", &GameMain::PushSkinSelectButton)
      .Operation("PushBackButton", &GameMain::PushBackButton)
      .Operation("PushAdsButton", &GameMain::PushAdsButton)
      .Operation("PushNextButton", &GameMain::PushNextButton)
      .Operation("PushNoThanksButton", &GameMain::PushNoThanksButton)
      .Operation("PushSkinOkButton", &GameMain::PushSkinOkButton)
      .Operation("PushSkinPurchaseButton", &GameMain::PushSkinPurchaseButton)
      .Operation("PushConfirmationButton", &GameMain::PushConfirmationButton)
      .Operation("PushHapticButton", &GameMain::PushHapticButton)
      .Operation("PushPrivacyPolicyButton", &GameMain::PushPrivacyPolicyButton)
      .Operation("PushMoreGameButton", &GameMain::PushMoreGameButton);
  r.Register<ContPlayer>("ContPlayer").Operation("SubPlayerStartDead", &ContPlayer::SubPlayerStartDead);
  r.Register<ContPlayerBody>("ContPlayerBody").Operation("SubPlayerStartDead", &ContPlayerBody::SubPlayerStartDead);
  r.Register<ContReaper>("ContReaper");
  r.Register<ContBonusTarget>("ContBonusTarget");
  r.Register<ContBonusReaper>("ContBonusReaper");
  r.Register<ContDangerArea>("ContDangerArea");
  r.Register<ContRunDust>("ContRunDust");
  // Three types offer an operation of this name, each bound to its own method. The one here is the
  // entry for the chaser's attack and passes the throw on to ContPlayer.
  r.Register<ContReaperAnimation>("ContReaperAnimation").Operation("SubPlayerStartDead", &ContReaperAnimation::SubPlayerStartDead);
  r.Register<ContCamera>("ContCamera");
  r.Register<ContTimeLook>("ContTimeLook");
  r.Register<ContOccluderFade>("ContOccluderFade");
  r.Register<ContAdMob>("ContAdMob");
  r.Register<Haptic>("Haptic");
  r.Register<ComfortSettings>("ComfortSettings");
  r.Register<PlayHints>("PlayHints");
  r.Register<ComboWords>("ComboWords");
  r.Register<ShopLook>("ShopLook");
  r.Register<CalmMotion>("CalmMotion");
  r.Register<SettingsPanel>("SettingsPanel")
      .Operation("PushSettingsButton", &SettingsPanel::PushSettingsButton)
      .Operation("PushReducedMotionButton", &SettingsPanel::PushReducedMotionButton)
      .Operation("PushBiggerTextButton", &SettingsPanel::PushBiggerTextButton);
  r.Register<GameSound>("GameSound")
      .Operation("PushSoundButton", &GameSound::PushSoundButton)
      .Operation("PushMusicButton", &GameSound::PushMusicButton);
  RegisterObstacleComponents();
  RegisterServiceGameComponents();
}

void AddGameOptions(engine::CommandLine& cl, GameSettings& settings) {
  cl.AddFlag("debug", "offer the debug controls", [&settings](const std::string&) { settings.debug = true; });
  cl.AddFlagWithValue("autoplay", "MODE", "let the built-in player play (--autoplay=hold: hold through everything)",
                      [&settings](const std::string& value) {
                        // A bare --autoplay arrives as an empty value and means careful. An
                        // unknown word returns false and leaves the setting as it was.
                        if (value == "hold") {
                          settings.autoplay = AutoplayMode::Hold;
                        } else if (value.empty() || value == "careful") {
                          settings.autoplay = AutoplayMode::Careful;
                        } else {
                          return false;
                        }
                        return true;
                      });
  cl.AddOption("stage", "N", "developer: store stage N before the first title", [&settings](const std::string& v) {
    long long n;
    // The range is checked on the 64-bit value before it is narrowed: 3000000000 fails the upper
    // limit here instead of being changed by the cast to int. Zero is refused because a stage of 0
    // in the settings means that none was chosen.
    if (!engine::ParseInt64(v, n) || n < 1 || n > 1000000) return false;
    settings.stage = static_cast<int>(n);
    return true;
  });
  cl.AddOption("network", "MODE", "network reachability: auto (the interfaces), online or offline",
               [&settings](const std::string& v) { return ParseNetworkMode(v, settings.network); });
  AddServiceConfigOptions(cl, settings.services);
}

namespace {

// Collects the director's state entries and finished runs for the report.
class RunRecorder : public GameObserver {
 public:
  // `frame` counts engine frames, not those of the scene, so entries from different scene loads
  // share one time line.
  struct State {
    int64_t frame;
    GAME_STATUS status;
  };

  // The director passes its scene's own frame, and frame_ shifts it to the engine's count. With a
  // scene that began after 500 engine frames, its frame 20 is stored as 520.
  void OnStateEntered(GAME_STATUS status, int64_t frame) override { states_.push_back({frame_ + frame, status}); }
  void OnRunFinished(const RunSummary& run) override { runs_.push_back(run); }

  // Finds the scene's director, new after every scene load, and watches it.
  void Attach(engine::Engine& engine) {
    engine::Scene& scene = engine.GetScene();
    // Looked for again only when the scene's objects changed.
    if (&scene == seenScene_ && scene.StructureStamp() == seenStamp_) return;
    // Remembered even if no director is found below, so the search is repeated only after the next
    // change of scene or structure.
    seenScene_ = &scene;
    seenStamp_ = scene.StructureStamp();
    engine::Object* holder = scene.Find("GameCb");
    GameMain* director = holder ? holder->GetComponent<GameMain>() : nullptr;
    // By handle: a reloaded director may live at the old one's address.
    if (director && holder->Handle() != watched_) {
      // A reloaded scene counts its frames from 0 again; keep the run's count.
      frame_ = engine.FramesRun() - scene.FrameCount();
      // Set after frame_, so that whatever the new director reports already gets the new offset.
      // The director is given a plain pointer; the callbacks in AttachGame are what keep the
      // recorder alive.
      director->SetObserver(this);
      watched_ = holder->Handle();
    }
  }

  void Write(nlohmann::json& report) const {
    nlohmann::json states = nlohmann::json::array();
    for (const State& s : states_) {
      states.push_back({{"frame", s.frame}, {"status", static_cast<int>(s.status)}, {"name", StatusName(s.status)}});
    }
    nlohmann::json runs = nlohmann::json::array();
    for (const RunSummary& r : runs_) {
      runs.push_back({{"stage", r.stage},
                      {"bonus", r.bonus},
                      {"end", r.clear ? "clear" : "over"},
                      {"claim", r.claim},
                      {"coin", r.coin}});
    }
    // Both keys are written even when nothing was recorded, as empty arrays.
    report["states"] = std::move(states);
    report["runs"] = std::move(runs);
  }

 private:
  // Both lists grow across scene loads and are not cleared by Write, which only copies from them.
  std::vector<State> states_;
  std::vector<RunSummary> runs_;
  engine::ObjectHandle watched_;
  // Engine frames already run when the watched director's scene began counting its own.
  int64_t frame_ = 0;
  // Only compared as an address and never read through, so it may go stale after a scene load.
  const engine::Scene* seenScene_ = nullptr;
  uint64_t seenStamp_ = 0;
};

}  // namespace

void AttachGame(engine::Engine& engine, const GameSettings& settings) {
  SetNetworkMode(engine.GetScene(), settings.network);
  SetConfig(engine.GetScene(), settings.services);

  if (settings.stage > 0) {
    // Written before the director's first frame reads the saved progress.
    auto done = std::make_shared<bool>(false);
    // Copied, because the feeder runs later and must not depend on the caller's settings still
    // existing.
    const int stage = settings.stage;
    engine.AddInputFeeder([done, stage](engine::Engine& e) {
      // The write happens once, as repeating it every frame would undo progress saved during play.
      // The flag is shared so that copies of the callback agree on it.
      if (*done) return;
      *done = true;
      // The flag is already set at this point, so if there is no store the choice is dropped, not
      // tried again.
      if (engine::Store* store = e.GetStore()) store->SetInt("STAGE", stage);
    });
  }

  if (settings.debug) OfferDebugPanel(engine);

  // One recorder serves two callbacks: the feeder keeps it attached to the current director, and
  // the report section reads what it has gathered.
  auto recorder = std::make_shared<RunRecorder>();
  engine.AddInputFeeder([recorder](engine::Engine& e) { recorder->Attach(e); });
  engine.AddReportSection([recorder](nlohmann::json& report) { recorder->Write(report); });

  // Live values for a browser page's markers (never in the report). The
  // engine outlives its status sections.
  engine.AddStatusSection([&engine](nlohmann::json& status) {
    engine::Scene& scene = engine.GetScene();
    // Looked up on every call, since a scene load brings a new director. Without one, the status
    // gets no "live" entry at all.
    const engine::Object* holder = scene.Find("GameCb");
    const GameMain* director = holder ? holder->GetComponent<GameMain>() : nullptr;
    if (!director) return;
    nlohmann::json live = {{"state", StatusName(director->status)},
                           {"stage", director->stageNum},
                           {"gauge", director->abilityTime}};
    // This value and the two after it are added only when their source exists, so a reader must
    // treat them as optional. "buttons" is present whenever "live" is, though it may be empty.
    if (const engine::Object* player = scene.Resolve(director->player)) live["runnerX"] = player->Position().x;
    if (const ContReaper* reaper = scene.Resolve(director->reaperScript)) live["timeRate"] = reaper->timeRate;
    if (engine::Store* store = engine.GetStore()) live["savedStage"] = store->GetInt("STAGE", 0);
    // Where a tap would click each button now, in fractions of the screen
    // (the page's canvas), so the page's tests tap what a player sees.
    const glm::vec2 screen = glm::max(glm::vec2(scene.ScreenSize()), glm::vec2(1.0f));
    nlohmann::json buttons = nlohmann::json::object();
    std::vector<engine::Button*> all;
    for (engine::Object* root : scene.Roots()) root->GetComponentsInChildren(all, /*includeHidden=*/false);
    for (engine::Button* b : all) {
      const std::string& name = b->GetObject().Name();
      // The UI queries take a list of buttons, so a list of one asks about this button alone and
      // not about others with the same name.
      const std::vector<engine::Button*> one{b};
      glm::vec2 centre;
      // The first clickable button of a name is kept and later ones are skipped. The order
      // matters: `centre` has no value until the last call succeeds, so it is read only after all
      // three tests pass.
      if (buttons.contains(name) || !engine::ButtonClickable(scene, one) || !engine::FindButtonCenter(scene, one, centre)) {
        continue;
      }
      // On a 540 x 960 screen a centre at (270, 720) becomes (0.5, 0.75). The screen size was
      // raised to at least 1 each way, so an empty screen cannot cause a division by zero.
      buttons[name] = {centre.x / screen.x, centre.y / screen.y};
    }
    live["buttons"] = std::move(buttons);
    status["live"] = std::move(live);
  });

  if (settings.autoplay != AutoplayMode::Off) {
    // The autoplayer carries its hold and its frame counters from one frame to the next, so a
    // single instance is shared with the feeder instead of being made on each call. Careful mode
    // passes false here.
    auto player = std::make_shared<Autoplayer>(settings.autoplay == AutoplayMode::Hold);
    engine.AddInputFeeder([player](engine::Engine& e) { player->Feed(e.GetScene(), e.GetInput()); });
  }
}

}  // namespace game
