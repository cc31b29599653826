/*
 * Flattens the scene graph into instance batches keyed by layer and mesh shape, and separately
 * fits the sun's shadow box to a camera. A depth-first walk carries each object's world matrix and
 * layer down to its children, adding instances, views and the light to the shared RenderList as it
 * meets them. Layer 0 has to exist before the walk writes to it, and the main camera is picked
 * only afterwards, once all candidates are known.
 */
#include "engine/render/render_list.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/camera.h"
#include "engine/render/directional_light.h"
#include "engine/render/particle_emitter.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"

namespace engine {

namespace {

// Scale applies first, then rotation, then translation: with scale 2 and position (5, 0, 0), the
// local point (1, 0, 0) lands at (7, 0, 0) when unrotated.
glm::mat4 LocalMatrix(const Object& o) {
  return glm::translate(glm::mat4(1.0f), o.LocalPosition()) * glm::mat4_cast(o.LocalRotation()) *
         glm::scale(glm::mat4(1.0f), o.LocalScale());
}

// params: x unlit, y vivid, z edge shading (cubes), each 0 or 1.
void AddInstance(MeshBatch& batch, const glm::mat4& model, const glm::vec4& color, const glm::vec4& params, bool casts,
                 bool faded = false) {
  const MeshInstance instance{model, color, params};
  // Tested before alpha, because a fading renderer also has a lowered alpha: colour alpha 1 at
  // fade 0.5 arrives here as 0.5 and would otherwise join the transparent batch.
  if (faded) {
    batch.faded.push_back(instance);
  } else if (color.a < 0.999f) {
    batch.transparent.push_back(instance);
  } else if (casts) {
    batch.casters.push_back(instance);
  } else {
    batch.opaque.push_back(instance);
  }
}

class Collector {
 public:
  explicit Collector(RenderList& out) : out_(out) {}

  void Walk(const Object& o, const glm::mat4& parentWorld, int layer) {
    // Returning here skips the whole subtree, so children of an inactive object are not visited
    // either.
    if (!o.ActiveSelf()) return;
    const glm::mat4 world = parentWorld * LocalMatrix(o);
    // An overlay camera redirects only its object's children; renderers on the camera's own object
    // still go to `layer`.
    int childLayer = layer;
    for (const auto& component : o.Components()) {
      const Component& c = *component;
      if (!c.Enabled()) continue;
      // Exact type checks: these classes are final, and typeid is far cheaper
      // than dynamic_cast over the ~1500 components of a game scene.
      const std::type_info& type = typeid(c);
      if (type == typeid(MeshRenderer)) {
        const auto& r = static_cast<const MeshRenderer&>(c);
        const glm::vec4 params(r.unlit ? 1.0f : 0.0f, r.vivid ? 1.0f : 0.0f, r.shape == MeshShape::Cube ? 1.0f : 0.0f,
                               0.0f);
        const float fade = std::clamp(r.fade, 0.0f, 1.0f);
        AddInstance(Batch(layer, r.shape), world, glm::vec4(glm::vec3(r.color), r.color.a * fade), params,
                    r.castShadows && fade >= 0.999f, fade < 0.999f);
      } else if (type == typeid(ParticleEmitter)) {
        AddParticles(static_cast<const ParticleEmitter&>(c), world, layer);
      } else if (type == typeid(Camera)) {
        const auto& cam = static_cast<const Camera&>(c);
        RenderView view;
        view.camera = &cam;
        view.position = o.Position();
        view.rotation = o.Rotation();
        // The view matrix inverts position and rotation only; the object's scale is not a factor
        // here.
        view.view = glm::inverse(glm::translate(glm::mat4(1.0f), view.position) * glm::mat4_cast(view.rotation));
        if (cam.overlay) {
          view.layer = NewLayer();
          childLayer = view.layer;
          out_.overlays.push_back(view);
        }
        cameras_.push_back(view);
      } else if (type == typeid(DirectionalLight) && !out_.light.present) {
        // Once `present` is set, later lights fail the test above, so the first enabled light in
        // walk order wins.
        const auto& light = static_cast<const DirectionalLight&>(c);
        RenderLight& l = out_.light;
        l.present = true;
        const glm::vec3 dir = light.Direction();
        // Normalizing a zero vector would give NaNs, so a missing direction becomes straight down.
        l.direction = glm::length(dir) > 1e-6f ? glm::normalize(dir) : glm::vec3(0, -1, 0);
        l.sun = glm::vec3(light.color) * light.intensity;
        l.sky = glm::vec3(light.skyColor);
        l.ground = glm::vec3(light.groundColor);
        l.shadows = light.shadows && light.shadowStrength > 0.0f;
        l.shadowStrength = std::clamp(light.shadowStrength, 0.0f, 1.0f);
        l.shadowDistance = light.shadowDistance;
      }
    }
    for (const Object* child : o.Children()) Walk(*child, world, childLayer);
  }

  // The main camera: the first flagged one, else the first that is not an overlay.
  void ChooseMain() {
    const RenderView* chosen = nullptr;
    for (const RenderView& v : cameras_) {
      if (v.camera->isMain) {
        chosen = &v;
        break;
      }
    }
    if (!chosen) {
      for (const RenderView& v : cameras_) {
        if (!v.camera->overlay) {
          chosen = &v;
          break;
        }
      }
    }
    out_.hasMain = chosen != nullptr;
    if (chosen) {
      // Copied because `chosen` points into cameras_, which dies with the collector. Layer 0
      // matters when a flagged overlay wins: its copy still carries the overlay's layer.
      out_.main = *chosen;
      out_.main.layer = 0;
    }
    // Stable, so equal depths keep walk order. Each view carries its layer index, so sorting does
    // not detach it from its batches.
    std::stable_sort(out_.overlays.begin(), out_.overlays.end(),
                     [](const RenderView& a, const RenderView& b) { return a.camera->depth < b.camera->depth; });
  }

  // A fresh layer index with empty batches (the vector only grows, so its
  // instance vectors keep their capacity from frame to frame).
  int NewLayer() {
    const size_t index = out_.layerCount++;
    // Growing may move the layers, so a MeshBatch reference must not be held across this call.
    if (out_.layers.size() < out_.layerCount) out_.layers.resize(out_.layerCount);
    for (MeshBatch& b : out_.layers[index].batches) b.Clear();
    return static_cast<int>(index);
  }

 private:
  MeshBatch& Batch(int layer, MeshShape shape) {
    return out_.layers[static_cast<size_t>(layer)].batches[static_cast<size_t>(shape)];
  }

  void AddParticles(const ParticleEmitter& e, const glm::mat4& world, int layer) {
    // Count would index one past the end of the batch array.
    if (e.shape == MeshShape::Count) return;
    MeshBatch& batch = Batch(layer, e.shape);
    for (const Particle& p : e.Particles()) {
      const float s = e.SizeOf(p);
      glm::mat4 m = glm::translate(glm::mat4(1.0f), p.position) *
                    glm::mat4_cast(glm::angleAxis(p.angle, p.spinAxis)) * glm::scale(glm::mat4(1.0f), glm::vec3(s));
      // Without worldSpace the particle's position is emitter-local, so the emitter's matrix goes
      // on last.
      if (!e.worldSpace) m = world * m;
      AddInstance(batch, m, e.ColorOf(p), glm::vec4(e.unlit ? 1.0f : 0.0f, 0.0f, 0.0f, 0.0f), /*casts=*/false);
    }
  }

  RenderList& out_;
  std::vector<RenderView> cameras_;
};

}  // namespace

size_t RenderLayer::Count() const {
  size_t n = 0;
  for (const MeshBatch& b : batches) n += b.Count();
  return n;
}

void CollectRenderList(const Scene& scene, RenderList& out) {
  out.hasMain = false;
  out.overlays.clear();
  out.light = RenderLight{};
  out.layerCount = 0;
  Collector collector(out);
  collector.NewLayer();  // layer 0: the world
  for (const Object* root : scene.Roots()) collector.Walk(*root, glm::mat4(1.0f), 0);
  collector.ChooseMain();
}

glm::mat4 FitShadowViewProjection(const glm::vec3& cameraPosition, const glm::quat& cameraRotation,
                                  float fieldOfViewDegrees, float aspect, float nearClip, float distance,
                                  const glm::vec3& lightDirection, int mapSize, float casterReach) {
  const float tanY = std::tan(glm::radians(fieldOfViewDegrees) * 0.5f);
  const float tanX = tanY * aspect;
  glm::vec3 corners[8];
  int n = 0;
  // The far slice is kept beyond the near one: near 0.1 with distance 0 gives 0.101.
  for (float d : {nearClip, std::max(distance, nearClip + 1e-3f)}) {
    for (float sx : {-1.0f, 1.0f}) {
      for (float sy : {-1.0f, 1.0f}) {
        corners[n++] = cameraPosition + cameraRotation * glm::vec3(sx * tanX * d, sy * tanY * d, d);
      }
    }
  }
  glm::vec3 centre(0.0f);
  for (const glm::vec3& c : corners) centre += c;
  centre /= 8.0f;
  // The radius of a sphere around the slice does not depend on where the camera faces, apart from
  // rounding.
  float radius = 0.0f;
  for (const glm::vec3& c : corners) radius = std::max(radius, glm::length(c - centre));
  // A radius that only changes in whole units keeps the texel size steady
  // while the camera turns.
  radius = std::ceil(radius);

  const glm::vec3 l = glm::length(lightDirection) > 1e-6f ? glm::normalize(lightDirection) : glm::vec3(0, -1, 0);
  // A nearly vertical light would be almost parallel to the y axis, leaving lookAt no usable
  // sideways axis.
  const glm::vec3 up = std::abs(l.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
  // The eye stays at the origin, so this is a pure rotation and the texel grid below does not move
  // with the camera.
  const glm::mat4 lightView = glm::lookAtLH(glm::vec3(0.0f), l, up);
  glm::vec3 c = glm::vec3(lightView * glm::vec4(centre, 1.0f));
  // For example, radius 68 and a 2048 map give a texel of about 0.0664; c.x = 10 then snaps down
  // to 150 texels, about 9.961.
  const float texel = 2.0f * radius / static_cast<float>(std::max(mapSize, 1));
  c.x = std::floor(c.x / texel) * texel;
  c.y = std::floor(c.y / texel) * texel;
  // Light-space z grows along the light's travel, so casterReach is subtracted from the near side,
  // towards the light.
  const glm::mat4 projection =
      glm::orthoLH_NO(c.x - radius, c.x + radius, c.y - radius, c.y + radius, c.z - radius - casterReach, c.z + radius);
  return projection * lightView;
}

}  // namespace engine
