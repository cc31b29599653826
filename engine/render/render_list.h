// RenderList: what one frame draws, gathered from the scene (renderer internals).
//
// One walk over the scene graph, top down, skipping hidden objects and
// disabled components, composes world matrices and sorts every mesh
// renderer and live particle into a layer (the world, or the objects under
// one overlay camera) and a batch per mesh shape. Within a batch the
// instances are ordered: opaque shadow casters, other opaque ones, blended
// ones (alpha below 1), then faded renderers (MeshRenderer::fade below 1),
// so each pass draws one contiguous range.
// Pure CPU work, so it is tested without GL; renderer.cpp uploads and draws.
//
// Not here: GL calls, frustum culling (the renderer tests each instance
// against the view it is drawn in, frustum.h).
#pragma once

#include <array>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/render/mesh_renderer.h"

namespace engine {

class Camera;
class Scene;

// Per-instance data as the shaders read it (96 bytes).
struct MeshInstance {
  glm::mat4 model;
  glm::vec4 color;
  glm::vec4 params;  // x: 1 for unlit, y: 1 for vivid, z: 1 for edge shading
};

struct MeshBatch {
  std::vector<MeshInstance> casters;      // opaque, cast shadows
  std::vector<MeshInstance> opaque;       // opaque, cast none
  std::vector<MeshInstance> transparent;  // blended by their colour's alpha, cast none
  std::vector<MeshInstance> faded;        // renderers faded below 1 (see-through), cast none
  size_t Count() const { return casters.size() + opaque.size() + transparent.size() + faded.size(); }
  void Clear() {
    casters.clear();
    opaque.clear();
    transparent.clear();
    faded.clear();
  }
};

constexpr int kMeshShapeCount = static_cast<int>(MeshShape::Count);

struct RenderLayer {
  std::array<MeshBatch, kMeshShapeCount> batches;
  size_t Count() const;
};

struct RenderView {
  const Camera* camera = nullptr;
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::mat4 view{1.0f};
  int layer = 0;  // 0: the world
};

struct RenderLight {
  bool present = false;
  glm::vec3 direction{0.0f, -1.0f, 0.0f};  // travel direction, world, unit
  glm::vec3 sun{0.0f};                     // colour times intensity
  glm::vec3 sky{0.85f, 0.87f, 0.9f};       // the ambient without a light
  glm::vec3 ground{0.6f, 0.58f, 0.56f};
  bool shadows = false;
  float shadowStrength = 0.0f;
  float shadowDistance = 45.0f;
};

struct RenderList {
  bool hasMain = false;
  RenderView main;                  // valid when hasMain
  std::vector<RenderView> overlays;  // in drawing order (camera depth, then scene order)
  RenderLight light;
  std::vector<RenderLayer> layers;   // [0] the world, then one per overlay camera
  size_t layerCount = 0;             // layers in use this frame (the vector only grows)
};

// Refills `out` from the scene's shown objects.
void CollectRenderList(const Scene& scene, RenderList& out);

// The light-space view-projection of the sun's shadow map: an orthographic
// box around the part of the camera's view frustum nearer than `distance`,
// reaching `casterReach` further towards the light for casters out of view,
// snapped to whole shadow-map texels so the shadow does not shimmer as the
// camera moves. Maps that region into clip space [-1, 1]^3.
glm::mat4 FitShadowViewProjection(const glm::vec3& cameraPosition, const glm::quat& cameraRotation,
                                  float fieldOfViewDegrees, float aspect, float nearClip, float distance,
                                  const glm::vec3& lightDirection, int mapSize, float casterReach);

}  // namespace engine
