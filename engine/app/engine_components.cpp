/*
 * Calls each module's registration in turn behind a static flag, so later calls return at once;
 * the flag is a plain bool, so first calls must not overlap between threads.
 */
#include "engine/app/engine_components.h"

#include "engine/animation/animation_components.h"
#include "engine/physics/physics_components.h"
#include "engine/render/render_components.h"
#include "engine/services/services_components.h"
#include "engine/ui/ui_components.h"

namespace engine {

void RegisterEngineComponents() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterRenderComponents();
  RegisterUiComponents();
  RegisterPhysicsComponents();
  RegisterAnimationComponents();
  RegisterServiceComponents();
}

}  // namespace engine
