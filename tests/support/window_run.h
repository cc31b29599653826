// WindowRun: the whole game in a real 540 x 960 window (the display tests run
// under a virtual display), stepped by the test at exactly 1/60 s, seed 1, on
// a fresh data folder removed at the end; with taps and holds fed through the
// engine's input, captures of drawn frames to PNG files, and where world
// points land on screen.
//
// Not here: reading the pictures (picture.h), anything a test checks.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "app/game_registry.h"
#include "director/game_enums.h"

namespace engine {
class Engine;
class Input;
class Object;
class Scene;
class ScreenLook;
}  // namespace engine

namespace game {

class GameMain;

class WindowRun {
 public:
  static constexpr int kWidth = 540, kHeight = 960;

  // The game at `stage` (0: as a new save starts); captures go to
  // artefacts/<artefacts>/ under the working folder.
  explicit WindowRun(AutoplayMode autoplay, int stage = 0, std::string artefacts = "display");
  ~WindowRun();
  WindowRun(const WindowRun&) = delete;
  WindowRun& operator=(const WindowRun&) = delete;

  bool Ok() const { return ok_; }
  const std::string& Error() const { return error_; }
  engine::Scene& Scene();
  engine::Input& Input();
  GameMain& Director();
  // The main camera's screen look.
  engine::ScreenLook& Look();
  // The runner ("Player"), or null.
  const engine::Object* Runner();

  void Step(int frames = 1);
  // Steps until `done` holds after a step; false after maxFrames without.
  bool StepUntil(const std::function<bool()>& done, int maxFrames);
  bool StepUntilStatus(GAME_STATUS s, int maxFrames);
  // A tap on the named button where it shows, fed before the next step;
  // false (and no tap) if it cannot be tapped now.
  bool Tap(const char* name);
  // Presses (true) or lets go of (false) the screen, before the next step.
  void Hold(bool down);
  // Draws the next frame into artefacts/<artefacts>/<name>.png (printing the
  // path) and returns the path.
  std::string Capture(const std::string& name);
  // The text of a director's UI slot, or "<none>".
  std::string UiText(UI_NAME slot);
  // Where a world point lands in the window, pixels from the top-left;
  // (-1, -1) behind the camera.
  glm::vec2 OnScreen(const glm::vec3& world);

 private:
  std::string dataDir_;
  std::string artefacts_;
  std::unique_ptr<engine::Engine> engine_;
  std::vector<std::function<void(engine::Input&)>> pending_;
  bool ok_ = false;
  std::string error_;
};

}  // namespace game
