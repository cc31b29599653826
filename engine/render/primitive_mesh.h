// PrimitiveMesh: the built-in meshes, generated as flat-shaded triangles.
//
// Every triangle has its own three vertices carrying the face normal, which
// gives the faceted low-poly look with no textures. Sizes are those listed in
// mesh_renderer.h; all triangles wind so that cross(b - a, c - a) points out
// of the solid (the renderer treats clockwise-on-screen as front facing, as
// a left-handed view needs). Pure CPU work: no GL here (renderer.cpp uploads).
//
// Not here: loading meshes from files, smooth normals, texture coordinates.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/render/mesh_renderer.h"

namespace engine {

struct MeshVertex {
  glm::vec3 position;
  glm::vec3 normal;
};

// Three vertices per triangle, no index buffer.
struct MeshData {
  std::vector<MeshVertex> vertices;
  int TriangleCount() const { return static_cast<int>(vertices.size() / 3); }
};

// The mesh of a built-in shape (MeshShape::Count gives an empty mesh).
MeshData BuildPrimitiveMesh(MeshShape shape);

}  // namespace engine
