#include "actors/cont_danger_area.h"

#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/object.h"

namespace game {

void ContDangerArea::OnTriggerEnter(engine::Collider& other) {
  engine::Object& block = other.GetObject();
  if (block.Tag() != "Cube") return;
  // The block's own material; a block drawn by a child carries it there.
  engine::MeshRenderer* renderer = block.GetComponent<engine::MeshRenderer>();
  if (!renderer) renderer = block.GetComponentInChildren<engine::MeshRenderer>(true);
  if (renderer) renderer->SetColor(DANGER_COLOR);
}

}  // namespace game
