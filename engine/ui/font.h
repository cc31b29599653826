// Font: the UI font, read with FreeType, and its glyph atlas.
//
// Glyphs are rasterized on first use at a whole pixel size into one square
// single-channel coverage atlas (CPU memory; the UI renderer uploads the rows
// that changed). Sizes above kMaxPixelSize are rasterized at that size and
// drawn scaled. When the atlas is full a glyph comes back unplaced and
// AtlasOverflowed() says so; the caller empties it (ClearAtlas) and lays its
// text out again. The default font is a bold sans found through fontconfig
// (DejaVu Sans Bold from fonts-dejavu-core); a browser build, without
// fontconfig, carries that file at its usual path in its data file.
//
// Not here: kerning, ligatures and shaping, colour (emoji) glyphs, font
// fallback chains. Needs no GL.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <glm/glm.hpp>

namespace engine {

class Font {
 public:
  static constexpr int kMaxPixelSize = 256;
  static constexpr int kAtlasSize = 2048;  // the atlas's width, and its greatest height
  static constexpr int kAtlasStartHeight = 256;  // enough for a phone screen's texts

  struct Glyph {
    bool present = false;     // the font has this character
    bool placed = false;      // its bitmap is in the atlas (false for blanks and when full)
    glm::ivec2 atlasPos{0};   // top-left texel in the atlas
    glm::ivec2 size{0};       // bitmap size, pixels
    glm::ivec2 bearing{0};    // pen on the baseline to the bitmap's top-left: x right, y up
    float advance = 0.0f;     // pen advance, pixels
  };
  struct Metrics {
    float ascender = 0.0f;    // above the baseline, pixels
    float descender = 0.0f;   // below the baseline, pixels (positive)
    float lineHeight = 0.0f;  // baseline to baseline, pixels
  };

  // Opens a font file; an empty path asks fontconfig for the default bold
  // sans. Null with `error` naming the file and the --font setting when it
  // cannot be found or read.
  static std::unique_ptr<Font> Open(const std::string& path, std::string* error);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // The file in use.
  const std::string& Path() const;
  // The glyph of a character at a pixel size (clamped to 1..kMaxPixelSize),
  // rasterized now if new. Valid until the next ClearAtlas.
  const Glyph& GetGlyph(char32_t codepoint, int pixelSize);
  // Line metrics at a pixel size (clamped likewise).
  Metrics GetMetrics(int pixelSize);

  // Coverage texels, kAtlasSize x AtlasHeight(), rows top to bottom.
  const uint8_t* AtlasPixels() const;
  // The atlas's rows: they double, up to kAtlasSize, as glyphs need room, so
  // the atlas stays as small as the texts on the screen.
  int AtlasHeight() const;
  // The rows written since the last call, [y0, y1); false when none.
  bool TakeDirtyRows(int& y0, int& y1);
  // A glyph found no room since the last ClearAtlas.
  bool AtlasOverflowed() const;
  // Forgets every glyph and empties the atlas.
  void ClearAtlas();

 private:
  struct Impl;
  explicit Font(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// The default UI font's file through fontconfig, or empty if none is found.
std::string FindDefaultFontFile();

}  // namespace engine
