#include "engine/app/engine_components.h"

namespace engine {

void RegisterPhysicsComponents() {}

}  // namespace engine
