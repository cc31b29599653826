/*
 * While reduced motion is on and the result canvas is enabled, caps the scale of everything below
 * that canvas and zeroes the headline's sideways offset, again each frame because the animators
 * may have written new values.
 */
#include "director/calm_motion.h"

#include <algorithm>

#include "director/comfort_settings.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace game {

namespace {
void Calm(engine::Object& o) {
  const glm::vec3 s = o.LocalScale();
  // Only growth past 1 is cut: 1.2 becomes 1, while 0.4 stays, so parts still grow in.
  const glm::vec3 capped{std::min(s.x, 1.0f), std::min(s.y, 1.0f), s.z};
  if (capped != s) o.SetLocalScale(capped);
  for (engine::Object* child : o.Children()) Calm(*child);
}
}  // namespace

void CalmMotion::Update() {
  engine::Scene& scene = GetScene();
  if (!ReducedMotion(scene)) return;
  engine::Object* result = scene.FindPath("Canvas_Result");
  const engine::Canvas* canvas = result ? result->GetComponent<engine::Canvas>() : nullptr;
  if (!canvas || !canvas->Enabled()) return;
  for (engine::Object* child : result->Children()) Calm(*child);
  if (engine::Object* headline = scene.FindPath("Canvas_Result/Image_ResultWindow/Text_Result")) {
    if (engine::RectTransform* r = headline->GetComponent<engine::RectTransform>()) r->anchoredPosition.x = 0.0f;
  }
}

}  // namespace game
