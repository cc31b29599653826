/*
 * Registers the animation module's two component types under the names by which the registry finds
 * them.
 */
#include "engine/animation/animation_components.h"

#include "engine/animation/animator.h"
#include "engine/animation/figure.h"
#include "engine/scene/registry.h"

namespace engine {

void RegisterAnimationComponents() {
  Registry().Register<Animator>("Animator");
  Registry().Register<Figure>("Figure");
}

}  // namespace engine
