// Camera: a perspective view of the scene from its object's transform.
//
// The camera looks down its object's local +z with local +y up and local +x
// to the right of the screen (the engine's left-handed axes). The main
// camera clears the window to its background colour and draws every shown
// renderer that is not under an overlay camera, with distance fog blending
// into the background colour. An overlay camera ("clear": "depth", such as
// the scene's "UI Camera") draws afterwards: it clears only depth and draws
// just the objects under it, so they stay on top of the world. Other cameras
// are ignored.
//
// The main camera is the first shown, enabled camera flagged "main"; if none
// is flagged, the first shown, enabled camera that is not an overlay.
//
// Template fields: "fieldOfView" (vertical, degrees, 60), "near" (0.3),
// "far" (1000), "backgroundColor" [r, g, b] (0.19, 0.3, 0.47), "main"
// (false), "clear" ("color" | "depth"), "depth" (overlay order, lower first),
// "fog" (true), "fogStart" (40), "fogEnd" (200; world units from the camera).
//
// Not here: orthographic projection, viewports smaller than the window,
// render targets.
#pragma once

#include <glm/glm.hpp>

#include "engine/scene/component.h"

namespace engine {

class Scene;

class Camera final : public Component {
 public:
  Camera() { SetUpdates(false); }

  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClip = 0.3f;
  float farClip = 1000.0f;
  glm::vec4 backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
  bool isMain = false;
  bool overlay = false;  // clears depth only; draws only the objects under it
  int depth = 0;
  bool fog = true;
  float fogStart = 40.0f;
  float fogEnd = 200.0f;

  // The colour the window is cleared to, and the fog's colour; code changes
  // it as play goes on.
  const glm::vec4& BackgroundColor() const { return backgroundColor; }
  void SetBackgroundColor(const glm::vec4& c) { backgroundColor = c; }

  // World to camera space (inverse of the object's position and rotation;
  // its scale is ignored).
  glm::mat4 ViewMatrix() const;
  // Camera to clip space for a screen of this width / height.
  glm::mat4 ProjectionMatrix(float aspect) const;
  // A world point in window pixels (origin top-left) with its distance
  // along the view in z; z <= 0 means behind the camera.
  glm::vec3 WorldToScreenPoint(const glm::vec3& world, glm::ivec2 screen) const;

  // The scene's main camera (see above), or null.
  static Camera* Main(const Scene& scene);

  void Load(Fields& fields) override;
};

}  // namespace engine
