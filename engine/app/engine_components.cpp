#include "engine/app/engine_components.h"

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
