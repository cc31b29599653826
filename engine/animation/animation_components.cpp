#include "engine/app/engine_components.h"

namespace engine {

void RegisterAnimationComponents() {}

}  // namespace engine
