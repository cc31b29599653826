// Frustum: which mesh instances a view can see (renderer internals).
//
// A view's clip volume as six planes taken from its view-projection matrix
// (perspective or orthographic, GL's clip space), and a conservative test of
// a mesh instance against it: an instance is out of sight only when its whole
// bounding box lies beyond one plane, so every triangle of it would have been
// clipped away and leaving it out changes no pixel. Each built-in mesh's box
// is measured from its generated vertices. Pure CPU work (tested without GL).
//
// Not here: occlusion (what hides behind other things), GL calls.
#pragma once

#include <array>

#include <glm/glm.hpp>

#include "engine/render/mesh_renderer.h"

namespace engine {

// An axis-aligned box in a mesh's own space.
struct MeshBounds {
  glm::vec3 centre{0.0f};
  glm::vec3 half{0.0f};  // half the size along each axis
};

// The box around a built-in mesh's vertices (unit sized, see mesh_renderer.h);
// an empty box for MeshShape::Count. Measured once, then shared.
const MeshBounds& BoundsOf(MeshShape shape);

class Frustum {
 public:
  // The clip volume of `viewProjection` (world to clip space).
  explicit Frustum(const glm::mat4& viewProjection);
  // True when `local` placed by `model` lies wholly outside (beyond one
  // plane by a small margin that covers rounding on the GPU).
  bool Outside(const glm::mat4& model, const MeshBounds& local) const;

 private:
  std::array<glm::vec4, 6> planes_{};  // xyz normal pointing inside, w offset; world units
};

}  // namespace engine
