#include "camera/cont_occluder_fade.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/mesh_renderer.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"

namespace game {

// Half extents of each built-in mesh around its centre (mesh_renderer.h).
glm::vec3 ContOccluderFade::HalfExtents(engine::MeshShape shape) {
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

void ContOccluderFade::StepFade(engine::MeshRenderer& r, bool faded, bool body, float dt) {
  const float low = body ? DANGER_ALPHA : FADED_ALPHA;
  const float target = faded ? low : 1.0f;
  // Every change, down or back, takes FADE_SECONDS.
  const float step = dt / FADE_SECONDS * (1.0f - low);
  r.fade = r.fade < target ? std::min(target, r.fade + step) : std::max(target, r.fade - step);
}

bool ContOccluderFade::Blocks(const engine::MeshRenderer& r, const glm::vec3& a, const glm::vec3& b) {
  // Scaled to nothing on an axis, by itself or a parent, the part has no
  // volume, and its world matrix no inverse: through NaN the slabs below
  // would let every line in.
  const glm::vec3 scale = r.GetObject().LossyScale();
  if (scale.x == 0.0f || scale.y == 0.0f || scale.z == 0.0f) return false;
  // The object keeps its inverse world matrix while it stays put.
  const glm::vec3 p = r.GetObject().InverseTransformPoint(a);
  const glm::vec3 d = r.GetObject().InverseTransformPoint(b) - p;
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
  // Round shapes: within their box, how near the segment comes to the
  // surface, so a line past a ball's side or through a ring's hole is clear.
  auto nearest = [&](const glm::vec3& axes) {  // least squared distance from the centre over the masked axes
    const glm::vec3 pm = p * axes, dm = d * axes;
    const float dd = glm::dot(dm, dm);
    const float t = std::clamp(dd > 1e-12f ? -glm::dot(pm, dm) / dd : t0, t0, t1);
    const glm::vec3 q = pm + dm * t;
    return glm::dot(q, q);
  };
  switch (r.shape) {
    case engine::MeshShape::Sphere: return nearest({1.0f, 1.0f, 1.0f}) <= 0.25f;
    case engine::MeshShape::Cylinder:
    case engine::MeshShape::Capsule: return nearest({1.0f, 0.0f, 1.0f}) <= 0.25f;
    case engine::MeshShape::Torus: {
      // Samples closer than the tube is thick (the box is under 2 units across).
      constexpr int kSamples = 16;
      for (int i = 0; i <= kSamples; ++i) {
        const glm::vec3 q = p + d * (t0 + (t1 - t0) * static_cast<float>(i) / kSamples);
        const float ring = std::sqrt(q.x * q.x + q.z * q.z) - 0.5f;
        if (ring * ring + q.y * q.y <= 0.15f * 0.15f) return true;
      }
      return false;
    }
    default: return true;  // boxes, and the cone and quad by their boxes
  }
}

const engine::Object* ContOccluderFade::BodyOf(const engine::MeshRenderer& r, const engine::Object& obstacles) {
  for (const engine::Object* o = &r.GetObject(); o && o != &obstacles; o = o->Parent()) {
    if (o->Tag() == "Obstruction") return o;
  }
  return nullptr;
}

void ContOccluderFade::LookUp(engine::Scene& scene) {
  // While the structure stays put, the answers are the same and still alive.
  if (sceneStamp_ != 0 && scene.StructureStamp() == sceneStamp_) return;
  sceneStamp_ = scene.StructureStamp();
  obstacles_ = scene.FindPath("Road/Obstruction");
  runner_ = scene.Find("Player");
}

void ContOccluderFade::Update() {
  engine::Scene& scene = GetScene();
  LookUp(scene);
  if (!obstacles_) return;
  Sight sight;
  sight.eye = GetObject().Position();
  if (runner_ && runner_->ActiveInHierarchy()) {
    const glm::vec3 feet = runner_->Position();
    for (const float up : {0.9f, 1.9f}) {
      const glm::vec3 target = feet + glm::vec3(0.0f, up, 0.0f);
      const float length = glm::length(target - sight.eye);
      if (length > NEAR_RUNNER) {
        sight.ends[sight.lines++] = sight.eye + (target - sight.eye) * ((length - NEAR_RUNNER) / length);
      }
    }
  }
  if (fullTest) {
    FadeEveryPart(*obstacles_, sight, scene.DeltaTime());
  } else {
    FadeNearParts(*obstacles_, sight, scene.DeltaTime());
  }
}

void ContOccluderFade::FadeEveryPart(engine::Object& obstacles, const Sight& sight, float dt) {
  std::vector<engine::MeshRenderer*> parts;
  obstacles.GetComponentsInChildren(parts, /*includeHidden=*/false);
  // First which parts a line passes through, then every body holding one.
  std::vector<char> blocking(parts.size(), 0);
  std::vector<const engine::Object*> blockedBodies;
  for (size_t p = 0; p < parts.size(); ++p) {
    for (int i = 0; i < sight.lines && !blocking[p]; ++i) blocking[p] = Blocks(*parts[p], sight.eye, sight.ends[i]);
    const engine::Object* body = blocking[p] ? BodyOf(*parts[p], obstacles) : nullptr;
    if (body && std::find(blockedBodies.begin(), blockedBodies.end(), body) == blockedBodies.end()) {
      blockedBodies.push_back(body);
    }
  }
  for (size_t p = 0; p < parts.size(); ++p) {
    const engine::Object* body = BodyOf(*parts[p], obstacles);
    const bool faded =
        body ? std::find(blockedBodies.begin(), blockedBodies.end(), body) != blockedBodies.end() : blocking[p] != 0;
    StepFade(*parts[p], faded, body != nullptr, dt);
  }
}

}  // namespace game
