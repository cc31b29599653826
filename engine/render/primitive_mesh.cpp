#include "engine/render/primitive_mesh.h"

#include <cmath>
#include <functional>

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kTorusTube = 0.15f;  // tube radius of the torus around its 0.5 ring

// Which way is "out" of the solid at a point on its surface.
using OutwardFn = std::function<glm::vec3(const glm::vec3&)>;

// Adds a triangle with its face normal, turned so the normal points out.
// Degenerate triangles (the poles of a revolved profile) are dropped.
void AddTriangle(MeshData& mesh, glm::vec3 a, glm::vec3 b, glm::vec3 c, const OutwardFn& outward) {
  glm::vec3 n = glm::cross(b - a, c - a);
  const float area2 = glm::length(n);
  if (area2 < 1e-7f) return;
  n /= area2;
  if (glm::dot(n, outward((a + b + c) / 3.0f)) < 0.0f) {
    std::swap(b, c);
    n = -n;
  }
  mesh.vertices.push_back({a, n});
  mesh.vertices.push_back({b, n});
  mesh.vertices.push_back({c, n});
}

void AddQuad(MeshData& mesh, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d,
             const OutwardFn& outward) {
  AddTriangle(mesh, a, b, c, outward);
  AddTriangle(mesh, a, c, d, outward);
}

// Turns a profile of (radius, y) points around the y axis in `segments`
// flat facets. A profile point of radius 0 closes the surface there.
void Revolve(MeshData& mesh, const std::vector<glm::vec2>& profile, int segments, const OutwardFn& outward) {
  auto at = [segments](const glm::vec2& p, int j) {
    const float a = 2.0f * kPi * static_cast<float>(j % segments) / static_cast<float>(segments);
    return glm::vec3(p.x * std::cos(a), p.y, p.x * std::sin(a));
  };
  for (size_t k = 0; k + 1 < profile.size(); ++k) {
    for (int j = 0; j < segments; ++j) {
      AddQuad(mesh, at(profile[k], j), at(profile[k + 1], j), at(profile[k + 1], j + 1), at(profile[k], j + 1),
              outward);
    }
  }
}

glm::vec3 FromCentre(const glm::vec3& p) { return p; }

MeshData Cube() {
  MeshData mesh;
  const float h = 0.5f;
  for (int axis = 0; axis < 3; ++axis) {
    for (float side : {-h, h}) {
      // Two in-plane axes of this face.
      const int u = (axis + 1) % 3, v = (axis + 2) % 3;
      glm::vec3 c[4];
      const float us[4] = {-h, h, h, -h}, vs[4] = {-h, -h, h, h};
      for (int i = 0; i < 4; ++i) {
        c[i][axis] = side;
        c[i][u] = us[i];
        c[i][v] = vs[i];
      }
      AddQuad(mesh, c[0], c[1], c[2], c[3], FromCentre);
    }
  }
  return mesh;
}

MeshData Sphere() {
  MeshData mesh;
  const int rings = 10;
  std::vector<glm::vec2> profile;
  for (int k = 0; k <= rings; ++k) {
    const float phi = kPi * static_cast<float>(k) / static_cast<float>(rings);
    profile.push_back({0.5f * std::sin(phi), -0.5f * std::cos(phi)});
  }
  Revolve(mesh, profile, 16, FromCentre);
  return mesh;
}

MeshData Cylinder() {
  MeshData mesh;
  Revolve(mesh, {{0.0f, -1.0f}, {0.5f, -1.0f}, {0.5f, 1.0f}, {0.0f, 1.0f}}, 16, FromCentre);
  return mesh;
}

MeshData Capsule() {
  MeshData mesh;
  const int steps = 4;  // per hemisphere
  std::vector<glm::vec2> profile;
  for (int k = 0; k <= steps; ++k) {
    const float phi = 0.5f * kPi * static_cast<float>(k) / static_cast<float>(steps);
    profile.push_back({0.5f * std::sin(phi), -0.5f - 0.5f * std::cos(phi)});
  }
  for (int k = 0; k <= steps; ++k) {
    const float phi = 0.5f * kPi + 0.5f * kPi * static_cast<float>(k) / static_cast<float>(steps);
    profile.push_back({0.5f * std::sin(phi), 0.5f - 0.5f * std::cos(phi)});
  }
  Revolve(mesh, profile, 12, FromCentre);
  return mesh;
}

MeshData Cone() {
  MeshData mesh;
  // The apex is far from the centre only along y, so "out" is measured from
  // a point low on the axis, which every facet (base included) faces away from.
  Revolve(mesh, {{0.0f, -0.5f}, {0.5f, -0.5f}, {0.0f, 0.5f}}, 16,
          [](const glm::vec3& p) { return p - glm::vec3(0.0f, -0.2f, 0.0f); });
  return mesh;
}

MeshData Plane() {
  MeshData mesh;
  const auto up = [](const glm::vec3&) { return glm::vec3(0.0f, 1.0f, 0.0f); };
  AddQuad(mesh, {-5.0f, 0.0f, -5.0f}, {5.0f, 0.0f, -5.0f}, {5.0f, 0.0f, 5.0f}, {-5.0f, 0.0f, 5.0f}, up);
  return mesh;
}

MeshData Torus() {
  MeshData mesh;
  const int tubeSteps = 8;
  std::vector<glm::vec2> profile;
  for (int k = 0; k <= tubeSteps; ++k) {
    const float a = 2.0f * kPi * static_cast<float>(k) / static_cast<float>(tubeSteps);
    profile.push_back({0.5f + kTorusTube * std::cos(a), kTorusTube * std::sin(a)});
  }
  // Out of a torus is away from the nearest point of its ring.
  Revolve(mesh, profile, 20, [](const glm::vec3& p) {
    const glm::vec2 xz(p.x, p.z);
    const float len = glm::length(xz);
    const glm::vec2 ring = len > 1e-6f ? xz * (0.5f / len) : glm::vec2(0.5f, 0.0f);
    return p - glm::vec3(ring.x, 0.0f, ring.y);
  });
  return mesh;
}

MeshData Quad() {
  MeshData mesh;
  const auto towardViewer = [](const glm::vec3&) { return glm::vec3(0.0f, 0.0f, -1.0f); };
  AddQuad(mesh, {-0.5f, -0.5f, 0.0f}, {0.5f, -0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}, {-0.5f, 0.5f, 0.0f}, towardViewer);
  return mesh;
}

}  // namespace

MeshData BuildPrimitiveMesh(MeshShape shape) {
  switch (shape) {
    case MeshShape::Cube: return Cube();
    case MeshShape::Sphere: return Sphere();
    case MeshShape::Cylinder: return Cylinder();
    case MeshShape::Capsule: return Capsule();
    case MeshShape::Cone: return Cone();
    case MeshShape::Plane: return Plane();
    case MeshShape::Torus: return Torus();
    case MeshShape::Quad: return Quad();
    case MeshShape::Count: break;
  }
  return {};
}

}  // namespace engine
