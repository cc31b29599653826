/*
 * Computes where UI elements land, from template fields to screen pixels. ElementScreenRect finds
 * the element's canvas, starts from CanvasLayout, applies LayoutChild once per object on the way
 * down, and hands the final box to ToScreen. Each step depends only on the parent's finished
 * layout, so nothing is cached between calls.
 */
#include "engine/ui/rect_transform.h"

#include <algorithm>
#include <vector>

#include "engine/scene/fields.h"
#include "engine/scene/object.h"
#include "engine/ui/canvas.h"

namespace engine {

void RectTransform::Load(Fields& fields) {
  bool stretch = false;
  fields.Get("stretch", stretch);
  // Applied before the other fields are read, so an explicit anchor or size overrides the stretch
  // preset.
  if (stretch) SetStretch();
  fields.Get("anchorMin", anchorMin);
  fields.Get("anchorMax", anchorMax);
  fields.Get("pivot", pivot);
  fields.Get("anchoredPosition", anchoredPosition);
  fields.Get("size", sizeDelta);
}

RectTransform& EnsureRectTransform(Object& object) {
  if (RectTransform* rect = object.GetComponent<RectTransform>()) return *rect;
  return object.AddComponent<RectTransform>();
}

UiLayout CanvasLayout(const glm::vec2& canvasSize) {
  UiLayout layout;
  layout.boxMin = glm::vec2(0.0f);
  layout.boxMax = canvasSize;
  return layout;
}

UiLayout LayoutChild(const UiLayout& parent, const RectTransform* rect, const glm::vec2& localPosition,
                     const glm::vec2& localScale) {
  // Without a RectTransform: fill the parent.
  const glm::vec2 anchorMin = rect ? rect->anchorMin : glm::vec2(0.0f);
  const glm::vec2 anchorMax = rect ? rect->anchorMax : glm::vec2(1.0f);
  const glm::vec2 pivot = rect ? rect->pivot : glm::vec2(0.5f);
  const glm::vec2 anchored = rect ? rect->anchoredPosition : glm::vec2(0.0f);
  const glm::vec2 sizeDelta = rect ? rect->sizeDelta : glm::vec2(0.0f);

  const glm::vec2 parentSize = parent.boxMax - parent.boxMin;
  const glm::vec2 anchorLow = parent.boxMin + anchorMin * parentSize;
  const glm::vec2 anchorHigh = parent.boxMin + anchorMax * parentSize;
  // Anchors 0 and 1 in a parent 1000 wide with sizeDelta -40 give 960; equal anchors leave just
  // sizeDelta.
  const glm::vec2 size = (anchorHigh - anchorLow) + sizeDelta;
  // Where the pivot sits, in the parent's local units.
  const glm::vec2 pivotAt = anchorLow + (anchorHigh - anchorLow) * pivot + anchored + localPosition;

  UiLayout child;
  // The pivot is the local origin: pivot (0.5, 1) and size (1000, 84) give a box from (-500, -84)
  // to (500, 0).
  child.boxMin = -pivot * size;
  child.boxMax = (glm::vec2(1.0f) - pivot) * size;
  child.frame.scale = parent.frame.scale * localScale;
  // The pivot point goes through the parent's frame, without the child's own scale, so scaling the
  // child leaves its pivot in place.
  child.frame.offset = parent.frame.Apply(pivotAt);
  return child;
}

ScreenRect ToScreen(const UiLayout& layout, float canvasScale, float screenHeight) {
  const glm::vec2 a = layout.frame.Apply(layout.boxMin) * canvasScale;
  const glm::vec2 b = layout.frame.Apply(layout.boxMax) * canvasScale;
  ScreenRect r;
  // The flip swaps top and bottom: on a screen 1920 high, y from 1686 to 1770 becomes 150 to 234.
  r.min = {std::min(a.x, b.x), screenHeight - std::max(a.y, b.y)};
  r.max = {std::max(a.x, b.x), screenHeight - std::min(a.y, b.y)};
  return r;
}

bool ElementScreenRect(const Object& element, const glm::ivec2& screen, ScreenRect& out) {
  const Canvas* canvas = FindCanvas(element);
  if (!canvas) return false;
  // The chain from just below the canvas object down to the element.
  std::vector<const Object*> chain;
  // The canvas object itself is left out since CanvasLayout stands for it; asking for the canvas
  // gives an empty chain and the whole canvas box.
  for (const Object* o = &element; o && o != &canvas->GetObject(); o = o->Parent()) chain.push_back(o);
  UiLayout layout = CanvasLayout(canvas->SizeFor(screen));
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const Object& o = **it;
    layout = LayoutChild(layout, o.GetComponent<RectTransform>(), glm::vec2(o.LocalPosition()),
                         glm::vec2(o.LocalScale()));
  }
  out = ToScreen(layout, canvas->ScaleFor(screen), static_cast<float>(screen.y));
  return true;
}

}  // namespace engine
