// Placeholder until the window frontend exists: the engine runs headless only.
#include "engine/app/frontend.h"

namespace engine {

std::unique_ptr<Frontend> CreateWindowFrontend() { return nullptr; }

}  // namespace engine
