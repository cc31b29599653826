// TextLayout: where the glyphs of a Text element go inside its box.
//
// Pure CPU work on a Font: decodes UTF-8, breaks lines at "\n" (and between
// words when the text wraps), aligns the block of lines in the box, and
// gives one quad per visible glyph in the element's local units (reference
// pixels, y up) with its atlas coordinates. Glyphs are rasterized at the
// font size times the canvas scale, so they map texel to pixel on screen
// when the element is not scaled.
//
// Not here: outline and shadow copies (the draw list adds them), drawing.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

class Font;
class Text;

struct GlyphQuad {
  glm::vec2 min{0.0f};    // bottom-left corner, local units (y up)
  glm::vec2 max{0.0f};    // top-right corner
  glm::vec2 uvMin{0.0f};  // atlas coordinates (0..1) of the top-left texel corner
  glm::vec2 uvMax{0.0f};  // and of the bottom-right one
};

// Appends the quads of `text` laid out in the box [boxMin, boxMax] (local
// units) drawn at `canvasScale` screen pixels per reference pixel, its font
// size times `textScale` (Canvas::FontScaleFor). Returns the number of lines.
int LayoutText(Font& font, const Text& text, const glm::vec2& boxMin, const glm::vec2& boxMax, float canvasScale,
               std::vector<GlyphQuad>& out, float textScale = 1.0f);

// UTF-8 to code points; a malformed byte is skipped.
std::u32string DecodeUtf8(std::string_view utf8);

}  // namespace engine
