// MeshRenderer: draws one generated primitive mesh with a flat colour.
//
// The mesh is one of the built-in primitives, unit sized and centred on the
// object (cube 1 x 1 x 1, sphere diameter 1, cylinder and capsule height 2 and
// diameter 1 along y, cone height 1 along y, plane 10 x 10 in xz facing up,
// torus ring radius 0.5 around y with a tube radius of 0.15, quad 1 x 1 in xy
// facing -z and seen from both sides); the object's transform places and
// scales it. Faces are flat shaded (the low-poly look). Renderers that share
// a mesh are drawn together, instanced, with per-instance colour.
//
// Template fields: "mesh" (cube | sphere | cylinder | capsule | cone | plane |
// torus | quad), "color" [r, g, b, a] (alpha below 1 blends and casts no
// shadow), "castShadows" (default true), "unlit" (default false: lit by the
// sun and sky). A hidden object, or a disabled renderer, draws nothing.
#pragma once

#include <glm/glm.hpp>

#include "engine/scene/component.h"

namespace engine {

enum class MeshShape { Cube, Sphere, Cylinder, Capsule, Cone, Plane, Torus, Quad, Count };

// "cube" -> MeshShape::Cube; false if the name is unknown.
bool MeshShapeFromName(const char* name, MeshShape& out);

class MeshRenderer final : public Component {
 public:
  MeshRenderer() { SetUpdates(false); }

  MeshShape shape = MeshShape::Cube;
  glm::vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
  bool castShadows = true;
  bool unlit = false;

  // The material colour (what code recolours; dark grey).
  const glm::vec4& Color() const { return color; }
  void SetColor(const glm::vec4& c) { color = c; }

  void Load(Fields& fields) override;
};

}  // namespace engine
