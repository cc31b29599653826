// The engine's own component types, registered once per program.
#pragma once

namespace engine {

// Registers every engine component type (render, UI, physics, animation,
// services) with Registry(). Safe to call more than once.
void RegisterEngineComponents();

// Each module's part of it, defined in that module.
void RegisterRenderComponents();
void RegisterUiComponents();
void RegisterPhysicsComponents();
void RegisterAnimationComponents();
void RegisterServiceComponents();

}  // namespace engine
