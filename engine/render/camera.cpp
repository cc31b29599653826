/*
 * Finds the scene's main camera and builds the matrices that take world points to the screen.
 * WorldToScreenPoint chains ViewMatrix and ProjectionMatrix, then maps the result to pixels. The
 * matrices are computed afresh on each call from the object's pose and the public fields, so there
 * is no cached state to refresh after a change.
 */
#include "engine/render/camera.h"

#include <string>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/log.h"
#include "engine/scene/fields.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"

namespace engine {

namespace {

// First shown, enabled camera under `o` (depth first) that passes `accept`.
template <class Accept>
Camera* FindCamera(const Object& o, const Accept& accept) {
  // A hidden object ends the search of its whole subtree, so cameras on its children are not found
  // either.
  if (!o.ActiveSelf()) return nullptr;
  // The object's own camera comes before those of its children; one that is disabled or refused
  // does not stop the search below it.
  if (auto* c = o.GetComponent<Camera>(); c && c->Enabled() && accept(*c)) return c;
  for (const Object* child : o.Children()) {
    if (Camera* c = FindCamera(*child, accept)) return c;
  }
  return nullptr;
}

}  // namespace

glm::mat4 Camera::ViewMatrix() const {
  const Object& o = GetObject();
  const glm::mat4 world = glm::translate(glm::mat4(1.0f), o.Position()) * glm::mat4_cast(o.Rotation());
  return glm::inverse(world);
}

glm::mat4 Camera::ProjectionMatrix(float aspect) const {
  // LH makes +z the view direction and NO gives GL's depth range of -1 to 1. An aspect of zero or
  // less becomes 1.
  return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect > 0.0f ? aspect : 1.0f, nearClip, farClip);
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world, glm::ivec2 screen) const {
  const glm::vec4 view = ViewMatrix() * glm::vec4(world, 1.0f);
  const float aspect = screen.y > 0 ? static_cast<float>(screen.x) / static_cast<float>(screen.y) : 1.0f;
  const glm::vec4 clip = ProjectionMatrix(aspect) * view;
  // In this projection clip.w equals view.z, so the test stops points at or behind the camera
  // before the divide, which would blow up or mirror them. Their x and y are then 0 and mean
  // nothing; callers must look at z first.
  if (clip.w <= 1e-6f) return {0.0f, 0.0f, view.z};
  const glm::vec2 ndc = glm::vec2(clip) / clip.w;
  // Window y grows downwards, hence the flipped sign. On an 800 x 600 screen, ndc (0.5, 0.5) gives
  // x = 0.75 * 800 = 600 and y = 0.25 * 600 = 150.
  return {(ndc.x * 0.5f + 0.5f) * static_cast<float>(screen.x), (0.5f - ndc.y * 0.5f) * static_cast<float>(screen.y),
          view.z};
}

// Two full passes, so a flagged camera under the last root still wins over an unflagged one under
// the first.
Camera* Camera::Main(const Scene& scene) {
  for (const Object* root : scene.Roots()) {
    if (Camera* c = FindCamera(*root, [](const Camera& cam) { return cam.isMain; })) return c;
  }
  for (const Object* root : scene.Roots()) {
    if (Camera* c = FindCamera(*root, [](const Camera& cam) { return !cam.overlay; })) return c;
  }
  return nullptr;
}

void Camera::Load(Fields& fields) {
  fields.Get("fieldOfView", fieldOfView);
  fields.Get("near", nearClip);
  fields.Get("far", farClip);
  fields.Get("backgroundColor", backgroundColor);
  fields.Get("main", isMain);
  std::string clear;
  fields.Get("clear", clear);
  if (clear == "depth") {
    overlay = true;
  } else if (!clear.empty() && clear != "color") {
    fields.Fail("clear", "expected \"color\" or \"depth\", not '" + clear + "'");
  }
  fields.Get("depth", depth);
  fields.Get("fog", fog);
  fields.Get("fogStart", fogStart);
  fields.Get("fogEnd", fogEnd);
  if (fieldOfView <= 0.0f || fieldOfView >= 180.0f) fields.Fail("fieldOfView", "must lie between 0 and 180 degrees");
  if (nearClip <= 0.0f || farClip <= nearClip) fields.Fail("far", "needs 0 < near < far");
}

}  // namespace engine
