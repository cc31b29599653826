// GameFixture: the game scene run headless for tests, through engine::Harness.
//
// Registers the game's components, starts the real game scene (seed 1,
// exact 1/60 s frames, a fresh data folder), attaches the game's settings
// (network mode, stage, autoplay, the run report) and offers the small
// things tests do over and over: find the director and the actors, run
// until a state, tap a button where it shows on screen. Content can be
// replaced file by file (a broken stage table, a missing template): the
// resources are then copied to a temporary folder and the files written
// over the copy.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/game_registry.h"
#include "director/game_enums.h"
#include "engine/testing/harness.h"

namespace game {

class GameMain;
class ContPlayer;
class ContReaper;
class ContCamera;

// Harness options for the game: its app settings (screen size, save file), seed 1.
engine::Harness::Options GameHarnessOptions();
// The same on an empty scene, the game's components registered: for tests
// that build from the game's templates themselves.
engine::Harness::Options TemplateHarnessOptions();
// The text of a file of the game's content (resources/), whole; empty if it is missing.
std::string ReadResourceFile(const std::string& path);

class GameFixture {
 public:
  struct Options {
    uint64_t seed = 1;
    std::string dataDir;  // empty: a fresh temporary folder
    int stage = 0;        // stored before the first title when > 0
    NetworkMode network = NetworkMode::Online;
    AutoplayMode autoplay = AutoplayMode::Off;
    // Resource files to write over a copy of the resources ("Csv/Stage01.csv" -> text).
    std::map<std::string, std::string> overrides;
    // Resource files to remove from the copy.
    std::vector<std::string> removals;
    engine::StoreSettings store;  // the save file's settings
    bool audioMix = false;        // mix the sound from the first frame (tests that record part way)
  };

  GameFixture();
  explicit GameFixture(Options options);
  ~GameFixture();

  bool Ok() const { return harness_ && harness_->Ok(); }
  engine::Harness& H() { return *harness_; }
  engine::Scene& Scene() { return harness_->GetScene(); }
  engine::Engine& Engine() { return harness_->GetEngine(); }

  // The director on "GameCb" (asserts it is there).
  GameMain& Director();
  GAME_STATUS Status();
  // The runner's and chaser's controllers, or null.
  ContPlayer* Runner();
  ContReaper* Chaser();
  ContCamera* Camera();

  void Step(int frames = 1) { harness_->Step(frames); }
  // Runs until the director is in `status` (checked after each frame).
  bool StepUntilStatus(GAME_STATUS status, int maxFrames = 3000);
  // Moves the pointer to the button's centre and taps it in the next frame.
  // A switch of the title's settings panel is reached by opening the panel
  // first (one frame). False when the button cannot be clicked now.
  bool TapButton(const std::string& name);
  // Title -> start -> IS_GAME_MAIN. False if it did not get there.
  bool StartRun(int maxFrames = 1200);
  // On the title: makes it offer the bonus stage, as three clears since
  // start-up do, by counting three clears and entering the title again
  // (through the skin shop and back). True when the title offers it.
  bool ToBonusTitle();

 private:
  bool InSettingsPanel(const std::string& name);

  std::unique_ptr<engine::Harness> harness_;
  std::string resourceCopy_;
};

}  // namespace game
