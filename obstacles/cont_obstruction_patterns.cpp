// ContObstruction: the two cycling patterns, fall and push.
//
// Both wait out a delay of plain game time, then repeat for ever: an
// accelerating move from the rest position to the end position, a rest, a
// return at constant speed taking twice as long, another rest. Fall drives
// the body's world y from 7 down to 1; push its world z from 5 in to 0.5, with
// the "Copy" twin mirrored across the centre line at every step.
#include <cmath>

#include "engine/core/log.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"
#include "obstacles/cont_obstruction.h"

namespace game {

using engine::Coroutine;
using engine::Object;
using engine::WaitFrame;
using engine::WaitSeconds;

namespace {

// The state of one cycling pattern.
struct Cycle {
  float startPos;   // rest position, where the advance begins
  float endPos;     // where the advance ends
  float moveTime;   // M, seconds of pattern clock
  float idleTime;   // rest time left, seconds
  float timer = 0;  // time spent in the current move phase
  int sequence = 0; // 0 advance, 1 rest at the end, 2 return, 3 rest at the start
};

// One phase step. `restTime` is the controller's param2, read afresh whenever
// a rest begins; `dt` is this step's frame time x timeRate. Moves `coord` when
// the phase places the body; `cubic` picks the push curve (q^3) over the fall's (q^2).
void StepCycle(Cycle& c, float restTime, float dt, bool cubic, float& coord) {
  const float t = c.timer;
  const float m = c.moveTime;
  switch (c.sequence) {
    case 0:
      if (t >= m) {
        c.idleTime = restTime;
        c.timer = 0.0f;
        c.sequence = 1;
        coord = c.endPos;
      } else {
        // Grows with T(T+1), not T^2: a long move starts more gently than a short one.
        const float q = t * (t + 1.0f) / (m * (m + 1.0f));
        const float progress = cubic ? q * q * q : q * q;
        coord = c.startPos + (c.endPos - c.startPos) * progress;
        c.timer = t + dt;
      }
      break;
    case 1:
      c.idleTime -= dt;
      if (c.idleTime < 0.0f) {
        c.timer = 0.0f;
        c.sequence = 2;
      }
      break;
    case 2:
      if (t >= 2.0f * m) {
        c.idleTime = restTime;
        c.timer = 0.0f;
        c.sequence = 3;
        coord = c.startPos;
      } else {
        coord = c.endPos + (c.startPos - c.endPos) * t / (2.0f * m);
        c.timer = t + dt;
      }
      break;
    default:
      c.idleTime -= dt;
      if (c.idleTime < 0.0f) {
        c.timer = 0.0f;
        c.sequence = 0;
      }
      break;
  }
}

}  // namespace

Coroutine ContObstruction::CoroutineFall() {
  if (!GetScene().Resolve(body)) {
    LOG_ERROR("obstacle %s: its controller has no body; it stays still", GetObject().Path().c_str());
    co_return;
  }
  Cycle cycle{7.0f, 1.0f, param1, param2};
  // The delay is plain game time: holding the screen does not lengthen it.
  co_await WaitSeconds{start};
  for (;;) {
    Object* b = GetScene().Resolve(body);
    if (!b) co_return;
    const glm::vec3 p = b->Position();
    float y = p.y;
    StepCycle(cycle, param2, ClockStep(), /*cubic=*/false, y);
    if (y != p.y) b->SetPosition({p.x, y, p.z});
    co_await WaitFrame();
  }
}

Coroutine ContObstruction::CoroutinePush() {
  if (!GetScene().Resolve(body)) {
    LOG_ERROR("obstacle %s: its controller has no body; it stays still", GetObject().Path().c_str());
    co_return;
  }
  Cycle cycle{5.0f, 0.5f, param1, param2};
  co_await WaitSeconds{start};
  Object* copyObject = GetObject().FindChild("Copy");
  if (!copyObject) {
    LOG_ERROR("obstacle %s: a push needs a \"Copy\" child to mirror its body", GetObject().Path().c_str());
    co_return;
  }
  const engine::ObjectHandle copy = copyObject->Handle();
  for (;;) {
    Object* b = GetScene().Resolve(body);
    Object* twin = GetScene().Resolve(copy);
    if (!b || !twin) co_return;
    const glm::vec3 p = b->Position();
    float z = p.z;
    StepCycle(cycle, param2, ClockStep(), /*cubic=*/true, z);
    if (z != p.z) b->SetPosition({p.x, p.y, z});
    // The twin follows at every step, rests included.
    const glm::vec3 q = b->Position();
    twin->SetPosition({q.x, q.y, -q.z});
    co_await WaitFrame();
  }
}

}  // namespace game
