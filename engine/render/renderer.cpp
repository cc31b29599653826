#include "engine/render/renderer.h"

#include "engine/render/gl_api.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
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
  gl::Buffer indices;
  gl::VertexArray array;
  int indexCount = 0;  // three a triangle
  // Three vertices a triangle, unindexed, for drawing the plain way
  // (made when first asked for).
  gl::Buffer plainVertices;
  gl::VertexArray plainArray;
  int plainCount = 0;
};

// Points a bound vertex array's per-vertex attributes at a mesh's vertices.
void PointVertices(gl::VertexArray& array, const gl::Buffer& vertices) {
  array.Attribute(vertices, shaders::kPosition, 3, GL_FLOAT, false, sizeof(MeshVertex), offsetof(MeshVertex, position));
  array.Attribute(vertices, shaders::kNormal, 3, GL_FLOAT, false, sizeof(MeshVertex), offsetof(MeshVertex, normal));
}

// A mesh's vertices with the exact repeats merged, and the triangles as
// indices into them, in the same order: the same triangles, but the GPU
// (Mesa's software one above all) shades each shared vertex once.
struct IndexedMesh {
  std::vector<MeshVertex> vertices;
  std::vector<uint16_t> indices;
};

IndexedMesh Index(const MeshData& mesh) {
  IndexedMesh out;
  // Bit patterns, so only truly equal vertices merge (not 0 and -0).
  std::map<std::array<uint32_t, 6>, uint16_t> seen;
  out.indices.reserve(mesh.vertices.size());
  for (const MeshVertex& v : mesh.vertices) {
    const float values[6] = {v.position.x, v.position.y, v.position.z, v.normal.x, v.normal.y, v.normal.z};
    std::array<uint32_t, 6> key{};
    std::memcpy(key.data(), values, sizeof values);
    const auto [it, added] = seen.emplace(key, static_cast<uint16_t>(out.vertices.size()));
    if (added) out.vertices.push_back(v);
    out.indices.push_back(it->second);
  }
  assert(out.vertices.size() <= 65536);
  return out;
}

// Where one batch's instances sit in the frame's instance stream: the
// casters the shadow map covers, then the opaque, the blended and the faded
// instances the view sees (casters among the opaque ones, first, as
// collected).
struct BatchRange {
  size_t shadowFirst = 0, opaqueFirst = 0, transparentFirst = 0, fadedFirst = 0;  // instance indices
  int shadow = 0, opaque = 0, transparent = 0, faded = 0;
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
  int shadowSize = 1024;            // texels per side
  gl::Texture2D shadowMap;          // made the first time a frame casts shadows
  gl::Framebuffer shadowTarget;
  gl::Texture2D shadowPlaceholder;  // 1 x 1, bound to the shadow sampler until then
  bool shadowFailed = false;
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
  void PointInstances(gl::VertexArray& array, size_t firstInstance);
  void DrawRange(MeshShape shape, size_t first, int count, bool countInstances);
  bool EnsureShadowMap();
  void ShadowPass(const glm::mat4& lightViewProjection);
  void SetUpView(const RenderView& view, int layer, const glm::mat4& viewProjection, bool fog, bool shadows,
                 const glm::mat4& shadowMatrix);
  void DrawOpaque(int layer);
  void DrawTransparent(int layer);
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
    const IndexedMesh data = Index(BuildPrimitiveMesh(static_cast<MeshShape>(i)));
    GpuMesh& m = meshes[static_cast<size_t>(i)];
    m.indexCount = static_cast<int>(data.indices.size());
    m.vertices = gl::Buffer(GL_ARRAY_BUFFER);
    m.vertices.SetData(data.vertices.data(), data.vertices.size() * sizeof(MeshVertex));
    m.array.Create();
    m.array.Bind();
    m.indices = gl::Buffer(GL_ELEMENT_ARRAY_BUFFER);
    m.indices.SetData(data.indices.data(), data.indices.size() * sizeof(uint16_t));  // recorded in the array
    PointVertices(m.array, m.vertices);
  }
  gl::VertexArray::Unbind();

  shadowSize = settings.shadowMapSize > 0 ? settings.shadowMapSize : 1024;
  // A shadow sampler must always see a complete depth texture (WebGL2
  // refuses to draw otherwise): a single texel until the real map exists.
  if (!shadowPlaceholder.CreateDepth(1, 1)) {
    if (error) *error = "cannot create a depth texture";
    return false;
  }
  return gl::CheckError("Renderer::Init");
}

// The shadow map, made when a frame first casts shadows (a title without a
// sun, or a frame under a fade, never pays for it). False, logged once, if
// the driver refuses it: the world is then drawn without shadows.
bool Renderer::Impl::EnsureShadowMap() {
  if (shadowMap.Valid()) return true;
  if (shadowFailed) return false;
  if (!shadowMap.CreateDepth(shadowSize, shadowSize) || !shadowTarget.Create(nullptr, &shadowMap)) {
    LOG_ERROR("cannot create the %d x %d shadow map; drawing without shadows", shadowSize, shadowSize);
    shadowFailed = true;
    shadowMap = gl::Texture2D();
    return false;
  }
  return true;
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
      r.fadedFirst = stream.size();
      if (seen) stats.culledInstances += Append(b.faded, viewTest, bounds);
      r.shadow = static_cast<int>(r.opaqueFirst - r.shadowFirst);
      r.opaque = static_cast<int>(r.transparentFirst - r.opaqueFirst);
      r.transparent = static_cast<int>(r.fadedFirst - r.transparentFirst);
      r.faded = static_cast<int>(stream.size() - r.fadedFirst);
      stats.shadowInstances += r.shadow;
    }
  }
  instanceBuffer.Stream(stream.data(), stream.size() * sizeof(MeshInstance));
}

// Points the per-instance attributes of a mesh at a range of the stream
// (GL ES 3.0 has no base-instance draw, so the offset goes here).
void Renderer::Impl::PointInstances(gl::VertexArray& array, size_t firstInstance) {
  const size_t base = firstInstance * sizeof(MeshInstance);
  const int stride = sizeof(MeshInstance);
  for (unsigned c = 0; c < 4; ++c) {
    array.Attribute(instanceBuffer, shaders::kModel0 + c, 4, GL_FLOAT, false, stride,
                      base + offsetof(MeshInstance, model) + c * sizeof(glm::vec4), 1);
  }
  array.Attribute(instanceBuffer, shaders::kColor, 4, GL_FLOAT, false, stride, base + offsetof(MeshInstance, color),
                    1);
  array.Attribute(instanceBuffer, shaders::kParams, 4, GL_FLOAT, false, stride,
                    base + offsetof(MeshInstance, params), 1);
}

void Renderer::Impl::DrawRange(MeshShape shape, size_t first, int count, bool countInstances) {
  if (count <= 0) return;
  GpuMesh& m = meshes[static_cast<size_t>(shape)];
  if (!shortcuts && !m.plainArray.Valid()) {
    const MeshData data = BuildPrimitiveMesh(shape);
    m.plainCount = static_cast<int>(data.vertices.size());
    m.plainVertices = gl::Buffer(GL_ARRAY_BUFFER);
    m.plainVertices.SetData(data.vertices.data(), data.vertices.size() * sizeof(MeshVertex));
    m.plainArray.Create();
    m.plainArray.Bind();
    PointVertices(m.plainArray, m.plainVertices);
  }
  gl::VertexArray& array = shortcuts ? m.array : m.plainArray;
  array.Bind();
  PointInstances(array, first);
  // A quad is seen from both sides (particles); everything else is closed
  // or, like the ground plane, only seen from its front.
  if (shape == MeshShape::Quad) {
    glDisable(GL_CULL_FACE);
  } else {
    glEnable(GL_CULL_FACE);
  }
  if (shortcuts) {
    glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_SHORT, nullptr, count);
  } else {
    glDrawArraysInstanced(GL_TRIANGLES, 0, m.plainCount, count);
  }
  ++stats.drawCalls;
  stats.triangles += static_cast<long long>(m.indexCount / 3) * count;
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

// The mesh program's uniforms for one view.
void Renderer::Impl::SetUpView(const RenderView& view, int layer, const glm::mat4& viewProjection, bool fog,
                               bool shadows, const glm::mat4& shadowMatrix) {
  const Camera& cam = *view.camera;
  meshProgram.Use();
  SetMat4(mesh.viewProjection, viewProjection);
  SetMat4(mesh.shadowMatrix, shadowMatrix);
  const float texel = 1.0f / static_cast<float>(shadowSize);
  glUniform1f(mesh.shadowNormalOffset, shadows ? 0.04f : 0.0f);
  SetVec3(mesh.sunDirection, list.light.direction);
  SetVec3(mesh.sunColor, list.light.sun);
  SetVec3(mesh.skyColor, list.light.sky);
  SetVec3(mesh.groundColor, list.light.ground);
  glUniform1f(mesh.shadowOn, shadows ? 1.0f : 0.0f);
  glUniform1f(mesh.shadowStrength, list.light.shadowStrength);
  glUniform1f(mesh.shadowTexel, texel);
  (shadowMap.Valid() ? shadowMap : shadowPlaceholder).Bind(0);
  glUniform1i(mesh.shadowMap, 0);
  SetVec3(mesh.cameraPosition, view.position);
  // The world's layer fogs into the sky's horizon and takes the screen grade.
  const ScreenLook* graded = layer == 0 ? look : nullptr;
  SetVec3(mesh.fogColor, graded ? graded->HorizonColor(glm::vec3(cam.backgroundColor)) : glm::vec3(cam.backgroundColor));
  const ScreenGrade grade = GradeOf(graded);
  glUniform4fv(mesh.grade, 1, glm::value_ptr(grade.amounts));
  SetVec3(mesh.tint, grade.tint);
  glUniform3f(mesh.fog, cam.fogStart, cam.fogEnd, fog && cam.fog ? 1.0f : 0.0f);
}

void Renderer::Impl::DrawOpaque(int layer) {
  const auto& layerRanges = ranges[static_cast<size_t>(layer)];
  meshProgram.Use();
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  for (size_t s = 0; s < static_cast<size_t>(kMeshShapeCount); ++s) {
    const BatchRange& r = layerRanges[s];
    DrawRange(static_cast<MeshShape>(s), r.opaqueFirst, r.opaque, true);
  }
}

// Blended instances after every opaque one (and the sky); they test depth
// but do not write it. Faded renderers come last: first their depth alone,
// then their colour where they are the nearest of them (the depth test is
// LEQUAL and the same program places them), so a faded body shows its near
// surface over what lies behind it, never its own inner or far parts.
void Renderer::Impl::DrawTransparent(int layer) {
  const auto& layerRanges = ranges[static_cast<size_t>(layer)];
  meshProgram.Use();
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  bool faded = false;
  for (size_t s = 0; s < static_cast<size_t>(kMeshShapeCount); ++s) {
    const BatchRange& r = layerRanges[s];
    DrawRange(static_cast<MeshShape>(s), r.transparentFirst, r.transparent, true);
    faded = faded || r.faded > 0;
  }
  if (faded) {
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glDepthMask(GL_TRUE);
    for (size_t s = 0; s < static_cast<size_t>(kMeshShapeCount); ++s) {
      const BatchRange& r = layerRanges[s];
      DrawRange(static_cast<MeshShape>(s), r.fadedFirst, r.faded, false);
    }
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_FALSE);
    for (size_t s = 0; s < static_cast<size_t>(kMeshShapeCount); ++s) {
      const BatchRange& r = layerRanges[s];
      DrawRange(static_cast<MeshShape>(s), r.fadedFirst, r.faded, true);
    }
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
  const bool shadows = list.hasMain && list.light.present && list.light.shadows && d.EnsureShadowMap();
  if (shadows) {
    const Camera& cam = *list.main.camera;
    lightViewProjection = FitShadowViewProjection(list.main.position, list.main.rotation, cam.fieldOfView, aspect,
                                                  cam.nearClip, std::min(list.light.shadowDistance, cam.farClip),
                                                  list.light.direction, d.shadowSize, kCasterReach);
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
  // The sky goes behind the world's opaque instances, on the pixels they
  // leave (the plain way paints it everywhere first, then the world over it).
  const bool skyBehind = d.shortcuts;
  if (d.look && !skyBehind) d.screen.DrawSky(*d.look, glm::vec3(background), glm::inverse(d.viewProjections[0]), false);
  if (list.hasMain) {
    d.SetUpView(list.main, 0, d.viewProjections[0], /*fog=*/true, shadows, shadowMatrix);
    d.DrawOpaque(0);
  }
  if (d.look && skyBehind) d.screen.DrawSky(*d.look, glm::vec3(background), glm::inverse(d.viewProjections[0]), true);
  if (list.hasMain) d.DrawTransparent(0);
  if (d.look) d.screen.DrawFinish(*d.look, size, d.shortcuts);
  for (const RenderView& overlay : list.overlays) {
    glClear(GL_DEPTH_BUFFER_BIT);
    d.SetUpView(overlay, overlay.layer, d.viewProjections[static_cast<size_t>(overlay.layer)], /*fog=*/false,
                /*shadows=*/false, glm::mat4(1.0f));
    d.DrawOpaque(overlay.layer);
    d.DrawTransparent(overlay.layer);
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
