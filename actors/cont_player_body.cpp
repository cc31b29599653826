#include "actors/cont_player_body.h"

#include "director/game_main.h"
#include "engine/animation/animator.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene/fields.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"

namespace game {

namespace {

constexpr float kHitSeconds = 3.0f;     // the figure is at the mercy of physics
constexpr float kBlinkSeconds = 3.0f;   // then blinks, still invulnerable
constexpr float kBlinkStep = 0.01f;     // one toggle per frame at 60 fps
const glm::vec3 kRestPosition{0.0f, 0.5f, 0.0f};
const glm::vec3 kRestRotation{0.0f, 90.0f, 0.0f};  // facing +x

}  // namespace

void ContPlayerBody::Load(engine::Fields& fields) { fields.GetRef("model", model); }

void ContPlayerBody::Start() {
  cbScript.Reset();
  Director();
  rb.Set(GetObject().GetComponent<engine::RigidBody>());
  if (rb.Empty()) LOG_ERROR("%s: ContPlayerBody needs a RigidBody on its object", GetObject().Path().c_str());
  if (!GetScene().Resolve(model)) LOG_ERROR("%s: ContPlayerBody has no model to blink", GetObject().Path().c_str());
  // A hit reported before this first frame keeps its invulnerability.
  if (CoroutineCount() == 0) f_NoDamage = false;
}

GameMain* ContPlayerBody::Director() {
  if (GameMain* director = GetScene().Resolve(cbScript)) return director;
  engine::Object* holder = GetScene().Find("GameCb");
  cbScript.Set(holder ? holder->GetComponent<GameMain>() : nullptr);
  return GetScene().Resolve(cbScript);
}

engine::RigidBody* ContPlayerBody::Body() {
  if (rb.Empty()) rb.Set(GetObject().GetComponent<engine::RigidBody>());
  return GetScene().Resolve(rb);
}

void ContPlayerBody::SetModelVisible(bool visible) {
  if (engine::Object* m = GetScene().Resolve(model)) m->SetActive(visible);
}

void ContPlayerBody::OnTriggerEnter(engine::Collider& other) {
  const std::string& tag = other.GetObject().Tag();
  if (tag == "Goal") {
    if (GameMain* director = Director()) director->SubSetGameClearFlag(true);
  } else if (tag == "Obstruction") {
    if (f_NoDamage) return;
    if (engine::RigidBody* body = Body()) {
      body->SetUseGravity(true);
      body->SetConstraints(engine::Freeze::None);
    }
    if (GameMain* director = Director()) director->SubSetPlayerFailFlag(true);
    // Its first step runs now, inside the report: a second obstacle of the
    // same physics step already finds f_NoDamage set.
    StartCoroutine("CoroutineHitObstruction", CoroutineHitObstruction(engine::ComponentRef<engine::Collider>(&other)));
  }
}

void ContPlayerBody::OnTriggerExit(engine::Collider& other) {
  if (other.GetObject().Tag() != "Danger Area") return;
  if (GameMain* director = Director()) director->SubActiveEvaluationText();
}

engine::Coroutine ContPlayerBody::CoroutineHitObstruction(engine::ComponentRef<engine::Collider> collider) {
  f_NoDamage = true;
  // Solid for a while, so the freed figure is knocked about by the obstacle itself.
  if (engine::Collider* c = GetScene().Resolve(collider)) c->SetTrigger(false);
  co_await engine::WaitSeconds{kHitSeconds};

  if (engine::Collider* c = GetScene().Resolve(collider)) c->SetTrigger(true);
  if (engine::RigidBody* body = Body()) {
    body->SetUseGravity(false);
    body->SetConstraints(engine::Freeze::All);
  }
  engine::Object& figure = GetObject();
  figure.SetLocalPosition(kRestPosition);
  figure.SetEulerAngles(kRestRotation);
  StartCoroutine("CoroutineBlink", CoroutineBlink());
  if (GameMain* director = Director()) director->SubSetPlayerReturnFlag(true);
}

engine::Coroutine ContPlayerBody::CoroutineBlink() {
  bool shown = true;
  float timer = 0.0f;
  while (true) {
    shown = !shown;  // the first toggle hides
    SetModelVisible(shown);
    co_await engine::WaitSeconds{kBlinkStep};
    timer += GetScene().DeltaTime();
    if (timer > kBlinkSeconds) {
      SetModelVisible(true);
      f_NoDamage = false;
      co_return;
    }
  }
}

void ContPlayerBody::SubPlayerStartDead() {
  if (engine::RigidBody* body = Body()) {
    body->SetUseGravity(true);
    body->SetConstraints(engine::Freeze::None);
    // Forward and to the right of the runner, never up; a is drawn first.
    engine::Random& random = GetScene().GetRandom();
    const float a = random.Range(0.025f, 0.05f);
    const float b = random.Range(-0.05f, -0.025f);
    body->AddForce({a, 0.0f, b}, engine::ForceMode::Impulse);
  }
  if (engine::Animator* animator = GetObject().GetComponent<engine::Animator>()) animator->SetEnabled(false);
}

}  // namespace game
