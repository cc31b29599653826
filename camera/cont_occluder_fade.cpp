#include "camera/cont_occluder_fade.h"

#include <algorithm>
#include <vector>

#include "engine/render/mesh_renderer.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"

namespace game {

namespace {

// Half extents of each built-in mesh around its centre (mesh_renderer.h).
glm::vec3 HalfExtents(engine::MeshShape shape) {
  switch (shape) {
    case engine::MeshShape::Cylinder:
    case engine::MeshShape::Capsule:
      return {0.5f, 1.0f, 0.5f};
    case engine::MeshShape::Plane:
      return {5.0f, 0.01f, 5.0f};
    case engine::MeshShape::Torus:
      return {0.65f, 0.15f, 0.65f};
    case engine::MeshShape::Quad:
      return {0.5f, 0.5f, 0.01f};
    default:
      return {0.5f, 0.5f, 0.5f};  // cube, sphere, cone
  }
}

}  // namespace

bool ContOccluderFade::Blocks(const engine::MeshRenderer& r, const glm::vec3& a, const glm::vec3& b) {
  const glm::mat4 toLocal = glm::inverse(r.GetObject().WorldMatrix());
  const glm::vec3 p = glm::vec3(toLocal * glm::vec4(a, 1.0f));
  const glm::vec3 d = glm::vec3(toLocal * glm::vec4(b, 1.0f)) - p;
  const glm::vec3 half = HalfExtents(r.shape);
  // Slabs: the part of the segment (t in [0, 1]) inside all three.
  float t0 = 0.0f, t1 = 1.0f;
  for (int i = 0; i < 3; ++i) {
    if (std::abs(d[i]) < 1e-6f) {
      if (p[i] < -half[i] || p[i] > half[i]) return false;
      continue;
    }
    float ta = (-half[i] - p[i]) / d[i], tb = (half[i] - p[i]) / d[i];
    if (ta > tb) std::swap(ta, tb);
    t0 = std::max(t0, ta);
    t1 = std::min(t1, tb);
    if (t0 > t1) return false;
  }
  return true;
}

void ContOccluderFade::Update() {
  engine::Scene& scene = GetScene();
  engine::Object* obstacles = scene.FindPath("Road/Obstruction");
  if (!obstacles) return;
  const engine::Object* runner = scene.Find("Player");
  const glm::vec3 eye = GetObject().Position();
  glm::vec3 ends[2];
  int lines = 0;
  if (runner && runner->ActiveInHierarchy()) {
    const glm::vec3 feet = runner->Position();
    for (const float up : {0.9f, 1.9f}) {
      const glm::vec3 target = feet + glm::vec3(0.0f, up, 0.0f);
      const float length = glm::length(target - eye);
      if (length > NEAR_RUNNER) ends[lines++] = eye + (target - eye) * ((length - NEAR_RUNNER) / length);
    }
  }
  std::vector<engine::MeshRenderer*> parts;
  obstacles->GetComponentsInChildren(parts, /*includeHidden=*/false);
  const float step = scene.DeltaTime() / FADE_SECONDS * (1.0f - FADED_ALPHA);
  for (engine::MeshRenderer* r : parts) {
    bool blocking = false;
    for (int i = 0; i < lines && !blocking; ++i) blocking = Blocks(*r, eye, ends[i]);
    const float target = blocking ? FADED_ALPHA : 1.0f;
    r->fade = r->fade < target ? std::min(target, r->fade + step) : std::max(target, r->fade - step);
  }
}

}  // namespace game
