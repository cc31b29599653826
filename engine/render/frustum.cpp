#include "engine/render/frustum.h"

#include <algorithm>
#include <cmath>

#include "engine/render/primitive_mesh.h"

namespace engine {

namespace {

// A hundredth of a world unit beyond a plane: far more than the GPU's
// rounding of a vertex, far less than anything worth drawing.
constexpr float kMargin = 0.01f;
constexpr size_t kShapes = static_cast<size_t>(MeshShape::Count);

std::array<MeshBounds, kShapes> MeasureAll() {
  std::array<MeshBounds, kShapes> out{};
  for (size_t i = 0; i < out.size(); ++i) {
    const MeshData mesh = BuildPrimitiveMesh(static_cast<MeshShape>(i));
    if (mesh.vertices.empty()) continue;
    glm::vec3 lo(mesh.vertices.front().position), hi(lo);
    for (const MeshVertex& v : mesh.vertices) {
      lo = glm::min(lo, v.position);
      hi = glm::max(hi, v.position);
    }
    out[i] = MeshBounds{(lo + hi) * 0.5f, (hi - lo) * 0.5f};
  }
  return out;
}

}  // namespace

const MeshBounds& BoundsOf(MeshShape shape) {
  static const std::array<MeshBounds, kShapes> all = MeasureAll();
  static const MeshBounds none{};
  const auto i = static_cast<size_t>(shape);
  return i < all.size() ? all[i] : none;
}

Frustum::Frustum(const glm::mat4& m) {
  // Rows of the matrix (glm stores columns): a clip-space point is inside
  // when -w <= x, y, z <= w, each bound a plane row3 +- row_i in world space.
  const auto row = [&m](int i) { return glm::vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
  const glm::vec4 w = row(3);
  for (int i = 0; i < 3; ++i) {
    planes_[static_cast<size_t>(2 * i)] = w + row(i);
    planes_[static_cast<size_t>(2 * i + 1)] = w - row(i);
  }
  for (glm::vec4& p : planes_) {
    const float length = glm::length(glm::vec3(p));
    if (length > 0.0f) p /= length;
  }
}

bool Frustum::Outside(const glm::mat4& model, const MeshBounds& local) const {
  const glm::vec3 centre = glm::vec3(model * glm::vec4(local.centre, 1.0f));
  // The world box around the turned and scaled local one.
  const glm::vec3 half = glm::abs(glm::vec3(model[0])) * local.half.x + glm::abs(glm::vec3(model[1])) * local.half.y +
                         glm::abs(glm::vec3(model[2])) * local.half.z;
  for (const glm::vec4& p : planes_) {
    const glm::vec3 n(p);
    const float reach = glm::dot(glm::abs(n), half);
    if (glm::dot(n, centre) + p.w + reach < -kMargin) return true;
  }
  return false;
}

}  // namespace engine
