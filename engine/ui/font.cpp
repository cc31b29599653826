/*
 * Finds and opens a font with FreeType and draws its glyphs on demand into one growing
 * single-channel atlas. GetGlyph renders each size and character pair once, packs it and widens
 * the range of dirty rows, which TakeDirtyRows hands over for upload. When the atlas is full,
 * AtlasOverflowed turns true and stays so until ClearAtlas empties everything, after which the
 * glyphs have to be asked for again.
 */
#include "engine/ui/font.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <unordered_map>
#include <vector>

#ifndef __EMSCRIPTEN__
#include <fontconfig/fontconfig.h>
#endif
#include <ft2build.h>
#include FT_FREETYPE_H

namespace engine {

namespace {

// The file of fonts-dejavu-core, in case fontconfig is not configured.
constexpr const char* kFallbackFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr int kPadding = 1;  // empty texels around each glyph: no bleeding under linear filtering

bool Readable(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return in.good();
}

struct FtLibrary {
  FT_Library lib = nullptr;
  ~FtLibrary() {
    if (lib) FT_Done_FreeType(lib);
  }
};
struct FtFace {
  FT_Face face = nullptr;
  ~FtFace() {
    if (face) FT_Done_Face(face);
  }
};

}  // namespace

std::string FindDefaultFontFile() {
  std::string file;
#ifndef __EMSCRIPTEN__
  // A browser build has no fontconfig; its data file holds the font at the fallback path.
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (config) {
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("DejaVu Sans:bold"));
    if (pattern) {
      FcConfigSubstitute(config, pattern, FcMatchPattern);
      FcDefaultSubstitute(pattern);
      FcResult result = FcResultNoMatch;
      // Fontconfig returns the closest match it has, so the file may be a different font from the
      // one named above.
      FcPattern* match = FcFontMatch(config, pattern, &result);
      if (match) {
        FcChar8* path = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path) {
          // The path belongs to `match`, so it is copied before the pattern is destroyed.
          file = reinterpret_cast<const char*>(path);
        }
        FcPatternDestroy(match);
      }
      FcPatternDestroy(pattern);
    }
    FcConfigDestroy(config);
  }
#endif
  if (!file.empty() && Readable(file)) return file;
  return Readable(kFallbackFont) ? std::string(kFallbackFont) : std::string();
}

struct Font::Impl {
  std::string path;
  FtLibrary library;  // declared before the face: destroyed after it
  FtFace face;
  int currentSize = 0;
  std::unordered_map<uint64_t, Glyph> glyphs;
  std::unordered_map<int, Metrics> metrics;
  int height = kAtlasStartHeight;
  std::vector<uint8_t> atlas = std::vector<uint8_t>(static_cast<size_t>(kAtlasSize) * kAtlasStartHeight, 0);
  // Shelf packing: glyphs fill rows left to right; a row is as tall as its tallest glyph.
  int shelfX = 0, shelfY = 0, shelfHeight = 0;
  // Rows y0 up to but not including y1 need uploading; y0 >= y1 means none, as at the start.
  int dirtyY0 = kAtlasSize, dirtyY1 = 0;
  bool overflowed = false;
  Glyph unplaced;  // handed out for a glyph that found no room

  // The face holds one size at a time, shared by GetGlyph and GetMetrics, so each must call this
  // before reading from the face.
  void SetSize(int px) {
    if (px == currentSize) return;
    FT_Set_Pixel_Sizes(face.face, 0, static_cast<FT_UInt>(px));
    currentSize = px;
  }

  // Finds room for a w x h glyph and returns its top left corner in `at`. The padding goes on the
  // right and below, so a 10 x 12 glyph takes a cell of 11 x 13.
  bool Place(int w, int h, glm::ivec2& at) {
    const int pw = w + kPadding, ph = h + kPadding;
    if (pw > kAtlasSize || ph > kAtlasSize) return false;
    if (shelfX + pw > kAtlasSize) {
      // The next row starts below the tallest cell of this one; the space left at its right end is
      // given up.
      shelfY += shelfHeight;
      shelfX = 0;
      shelfHeight = 0;
    }
    // Doubling keeps the height within kAtlasSize as long as that is the start height times a
    // power of two.
    if (shelfY + ph > height) {
      if (shelfY + ph > kAtlasSize) return false;
      while (shelfY + ph > height) height *= 2;
      // The width stays fixed and rows are added at the end, so glyphs already placed keep their
      // positions.
      atlas.resize(static_cast<size_t>(kAtlasSize) * static_cast<size_t>(height), 0);
    }
    at = {shelfX, shelfY};
    shelfX += pw;
    shelfHeight = std::max(shelfHeight, ph);
    return true;
  }
};

Font::Font(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Font::~Font() = default;

// Each early return drops `impl`, whose destructors release the face and then the library.
std::unique_ptr<Font> Font::Open(const std::string& path, std::string* error) {
  auto fail = [error](std::string message) -> std::unique_ptr<Font> {
    if (error) *error = std::move(message);
    return nullptr;
  };
  std::string file = path;
  if (file.empty()) {
    file = FindDefaultFontFile();
    if (file.empty()) {
      return fail(
          "UI font: no bold sans font found through fontconfig (install fonts-dejavu-core, or give a font "
          "file with --font FILE)");
    }
  }
  auto impl = std::make_unique<Impl>();
  impl->path = file;
  if (FT_Init_FreeType(&impl->library.lib) != 0) return fail("UI font: FreeType failed to start");
  const FT_Error err = FT_New_Face(impl->library.lib, file.c_str(), 0, &impl->face.face);
  const std::string setting = path.empty() ? "the font found through fontconfig" : "the --font setting";
  if (err != 0) {
    // FreeType's code is not shown to the user; trying the file again tells a missing file from
    // one of the wrong kind.
    const char* why = Readable(file) ? "not a font FreeType can read" : "no such file or not readable";
    return fail("UI font: cannot read '" + file + "' (" + why + "), given by " + setting +
                "; give a TrueType or OpenType file with --font FILE");
  }
  // GetGlyph looks characters up by code point, which needs the Unicode map, and SetSize asks for
  // arbitrary pixel sizes, which needs a scalable face.
  if (FT_Select_Charmap(impl->face.face, FT_ENCODING_UNICODE) != 0 || !FT_IS_SCALABLE(impl->face.face)) {
    return fail("UI font: '" + file + "', given by " + setting +
                ", is not a scalable Unicode font; give another with --font FILE");
  }
  return std::unique_ptr<Font>(new Font(std::move(impl)));
}

const std::string& Font::Path() const { return impl_->path; }

// A cached glyph's reference stays valid until ClearAtlas, since the map does not move its
// entries. One that found no room refers to a shared slot that the next such glyph overwrites.
const Font::Glyph& Font::GetGlyph(char32_t codepoint, int pixelSize) {
  const int px = std::clamp(pixelSize, 1, kMaxPixelSize);
  // Size in the upper half, character in the lower: 'A' (65) at 2 pixels gives 2 * 2^32 + 65 =
  // 8589934657.
  const uint64_t key = (static_cast<uint64_t>(px) << 32) | static_cast<uint64_t>(codepoint);
  if (auto it = impl_->glyphs.find(key); it != impl_->glyphs.end()) return it->second;

  Glyph g;
  FT_Face face = impl_->face.face;
  const FT_UInt index = FT_Get_Char_Index(face, codepoint);
  // Index 0 means the font lacks the character. The empty glyph is still cached below, so the face
  // is not asked again.
  if (index != 0) {
    impl_->SetSize(px);
    if (FT_Load_Glyph(face, index, FT_LOAD_RENDER) == 0) {
      const FT_GlyphSlot slot = face->glyph;
      const FT_Bitmap& bitmap = slot->bitmap;
      g.present = true;
      // FreeType counts in 64ths of a pixel: 640 is an advance of 10.
      g.advance = static_cast<float>(slot->advance.x) / 64.0f;
      g.bearing = {slot->bitmap_left, slot->bitmap_top};
      g.size = {static_cast<int>(bitmap.width), static_cast<int>(bitmap.rows)};
      // A space has an advance but no pixels, so it is present without taking room in the atlas.
      if (g.size.x > 0 && g.size.y > 0 && bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
        glm::ivec2 at;
        if (impl_->Place(g.size.x, g.size.y, at)) {
          for (int row = 0; row < g.size.y; ++row) {
            // Rows are `pitch` bytes apart, which can differ from the width, so they are copied
            // one by one.
            const uint8_t* src = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
            uint8_t* dst = impl_->atlas.data() + static_cast<size_t>(at.y + row) * kAtlasSize + at.x;
            std::memcpy(dst, src, static_cast<size_t>(g.size.x));
          }
          g.atlasPos = at;
          g.placed = true;
          // One span covers all changes: glyphs at rows 0 to 12 and 40 to 52 mark 0 to 52.
          impl_->dirtyY0 = std::min(impl_->dirtyY0, at.y);
          impl_->dirtyY1 = std::max(impl_->dirtyY1, at.y + g.size.y);
        } else {
          // Not cached: it is asked for again once the atlas is emptied.
          impl_->overflowed = true;
          impl_->unplaced = g;
          return impl_->unplaced;
        }
      }
    }
  }
  return impl_->glyphs.emplace(key, g).first->second;
}

Font::Metrics Font::GetMetrics(int pixelSize) {
  const int px = std::clamp(pixelSize, 1, kMaxPixelSize);
  if (auto it = impl_->metrics.find(px); it != impl_->metrics.end()) return it->second;
  impl_->SetSize(px);
  const FT_Size_Metrics& m = impl_->face.face->size->metrics;
  Metrics out;
  out.ascender = static_cast<float>(m.ascender) / 64.0f;
  // FreeType's descender is negative below the baseline; the sign is turned, so -320 becomes 5.
  out.descender = -static_cast<float>(m.descender) / 64.0f;
  out.lineHeight = static_cast<float>(m.height) / 64.0f;
  impl_->metrics.emplace(px, out);
  return out;
}

// GetGlyph may resize the atlas and move the pixels, so fetch this pointer again after it.
const uint8_t* Font::AtlasPixels() const { return impl_->atlas.data(); }

int Font::AtlasHeight() const { return impl_->height; }

// Reading the range also resets it, so a caller that gets true must upload those rows. When it
// returns false, y0 and y1 are left alone.
bool Font::TakeDirtyRows(int& y0, int& y1) {
  if (impl_->dirtyY0 >= impl_->dirtyY1) return false;
  y0 = impl_->dirtyY0;
  y1 = impl_->dirtyY1;
  impl_->dirtyY0 = kAtlasSize;
  impl_->dirtyY1 = 0;
  return true;
}

bool Font::AtlasOverflowed() const { return impl_->overflowed; }

// The height reached so far is kept, as are the metrics, which do not depend on the atlas.
// References from GetGlyph to cached glyphs are invalid afterwards.
void Font::ClearAtlas() {
  impl_->glyphs.clear();
  std::fill(impl_->atlas.begin(), impl_->atlas.end(), uint8_t{0});
  impl_->shelfX = impl_->shelfY = impl_->shelfHeight = 0;
  impl_->overflowed = false;
  // Every row was zeroed, so the whole atlas is due for upload, not just the glyphs drawn next.
  impl_->dirtyY0 = 0;
  impl_->dirtyY1 = impl_->height;
}

}  // namespace engine
