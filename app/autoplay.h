// Autoplayer: a simple built-in player that plays through input alone.
//
// Fed once per frame before the scene's frame, it looks at the screen as a
// player would (which buttons can be pressed, whether the play screen with
// its gauge shows, where the runner, the reaper and the obstacles' hitting
// volumes are) and acts only by moving, pressing and releasing the primary
// pointer: it taps the start button on the title and "next" on a result
// window at their on-screen positions, and during play holds the screen,
// letting go before an obstacle it would run into and while the gauge
// refills, and pressing again once the way ahead is clear. The newcomer
// variant presses start and then holds through everything, so hits and
// catches happen. It never sets a flag or calls the game.
//
// What it looks at is found by name once and kept while the scene's
// structure stays as it was (Scene::StructureStamp), as a player's eyes
// would not search the whole screen every frame.
//
// Not here: the skin shop, the advertisement button (it always goes on).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace engine {
class Button;
class Collider;
class Input;
class Object;
class Scene;
}  // namespace engine

namespace game {

class Autoplayer {
 public:
  // holdThrough: the newcomer who never lets go.
  explicit Autoplayer(bool holdThrough) : holdThrough_(holdThrough) {}

  // One frame of play: reads the scene, feeds `input`.
  void Feed(const engine::Scene& scene, engine::Input& input);

  bool Holding() const { return holding_; }

  // A hitting volume's shape, and its world-axis box.
  enum class Shape { None, Box, Sphere, Capsule };
  struct Box {
    glm::vec3 min, max;
  };

 private:
  // Taps the first clickable button of the list once it has shown a while.
  bool TapButtons(const engine::Scene& scene, engine::Input& input);
  void Press(engine::Input& input);
  void Release(engine::Input& input);
  void PlayCarefully(engine::Input& input);
  // Whether a hitting volume overlaps the runner's lane between x0 and x1
  // (up to the runner's height, or at any height).
  bool Danger(float x0, float x1, bool anyHeight) const;

  // The objects it watches, valid while `stamp` is the scene's structure
  // stamp: no object or component has gone since they were found.
  struct Sight {
    const engine::Scene* scene = nullptr;
    uint64_t stamp = 0;
    const engine::Object* runner = nullptr;
    const engine::Object* reaper = nullptr;
    const engine::Object* mask = nullptr;
    const engine::Object* gauge = nullptr;
    const engine::Object* road = nullptr;   // "Road/Obstruction"
    uint64_t roadStamp = 0;                 // its tree stamp when its colliders were found
    std::vector<std::vector<engine::Button*>> buttons;  // by kButtons
    struct Volume {
      const engine::Collider* collider;
      Shape shape;
    };
    std::vector<Volume> colliders;  // under road, hidden ones too
  };
  // Looks again if the scene's objects changed.
  void Look(const engine::Scene& scene);
  // Fills volumes_ with this frame's world boxes of the shown hitting volumes.
  void LookAtVolumes();

  bool holdThrough_;
  Sight sight_;
  std::vector<Box> volumes_;
  bool holding_ = false;
  bool refilling_ = false;
  std::string waitingFor_;   // the button being waited on
  int shownFrames_ = 0;      // frames it has been clickable
  int stuckFrames_ = 0;      // held frames without the runner moving
  float lastX_ = 0.0f;
  glm::ivec2 screen_{540, 960};
};

}  // namespace game
