// The game's side of start-up: its component types and its options.
#pragma once

namespace engine {
class CommandLine;
class Engine;
}  // namespace engine

namespace game {

// Game settings from the command line. Zero values are the defaults.
struct GameSettings {
  bool debug = false;  // offer the debug controls
};

// Registers every game component type with engine::Registry(). Idempotent.
void RegisterGameComponents();
// Declares the game's own command-line options.
void AddGameOptions(engine::CommandLine& cl, GameSettings& settings);
// Hooks the game into an engine before Init (report sections, drivers).
void AttachGame(engine::Engine& engine, const GameSettings& settings);

}  // namespace game
