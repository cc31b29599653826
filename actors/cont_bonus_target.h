// ContBonusTarget: one target of a bonus stage, on the target template's root.
//
// On its first frame it shows one of its figures, "tgt00" to "tgt20", chosen
// at random, and plays its "Idle". Struck by a volume tagged "Blade" it flies
// off: the rigid body is freed and pushed by the same random v = (a, b, c)
// as impulse and as torque impulse (a and b whole numbers from 10 to 14, c
// from -15 to 14, drawn in that order), the figure's pose freezes, the box
// goes off and the director counts the hit (only while the attack is held).
// Reached by a volume tagged "Reaper" first, the box goes off and the combo
// is reset. With its box off a target never reports again: each counts once.
//
// Not here: per-frame work (it acts only on trigger enters), the director's
// combo rules (GameMain), the target's look (Prefab/obstruction/bonus_target).
#pragma once

#include <string_view>

#include "engine/scene/component.h"
#include "engine/scene/component_ref.h"

namespace engine {
class Animator;
class BoxCollider;
class RigidBody;
}  // namespace engine

namespace game {

class GameMain;

class ContBonusTarget final : public engine::Component {
 public:
  static constexpr int FIGURE_MAX = 21;  // figures "tgt00".."tgt20"

  ContBonusTarget() {
    SetUpdates(false);
    HearTriggersOnly(HEARD_TAGS);
  }
  // What strikes or reaches it; any other report changes nothing.
  static constexpr std::string_view HEARD_TAGS[] = {"Blade", "Reaper"};

  // --- What it works with, all found on the first frame -----------------
  engine::ComponentRef<GameMain> cbScript;        // the director on "GameCb"
  engine::ComponentRef<engine::RigidBody> rb;     // the target's own rigid body
  engine::ComponentRef<engine::Animator> anime;   // the shown figure's animator (empty: no figure)
  engine::ComponentRef<engine::BoxCollider> box;  // the target's own box, which reports contacts

  void Start() override;
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  // Director, body and box: the first frame's look-ups.
  void SubFindParts();
  void SubHit();
  void SubMiss();
};

}  // namespace game
