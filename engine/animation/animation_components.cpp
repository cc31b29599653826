#include "engine/animation/animator.h"
#include "engine/animation/figure.h"
#include "engine/app/engine_components.h"
#include "engine/scene/registry.h"

namespace engine {

void RegisterAnimationComponents() {
  Registry().Register<Animator>("Animator");
  Registry().Register<Figure>("Figure");
}

}  // namespace engine
