// Registration of the service component types (ItemCarousel, with its operations) with the component registry
// (scene/registry.h), so templates can name them. The app's RegisterEngineComponents calls this once.
//
// Not here: the component types themselves (their own headers).
#pragma once

namespace engine {

// Adds this module's component types to Registry(). Call once per program.
void RegisterServiceComponents();

}  // namespace engine
