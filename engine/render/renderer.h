// Renderer: draws a scene's 3D frame with OpenGL.
//
// Per frame: the sun's shadow map (when the scene has a DirectionalLight
// with shadows), then the main camera's view of the world cleared to its
// background colour, lit by the sun and the sky/ground ambient and fogged
// into the background, then each overlay camera's objects over it after a
// depth clear. Renderers and particles that share a mesh shape are drawn
// with one instanced call per pass (opaque, blended, and for faded
// renderers their depth, then their colour, so a faded body shows only its
// nearest surface, as a see-through shell). Each view draws only
// the instances its frustum can hold, and the shadow map only the casters
// inside its box (frustum.h); meshes are indexed, so a vertex shared by
// triangles is shaded once; and the sky is painted after the opaque world,
// only where nothing covers it. The picture is the same as when everything
// is drawn the plain way, which SetShortcuts(false) does for comparison.
// See camera.h,
// directional_light.h, mesh_renderer.h and particle_emitter.h for what the
// scene controls.
//
// Needs a current GL 3.3 core or GL ES 3.0 context from Init to destruction
// (the window frontend owns both). Draws into whatever framebuffer is bound.
//
// Not here: the window and its events (app/window_frontend.h), the UI (ui/),
// occlusion culling; the sky and finish passes of a ScreenLook are in
// screen_passes.h.
#pragma once

#include <memory>
#include <string>

#include <glm/glm.hpp>

namespace engine {

class Scene;

// Counted over one Draw: every GL draw call (shadow pass included), the
// triangles they made and the mesh instances drawn in the main and overlay
// views, those the views left out as out of sight, and the casters drawn
// into the shadow map.
struct RenderStats {
  int drawCalls = 0;
  int shadowDrawCalls = 0;  // of drawCalls, those of the shadow pass
  long long triangles = 0;
  int instances = 0;
  int culledInstances = 0;
  int shadowInstances = 0;
};

// Zero values are the defaults.
struct RendererSettings {
  int shadowMapSize = 0;  // texels per side; 0: 1024
};

class Renderer {
 public:
  explicit Renderer(RendererSettings settings = {});
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Builds the shaders and meshes (the shadow map waits for the first frame
  // with shadows). False with `error` set (and logged) when the driver
  // refuses them.
  bool Init(std::string* error);
  // Draws the scene into the bound framebuffer, `size` pixels whose
  // bottom-left corner is at `origin` (GL pixels: a letterboxed play area).
  // Leaves depth test, culling and blending off for whatever draws next (the UI).
  void Draw(const Scene& scene, glm::ivec2 size, glm::ivec2 origin = {0, 0});
  // What the last Draw cost.
  const RenderStats& Stats() const;
  // On (the default): culling and the other shortcuts that leave the picture
  // as it is. Off: every instance drawn the plain way, the reference the
  // rendering tests and benchmarks compare against.
  void SetShortcuts(bool on);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
