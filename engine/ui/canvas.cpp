/*
 * Works out how a canvas maps reference pixels to the screen and how far its texts may grow.
 * CanvasScaleFactor holds the arithmetic; ScaleFor feeds it the canvas's settings and SizeFor
 * divides the screen by the result. Awake and OnDestroy enter the canvas in the scene's UiSystem
 * and take it out again.
 */
#include "engine/ui/canvas.h"

#include <cmath>

#include "engine/scene/fields.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"
#include "engine/ui/ui_internal.h"
#include "engine/ui/ui_system.h"

namespace engine {

namespace {
// Listed in the order of the enum values. Load passes the lengths 2 and 3 by hand, so a new name
// needs its count changed there too.
const char* const kRenderModes[] = {"overlay", "camera"};
const char* const kScaleModes[] = {"matchWidthOrHeight", "expand", "shrink"};
}  // namespace

float CanvasScaleFactor(const glm::vec2& screen, const glm::vec2& reference, float matchWidthOrHeight,
                        CanvasScaleMode mode) {
  // Guards the divisions and logarithms below, and keeps the factor above zero for SizeFor, which
  // divides by it.
  if (screen.x <= 0.0f || screen.y <= 0.0f || reference.x <= 0.0f || reference.y <= 0.0f) return 1.0f;
  const float w = screen.x / reference.x, h = screen.y / reference.y;
  if (mode == CanvasScaleMode::Expand) return std::fmin(w, h);
  if (mode == CanvasScaleMode::Shrink) return std::fmax(w, h);
  const float match = std::fmin(std::fmax(matchWidthOrHeight, 0.0f), 1.0f);
  // Interpolating the logarithms keeps a 2x wider and a 2x taller screen symmetric.
  const float logWidth = std::log(screen.x / reference.x);
  const float logHeight = std::log(screen.y / reference.y);
  // For a 1080 x 1920 reference at match 0.5, a 2160 x 1920 screen gives exp(0.693 * 0.5), about
  // 1.41, and so does 1080 x 3840.
  return std::exp(logWidth + (logHeight - logWidth) * match);
}

float Canvas::FontScaleFor(float fontSize) const {
  if (textScale == 1.0f || fontSize <= 0.0f) return 1.0f;
  const float scaled = fontSize * textScale;
  // With textScale 2 and a limit of 96, size 60 would become 120, so the factor is 96 / 60 = 1.6.
  // Size 100 is already past the limit and keeps factor 1 rather than shrinking. Scales below 1
  // are not limited.
  if (textScale > 1.0f && scaled > textScaleLimit) return std::fmax(1.0f, textScaleLimit / fontSize);
  return textScale;
}

bool Canvas::Shown() const {
  const Object& o = GetObject();
  return Enabled() && o.ActiveInHierarchy() && !o.PendingRemoval();
}

float Canvas::ScaleFor(const glm::ivec2& screen) const {
  return CanvasScaleFactor(glm::vec2(screen), referenceResolution, matchWidthOrHeight, screenMatchMode);
}

glm::vec2 Canvas::SizeFor(const glm::ivec2& screen) const { return glm::vec2(screen) / ScaleFor(screen); }

void Canvas::Load(Fields& fields) {
  bool enabled = Enabled();
  fields.Get("enabled", enabled);
  SetEnabled(enabled);
  fields.Get("sortingOrder", sortingOrder);
  ui_internal::GetEnum(fields, "renderMode", kRenderModes, 2, renderMode);
  fields.GetRef("camera", camera);
  fields.Get("catchesTouches", catchesTouches);
  // Read into a copy so that a refused value leaves the field as it was; match and scale below do
  // the same.
  glm::vec2 reference = referenceResolution;
  fields.Get("referenceResolution", reference);
  if (reference.x > 0.0f && reference.y > 0.0f) referenceResolution = reference;
  else fields.Fail("referenceResolution", "expected a positive width and height");
  float match = matchWidthOrHeight;
  fields.Get("matchWidthOrHeight", match);
  if (match >= 0.0f && match <= 1.0f) matchWidthOrHeight = match;
  else fields.Fail("matchWidthOrHeight", "expected a number from 0 (width) to 1 (height)");
  ui_internal::GetEnum(fields, "screenMatchMode", kScaleModes, 3, screenMatchMode);
  float scale = textScale;
  fields.Get("textScale", scale);
  // SetTextScale raises small values, so 0.05 is accepted here and stored as 0.1.
  if (scale > 0.0f) SetTextScale(scale);
  else fields.Fail("textScale", "expected a positive factor");
  fields.Get("textScaleLimit", textScaleLimit);
}

void Canvas::Awake() { EnsureUiSystem(GetScene()).AddCanvas(*this); }

void Canvas::OnDestroy() {
  // Only looks the system up, unlike Awake, so destroying a canvas does not add a new one.
  if (UiSystem* system = GetScene().GetSystem<UiSystem>()) system->RemoveCanvas(*this);
}

Canvas* FindCanvas(const Object& element) {
  for (const Object* o = &element; o; o = o->Parent()) {
    if (Canvas* canvas = o->GetComponent<Canvas>()) return canvas;
  }
  return nullptr;
}

}  // namespace engine
