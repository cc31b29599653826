/*
 * Turns a Text into positioned glyph quads with atlas coordinates. LayoutText picks a whole raster
 * size, decodes the string, lets BreakLines measure and split it, then places each line from the
 * top down. Widths and font metrics are in raster pixels, while boxes and quads are in the
 * element's local units; unit converts between them.
 */
#include "engine/ui/text_layout.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/font.h"
#include "engine/ui/text.h"

namespace engine {

std::u32string DecodeUtf8(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    int extra = 0;
    char32_t cp = 0;
    if (c < 0x80) {
      cp = c;
    } else if ((c & 0xE0) == 0xC0) {
      extra = 1;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3;
      cp = c & 0x07;
    } else {
      ++i;  // a stray continuation or invalid lead byte
      continue;
    }
    // The last byte needed is at i + extra, which must lie inside the string. Only the lead byte
    // is skipped, so readable characters after a broken sequence still come through.
    if (i + static_cast<size_t>(extra) >= s.size()) {
      ++i;  // truncated sequence
      continue;
    }
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      const unsigned char cc = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
      if ((cc & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      // Each continuation byte adds six bits: C3 A9 starts as 0x03 and becomes 0xE9.
      cp = (cp << 6) | (cc & 0x3F);
    }
    if (!ok) {
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<size_t>(extra) + 1;
  }
  return out;
}

namespace {

struct Line {
  std::u32string chars;
  float width = 0.0f;  // raster pixels
};

// Missing characters measure 0, matching LayoutText, which skips them without moving the pen.
float Advance(Font& font, char32_t c, int px) {
  const Font::Glyph& g = font.GetGlyph(c, px);
  return g.present ? g.advance : 0.0f;
}

// Splits at "\n"; with a wrap width (raster pixels, > 0) also between words.
std::vector<Line> BreakLines(Font& font, const std::u32string& chars, int px, float wrapWidth) {
  std::vector<Line> lines(1);
  size_t lastSpace = std::u32string::npos;  // in the current line
  for (char32_t c : chars) {
    if (c == U'\r') continue;
    if (c == U'\n') {
      lines.emplace_back();
      lastSpace = std::u32string::npos;
      continue;
    }
    Line& line = lines.back();
    const float a = Advance(font, c, px);
    // Spaces never trigger a wrap, and a word with no space before it on its line is left to
    // overrun the width.
    if (wrapWidth > 0.0f && c != U' ' && line.width + a > wrapWidth && lastSpace != std::u32string::npos) {
      // Move the word after the last space to a new line; the space goes.
      Line next;
      // With glyphs 10 wide and a limit of 45, the last letter of "aa bb" would reach 50: the line
      // is cut to "aa", "b" moves down, and the pending letter joins it.
      next.chars = line.chars.substr(lastSpace + 1);
      line.chars.resize(lastSpace);
      line.width = 0.0f;
      for (char32_t k : line.chars) line.width += Advance(font, k, px);
      for (char32_t k : next.chars) next.width += Advance(font, k, px);
      lines.push_back(std::move(next));
      lastSpace = std::u32string::npos;
    }
    // Fetched again because push_back may have moved the lines, leaving the earlier reference
    // dangling.
    Line& current = lines.back();
    if (c == U' ') lastSpace = current.chars.size();
    current.chars.push_back(c);
    current.width += a;
  }
  return lines;
}

}  // namespace

int LayoutText(Font& font, const Text& text, const glm::vec2& boxMin, const glm::vec2& boxMax, float canvasScale,
               std::vector<GlyphQuad>& out) {
  if (text.text.empty()) return 0;
  const float wanted = text.fontSize * canvasScale;  // screen pixels per em
  const int px = std::clamp(static_cast<int>(std::lround(wanted)), 1, Font::kMaxPixelSize);
  // Makes up for rounding and the size cap: fontSize 100 at scale 4 wants 400, is rasterized at
  // 256, and gets a unit of about 0.39, so the laid-out size stays right.
  const float unit = text.fontSize / static_cast<float>(px);  // local units per raster pixel
  const float boxWidth = (boxMax.x - boxMin.x) / unit;

  const std::vector<Line> lines = BreakLines(font, DecodeUtf8(text.text), px, text.wrap ? boxWidth : 0.0f);
  const Font::Metrics m = font.GetMetrics(px);
  const float lineHeight = m.lineHeight * text.lineSpacing;
  // BreakLines returns at least one line, so the subtraction cannot wrap below zero.
  const float blockHeight = m.ascender + m.descender + lineHeight * static_cast<float>(lines.size() - 1);

  float baseline = 0.0f;  // the first line's, local units
  switch (text.valign) {
    case TextVAlign::Top: baseline = boxMax.y - m.ascender * unit; break;
    // With a box from 0 to 100, unit 1, block height 40 and ascender 30, the baseline is 40 and
    // the block spans 70 down to 30.
    case TextVAlign::Middle: baseline = (boxMin.y + boxMax.y) * 0.5f + (blockHeight * 0.5f - m.ascender) * unit; break;
    case TextVAlign::Bottom: baseline = boxMin.y + (blockHeight - m.ascender) * unit; break;
  }
  // Taken after BreakLines, which has already requested the glyphs drawn below: rasterizing them
  // can grow the atlas, and its height scales the v coordinates.
  const glm::vec2 texel(1.0f / static_cast<float>(Font::kAtlasSize), 1.0f / static_cast<float>(font.AtlasHeight()));
  for (const Line& line : lines) {
    float pen = boxMin.x;
    switch (text.align) {
      case TextAlign::Left: break;
      case TextAlign::Center: pen = (boxMin.x + boxMax.x - line.width * unit) * 0.5f; break;
      case TextAlign::Right: pen = boxMax.x - line.width * unit; break;
    }
    for (char32_t c : line.chars) {
      const Font::Glyph& g = font.GetGlyph(c, px);
      if (!g.present) continue;  // missing: nothing drawn, no room taken
      // Blanks and glyphs that found no atlas room give no quad, but the pen still advances, so
      // spacing holds.
      if (g.placed) {
        GlyphQuad q;
        q.min.x = pen + static_cast<float>(g.bearing.x) * unit;
        q.max.y = baseline + static_cast<float>(g.bearing.y) * unit;
        q.max.x = q.min.x + static_cast<float>(g.size.x) * unit;
        q.min.y = q.max.y - static_cast<float>(g.size.y) * unit;
        q.uvMin = glm::vec2(g.atlasPos) * texel;
        q.uvMax = glm::vec2(g.atlasPos + g.size) * texel;
        out.push_back(q);
      }
      pen += g.advance * unit;
    }
    baseline -= lineHeight * unit;
  }
  return static_cast<int>(lines.size());
}

}  // namespace engine
