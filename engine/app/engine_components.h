// The engine's own component types, registered once per program.
//
// Each module declares its own part in its own header (render/render_components.h,
// ui/ui_components.h, physics/physics_components.h, animation/animation_components.h,
// services/services_components.h); this calls them all.
#pragma once

namespace engine {

// Registers every engine component type (render, UI, physics, animation,
// services) with Registry(). Safe to call more than once.
void RegisterEngineComponents();

}  // namespace engine
