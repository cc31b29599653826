#include "obstacles/obstacle_components.h"

#include "engine/scene/registry.h"
#include "obstacles/cont_obstruction.h"

namespace game {

void RegisterObstacleComponents() {
  static bool done = false;
  if (done) return;
  done = true;
  // Fields read from templates: "body" (object path), "pattern" (its type); see ContObstruction::Load.
  engine::Registry().Register<ContObstruction>("ContObstruction");
}

}  // namespace game
