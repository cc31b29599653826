#include "engine/render/renderer.h"

#include "engine/render/gl_api.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

#include <glm/gtc/type_ptr.hpp>

#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/frustum.h"
#include "engine/render/gl.h"
#include "engine/render/primitive_mesh.h"
#include "engine/render/render_list.h"
#include "engine/render/render_shaders.h"
#include "engine/render/screen_look.h"
#include "engine/render/screen_passes.h"
#include "engine/scene/object.h"

namespace engine {

namespace {

// Casters this far beyond the shadow box towards the sun still cast into it
// (tall objects standing outside the view).
constexpr float kCasterReach = 60.0f;

struct GpuMesh {
  gl::Buffer vertices;
  gl::VertexArray array;
  int vertexCount = 0;
};

// Where one batch's instances sit in the frame's instance stream: the
// casters the shadow map covers, then the opaque and the blended instances
// the view sees (casters among the opaque ones, first, as collected).
struct BatchRange {
  size_t shadowFirst = 0, opaqueFirst = 0, transparentFirst = 0;  // instance indices
  int shadow = 0, opaque = 0, transparent = 0;
};

void SetMat4(GLint location, const glm::mat4& m) { glUniformMatrix4fv(location, 1, GL_FALSE, glm::value_ptr(m)); }
void SetVec3(GLint location, const glm::vec3& v) { glUniform3fv(location, 1, glm::value_ptr(v)); }

}  // namespace

struct Renderer::Impl {
  RendererSettings settings;
  bool ready = false;
  gl::ShaderProgram meshProgram;
  gl::ShaderProgram shadowProgram;
  std::array<GpuMesh, kMeshShapeCount> meshes;
  gl::Buffer instanceBuffer;
  gl::Texture2D shadowMap;
  gl::Framebuffer shadowTarget;
  RenderList list;
  std::vector<MeshInstance> stream;
  std::vector<std::array<BatchRange, kMeshShapeCount>> ranges;  // per layer
  std::vector<glm::mat4> viewProjections;                       // per layer, this frame
  std::vector<char> layerSeen;                                  // per layer: has a view this frame
  bool shortcuts = true;
  RenderStats stats;
  ScreenPasses screen;
  const ScreenLook* look = nullptr;  // of the main camera, this frame

  // Uniform locations, looked up once.
  struct {
    GLint viewProjection, shadowMatrix, shadowNormalOffset, sunDirection, sunColor, skyColor, groundColor, shadowOn,
        shadowStrength, shadowTexel, shadowMap, cameraPosition, fogColor, fog, grade, tint;
  } mesh{};
  GLint lightViewProjection = -1;

  bool Build(std::string* error);
  void Upload(bool shadows, const glm::mat4& lightViewProjection);
  int Append(const std::vector<MeshInstance>& instances, const Frustum* frustum, const MeshBounds& bounds);
  void PointInstances(GpuMesh& m, size_t firstInstance);
  void DrawRange(MeshShape shape, size_t first, int count, bool countInstances);
  void ShadowPass(const glm::mat4& lightViewProjection);
  void ViewPass(const RenderView& view, int layer, const glm::mat4& viewProjection, bool fog, bool shadows,
                const glm::mat4& shadowMatrix);
};

bool Renderer::Impl::Build(std::string* error) {
  if (!meshProgram.Build("mesh", shaders::kMeshVertex, shaders::kMeshFragment, error)) return false;
  if (!shadowProgram.Build("shadow", shaders::kShadowVertex, shaders::kShadowFragment, error)) return false;
  const gl::ShaderProgram& p = meshProgram;
  mesh.viewProjection = p.Uniform("uViewProjection");
  mesh.shadowMatrix = p.Uniform("uShadowMatrix");
  mesh.shadowNormalOffset = p.Uniform("uShadowNormalOffset");
  mesh.sunDirection = p.Uniform("uSunDirection");
  mesh.sunColor = p.Uniform("uSunColor");
  mesh.skyColor = p.Uniform("uSkyColor");
  mesh.groundColor = p.Uniform("uGroundColor");
  mesh.shadowOn = p.Uniform("uShadowOn");
  mesh.shadowStrength = p.Uniform("uShadowStrength");
  mesh.shadowTexel = p.Uniform("uShadowTexel");
  mesh.shadowMap = p.Uniform("uShadowMap");
  mesh.cameraPosition = p.Uniform("uCameraPosition");
  mesh.fogColor = p.Uniform("uFogColor");
  mesh.fog = p.Uniform("uFog");
  mesh.grade = p.Uniform("uGrade");
  mesh.tint = p.Uniform("uTint");
  if (!screen.Build(error)) return false;
  lightViewProjection = shadowProgram.Uniform("uLightViewProjection");

  instanceBuffer = gl::Buffer(GL_ARRAY_BUFFER);
  for (int i = 0; i < kMeshShapeCount; ++i) {
    const MeshData data = BuildPrimitiveMesh(static_cast<MeshShape>(i));
    GpuMesh& m = meshes[static_cast<size_t>(i)];
    m.vertexCount = static_cast<int>(data.vertices.size());
    m.vertices = gl::Buffer(GL_ARRAY_BUFFER);
    m.vertices.SetData(data.vertices.data(), data.vertices.size() * sizeof(MeshVertex));
    m.array.Create();
    m.array.Bind();
    m.array.Attribute(m.vertices, shaders::kPosition, 3, GL_FLOAT, false, sizeof(MeshVertex),
                      offsetof(MeshVertex, position));
    m.array.Attribute(m.vertices, shaders::kNormal, 3, GL_FLOAT, false, sizeof(MeshVertex),
                      offsetof(MeshVertex, normal));
  }
  gl::VertexArray::Unbind();

  const int size = settings.shadowMapSize > 0 ? settings.shadowMapSize : 1024;
  if (!shadowMap.CreateDepth(size, size) || !shadowTarget.Create(nullptr, &shadowMap)) {
    if (error) *error = "cannot create the shadow map";
    return false;
  }
  return gl::CheckError("Renderer::Init");
}

// Appends the instances `frustum` does not rule out (all without one), in
// their order; returns how many it left out.
int Renderer::Impl::Append(const std::vector<MeshInstance>& instances, const Frustum* frustum,
                           const MeshBounds& bounds) {
  if (!frustum) {
    stream.insert(stream.end(), instances.begin(), instances.end());
    return 0;
  }
  int left = 0;
  for (const MeshInstance& i : instances) {
    if (frustum->Outside(i.model, bounds)) {
      ++left;
    } else {
      stream.push_back(i);
    }
  }
  return left;
}

// Lays every batch of every layer end to end in one stream, uploaded once:
// of the world's casters those inside the shadow map's box, and of every
// layer what its camera's frustum holds. Leaving the rest out keeps the
// order of what stays, so the nearest surface at every pixel (the last one
// drawn where depths tie) is the same as with everything drawn.
void Renderer::Impl::Upload(bool shadows, const glm::mat4& lightViewProjection) {
  stream.clear();
  ranges.resize(list.layerCount);
  const Frustum light(lightViewProjection);
  for (size_t l = 0; l < list.layerCount; ++l) {
    const bool seen = layerSeen[l] != 0;
    const Frustum view(viewProjections[l]);
    const Frustum* viewTest = shortcuts ? &view : nullptr;
    for (size_t s = 0; s < static_cast<size_t>(kMeshShapeCount); ++s) {
      const MeshBatch& b = list.layers[l].batches[s];
      const MeshBounds& bounds = BoundsOf(static_cast<MeshShape>(s));
      BatchRange& r = ranges[l][s];
      r.shadowFirst = stream.size();
      if (l == 0 && shadows) Append(b.casters, shortcuts ? &light : nullptr, bounds);
      r.opaqueFirst = stream.size();
      if (seen) {
        stats.culledInstances += Append(b.casters, viewTest, bounds) + Append(b.opaque, viewTest, bounds);
      }
      r.transparentFirst = stream.size();
      if (seen) stats.culledInstances += Append(b.transparent, viewTest, bounds);
      r.shadow = static_cast<int>(r.opaqueFirst - r.shadowFirst);
      r.opaque = static_cast<int>(r.transparentFirst - r.opaqueFirst);
      r.transparent = static_cast<int>(stream.size() - r.transparentFirst);
      stats.shadowInstances += r.shadow;
    }
  }
  instanceBuffer.Stream(stream.data(), stream.size() * sizeof(MeshInstance));
}

// Points the per-instance attributes of a mesh at a range of the stream
// (GL ES 3.0 has no base-instance draw, so the offset goes here).
void Renderer::Impl::PointInstances(GpuMesh& m, size_t firstInstance) {
  const size_t base = firstInstance * sizeof(MeshInstance);
  const int stride = sizeof(MeshInstance);
  for (unsigned c = 0; c < 4; ++c) {
    m.array.Attribute(instanceBuffer, shaders::kModel0 + c, 4, GL_FLOAT, false, stride,
                      base + offsetof(MeshInstance, model) + c * sizeof(glm::vec4), 1);
  }
  m.array.Attribute(instanceBuffer, shaders::kColor, 4, GL_FLOAT, false, stride, base + offsetof(MeshInstance, color),
                    1);
  m.array.Attribute(instanceBuffer, shaders::kParams, 4, GL_FLOAT, false, stride,
                    base + offsetof(MeshInstance, params), 1);
}

void Renderer::Impl::DrawRange(MeshShape shape, size_t first, int count, bool countInstances) {
  if (count <= 0) return;
  GpuMesh& m = meshes[static_cast<size_t>(shape)];
  m.array.Bind();
  PointInstances(m, first);
  // A quad is seen from both sides (particles); everything else is closed
  // or, like the ground plane, only seen from its front.
  if (shape == MeshShape::Quad) {
    glDisable(GL_CULL_FACE);
  } else {
    glEnable(GL_CULL_FACE);
  }
  glDrawArraysInstanced(GL_TRIANGLES, 0, m.vertexCount, count);
  ++stats.drawCalls;
  stats.triangles += static_cast<long long>(m.vertexCount / 3) * count;
  if (countInstances) stats.instances += count;
}

void Renderer::Impl::ShadowPass(const glm::mat4& lightViewProjection_) {
  shadowTarget.Bind();
  glViewport(0, 0, shadowMap.Width(), shadowMap.Height());
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  // Slope-scaled offset keeps lit faces from shadowing themselves.
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(2.0f, 4.0f);
  shadowProgram.Use();
  SetMat4(lightViewProjection, lightViewProjection_);
  const int before = stats.drawCalls;
  for (size_t s = 0; s < static_cast<size_t>(kMeshShapeCount); ++s) {
    const BatchRange& r = ranges[0][s];
    DrawRange(static_cast<MeshShape>(s), r.shadowFirst, r.shadow, false);
  }
  stats.shadowDrawCalls += stats.drawCalls - before;
  glDisable(GL_POLYGON_OFFSET_FILL);
  gl::Framebuffer::BindDefault();
}

void Renderer::Impl::ViewPass(const RenderView& view, int layer, const glm::mat4& viewProjection, bool fog,
                              bool shadows, const glm::mat4& shadowMatrix) {
  const Camera& cam = *view.camera;
  meshProgram.Use();
  SetMat4(mesh.viewProjection, viewProjection);
  SetMat4(mesh.shadowMatrix, shadowMatrix);
  const float texel = 1.0f / static_cast<float>(shadowMap.Width());
  glUniform1f(mesh.shadowNormalOffset, shadows ? 0.04f : 0.0f);
  SetVec3(mesh.sunDirection, list.light.direction);
  SetVec3(mesh.sunColor, list.light.sun);
  SetVec3(mesh.skyColor, list.light.sky);
  SetVec3(mesh.groundColor, list.light.ground);
  glUniform1f(mesh.shadowOn, shadows ? 1.0f : 0.0f);
  glUniform1f(mesh.shadowStrength, list.light.shadowStrength);
  glUniform1f(mesh.shadowTexel, texel);
  shadowMap.Bind(0);
  glUniform1i(mesh.shadowMap, 0);
  SetVec3(mesh.cameraPosition, view.position);
  // The world's layer fogs into the sky's horizon and takes the screen grade.
  const ScreenLook* graded = layer == 0 ? look : nullptr;
  SetVec3(mesh.fogColor, graded ? graded->HorizonColor(glm::vec3(cam.backgroundColor)) : glm::vec3(cam.backgroundColor));
  const ScreenGrade grade = GradeOf(graded);
  glUniform4fv(mesh.grade, 1, glm::value_ptr(grade.amounts));
  SetVec3(mesh.tint, grade.tint);
  glUniform3f(mesh.fog, cam.fogStart, cam.fogEnd, fog && cam.fog ? 1.0f : 0.0f);

  const auto& layerRanges = ranges[static_cast<size_t>(layer)];
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  for (size_t s = 0; s < static_cast<size_t>(kMeshShapeCount); ++s) {
    const BatchRange& r = layerRanges[s];
    DrawRange(static_cast<MeshShape>(s), r.opaqueFirst, r.opaque, true);
  }
  // Blended instances after every opaque one; they test depth but do not write it.
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  for (size_t s = 0; s < static_cast<size_t>(kMeshShapeCount); ++s) {
    const BatchRange& r = layerRanges[s];
    DrawRange(static_cast<MeshShape>(s), r.transparentFirst, r.transparent, true);
  }
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

Renderer::Renderer(RendererSettings settings) : impl_(std::make_unique<Impl>()) { impl_->settings = settings; }
Renderer::~Renderer() = default;

bool Renderer::Init(std::string* error) {
  impl_->ready = impl_->Build(error);
  return impl_->ready;
}

const RenderStats& Renderer::Stats() const { return impl_->stats; }

void Renderer::SetShortcuts(bool on) { impl_->shortcuts = on; }

void Renderer::Draw(const Scene& scene, glm::ivec2 size, glm::ivec2 origin) {
  Impl& d = *impl_;
  d.stats = RenderStats{};
  if (!d.ready || size.x <= 0 || size.y <= 0) return;
  CollectRenderList(scene, d.list);

  // Clockwise on screen is the front of a triangle in the left-handed view.
  glFrontFace(GL_CW);
  glCullFace(GL_BACK);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_SCISSOR_TEST);

  const RenderList& list = d.list;
  const float aspect = static_cast<float>(size.x) / static_cast<float>(size.y);
  // Every layer's view, for culling and drawing.
  d.viewProjections.assign(list.layerCount, glm::mat4(1.0f));
  d.layerSeen.assign(list.layerCount, 0);
  if (list.hasMain) {
    d.viewProjections[0] = list.main.camera->ProjectionMatrix(aspect) * list.main.view;
    d.layerSeen[0] = 1;
  }
  for (const RenderView& overlay : list.overlays) {
    const auto l = static_cast<size_t>(overlay.layer);
    d.viewProjections[l] = overlay.camera->ProjectionMatrix(aspect) * overlay.view;
    d.layerSeen[l] = 1;
  }
  glm::mat4 shadowMatrix(1.0f);
  glm::mat4 lightViewProjection(1.0f);
  const bool shadows = list.hasMain && list.light.present && list.light.shadows;
  if (shadows) {
    const Camera& cam = *list.main.camera;
    lightViewProjection = FitShadowViewProjection(list.main.position, list.main.rotation, cam.fieldOfView, aspect,
                                                  cam.nearClip, std::min(list.light.shadowDistance, cam.farClip),
                                                  list.light.direction, d.shadowMap.Width(), kCasterReach);
  }
  d.Upload(shadows, lightViewProjection);
  if (shadows) {
    d.ShadowPass(lightViewProjection);
    // Clip space [-1, 1] to texture space [0, 1] for the lookup.
    const glm::mat4 toTexture(0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0.5f, 0, 0.5f, 0.5f, 0.5f, 1.0f);
    shadowMatrix = toTexture * lightViewProjection;
  }

  gl::Framebuffer::BindDefault();
  glViewport(origin.x, origin.y, size.x, size.y);
  const glm::vec4 background = list.hasMain ? list.main.camera->backgroundColor : glm::vec4(0, 0, 0, 1);
  glClearColor(background.r, background.g, background.b, 1.0f);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  d.look = list.hasMain ? list.main.camera->GetObject().GetComponent<ScreenLook>() : nullptr;
  if (d.look && !d.look->Enabled()) d.look = nullptr;
  d.screen.ResetCounters();
  if (d.look) d.screen.DrawSky(*d.look, glm::vec3(background), glm::inverse(d.viewProjections[0]));
  if (list.hasMain) d.ViewPass(list.main, 0, d.viewProjections[0], /*fog=*/true, shadows, shadowMatrix);
  if (d.look) d.screen.DrawFinish(*d.look, size);
  for (const RenderView& overlay : list.overlays) {
    glClear(GL_DEPTH_BUFFER_BIT);
    d.ViewPass(overlay, overlay.layer, d.viewProjections[static_cast<size_t>(overlay.layer)], /*fog=*/false,
               /*shadows=*/false, glm::mat4(1.0f));
  }

  d.stats.drawCalls += d.screen.DrawCalls();
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glFrontFace(GL_CCW);
  gl::VertexArray::Unbind();
  glUseProgram(0);
  gl::CheckError("Renderer::Draw");
}

}  // namespace engine
