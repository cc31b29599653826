// ContObstruction: lifecycle, pattern selection, body spin and the three
// periodic patterns (swing, jump, roll). Fall and push are in
// cont_obstruction_patterns.cpp.
#include "obstacles/cont_obstruction.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/scene/fields.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"

namespace game {

using engine::Coroutine;
using engine::Object;
using engine::WaitFrame;

ContObstruction::ContObstruction() {
  // Neither state has per-frame work: all motion comes from the running pattern.
  SetUpdates(false);
}

void ContObstruction::SubSetParameter(float s, float p1, float p2, int m) {
  start = s;
  param1 = p1;
  param2 = p2;
  mirror = m;
}

void ContObstruction::SubSetTimeRate(float rate) { timeRate = rate; }

void ContObstruction::Start() { ContMove(true, false, false); }

void ContObstruction::Load(engine::Fields& fields) {
  fields.GetRef("body", body);
  // "type" already names the component kind in a template, so the pattern is "pattern".
  fields.Get("pattern", type);
  // The rest normally comes from the stage table; a scene file may preset them.
  fields.Get("timeRate", timeRate);
  fields.Get("start", start);
  fields.Get("param1", param1);
  fields.Get("param2", param2);
  fields.Get("mirror", mirror);
}

void ContObstruction::ContIdle(bool init, bool cont, bool chk) {
  (void)cont;
  (void)chk;
  if (init) status = JUMPBALL_STATUS::IS_IDLE;
}

void ContObstruction::ContMove(bool init, bool cont, bool chk) {
  (void)cont;
  (void)chk;
  if (!init) return;
  // Status first, so an obstacle whose type selects nothing still reads as moving.
  status = JUMPBALL_STATUS::IS_MOVE;
  switch (type) {
    case 0: StartCoroutine("CoroutineMoveSwing", CoroutineMoveSwing()); break;
    case 1: StartCoroutine("CoroutineJump", CoroutineJump()); break;
    case 2: StartCoroutine("CoroutineRoll", CoroutineRoll()); break;
    case 3: StartCoroutine("CoroutineFall", CoroutineFall()); break;
    case 4: StartCoroutine("CoroutinePush", CoroutinePush()); break;
    default: break;  // an obstacle that never moves
  }
}

void ContObstruction::SubInit() { ContMove(true, false, false); }

void ContObstruction::SubBodyRotation(const glm::vec3& angle) {
  Object* b = GetScene().Resolve(body);
  if (!b) return;
  bodyAngle += angle * timeRate;
  for (int i = 0; i < 3; ++i) {
    if (bodyAngle[i] > 360.0f) bodyAngle[i] -= 360.0f;
  }
  b->SetLocalEulerAngles(bodyAngle);
}

glm::vec3 ContObstruction::DrawBodyRot(const glm::vec3& axes) {
  engine::Random& random = GetScene().GetRandom();
  glm::vec3 rot(0.0f);
  for (int i = 0; i < 3; ++i) {
    if (axes[i] != 0.0f) rot[i] = static_cast<float>(random.Range(1, 2));
  }
  return rot;
}

float ContObstruction::ClockStep() const { return GetScene().DeltaTime() * timeRate; }

namespace {
// Content errors: the pattern gives up and the obstacle stays as placed.
Object* BodyOrReport(const engine::Scene& scene, engine::ObjectHandle body, const Object& self) {
  Object* b = scene.Resolve(body);
  if (!b) LOG_ERROR("obstacle %s: its controller has no body; it stays still", self.Path().c_str());
  return b;
}
}  // namespace

Coroutine ContObstruction::CoroutineMoveSwing() {
  Object* b = BodyOrReport(GetScene(), body, GetObject());
  if (!b) co_return;
  float timer = start;
  const float moveSpeed = param1;
  const float angle = param2;
  bodyAngle = b->LocalEulerAngles();
  const glm::vec3 bodyRot = DrawBodyRot({0, 1, 0});
  for (bool first = true;; first = false) {
    if (!first) timer += mirror == 1 ? -ClockStep() : ClockStep();
    // "obstruction" is the pivot: the whole part below it swings across the road.
    GetObject().SetEulerAngles({std::sin(timer * moveSpeed) * angle, 0.0f, 0.0f});
    SubBodyRotation(bodyRot);
    co_await WaitFrame();
  }
}

Coroutine ContObstruction::CoroutineJump() {
  Object* b = BodyOrReport(GetScene(), body, GetObject());
  if (!b) co_return;
  float timer = start;
  const float moveSpeed = param1;
  const float height = param2;
  bodyAngle = b->LocalEulerAngles();
  const glm::vec3 bodyRot = DrawBodyRot({1, 0, 1});
  for (bool first = true;; first = false) {
    b = GetScene().Resolve(body);
    if (!b) co_return;
    // The jump ignores mirror: its clock always runs forwards.
    if (!first) timer += ClockStep();
    const glm::vec3 p = b->Position();
    b->SetPosition({p.x, std::fabs(std::sin(timer * moveSpeed) * height) + 1.5f, p.z});
    SubBodyRotation(bodyRot);
    co_await WaitFrame();
  }
}

Coroutine ContObstruction::CoroutineRoll() {
  Object* b = BodyOrReport(GetScene(), body, GetObject());
  if (!b) co_return;
  if (!b->Parent()) {
    LOG_ERROR("obstacle %s: a rolling body needs a parent as its centre", GetObject().Path().c_str());
    co_return;
  }
  float timer = start;
  const float moveSpeed = param1;
  const float radius = param2;
  const engine::ObjectHandle center = b->Parent()->Handle();
  bodyAngle = b->LocalEulerAngles();
  const glm::vec3 bodyRot = DrawBodyRot({1, 0, 1});
  for (bool first = true;; first = false) {
    b = GetScene().Resolve(body);
    const Object* c = GetScene().Resolve(center);
    if (!b || !c) co_return;
    if (!first) timer += mirror == 1 ? -ClockStep() : ClockStep();
    const float theta = timer * moveSpeed;
    const glm::vec3 p = b->Position();
    const glm::vec3 o = c->Position();
    b->SetPosition({p.x, o.y + std::sin(theta) * radius, o.z + std::cos(theta) * radius});
    SubBodyRotation(bodyRot);
    co_await WaitFrame();
  }
}

}  // namespace game
