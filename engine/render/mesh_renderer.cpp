/*
 * Fills a renderer's settings from template fields, finding the mesh by its name's position in a
 * table.
 */
#include "engine/render/mesh_renderer.h"

#include <cstring>
#include <string>

#include "engine/scene/fields.h"

namespace engine {

bool MeshShapeFromName(const char* name, MeshShape& out) {
  // Order must match MeshShape, since the index is cast to it: "capsule" at 3 gives
  // MeshShape::Capsule. An unknown name leaves `out` untouched.
  static const char* const kNames[] = {"cube", "sphere", "cylinder", "capsule", "cone", "plane", "torus", "quad"};
  for (int i = 0; i < static_cast<int>(MeshShape::Count); ++i) {
    if (std::strcmp(name, kNames[i]) == 0) {
      out = static_cast<MeshShape>(i);
      return true;
    }
  }
  return false;
}

void MeshRenderer::Load(Fields& fields) {
  std::string mesh;
  fields.Get("mesh", mesh);
  if (!mesh.empty() && !MeshShapeFromName(mesh.c_str(), shape)) {
    fields.Fail("mesh", "unknown mesh '" + mesh + "' (cube, sphere, cylinder, capsule, cone, plane, torus, quad)");
  }
  fields.Get("color", color);
  fields.Get("castShadows", castShadows);
  fields.Get("unlit", unlit);
  fields.Get("vivid", vivid);
}

}  // namespace engine
