// Internal to engine/ui: template enum fields and the walk over a canvas's
// elements in drawing order, shared by touch dispatch and drawing.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/scene/fields.h"
#include "engine/ui/rect_transform.h"

namespace engine {

class Canvas;
class Object;

namespace ui_internal {

// Reads a string field naming one of `names` (count of them) into `out` as
// its index. Absent: untouched. Unknown: an error listing the choices.
template <class E>
void GetEnum(Fields& fields, std::string_view field, const char* const* names, int count, E& out) {
  if (!fields.Has(field)) return;
  std::string value;
  const size_t errorsBefore = fields.Errors().size();
  fields.Get(field, value);
  if (fields.Errors().size() != errorsBefore) return;  // not a string, already reported
  for (int i = 0; i < count; ++i) {
    if (value == names[i]) {
      out = static_cast<E>(i);
      return;
    }
  }
  std::string choices;
  for (int i = 0; i < count; ++i) choices += std::string(i ? ", " : "") + names[i];
  fields.Fail(field, "unknown value '" + value + "' (expected one of " + choices + ")");
}

// One shown element met by WalkCanvas.
struct UiNode {
  Object* object = nullptr;
  UiLayout layout;
  ScreenRect rect;              // screen pixels
  glm::vec4 tint{1.0f};         // pressed / disabled look (drawing walks only)
};

// Visits the shown objects of `canvas` (the canvas object first, then its
// subtree) in drawing order: a parent before its children, except that a
// child named "Text_Shadow" (and its subtree) comes before its parent.
// Hidden objects and their subtrees, objects being removed, and canvases
// nested inside are skipped. With `drawing` the pressed look of held buttons
// (scale about the pivot, tint) and the faded look of non-interactable ones
// are applied; without it the layout is the plain hit-area layout.
void WalkCanvas(const Canvas& canvas, const glm::ivec2& screen, bool drawing,
                const std::function<void(const UiNode&)>& visit);

}  // namespace ui_internal
}  // namespace engine
