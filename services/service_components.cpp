/*
 * Adds the service component types to the engine's registry, each under the name string by which
 * it is looked up.
 */
#include "services/service_components.h"

#include "engine/scene/registry.h"
#include "services/cont_more_game.h"
#include "services/fade_manager.h"
#include "services/ss.h"

namespace game {

void RegisterServiceGameComponents() {
  engine::ComponentRegistry& r = engine::Registry();
  r.Register<FadeManager>("FadeManager");
  r.Register<ContMoreGame>("ContMoreGame");
  r.Register<SS>("SS");
}

}  // namespace game
