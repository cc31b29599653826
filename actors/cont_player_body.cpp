#include "actors/cont_player_body.h"

#include "director/game_main.h"
#include "engine/animation/animator.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"

namespace game {

void ContPlayerBody::Start() {
  engine::Object* holder = GetScene().Find("GameCb");
  cbScript.Set(holder ? holder->GetComponent<GameMain>() : nullptr);
  f_NoDamage = false;
}

void ContPlayerBody::OnTriggerEnter(engine::Collider& other) {
  GameMain* director = cbScript.Get(GetScene());
  const std::string& tag = other.GetObject().Tag();
  if (tag == "Goal") {
    // The goal counts even while blinking.
    if (director) director->SubSetGameClearFlag(true);
  } else if (tag == "Obstruction") {
    if (f_NoDamage) return;
    if (director) director->SubSetPlayerFailFlag(true);
    StartCoroutine("CoroutineHitObstruction", CoroutineHitObstruction());
  }
}

void ContPlayerBody::OnTriggerExit(engine::Collider& other) {
  if (other.GetObject().Tag() != "Danger Area") return;
  if (GameMain* director = cbScript.Get(GetScene())) director->SubActiveEvaluationText();
}

engine::Coroutine ContPlayerBody::CoroutineHitObstruction() {
  // Set inside the contact report, so a second contact of the same step is ignored.
  f_NoDamage = true;
  co_await engine::WaitSeconds(3.0f);
  GetObject().SetLocalPosition({0.0f, 0.5f, 0.0f});
  GetObject().SetEulerAngles({0.0f, 90.0f, 0.0f});
  if (GameMain* director = cbScript.Get(GetScene())) director->SubSetPlayerReturnFlag(true);
  // The stand-in gives three seconds of grace instead of the blinking.
  co_await engine::WaitSeconds(3.0f);
  f_NoDamage = false;
}

void ContPlayerBody::SubPlayerStartDead() {
  if (engine::RigidBody* rb = GetObject().GetComponent<engine::RigidBody>()) {
    rb->SetUseGravity(true);
    rb->SetConstraints(engine::Freeze::None);
    const float a = GetScene().GetRandom().Range(0.025f, 0.05f);
    const float b = GetScene().GetRandom().Range(-0.05f, -0.025f);
    rb->AddForce({a, 0.0f, b}, engine::ForceMode::Impulse);
  }
  if (engine::Animator* animator = GetObject().GetComponent<engine::Animator>()) animator->SetEnabled(false);
}

}  // namespace game
