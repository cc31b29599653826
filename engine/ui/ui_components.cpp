#include "engine/app/engine_components.h"

namespace engine {

void RegisterUiComponents() {}

}  // namespace engine
