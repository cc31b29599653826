/*
 * Binds each of the four render component types to a string key in the shared registry; the key is
 * given separately from the C++ type.
 */
#include "engine/render/render_components.h"

#include "engine/render/camera.h"
#include "engine/render/directional_light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_emitter.h"
#include "engine/scene/registry.h"

namespace engine {

void RegisterRenderComponents() {
  ComponentRegistry& r = Registry();
  r.Register<MeshRenderer>("MeshRenderer");
  r.Register<Camera>("Camera");
  r.Register<DirectionalLight>("DirectionalLight");
  r.Register<ParticleEmitter>("ParticleEmitter");
}

}  // namespace engine
