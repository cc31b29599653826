// UiDrawList: the quads of every shown canvas, in drawing order, on the CPU.
//
// Built each frame by the UI renderer (and by tests without GL): canvases in
// sorting order, elements in walk order (ui_internal.h), each Image one quad
// carrying its shape for the signed-distance shader, each Text one quad per
// glyph (shadow copies first, then outline copies, then the glyphs). One
// vertex format serves both, so a whole frame of UI is one draw call.
//
// Not here: GL (ui_renderer.cpp uploads and draws these).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/ui/text_layout.h"

namespace engine {

class Font;
class Scene;

// Shader shape codes: 0 is a glyph from the atlas, 1 + ImageShape otherwise.
inline constexpr float kUiGlyphKind = 0.0f;

struct UiVertex {
  float x, y;          // screen pixels, origin top-left
  float lx, ly;        // shape-local pixels from the shape's centre, y up
  float u, v;          // atlas coordinates (glyphs)
  uint8_t color[4];    // fill colour, 0..255
  uint8_t color2[4];   // outline colour
  float shape[4];      // kind, half width, half height (pixels), corner radius (pixels)
  float param[4];      // outline width (pixels), ring thickness (pixels), unused, unused
};

class UiDrawList {
 public:
  // Rebuilds from the scene's shown canvases on a screen of `screen` pixels.
  // Texts are skipped when `font` is null. Empties the font's atlas and
  // builds again once when it ran full.
  void Build(const Scene& scene, const glm::ivec2& screen, Font* font);

  const std::vector<UiVertex>& Vertices() const { return vertices_; }
  const std::vector<uint32_t>& Indices() const { return indices_; }
  size_t QuadCount() const { return vertices_.size() / 4; }
  // The first quad left to draw when a later quad (the last such) is a plain
  // opaque rectangle over the whole screen, a fade covering everything:
  // nothing under it shows, neither earlier quads nor the 3D frame. 0 when
  // nothing covers the screen; see CoversScreen.
  size_t FirstVisibleQuad() const { return firstVisible_; }
  bool CoversScreen() const { return covers_; }

 private:
  void BuildOnce(const Scene& scene, const glm::ivec2& screen, Font* font);
  void AddQuad(const glm::vec2 pos[4], const glm::vec2 local[4], const glm::vec2 uv[4], const glm::vec4& color,
               const glm::vec4& color2, const glm::vec4& shape, const glm::vec4& param);

  std::vector<UiVertex> vertices_;
  std::vector<uint32_t> indices_;
  std::vector<GlyphQuad> glyphs_;  // scratch
  size_t firstVisible_ = 0;
  bool covers_ = false;
};

}  // namespace engine
