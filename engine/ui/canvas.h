// Canvas: the root of a group of UI elements drawn over the 3D frame.
//
// Every object under a canvas object (children, grandchildren...) with a
// Text, Image or Button is an element of that canvas. A canvas is shown when
// its component is enabled (SetEnabled) and its object is active; hiding
// either hides every element and stops its buttons. Canvases draw in
// ascending sortingOrder (equal orders: the one created first draws first),
// so a higher order draws on top and gets touches first.
//
// Scaling: elements are laid out in reference pixels on a canvas of
// referenceResolution (1080 x 1920) scaled to the screen by one factor,
// Unity-style "match width or height": with w = screen width / reference
// width and h = screen height / reference height the factor is
// exp(lerp(log w, log h, matchWidthOrHeight)). 0 fits the width, 1 the
// height, the default 0.5 takes their geometric mean. On a 9:16 screen
// against a 9:16 reference every choice gives the same factor (the screen's
// width over the reference's). screenMatchMode "expand" takes the smaller of
// w and h instead, so the whole reference box always fits on the screen and
// the canvas box only grows past it (an interface laid out inside the
// reference box fits any shape); "shrink" takes the larger. The canvas box is
// the screen divided by the factor, so stretched elements follow the
// screen's shape.
//
// textScale multiplies the font size of the texts on the canvas (a
// bigger-text setting), but a text grows no further than textScaleLimit
// reference pixels, so display texts (a logo, a headline) keep their size;
// boxes keep their size. The canvas object's own transform and
// RectTransform are ignored: a canvas always covers the screen. A canvas
// under another canvas is a canvas of its own (its own order and box).
//
// Touches: buttons answer touches on every shown canvas. A canvas that
// catchesTouches also swallows a touch that lands on any of its shown
// elements with a raycast target (every Text and Image unless told otherwise,
// even fully transparent ones, and Buttons), so canvases below never see it
// (the fade overlay's full-screen image blocks the whole interface). Where
// it has no element the touch passes through.
//
// Render mode: "overlay" (screen space) or "camera" (drawn by a camera); both
// are drawn as an overlay over the 3D frame today.
//
// The first Canvas of a scene adds the UiSystem (ui_system.h) to it.
//
// Template fields: "enabled" (true), "sortingOrder" (0), "renderMode"
// ("overlay" | "camera"), "camera" (object path, camera mode),
// "catchesTouches" (false), "referenceResolution" ([1080, 1920]),
// "matchWidthOrHeight" (0.5), "screenMatchMode" ("matchWidthOrHeight" |
// "expand" | "shrink"), "textScale" (1), "textScaleLimit" (96).
//
// Not here: world-space canvases, pixel-perfect snapping of layout, masks.
#pragma once

#include <glm/glm.hpp>

#include "engine/scene/component.h"
#include "engine/scene/handle.h"

namespace engine {

enum class CanvasRenderMode { Overlay = 0, Camera = 1 };
enum class CanvasScaleMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };

class Canvas final : public Component {
 public:
  Canvas() { SetUpdates(false); }

  CanvasRenderMode renderMode = CanvasRenderMode::Overlay;
  ObjectHandle camera;  // camera mode: the camera that draws it (unused today)
  int sortingOrder = 0;
  bool catchesTouches = false;
  glm::vec2 referenceResolution{1080.0f, 1920.0f};
  float matchWidthOrHeight = 0.5f;  // 0: match width, 1: match height
  CanvasScaleMode screenMatchMode = CanvasScaleMode::MatchWidthOrHeight;
  float textScale = 1.0f;        // times the texts' font sizes
  float textScaleLimit = 96.0f;  // reference pixels a scaled text grows to at most

  // Sizes below 0.1 are taken as 0.1.
  void SetTextScale(float scale) { textScale = scale < 0.1f ? 0.1f : scale; }
  // The factor a text of `fontSize` reference pixels is drawn at (textScale, limited).
  float FontScaleFor(float fontSize) const;

  int SortingOrder() const { return sortingOrder; }
  void SetSortingOrder(int order) { sortingOrder = order; }
  bool CatchesTouches() const { return catchesTouches; }
  void SetCatchesTouches(bool catches) { catchesTouches = catches; }
  void SetRenderMode(CanvasRenderMode mode) { renderMode = mode; }

  // Enabled, object active in the hierarchy and not being removed.
  bool Shown() const;
  // Screen pixels per reference pixel on a screen of `screen` pixels.
  float ScaleFor(const glm::ivec2& screen) const;
  // The canvas box in reference pixels on that screen.
  glm::vec2 SizeFor(const glm::ivec2& screen) const;

  void Load(Fields& fields) override;
  void Awake() override;
  void OnDestroy() override;
};

// The scale factor of the rules above; bad sizes give 1.
float CanvasScaleFactor(const glm::vec2& screen, const glm::vec2& reference, float matchWidthOrHeight,
                        CanvasScaleMode mode = CanvasScaleMode::MatchWidthOrHeight);

// The canvas an element belongs to: the nearest Canvas on the object or an
// ancestor, or null.
Canvas* FindCanvas(const Object& element);

}  // namespace engine
