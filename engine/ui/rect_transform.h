// RectTransform: the layout box of a UI element, and the layout rules.
//
// A UI element is an object under a Canvas. Its box is placed against its
// parent's box (the whole canvas, for a direct child of the canvas object):
//   - anchorMin / anchorMax pick two points of the parent box as fractions
//     (0..1, origin bottom-left, y up); equal anchors pin the element to one
//     point, different ones stretch it with the parent;
//   - sizeDelta is the size beyond the span between the anchors (with equal
//     anchors it is simply the size);
//   - pivot is the point of the element's own box (fractions) that sits at
//     the anchor point (the pivot-weighted point between the anchors) plus
//     anchoredPosition;
//   - the object's local position (x, y) is added to anchoredPosition, so
//     code and animations that move objects move elements too;
//   - the object's local scale (x, y) scales the element and everything under
//     it about the pivot (a meter mask with pivot (0.5, 1) and scale y 0.3
//     shrinks towards its top edge).
// Units are reference pixels of the canvas (1080 x 1920 by default); the
// canvas scale turns them into screen pixels (canvas.h). A plain object under
// a canvas without a RectTransform (a grouping object, or an element made in
// code that was given none) lays out as one that fills its parent; use
// EnsureRectTransform to get one to set.
//
// Screen rectangles are in screen pixels, origin top-left and y down, like
// pointer positions (Input::PointerPosition).
//
// Not here: rotation (an element's rotation is ignored), layout groups,
// sizing to the text.
#pragma once

#include <glm/glm.hpp>

#include "engine/scene/component.h"

namespace engine {

class Object;

class RectTransform final : public Component {
 public:
  RectTransform() { SetUpdates(false); }

  glm::vec2 anchorMin{0.5f, 0.5f};
  glm::vec2 anchorMax{0.5f, 0.5f};
  glm::vec2 pivot{0.5f, 0.5f};
  glm::vec2 anchoredPosition{0.0f, 0.0f};
  glm::vec2 sizeDelta{100.0f, 100.0f};

  // Both anchors at once (a point when min == max).
  void SetAnchors(const glm::vec2& min, const glm::vec2& max) {
    anchorMin = min;
    anchorMax = max;
  }
  // Stretches over the whole parent box (anchors 0..1, no extra size).
  void SetStretch() {
    SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    sizeDelta = {0.0f, 0.0f};
  }

  // Template fields: "anchorMin", "anchorMax", "pivot", "anchoredPosition",
  // "size" (the sizeDelta), all [x, y]; "stretch": true is anchors 0..1 and
  // size [0, 0] unless "size" is also given.
  void Load(Fields& fields) override;
};

// The object's RectTransform, added (centred, 100 x 100) if it has none.
RectTransform& EnsureRectTransform(Object& object);

// A rectangle in screen pixels, origin top-left, y down.
struct ScreenRect {
  glm::vec2 min{0.0f};  // top-left corner
  glm::vec2 max{0.0f};  // bottom-right corner

  glm::vec2 Center() const { return (min + max) * 0.5f; }
  glm::vec2 Size() const { return max - min; }
  // Inclusive of the top-left edges, exclusive of the bottom-right ones.
  bool Contains(const glm::vec2& p) const { return p.x >= min.x && p.y >= min.y && p.x < max.x && p.y < max.y; }
};

// Where an element's local units (reference pixels, origin at its pivot,
// y up) land in canvas units (reference pixels, origin bottom-left):
// canvas = offset + scale * local.
struct UiFrame {
  glm::vec2 scale{1.0f};
  glm::vec2 offset{0.0f};
  glm::vec2 Apply(const glm::vec2& local) const { return offset + scale * local; }
};

// One element laid out: its frame and its own box in its local units.
struct UiLayout {
  UiFrame frame;
  glm::vec2 boxMin{0.0f};
  glm::vec2 boxMax{0.0f};
};

// The layout of a canvas's own box: `canvasSize` reference pixels, origin
// bottom-left.
UiLayout CanvasLayout(const glm::vec2& canvasSize);
// Lays out a child inside `parent`. `rect` null: the child fills the parent.
// `localPosition` and `localScale` are the object's (x, y).
UiLayout LayoutChild(const UiLayout& parent, const RectTransform* rect, const glm::vec2& localPosition,
                     const glm::vec2& localScale);
// A laid-out box in screen pixels: canvas units times `canvasScale`, y
// flipped on a screen `screenHeight` pixels high. Negative scales are folded.
ScreenRect ToScreen(const UiLayout& layout, float canvasScale, float screenHeight);

// The screen rectangle of `element` on a screen of `screen` pixels, laid out
// from its nearest Canvas (itself or an ancestor), shown or hidden alike.
// False, `out` untouched, when it is under no canvas.
bool ElementScreenRect(const Object& element, const glm::ivec2& screen, ScreenRect& out);

}  // namespace engine
