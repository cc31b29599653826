// The UI font and text layout, without GL: alignment in the box, line
// breaks, wrapping, missing glyphs, UTF-8, and clear font errors.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "engine/testing/harness.h"
#include "engine/ui/font.h"
#include "engine/ui/text.h"
#include "engine/ui/text_layout.h"

namespace {

using engine::Font;
using engine::GlyphQuad;
using engine::Text;
using engine::TextAlign;
using engine::TextVAlign;

// Opens the default font, lays strings out into glyph quads inside a fixed box and checks the
// quads' positions and texture coordinates. Layout fills a Text from its arguments and passes it
// to LayoutText, and BoundsOf reduces the quads to one enclosing box. The atlas test drives the
// font's glyph cache directly; the fixture opens a new font per test, so glyphs requested by one
// test do not affect another. The UTF-8 and font error tests at the end need no fixture.
struct Bounds {
  glm::vec2 min{1e9f}, max{-1e9f};
};
// Bounds starts inside out, so the first quad replaces both corners. With no quads it stays at min
// 1e9 and max -1e9, so test the list itself for emptiness.
Bounds BoundsOf(const std::vector<GlyphQuad>& quads) {
  Bounds b;
  for (const GlyphQuad& q : quads) {
    b.min = glm::min(b.min, q.min);
    b.max = glm::max(b.max, q.max);
  }
  return b;
}

class TextLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    font_ = Font::Open("", &error);
    // A fatal failure in SetUp makes gtest skip the test body, so the tests can use font_ without
    // checking it.
    ASSERT_NE(font_, nullptr) << error;
  }
  // Lays out `s` in a 600 x 300 box centred on the origin at canvas scale 1.
  std::vector<GlyphQuad> Layout(const std::string& s, TextAlign a = TextAlign::Center,
                                TextVAlign v = TextVAlign::Middle, float size = 60.0f, bool wrap = false,
                                int* lines = nullptr) {
    Text t;
    t.SetText(s);
    t.SetFontSize(size);
    t.align = a;
    t.valign = v;
    t.wrap = wrap;
    std::vector<GlyphQuad> quads;
    // At scale 1 a font size of 60 is also 60 pixels, which lets tests compare quads directly with
    // the font's pixel metrics.
    const int n = engine::LayoutText(*font_, t, kMin, kMax, 1.0f, quads);
    if (lines) *lines = n;
    return quads;
  }
  // y points up: kMax.y is the top edge of the box and kMin.y the bottom.
  const glm::vec2 kMin{-300, -150}, kMax{300, 150};
  std::unique_ptr<Font> font_;
};

// The other tests lean on this font, for their position tolerances and for the glyph they expect
// to be missing. On a machine that picks another font, this failure explains theirs.
TEST_F(TextLayoutTest, DefaultFontIsABoldSansFoundThroughFontconfig) {
  EXPECT_NE(font_->Path().find("DejaVuSans-Bold"), std::string::npos) << font_->Path();
}

TEST_F(TextLayoutTest, AlignmentPlacesTheBlockInTheBox) {
  struct Case {
    TextAlign a;
    TextVAlign v;
  };
  // Left and Right are each paired with both Top and Bottom, so an axis that leaked into the other
  // would show.
  const Case cases[] = {{TextAlign::Left, TextVAlign::Top},     {TextAlign::Center, TextVAlign::Middle},
                        {TextAlign::Right, TextVAlign::Bottom}, {TextAlign::Left, TextVAlign::Bottom},
                        {TextAlign::Right, TextVAlign::Top}};
  for (const Case& c : cases) {
    const Bounds b = BoundsOf(Layout("HOLD", c.a, c.v));
    const std::string what = "align " + std::to_string(int(c.a)) + " valign " + std::to_string(int(c.v));
    // Capitals of a bold sans: a few pixels of side bearing, cap height below the ascender.
    switch (c.a) {
      case TextAlign::Left: EXPECT_NEAR(b.min.x, kMin.x, 8.0f) << what; break;
      case TextAlign::Center: EXPECT_NEAR((b.min.x + b.max.x) / 2, 0.0f, 4.0f) << what; break;
      case TextAlign::Right: EXPECT_NEAR(b.max.x, kMax.x, 8.0f) << what; break;
    }
    switch (c.v) {
      case TextVAlign::Top: EXPECT_NEAR(b.max.y, kMax.y, 20.0f) << what; break;
      case TextVAlign::Middle: EXPECT_NEAR((b.min.y + b.max.y) / 2, 0.0f, 10.0f) << what; break;
      case TextVAlign::Bottom: EXPECT_NEAR(b.min.y, kMin.y, 20.0f) << what; break;
    }
    // EXPECT_NEAR accepts either side of the edge: a left side at -305 would pass the check above.
    // These four demand that the glyphs stay inside the box.
    EXPECT_GE(b.min.x, kMin.x) << what;
    EXPECT_LE(b.max.x, kMax.x) << what;
    EXPECT_GE(b.min.y, kMin.y) << what;
    EXPECT_LE(b.max.y, kMax.y) << what;
  }
}

TEST_F(TextLayoutTest, LineBreaksStackLinesOneLineHeightApart) {
  int lines = 0;
  // The same letter on each line makes the quads identical in shape, so their y differences are
  // purely the line step.
  const std::vector<GlyphQuad> q = Layout("A\nA\nA", TextAlign::Center, TextVAlign::Middle, 60.0f, false, &lines);
  EXPECT_EQ(lines, 3);
  // One quad per letter: the line breaks produce none.
  ASSERT_EQ(q.size(), 3u);
  const float lineHeight = font_->GetMetrics(60).lineHeight;
  EXPECT_GT(lineHeight, 60.0f);
  // The first line has the larger y, because y points up and lines stack downwards.
  EXPECT_NEAR(q[0].min.y - q[1].min.y, lineHeight, 0.01f);
  EXPECT_NEAR(q[1].min.y - q[2].min.y, lineHeight, 0.01f);
  EXPECT_NEAR(q[0].min.x, q[2].min.x, 0.01f) << "each line centred alike";
  EXPECT_NEAR((q[0].max.y + q[2].min.y) / 2, 0.0f, 10.0f) << "the block is centred";
}

TEST_F(TextLayoutTest, WrapBreaksBetweenWordsToFitTheBox) {
  const std::string s = "HOLD THE SCREEN, USE THE ABILITY";
  int unwrapped = 0, wrapped = 0;
  // Left alignment fixes the start of the line, so max.x alone tells whether it fits. The
  // unwrapped run must overflow, or the wrapped one would prove nothing.
  const Bounds wide = BoundsOf(Layout(s, TextAlign::Left, TextVAlign::Top, 60.0f, false, &unwrapped));
  const Bounds fit = BoundsOf(Layout(s, TextAlign::Left, TextVAlign::Top, 60.0f, true, &wrapped));
  EXPECT_EQ(unwrapped, 1);
  EXPECT_GT(wide.max.x, kMax.x) << "one line runs out of the box";
  EXPECT_GE(wrapped, 2);
  EXPECT_LE(fit.max.x, kMax.x);
}

// The literal with the missing glyph is split before B because a hex escape swallows any hex
// digits that follow, and B is one.
TEST_F(TextLayoutTest, MissingGlyphsDrawNothingAndTakeNoRoom) {
  const std::vector<GlyphQuad> plain = Layout("AB", TextAlign::Left);
  // The bold sans has no CJK: U+4E2D is missing.
  const std::vector<GlyphQuad> withMissing = Layout("A\xE4\xB8\xAD" "B", TextAlign::Left);
  ASSERT_EQ(withMissing.size(), 2u);
  // With the same left start, B at the same x means that the missing glyph advanced the pen by
  // nothing.
  EXPECT_NEAR(withMissing[1].min.x, plain[1].min.x, 0.01f);
  EXPECT_EQ(Layout("WAIT\xE2\x80\xA6").size(), 5u) << "the ellipsis is in the font";
  EXPECT_TRUE(Layout("").empty());
  EXPECT_EQ(Layout("A B").size(), 2u) << "blanks take room but draw nothing";
}

TEST_F(TextLayoutTest, GlyphsMapTexelToPixelAtTheCanvasScale) {
  // 96 reference pixels on a 540-wide screen (scale 0.5) rasterize at 48 px.
  Text t;
  t.SetText("G");
  t.SetFontSize(96.0f);
  std::vector<GlyphQuad> q;
  engine::LayoutText(*font_, t, kMin, kMax, 0.5f, q);
  ASSERT_EQ(q.size(), 1u);
  // 96 * 0.5 = 48, so this asks for the same raster size that the layout used.
  const Font::Glyph& g = font_->GetGlyph(U'G', 48);
  ASSERT_TRUE(g.placed);
  // Quads stay in reference units; multiplying by the scale gives screen pixels, which must equal
  // the bitmap's width for a one-to-one mapping.
  EXPECT_NEAR((q[0].max.x - q[0].min.x) * 0.5f, static_cast<float>(g.size.x), 0.01f);
  EXPECT_NEAR((q[0].uvMax.x - q[0].uvMin.x) * Font::kAtlasSize, static_cast<float>(g.size.x), 0.01f);
}

// The atlas starts small and doubles its rows as big glyphs need room, up to
// its width; every glyph keeps its texels and its place, and a layout after
// the growth maps texels to pixels by the new height.
TEST_F(TextLayoutTest, TheAtlasGrowsAsGlyphsNeedRoomAndKeepsThem) {
  EXPECT_EQ(font_->AtlasHeight(), Font::kAtlasStartHeight);
  // A copy, not a reference: the old position and size are needed after many more glyphs have been
  // added.
  const Font::Glyph first = font_->GetGlyph(U'Q', 40);
  ASSERT_TRUE(first.placed);
  // The texels of its box, row by row.
  auto box = [this, &first] {
    std::vector<uint8_t> texels;
    for (int y = 0; y < first.size.y; ++y) {
      const uint8_t* row = font_->AtlasPixels() + static_cast<size_t>(first.atlasPos.y + y) * Font::kAtlasSize;
      texels.insert(texels.end(), row + first.atlasPos.x, row + first.atlasPos.x + first.size.x);
    }
    return texels;
  };
  const std::vector<uint8_t> before = box();
  // Some ink must be present, or comparing the box later would only compare blank texels.
  ASSERT_GT(std::count_if(before.begin(), before.end(), [](uint8_t t) { return t > 0; }), 0);
  // Big capitals at many sizes: far more than the first rows hold.
  for (int px = 60; px <= 100; px += 8) {
    for (char32_t c = U'A'; c <= U'Z'; ++c) ASSERT_TRUE(font_->GetGlyph(c, px).placed) << px;
  }
  const int height = font_->AtlasHeight();
  EXPECT_GT(height, Font::kAtlasStartHeight);
  EXPECT_LE(height, Font::kAtlasSize);
  EXPECT_FALSE(font_->AtlasOverflowed());
  const Font::Glyph& again = font_->GetGlyph(U'Q', 40);
  EXPECT_EQ(again.atlasPos, first.atlasPos);
  EXPECT_EQ(box(), before) << "its texels kept";
  Text t;
  t.SetText("Q");
  t.SetFontSize(40.0f);
  std::vector<GlyphQuad> q;
  engine::LayoutText(*font_, t, kMin, kMax, 1.0f, q);
  ASSERT_EQ(q.size(), 1u);
  // v is a fraction of the current height: when the rows double, the same texel row has half the
  // v. Multiplying by the new height must give back the old row.
  EXPECT_NEAR(q[0].uvMin.y * static_cast<float>(height), static_cast<float>(first.atlasPos.y), 0.01f);
  EXPECT_NEAR((q[0].uvMax.y - q[0].uvMin.y) * static_cast<float>(height), static_cast<float>(first.size.y), 0.01f);
}

// Only the bad bytes vanish and their neighbours stay. 0xFF never occurs in UTF-8, 0x80 is a
// continuation byte without a lead, and E2 80 lacks its third byte.
TEST(Utf8Test, DecodesAndSkipsMalformedBytes) {
  EXPECT_EQ(engine::DecodeUtf8("Ab"), U"Ab");
  EXPECT_EQ(engine::DecodeUtf8("\xE2\x80\xA6"), U"\u2026");
  EXPECT_EQ(engine::DecodeUtf8("\xF0\x9F\x98\x80"), U"\U0001F600");
  EXPECT_EQ(engine::DecodeUtf8("a\xFFz"), U"az");
  EXPECT_EQ(engine::DecodeUtf8("a\x80z"), U"az");
  EXPECT_EQ(engine::DecodeUtf8("a\xE2\x80"), U"a") << "truncated at the end";
}

TEST(FontTest, UnreadableFontsAreClearErrorsNamingTheSetting) {
  const std::string folder = engine::MakeTempFolder();
  const std::string notAFont = folder + "/notes.ttf";
  // The temporary stream closes at the end of the statement, so the content is on disk before
  // Font::Open reads it.
  std::ofstream(notAFont) << "these are not glyphs";
  // Three ways to fail: no such file, a file that is not a font, and a folder.
  const std::string cases[] = {folder + "/missing.ttf", notAFont, folder};
  for (const std::string& path : cases) {
    std::string error;
    // Checks in this loop are non-fatal, so the temporary folder is still removed after a failure.
    EXPECT_EQ(Font::Open(path, &error), nullptr) << path;
    EXPECT_NE(error.find("--font"), std::string::npos) << error;
    EXPECT_NE(error.find(path), std::string::npos) << error;
  }
  engine::RemoveFolder(folder);
}

}  // namespace
