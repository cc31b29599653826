/*
 * Turns the enabled images and texts of the shown canvases into one vertex list and one index list
 * whose order is the painting order, later quads going over earlier ones. Build runs BuildOnce,
 * and runs it again when the glyph atlas ran full or changed height during the first pass.
 * BuildOnce works out each element's corners in pixels and passes them to AddQuad, which appends
 * them. The lists and the mark for a covering quad hold until the next Build.
 */
#include "engine/ui/ui_draw_list.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/object.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/font.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_internal.h"
#include "engine/ui/ui_system.h"

namespace engine {

namespace {

// Clamping comes first because a colour times a tint may leave 0..1, and a value past 255 would
// wrap in a byte. Rounds to nearest: 0.5 gives 127.5, stored as 128.
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// Local units to screen pixels for one element.
struct ToPixels {
  UiFrame frame;
  float scale;
  float screenHeight;
  glm::vec2 operator()(const glm::vec2& local) const {
    // The canvas has y up from the bottom, the screen y down from the top: on a screen 1080 high,
    // a scaled y of 100 becomes 980.
    const glm::vec2 c = frame.Apply(local) * scale;
    return {c.x, screenHeight - c.y};
  }
};

}  // namespace

// Corners come in the order top-left, top-right, bottom-right, bottom-left. Colour, shape and
// param are copied to all four vertices, so the shader sees one value across the whole quad.
void UiDrawList::AddQuad(const glm::vec2 pos[4], const glm::vec2 local[4], const glm::vec2 uv[4],
                         const glm::vec4& color, const glm::vec4& color2, const glm::vec4& shape,
                         const glm::vec4& param) {
  // Read before the vertices are pushed, so it is the number of the first of them. The second quad
  // has base 4 and gets the indices 4, 5, 6, 4, 6, 7.
  const uint32_t base = static_cast<uint32_t>(vertices_.size());
  for (int i = 0; i < 4; ++i) {
    UiVertex v;
    v.x = pos[i].x;
    v.y = pos[i].y;
    v.lx = local[i].x;
    v.ly = local[i].y;
    v.u = uv[i].x;
    v.v = uv[i].y;
    for (int c = 0; c < 4; ++c) {
      v.color[c] = ToByte(color[c]);
      v.color2[c] = ToByte(color2[c]);
      v.shape[c] = shape[c];
      v.param[c] = param[c];
    }
    vertices_.push_back(v);
  }
  for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices_.push_back(base + i);
}

void UiDrawList::Build(const Scene& scene, const glm::ivec2& screen, Font* font) {
  // Taken before the pass, since laying out text can add glyphs and make the atlas taller. Atlas
  // coordinates are fractions of that height: row 256 is 0.5 in an atlas of 512 rows but 0.25 in
  // one of 1024.
  const int height = font ? font->AtlasHeight() : 0;
  BuildOnce(scene, screen, font);
  if (font && font->AtlasOverflowed()) {
    font->ClearAtlas();
    BuildOnce(scene, screen, font);
  } else if (font && font->AtlasHeight() != height) {
    // The atlas grew on the way: the glyphs before that were placed by the old height.
    BuildOnce(scene, screen, font);
  }
}

// One full pass from empty lists, so Build can repeat it without leaving quads of the first pass
// behind. Without a UiSystem, or on a screen with no area, the lists stay empty and nothing covers
// the screen.
void UiDrawList::BuildOnce(const Scene& scene, const glm::ivec2& screen, Font* font) {
  vertices_.clear();
  indices_.clear();
  firstVisible_ = 0;
  covers_ = false;
  const UiSystem* system = scene.GetSystem<UiSystem>();
  if (!system || screen.x <= 0 || screen.y <= 0) return;
  const float screenHeight = static_cast<float>(screen.y);

  for (const Canvas* canvas : system->ShownCanvases()) {
    const float k = canvas->ScaleFor(screen);
    ui_internal::WalkCanvas(*canvas, screen, /*drawing=*/true, [&](const ui_internal::UiNode& n) {
      const glm::vec2 s = glm::abs(n.layout.frame.scale);
      // Widths and radii have one value for both axes, so the smaller scale is used, and its sign
      // is dropped for mirrored elements. With k = 2 and a scale of (-1, 0.5) one unit counts as 1
      // pixel.
      const float pxPerUnit = k * std::min(s.x, s.y);

      if (const Image* img = n.object->GetComponent<Image>(); img && img->Enabled()) {
        const glm::vec2 size = n.rect.Size();
        const glm::vec4 color = img->color * n.tint;
        const glm::vec4 color2 = img->outlineColor * n.tint;
        // Lets an image with a fully transparent fill still be drawn for its outline.
        const bool outlined = img->outlineWidth > 0.0f && color2.a > 0.0f;
        if (size.x > 0.0f && size.y > 0.0f && (color.a > 0.0f || outlined)) {
          // The visible part as fractions of the box: x from the left, y from the bottom.
          float x0 = 0.0f, x1 = 1.0f, y0 = 0.0f, y1 = 1.0f;
          const float fill = std::clamp(img->fillAmount, 0.0f, 1.0f);
          if (img->fillMethod == FillMethod::Horizontal) {
            // A fill of 0.25 from the end shows x from 0.75 to 1, otherwise from 0 to 0.25. A fill
            // of 0 leaves an empty range, and the quad is skipped below.
            if (img->fillFromEnd) x0 = 1.0f - fill;
            else x1 = fill;
          } else if (img->fillMethod == FillMethod::Vertical) {
            if (img->fillFromEnd) y0 = 1.0f - fill;
            else y1 = fill;
          }
          if (x1 > x0 && y1 > y0) {
            const glm::vec2 half = size * 0.5f;
            // A radius cannot pass half the shorter side: a 200 by 40 pixel box with a radius of
            // 30 gets 20.
            const float radius = std::min(img->cornerRadius * pxPerUnit, std::min(half.x, half.y));
            const float angle = glm::radians(img->shapeAngle);
            const float c = std::cos(angle), sn = std::sin(angle);
            const float fx[4] = {x0, x1, x1, x0};  // top-left, top-right, bottom-right, bottom-left
            const float fy[4] = {y1, y1, y0, y0};
            glm::vec2 pos[4], local[4], uv[4];
            for (int i = 0; i < 4; ++i) {
              pos[i] = {n.rect.min.x + fx[i] * size.x, n.rect.max.y - fy[i] * size.y};
              // Measured from the centre of the whole box even when only part is shown, so a
              // partial fill cuts the shape off instead of squeezing it.
              const glm::vec2 l{(fx[i] - 0.5f) * size.x, (fy[i] - 0.5f) * size.y};
              // Turning the sample point backwards turns the shape forwards: at 90 degrees the
              // box's top (0, h) reads the shape at (h, 0), its right side, so a right-pointing
              // arrow points up.
              local[i] = {l.x * c + l.y * sn, -l.x * sn + l.y * c};  // the shape turned by +angle
              uv[i] = glm::vec2(0.0f);
            }
            // A plain, whole, opaque rectangle over the whole screen hides
            // everything drawn before it (the shader fills its inside with
            // the colour exactly, and its edges lie off the screen).
            const bool hides = img->shape == ImageShape::Rect && radius <= 0.0f && !outlined &&
                               color.a >= 1.0f && x0 == 0.0f && y0 == 0.0f && x1 == 1.0f && y1 == 1.0f &&
                               std::fmod(img->shapeAngle, 360.0f) == 0.0f && n.rect.min.x <= -1.0f &&
                               n.rect.min.y <= -1.0f && n.rect.max.x >= static_cast<float>(screen.x) + 1.0f &&
                               n.rect.max.y >= screenHeight + 1.0f;
            if (hides) {
              // Must be read before AddQuad below, while the count still equals this rectangle's
              // own index. A later covering rectangle overwrites it.
              firstVisible_ = QuadCount();
              covers_ = true;
            }
            AddQuad(pos, local, uv, color, color2,
                    {1.0f + static_cast<float>(img->shape), half.x, half.y, radius},
                    {img->outlineWidth * pxPerUnit, img->thickness * pxPerUnit, 0.0f, 0.0f});
          }
        }
      }

      if (const Text* text = n.object->GetComponent<Text>(); font && text && text->Enabled()) {
        glyphs_.clear();
        LayoutText(*font, *text, n.layout.boxMin, n.layout.boxMax, k, glyphs_);
        // Leaves only this element's visit; the walk goes on.
        if (glyphs_.empty()) return;
        const ToPixels toPixels{n.layout.frame, k, screenHeight};
        const glm::vec4 none(0.0f);
        // Adds one copy of the text, moved by `offset` pixels. The glyphs are laid out once above
        // and reused for the shadow, each outline copy and the text itself.
        auto emit = [&](const glm::vec2& offset, const glm::vec4& color) {
          if (color.a <= 0.0f) return;
          for (const GlyphQuad& q : glyphs_) {
            const glm::vec2 corners[4] = {{q.min.x, q.max.y}, q.max, {q.max.x, q.min.y}, q.min};
            const glm::vec2 uv[4] = {q.uvMin, {q.uvMax.x, q.uvMin.y}, q.uvMax, {q.uvMin.x, q.uvMax.y}};
            glm::vec2 pos[4];
            for (int i = 0; i < 4; ++i) pos[i] = toPixels(corners[i]);
            // Whole-pixel placement keeps unscaled glyphs texel-exact.
            const glm::vec2 snap = glm::round(pos[0]) - pos[0] + offset;
            // One shift, taken from the top-left corner, moves all four, so the glyph keeps its
            // size. The offset is added after rounding: a corner at 10.3 with an offset of 1.5
            // lands on 11.5, exactly 1.5 from the glyph at 10.
            for (glm::vec2& p : pos) p += snap;
            const glm::vec2 zero[4] = {glm::vec2(0.0f), glm::vec2(0.0f), glm::vec2(0.0f), glm::vec2(0.0f)};
            AddQuad(pos, zero, uv, color, none, {kUiGlyphKind, 0.0f, 0.0f, 0.0f}, none);
          }
        };
        const glm::vec2 flip(n.layout.frame.scale.x * k, -n.layout.frame.scale.y * k);  // units to pixels, y down
        // Outline and shadow fade with the text.
        const glm::vec4 fade(1.0f, 1.0f, 1.0f, text->color.a);
        if (text->shadowOffset != glm::vec2(0.0f)) emit(text->shadowOffset * flip, text->shadowColor * fade * n.tint);
        if (text->outlineWidth > 0.0f) {
          const float w = text->outlineWidth * pxPerUnit;
          // About w divided by the square root of 2, so the diagonal copies lie as far from the
          // glyph as the straight ones.
          const float d = w * 0.7071f;
          const glm::vec2 dirs[8] = {{w, 0}, {-w, 0}, {0, w}, {0, -w}, {d, d}, {d, -d}, {-d, d}, {-d, -d}};
          for (const glm::vec2& dir : dirs) emit(dir, text->outlineColor * fade * n.tint);
        }
        emit(glm::vec2(0.0f), text->color * n.tint);
      }
    });
  }
}

}  // namespace engine
