// ContCamera's timed sequences: the two searches and the four scripted moves.
//
// Each takes its first step inside the call that starts it and then one step
// per frame, on plain frame time. Objects are resolved from their handles at
// every step; a move whose target or runner is gone skips that part of its
// step rather than follow a dead object.
#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "camera/cont_camera.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"

namespace game {

namespace {

// Title swing: radians of the sine per second, and its amplitude in degrees.
constexpr float kTitleMoveSpeed = 0.25f;
constexpr float kTitleAngle = 150.0f;
// Lengths of the ready glide, the clear close-in and the game-over move, seconds.
constexpr float kReadyTime = 1.0f;
constexpr float kClearTime = 3.0f;
constexpr float kGameOverTime = 1.0f;

// The first live object of this name, depth first through the roots; an
// object already on its way out (removed this frame) does not count, or the
// camera would hang itself on a runner about to vanish.
engine::Object* FindLive(const engine::Object& o, std::string_view name) {
  if (o.PendingRemoval()) return nullptr;
  if (o.Name() == name) return const_cast<engine::Object*>(&o);
  for (const engine::Object* child : o.Children()) {
    if (engine::Object* found = FindLive(*child, name)) return found;
  }
  return nullptr;
}

engine::Object* FindLive(const engine::Scene& scene, std::string_view name) {
  for (const engine::Object* root : scene.Roots()) {
    if (engine::Object* found = FindLive(*root, name)) return found;
  }
  return nullptr;
}

// a * (1 - t) + b * t: exactly b at t = 1.
glm::vec3 Lerp(const glm::vec3& a, const glm::vec3& b, float t) { return a * (1.0f - t) + b * t; }

}  // namespace

engine::Coroutine ContCamera::CoroutineSearchPlayer() {
  for (;;) {
    engine::Object* found = FindLive(GetScene(), "Player");
    player = found ? found->Handle() : engine::ObjectHandle{};
    if (found) {
      SubCSetCameraTarget();
      co_return;
    }
    co_await engine::WaitFrame();
  }
}

engine::Coroutine ContCamera::CoroutineSearchReaper() {
  for (;;) {
    engine::Object* found = FindLive(GetScene(), "Reaper");
    reaper = found ? found->Handle() : engine::ObjectHandle{};
    if (found) co_return;
    co_await engine::WaitFrame();
  }
}

engine::Coroutine ContCamera::CoroutineTitle() {
  const float moveSpeed = kTitleMoveSpeed;
  const float angle = kTitleAngle;
  float timer = 0.0f;
  GetObject().SetLocalPosition(cameraPos[0]);
  for (;;) {
    // The target's yaw swings between -angle and +angle, carrying the camera round the runner.
    if (engine::Object* t = Resolve(target)) {
      t->SetEulerAngles({0.0f, std::sin(timer * moveSpeed) * angle, 0.0f});
    }
    LookAtTarget();
    co_await engine::WaitFrame();
    timer += GetScene().DeltaTime();
    if (status != CAMERA_STATUS::IS_TITLE) co_return;
  }
}

engine::Coroutine ContCamera::CoroutineGameReady() {
  float timer = 0.0f;
  const float max = kReadyTime;
  // Entry 0: the target's world rotation (Euler degrees); 1: the camera's
  // local position; 2: the target's local position.
  std::array<glm::vec3, 3> start{};
  std::array<glm::vec3, 3> end{};
  std::array<glm::vec3, 3> now{};
  if (engine::Object* t = Resolve(target)) start[0] = t->EulerAngles();
  // Back to straight ahead along the shorter arc: a yaw read past 180 came
  // from a left swing and goes on round to 360.
  end[0] = start[0].y > 180.0f ? glm::vec3(0.0f, 360.0f, 0.0f) : glm::vec3(0.0f);
  start[1] = GetObject().LocalPosition();
  end[1] = cameraPos[1];
  start[2] = cameraTargetOfs[0];
  end[2] = cameraTargetOfs[2];
  f_CoroutineFinish = false;
  for (;;) {
    for (size_t i = 0; i < now.size(); ++i) {
      for (int c = 0; c < 3; ++c) now[i][c] = SubGetConstantVelocity(start[i][c], end[i][c], timer, max);
    }
    engine::Object* t = Resolve(target);
    if (t) t->SetEulerAngles(now[0]);
    GetObject().SetLocalPosition(now[1]);
    if (t) t->SetLocalPosition(now[2]);
    LookAtTarget();
    co_await engine::WaitFrame();
    timer += GetScene().DeltaTime();
    if (timer >= max) f_CoroutineFinish = true;
    // Over, or cut short by the director's "GO!": the last pose stays.
    if (f_CoroutineFinish) co_return;
  }
}

engine::Coroutine ContCamera::CoroutineGameClear() {
  float timer = 0.0f;
  for (;;) {
    timer += GetScene().DeltaTime();
    engine::Object* t = Resolve(target);
    engine::Object* p = Resolve(player);
    if (t && p) {
      // The factor grows with time, so the target closes in ever faster and
      // sits on the follow point at the last step.
      const float a = std::clamp(timer / kClearTime, 0.0f, 1.0f);
      t->SetPosition(Lerp(t->Position(), p->Position() + cameraTargetOfs[2], a));
    }
    if (timer > kClearTime) co_return;
    co_await engine::WaitFrame();
  }
}

engine::Coroutine ContCamera::CoroutineGameOver() {
  const glm::vec3 startPos = GetObject().LocalPosition();
  float timer = 0.0f;
  const float max = kGameOverTime;
  // The target stays where the run ended; the runner may fall away under it.
  if (engine::Object* t = Resolve(target)) t->SetParent(nullptr, /*keepWorld=*/true);
  for (;;) {
    timer += GetScene().DeltaTime();
    GetObject().SetLocalPosition(Lerp(startPos, cameraPos[2], std::clamp(timer / max, 0.0f, 1.0f)));
    LookAtTarget();
    if (timer > max) co_return;
    co_await engine::WaitFrame();
  }
}

}  // namespace game
