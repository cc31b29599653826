/*
 * Judges speed from two successive positions of the parent and touches the emitter only when its
 * playing state disagrees.
 */
#include "actors/cont_run_dust.h"

#include <cmath>

#include "engine/render/particle_emitter.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"

namespace game {

void ContRunDust::Update() {
  auto* emitter = GetObject().GetComponent<engine::ParticleEmitter>();
  const engine::Object* runner = GetObject().Parent();
  if (!emitter || !runner) return;
  const glm::vec3 now = runner->Position();
  const float dt = GetScene().DeltaTime();
  // The first frame has no earlier position and counts as standing. At dt 0.02 a step must exceed
  // 0.02 units.
  const bool moving = seen_ && dt > 0.0f && std::abs(now.x - last_.x) > MIN_SPEED * dt;
  last_ = now;
  seen_ = true;
  if (moving && !emitter->IsPlaying()) emitter->Play();
  if (!moving && emitter->IsPlaying()) emitter->Stop();
}

}  // namespace game
