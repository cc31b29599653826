#include "engine/app/engine_components.h"

namespace engine {

void RegisterServiceComponents() {}

}  // namespace engine
