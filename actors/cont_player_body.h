// ContPlayerBody: what a contact means to a figure of the normal runner.
//
// Sits on each figure "Skin00".."Skin08" of the runner, beside the figure's
// RigidBody, its solid collider and its Animator. At rest (during play) the
// body has gravity off and every axis frozen, so it rides along with the
// runner. Contacts, by the other collider's tag:
//   "Goal"         clears the stage, even while invulnerable;
//   "Obstruction"  a hit, unless invulnerable: the body is freed (gravity on,
//                  no constraints), the director hears of the fail, and for
//                  3 s of game time the obstacle's volume turns solid so that
//                  physics knocks the figure about; then the figure is put
//                  back at its rest pose (local (0, 0.5, 0), world rotation
//                  (0, 90, 0)), frozen again, blinks for about 3 s and the
//                  director hears of the return. Invulnerable from the hit
//                  to the end of the blinking;
//   "Danger Area"  leaving one is a near pass, reported to the director
//                  (which counts it only while the screen is held).
// At game over SubPlayerStartDead throws the figure into a physical fall.
//
// Template fields: "model" (path to the visible model that blinks; a child
// of the figure, so that hiding it leaves the collider and body in place).
//
// Not here: the runner's movement (ContPlayer), what the director does with
// the reports (GameMain), haptics (the director's fail setter plays them).
#pragma once

#include <string_view>

#include "engine/core/coroutine.h"
#include "engine/scene/component.h"
#include "engine/scene/component_ref.h"
#include "engine/scene/handle.h"

namespace engine {
class Collider;
class RigidBody;
}  // namespace engine

namespace game {

class GameMain;

class ContPlayerBody final : public engine::Component {
 public:
  ContPlayerBody() {
    SetUpdates(false);
    HearTriggersOnly(HEARD_TAGS);
  }
  // The volumes its trigger reports act on; it ignores any other.
  static constexpr std::string_view HEARD_TAGS[] = {"Goal", "Obstruction", "Danger Area"};

  // State the director and the runner read.
  engine::ComponentRef<GameMain> cbScript;     // the director on "GameCb", found on the first frame
  engine::ComponentRef<engine::RigidBody> rb;  // the figure's own rigid body
  bool f_NoDamage = false;       // hit and blinking: obstacle contacts are ignored
  engine::ObjectHandle model;    // template: the visible model that blinks

  void Load(engine::Fields& fields) override;
  void Start() override;  // finds the director and the body
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

  // The game-over fall: freed, pushed forward and to the side, animation stopped.
  void SubPlayerStartDead();

 private:
  // The director, looked up if a contact comes before the first frame.
  GameMain* Director();
  engine::RigidBody* Body();
  void SetModelVisible(bool visible);

  engine::Coroutine CoroutineHitObstruction(engine::ComponentRef<engine::Collider> collider);
  engine::Coroutine CoroutineBlink();
};

}  // namespace game
