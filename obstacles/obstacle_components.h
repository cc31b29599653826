// Registers the obstacle components with engine::Registry() for templates.
#pragma once

namespace game {

// Registers "ContObstruction". Idempotent.
void RegisterObstacleComponents();

}  // namespace game
