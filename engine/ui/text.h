// Text: a UI element that shows a string in the UI font.
//
// The string is UTF-8; "\n" breaks the line (and, with wrap, long lines
// break between words to fit the box). Characters the font lacks draw
// nothing and take no room. The font size is in reference pixels (the
// canvas scale applies; the object's scale stretches the drawn glyphs). The
// block of lines is aligned in the element's box horizontally (left, centre,
// right) and vertically (top, middle, bottom); lines may run outside the box.
// An optional outline (drawn around every glyph) and an optional drop shadow
// (one copy offset by shadowOffset reference pixels, y up) come from the
// element itself; their alpha is multiplied by the text colour's, so a text
// faded out (an animated alpha) takes its outline and shadow with it.
//
// The "Text_Shadow" pattern: a child object named "Text_Shadow" (a second
// Text) draws, with its own children, BEFORE its parent, so the shadow reads
// as behind the text however the scene orders things; every other child
// draws after its parent. This holds under any element, not only texts. Code sets both texts; position the
// shadow with its own RectTransform (e.g. anchoredPosition [6, -6]); without
// a RectTransform it fills the parent's box, exactly under the parent.
//
// Template fields: Graphic's, and "text" (""), "fontSize" (40), "align"
// ("left" | "center" | "right"), "valign" ("top" | "middle" | "bottom"),
// "lineSpacing" (1, times the font's line height), "wrap" (false),
// "outlineWidth" (0: none, reference pixels), "outlineColor" (black),
// "shadowOffset" ([0, 0]: none), "shadowColor" ([0, 0, 0, 0.5]).
//
// Not here: rich text, best fit, per-character colours, right-to-left.
#pragma once

#include <string>

#include <glm/glm.hpp>

#include "engine/ui/graphic.h"

namespace engine {

enum class TextAlign { Left = 0, Center = 1, Right = 2 };
enum class TextVAlign { Top = 0, Middle = 1, Bottom = 2 };

class Text final : public Graphic {
 public:
  std::string text;
  float fontSize = 40.0f;
  TextAlign align = TextAlign::Center;
  TextVAlign valign = TextVAlign::Middle;
  float lineSpacing = 1.0f;
  bool wrap = false;
  float outlineWidth = 0.0f;
  glm::vec4 outlineColor{0.0f, 0.0f, 0.0f, 1.0f};
  glm::vec2 shadowOffset{0.0f, 0.0f};
  glm::vec4 shadowColor{0.0f, 0.0f, 0.0f, 0.5f};

  const std::string& GetText() const { return text; }
  void SetText(std::string t) { text = std::move(t); }
  // Plain decimal, no separators: 1500 -> "1500", -3 -> "-3".
  void SetInt(long long value) { text = std::to_string(value); }
  float FontSize() const { return fontSize; }
  // Reference pixels; sizes below 1 are taken as 1.
  void SetFontSize(float size) { fontSize = size < 1.0f ? 1.0f : size; }

  void Load(Fields& fields) override;
};

// The name of the child drawn behind its parent text.
inline constexpr const char* kTextShadowName = "Text_Shadow";

}  // namespace engine
