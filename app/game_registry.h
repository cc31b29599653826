// The game's side of start-up: its component types, its options, and what it
// hooks into the engine (the run report, the built-in autoplayer, the
// developer's stage choice).
#pragma once

#include "engine/app/engine.h"
#include "services/network_reachability.h"
#include "services/service_config.h"

namespace engine {
class CommandLine;
}  // namespace engine

namespace game {

enum class AutoplayMode { Off = 0, Careful = 1, Hold = 2 };

// Game settings from the command line. Zero values are the defaults.
struct GameSettings {
  bool debug = false;                          // offer the debug controls
  AutoplayMode autoplay = AutoplayMode::Off;   // --autoplay, --autoplay=hold
  int stage = 0;                               // --stage N: stored before the first title; 0 none
  NetworkMode network = NetworkMode::Auto;     // --network auto|online|offline
  ServiceConfig services;                      // --ad-*-unit, --privacy-policy-url, --more-games-url
};

// Who the game is to the engine: its name (the data folder, STILLSTEP_GL), the
// window title, the portrait 540 x 960 window, the save file progress.db.
engine::AppSettings GameApp();
// Registers every game component type, with the operations buttons and
// animation events call by name, with engine::Registry(). Idempotent.
void RegisterGameComponents();
// Declares the game's own command-line options.
void AddGameOptions(engine::CommandLine& cl, GameSettings& settings);
// Hooks the game into an engine, before Init or before its first frame: the
// network mode, the service configuration, the stage choice, the debug panel (with debug), the run
// report section and the autoplayer.
void AttachGame(engine::Engine& engine, const GameSettings& settings);

}  // namespace game
