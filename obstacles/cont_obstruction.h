// ContObstruction: the controller of one obstacle on the road.
//
// Lives on the "obstruction" child of an obstacle template. On its first
// frame it picks a motion pattern by `type` (0 swing, 1 jump, 2 roll, 3 fall,
// 4 push; anything else stands still) and starts it as a timed sequence that
// steps once per frame for the obstacle's whole life, driving `body`. Every
// pattern clock step and the body spin are scaled by `timeRate`, which the
// director lowers while the screen is held; the delay before a fall or push
// is plain game time and is not.
//
// Not here: hits and near passes (the runner's body reacts to the "Obstruction"
// and "Danger Area" volumes), placing obstacles (the director does that).
#pragma once

#include <glm/glm.hpp>

#include "engine/core/coroutine.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"

namespace game {

enum class JUMPBALL_STATUS : int { IS_IDLE = 0, IS_MOVE = 1 };

class ContObstruction final : public engine::Component {
 public:
  ContObstruction();

  // Plain fields, in this order. The template fills `body` and `type`; the
  // stage builder the rest through the setters below.
  JUMPBALL_STATUS status = JUMPBALL_STATUS::IS_IDLE;
  engine::ObjectHandle body;      // the moving part the patterns drive
  int type = 0;                   // pattern selector, 0 to 4
  float timeRate = 1.0f;          // multiplier on pattern clocks and spin; 1 is normal speed
  float start = 0.0f;             // pattern start value, seconds (clock start, or delay)
  float param1 = 0.0f;            // angular speed (rad/s) or move time (s)
  float param2 = 0.0f;            // amplitude (deg), height, radius, or rest time (s)
  int mirror = 0;                 // 1 runs swing and roll backwards
  glm::vec3 bodyAngle{0.0f};      // the body's local Euler angles, degrees, as spun

  // Stores a stage-table row's values; call before the obstacle's first frame.
  void SubSetParameter(float s, float p1, float p2, int m);
  // Stores the time rate; the running pattern uses it from its next step.
  void SubSetTimeRate(float rate);

  void Start() override;
  void Load(engine::Fields& fields) override;

 private:
  // State handlers (init: enter; cont/chk: per-frame work and transitions).
  void ContIdle(bool init, bool cont, bool chk);
  void ContMove(bool init, bool cont, bool chk);
  // Enters IS_MOVE exactly as the first frame does.
  void SubInit();
  // One step of body spin: adds angle x timeRate (degrees) to bodyAngle.
  void SubBodyRotation(const glm::vec3& angle);
  // Three spin amounts of 1 or 2 degrees per frame on the axes given as 1.
  glm::vec3 DrawBodyRot(const glm::vec3& axes);
  // The frame's pattern clock step: frame time x timeRate, seconds.
  float ClockStep() const;

  // Motion patterns, started by name from ContMove; they never end by themselves.
  engine::Coroutine CoroutineMoveSwing();
  engine::Coroutine CoroutineJump();
  engine::Coroutine CoroutineRoll();
  engine::Coroutine CoroutineFall();
  engine::Coroutine CoroutinePush();
};

}  // namespace game
