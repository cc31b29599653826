/*
 * Shows one random figure and settles the target's fate at its first blade or runner contact.
 * Start gathers the references and picks the figure; after that the code waits for a trigger
 * enter, whose tag leads to the hit or the miss routine. Both routines switch the box off before
 * they report to the director.
 */
#include "actors/cont_bonus_target.h"

#include <string>

#include "director/game_main.h"
#include "director/stage_table.h"
#include "engine/animation/animator.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"

namespace game {

void ContBonusTarget::Start() {
  SubFindParts();
  // Both ends can be drawn, so 21 figures need 0 to 20; a draw of 7 shows "tgt07".
  const int n = GetScene().GetRandom().Range(0, FIGURE_MAX - 1);
  // A template without this figure shows none; a hit then has no pose to freeze.
  engine::Object* figure = GetObject().FindChild("tgt" + TwoDigits(n));
  if (!figure) return;
  figure->SetActive(true);
  anime.Set(figure->GetComponent<engine::Animator>());
  if (engine::Animator* a = GetScene().Resolve(anime)) a->Play("Idle");
}

void ContBonusTarget::SubFindParts() {
  engine::Object* holder = GetScene().Find("GameCb");
  // Without a holder the reference is empty, and a later hit or miss skips its report.
  cbScript.Set(holder ? holder->GetComponent<GameMain>() : nullptr);
  rb.Set(GetObject().GetComponent<engine::RigidBody>());
  box.Set(GetObject().GetComponent<engine::BoxCollider>());
}

void ContBonusTarget::OnTriggerEnter(engine::Collider& other) {
  // A contact in the physics step before the first frame's start-up.
  if (!Started() && box.Empty()) SubFindParts();
  const std::string& tag = other.GetObject().Tag();
  if (tag == "Blade") {
    SubHit();
  } else if (tag == "Reaper") {
    SubMiss();
  }
}

void ContBonusTarget::SubHit() {
  engine::Scene& scene = GetScene();
  engine::Random& random = scene.GetRandom();
  // Up and forward, and anywhere from well left to well right.
  const int a = random.Range(10, 14);
  const int b = random.Range(10, 14);
  const int c = random.Range(-15, 14);
  const glm::vec3 v(static_cast<float>(a), static_cast<float>(b), static_cast<float>(c));
  if (engine::RigidBody* body = scene.Resolve(rb)) {
    // The body is freed before the push, since frozen axes would not yield to it. Draws of 12, 10
    // and -15 give (12, 10, -15) for both force and torque.
    body->SetUseGravity(true);
    body->SetConstraints(engine::Freeze::None);
    body->AddForce(v, engine::ForceMode::Impulse);
    body->AddTorque(v, engine::ForceMode::Impulse);
  }
  if (engine::Animator* a = scene.Resolve(anime)) a->SetEnabled(false);
  if (engine::BoxCollider* b = scene.Resolve(box)) b->SetEnabled(false);
  if (GameMain* director = scene.Resolve(cbScript)) director->SubActiveEvaluationText();
}

void ContBonusTarget::SubMiss() {
  engine::Scene& scene = GetScene();
  // A miss leaves the body and the animation untouched.
  if (engine::BoxCollider* b = scene.Resolve(box)) b->SetEnabled(false);
  if (GameMain* director = scene.Resolve(cbScript)) director->SubResetCombo();
}

}  // namespace game
