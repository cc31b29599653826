#include "engine/app/engine_components.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/registry.h"

namespace engine {

void RegisterRenderComponents() { Registry().Register<MeshRenderer>("MeshRenderer"); }

}  // namespace engine
