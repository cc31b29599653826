#include "app/game_registry.h"

#include "engine/app/command_line.h"
#include "engine/app/engine.h"
#include "obstacles/obstacle_components.h"

namespace game {

void RegisterGameComponents() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterObstacleComponents();
}

void AddGameOptions(engine::CommandLine& cl, GameSettings& settings) {
  cl.AddFlag("debug", "offer the debug controls", [&settings](const std::string&) { settings.debug = true; });
}

void AttachGame(engine::Engine& engine, const GameSettings& settings) {
  (void)engine;
  (void)settings;
}

}  // namespace game
