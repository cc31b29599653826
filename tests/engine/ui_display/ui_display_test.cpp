// The UI drawn with real GL in a window (run under xvfb-run): text stays in
// its rectangle, hidden canvases draw nothing, shapes and colours land where
// the layout says. Each frame is captured to PNG and checked pixel by pixel.
#include <gtest/gtest.h>

#include <SDL.h>
#include <epoxy/gl.h>
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/scene/object.h"
#include "engine/scene/scene.h"
#include "engine/testing/harness.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_renderer.h"

namespace {

using engine::Canvas;
using engine::Image;
using engine::Object;
using engine::Scene;

// Draws small UI scenes in a real GL 3.3 window and checks the resulting pixels. The window,
// context and renderer are shared by the whole suite, while each test gets an empty scene. A test
// builds canvases and elements with the Make helpers, calls Capture, and probes the Picture it
// returns. Elements are placed in reference units from the centre with y up, two units to a pixel
// at this window size, and pictures count pixels from the top left. A position (X, Y) therefore
// shows at pixel (270 + X / 2, 480 - Y / 2).
constexpr int kWidth = 540, kHeight = 960;

// A captured frame read back from its PNG; pixels top-left first.
struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  // x and y must lie inside the picture and its pixels must have loaded. There are three bytes per
  // pixel, matching the channel count Capture asks for.
  glm::ivec3 At(int x, int y) const {
    const unsigned char* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
    return {p[0], p[1], p[2]};
  }
  // One channel above the threshold is enough. The default of 40 passes over the faint fringe of
  // smoothed edges; a caller that wants near-black counted too passes less.
  bool Lit(int x, int y, int threshold = 40) const {
    const glm::ivec3 c = At(x, y);
    return c.r > threshold || c.g > threshold || c.b > threshold;
  }
};

// Compares channel by channel and reports the channel that is off. The small tolerance absorbs
// rounding between float colours and bytes.
void ExpectColor(const Picture& pic, int x, int y, const glm::ivec3& want, const std::string& what, int tol = 3) {
  const glm::ivec3 got = pic.At(x, y);
  EXPECT_LE(std::abs(got.r - want.r), tol) << what << " at " << x << "," << y << ": red " << got.r;
  EXPECT_LE(std::abs(got.g - want.g), tol) << what << " at " << x << "," << y << ": green " << got.g;
  EXPECT_LE(std::abs(got.b - want.b), tol) << what << " at " << x << "," << y << ": blue " << got.b;
}

class UiDisplayTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    window_ = SDL_CreateWindow("ui display test", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, kWidth, kHeight,
                               SDL_WINDOW_OPENGL);
    ASSERT_NE(window_, nullptr) << SDL_GetError();
    context_ = SDL_GL_CreateContext(window_);
    ASSERT_NE(context_, nullptr) << SDL_GetError();
    renderer_ = new engine::UiRenderer();
    std::string error;
    ASSERT_TRUE(renderer_->Init("", &error)) << error;
    renderer_->DeferShortcuts(0);  // each program as soon as a test needs it
    folder_ = engine::MakeTempFolder("stillstep-ui-display-");
  }
  static void TearDownTestSuite() {
    delete renderer_;
    renderer_ = nullptr;
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_Quit();
    if (!std::getenv("STILLSTEP_KEEP_CAPTURES")) engine::RemoveFolder(folder_);
  }

  void SetUp() override {
    // A fatal failure in SetUpTestSuite only leaves that function. This stops each test before it
    // would use a renderer that was never made.
    ASSERT_NE(renderer_, nullptr);
    scene_.SetScreenSize({kWidth, kHeight});
  }

  // Draws the scene's UI over a black frame and reads it back through a PNG.
  Picture Capture(const std::string& name, engine::UiRenderer* renderer = renderer_) {
    glViewport(0, 0, kWidth, kHeight);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    renderer->Draw(scene_, {kWidth, kHeight});
    std::vector<unsigned char> rgba(static_cast<size_t>(kWidth) * kHeight * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    SDL_GL_SwapWindow(window_);
    // GL rows run bottom to top; PNG rows top to bottom.
    std::vector<unsigned char> flipped(rgba.size());
    const size_t row = static_cast<size_t>(kWidth) * 4;
    for (int y = 0; y < kHeight; ++y) std::copy_n(&rgba[(kHeight - 1 - y) * row], row, &flipped[y * row]);
    const std::string path = folder_ + "/" + name + ".png";
    EXPECT_NE(stbi_write_png(path.c_str(), kWidth, kHeight, 4, flipped.data(), static_cast<int>(row)), 0);
    Picture pic;
    int channels = 0;
    unsigned char* data = stbi_load(path.c_str(), &pic.width, &pic.height, &channels, 3);
    EXPECT_NE(data, nullptr) << path;
    if (data) {
      pic.rgb.assign(data, data + static_cast<size_t>(pic.width) * pic.height * 3);
      stbi_image_free(data);
    }
    return pic;
  }

  Canvas& MakeCanvas(const char* name, int order = 0) {
    Object& o = scene_.CreateObject(name);
    Canvas& c = o.AddComponent<Canvas>();
    c.SetSortingOrder(order);
    return c;
  }
  Object& MakeElement(Object& parent, const glm::vec2& position, const glm::vec2& size) {
    Object& o = scene_.CreateObject("Element", &parent);
    engine::RectTransform& rt = engine::EnsureRectTransform(o);
    rt.anchoredPosition = position;
    rt.sizeDelta = size;
    return o;
  }
  void AddEveryKind();
  Image& MakeImage(Object& parent, const glm::vec2& position, const glm::vec2& size, const glm::vec4& color) {
    Image& img = MakeElement(parent, position, size).AddComponent<Image>();
    img.SetColor(color);
    return img;
  }

  static SDL_Window* window_;
  static SDL_GLContext context_;
  static engine::UiRenderer* renderer_;
  static std::string folder_;
  // Not static like the rest: each test starts with a scene of its own.
  Scene scene_;
};

SDL_Window* UiDisplayTest::window_ = nullptr;
SDL_GLContext UiDisplayTest::context_ = nullptr;
engine::UiRenderer* UiDisplayTest::renderer_ = nullptr;
std::string UiDisplayTest::folder_;

TEST_F(UiDisplayTest, TextGlyphPixelsFallInsideTheirRectangle) {
  Canvas& canvas = MakeCanvas("Canvas");
  struct Case {
    const char* text;
    glm::vec2 position, size;
    engine::TextAlign align;
    engine::TextVAlign valign;
    float fontSize;
  };
  // The three rectangles do not overlap. On screen they span y 130 to 330, 540 to 620 and 730 to
  // 830, so a lit pixel counts for at most one text.
  const Case cases[] = {
      {"TUTORIAL\n\nHOLD THE SCREEN,", {0, 500}, {900, 400}, engine::TextAlign::Center, engine::TextVAlign::Middle, 64},
      {"STAGE 07", {-150, -200}, {700, 160}, engine::TextAlign::Left, engine::TextVAlign::Top, 96},
      {"1500", {250, -600}, {400, 200}, engine::TextAlign::Right, engine::TextVAlign::Bottom, 120},
  };
  std::vector<Object*> objects;
  for (const Case& c : cases) {
    Object& o = MakeElement(canvas.GetObject(), c.position, c.size);
    engine::Text& t = o.AddComponent<engine::Text>();
    t.SetText(c.text);
    t.SetFontSize(c.fontSize);
    t.align = c.align;
    t.valign = c.valign;
    // Kept in the order of the cases, so one index serves cases, objects, rects, inside and
    // bounds.
    objects.push_back(&o);
  }
  const Picture pic = Capture("text");
  ASSERT_EQ(pic.width, kWidth);
  std::vector<engine::ScreenRect> rects;
  for (Object* o : objects) {
    engine::ScreenRect r;
    // Takes the rectangle from the engine's own layout, so the pixels are compared with what that
    // layout reports.
    ASSERT_TRUE(engine::ElementScreenRect(*o, {kWidth, kHeight}, r));
    rects.push_back(r);
  }
  std::vector<int> inside(rects.size(), 0);
  // Holds the lowest x and y, then the highest x and y, of the lit pixels. It starts inside out so
  // that the first pixel sets all four.
  std::vector<glm::ivec4> bounds(rects.size(), glm::ivec4(kWidth, kHeight, -1, -1));
  int outside = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      if (!pic.Lit(x, y)) continue;
      bool in = false;
      for (size_t i = 0; i < rects.size(); ++i) {
        // Pixel centres; a glyph's soft edge may touch the boundary pixel.
        if (rects[i].Contains({x + 0.5f, y + 0.5f})) {
          ++inside[i];
          bounds[i] = {std::min(bounds[i].x, x), std::min(bounds[i].y, y), std::max(bounds[i].z, x),
                       std::max(bounds[i].w, y)};
          in = true;
        }
      }
      // A lit pixel that belongs to no rectangle is text that spilled out.
      if (!in) ++outside;
    }
  }
  EXPECT_EQ(outside, 0) << "glyph pixels outside every text rectangle";
  for (size_t i = 0; i < rects.size(); ++i) {
    const engine::ScreenRect& r = rects[i];
    const float area = r.Size().x * r.Size().y;
    // For "STAGE 07" the rectangle is 350 x 80 pixels, 28000 in all, so between 840 and 16800 of
    // them must be lit.
    EXPECT_GT(inside[i], area * 0.03f) << cases[i].text << ": too few glyph pixels";
    EXPECT_LT(inside[i], area * 0.6f) << cases[i].text << ": a filled block, not glyphs";
  }
  // Alignment shows: the left text starts near its left edge, the right one ends near its right edge.
  EXPECT_LT(bounds[1].x - rects[1].min.x, 8);
  EXPECT_LT(rects[2].max.x - bounds[2].z, 8);
  // The centred block is centred.
  EXPECT_NEAR((bounds[0].x + bounds[0].z) / 2.0f, rects[0].Center().x, 4.0f);
  // Looser than the horizontal check, because capitals do not fill the line height evenly above
  // and below.
  EXPECT_NEAR((bounds[0].y + bounds[0].w) / 2.0f, rects[0].Center().y, 12.0f);
  // All three texts, at different sizes and alignments, go out in one draw call.
  EXPECT_EQ(renderer_->DrawCalls(), 1);
}

TEST_F(UiDisplayTest, HiddenCanvasesAndElementsDrawNothing) {
  Canvas& canvas = MakeCanvas("Canvas");
  // Far larger than the screen, so if the canvas were drawn at all, every pixel would show it.
  MakeImage(canvas.GetObject(), {0, 0}, {9999, 9999}, {1, 0, 0, 1});
  Object& label = MakeElement(canvas.GetObject(), {0, 0}, {800, 300});
  label.AddComponent<engine::Text>().SetText("HIDDEN");
  struct Case {
    const char* name;
    bool canvasEnabled, canvasActive;
    bool drawn;
  };
  const Case cases[] = {
      {"shown", true, true, true},
      {"canvas disabled", false, true, false},
      {"canvas object hidden", true, false, false},
  };
  for (const Case& c : cases) {
    // Both switches are set for each case, so nothing carries over from the case before.
    canvas.SetEnabled(c.canvasEnabled);
    canvas.GetObject().SetActive(c.canvasActive);
    // The reference points into the array, so the pointer difference is the case's index, giving
    // hidden_0 to hidden_2.
    const Picture pic = Capture(std::string("hidden_") + std::to_string(&c - cases));
    int lit = 0;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) lit += pic.Lit(x, y, 8) ? 1 : 0;
    }
    if (c.drawn) {
      // This corner is clear of the label, whose box covers x 70 to 470 and y 405 to 555, so only
      // the image's red can show.
      ExpectColor(pic, 5, 5, {255, 0, 0}, c.name);
    } else {
      EXPECT_EQ(lit, 0) << c.name;
      // The count is that of the latest draw: the shown case came before, yet it must read 0. A
      // black picture alone could also come from drawing in black.
      EXPECT_EQ(renderer_->DrawCalls(), 0) << c.name;
    }
  }
}

TEST_F(UiDisplayTest, ImagesShowTheirColourAndShape) {
  Canvas& canvas = MakeCanvas("Canvas");
  // A 3 x 4 grid of 300-pixel (150 on screen) cells, one shape each.
  struct Case {
    engine::ImageShape shape;
    float cornerRadius;
    glm::vec2 probe;      // pixel offset from the centre that must show the colour
    glm::vec2 emptyAt;    // pixel offset from the centre that must stay black
  };
  const glm::vec4 color{0.2f, 0.8f, 0.4f, 1.0f};
  // The colour above in bytes: 0.2 * 255 = 51, 0.8 * 255 = 204, 0.4 * 255 = 102.
  const glm::ivec3 want{51, 204, 102};
  // Offsets are in screen pixels with y down, and a cell reaches 75 pixels from its centre. {80,
  // 80} is therefore just outside the plain square, in the 15-pixel gap between columns, while
  // {-74, -74} is inside the cell and black only because the corner is rounded.
  const Case cases[] = {
      {engine::ImageShape::Rect, 0, {0, 0}, {80, 80}},
      {engine::ImageShape::Rect, 40, {-73, 0}, {-74, -74}},  // rounded corner cut, edge still filled
      {engine::ImageShape::Circle, 0, {0, 70}, {-70, -70}},
      {engine::ImageShape::Ring, 0, {0, 70}, {0, 0}},
      {engine::ImageShape::Star, 0, {0, 0}, {-70, 60}},
      {engine::ImageShape::Triangle, 0, {0, 0}, {-70, -60}},
      {engine::ImageShape::Arrow, 0, {-40, 0}, {-40, -60}},
      {engine::ImageShape::Cross, 0, {0, 0}, {0, -60}},
  };
  std::vector<glm::vec2> centres;
  for (size_t i = 0; i < std::size(cases); ++i) {
    // Fills rows of three from the top left. Index 4 is column 1 of row 1, at (0, 200), which
    // shows at pixel (270, 380).
    const glm::vec2 cell{-330.0f + 330.0f * static_cast<float>(i % 3), 600.0f - 400.0f * static_cast<float>(i / 3)};
    Image& img = MakeImage(canvas.GetObject(), cell, {300, 300}, color);
    img.SetShape(cases[i].shape);
    img.cornerRadius = cases[i].cornerRadius * 2.0f;  // reference pixels: twice the screen's
    // Screen centre of the cell.
    centres.push_back({270.0f + cell.x * 0.5f, 480.0f - cell.y * 0.5f});
  }
  const Picture pic = Capture("shapes");
  for (size_t i = 0; i < std::size(cases); ++i) {
    const std::string what = "shape " + std::to_string(static_cast<int>(cases[i].shape));
    const glm::vec2 p = centres[i] + cases[i].probe;
    const glm::vec2 e = centres[i] + cases[i].emptyAt;
    ExpectColor(pic, static_cast<int>(p.x), static_cast<int>(p.y), want, what + " filled");
    // A wider tolerance than for the fill, to allow a trace of a smoothed edge.
    ExpectColor(pic, static_cast<int>(e.x), static_cast<int>(e.y), {0, 0, 0}, what + " empty", 8);
  }
}

TEST_F(UiDisplayTest, IconsDrawTheirPartsWithDarkerDetails) {
  Canvas& canvas = MakeCanvas("Canvas");
  const glm::vec4 color{1.0f, 0.8f, 0.0f, 1.0f};
  const glm::ivec3 full{255, 204, 0};
  // 255 * 0.75 = 191.25 and 204 * 0.75 = 153.
  const glm::ivec3 detail{191, 153, 0};  // inner details: the colour times 0.75
  struct Probe {
    glm::vec2 at;  // icon units: the cell's largest square is [-1, 1], y up
    glm::ivec3 want;
  };
  struct Case {
    engine::ImageShape shape;
    std::vector<Probe> probes;
  };
  const glm::ivec3 black{0, 0, 0};
  // The probes pair filled spots with gaps, so a plain block of colour would fail: the Lock, for
  // one, must be filled at y 0.64, empty at 0.3 and darker at -0.22.
  const Case cases[] = {
      {engine::ImageShape::Token, {{{0, 0}, detail}, {{0, 0.93f}, full}, {{0, 0.74f}, detail}, {{-0.9f, 0.9f}, black}}},
      {engine::ImageShape::Vibration, {{{0, 0}, detail}, {{0.62f, 0}, full}, {{0.5f, 0}, black}, {{0, 0.65f}, full}}},
      {engine::ImageShape::Lock, {{{0, -0.22f}, detail}, {{0, -0.7f}, full}, {{0, 0.64f}, full}, {{0, 0.3f}, black}}},
      {engine::ImageShape::Cart, {{{-0.18f, -0.58f}, full}, {{0.13f, -0.58f}, black}, {{0.4f, 0.3f}, full}}},
      {engine::ImageShape::Check, {{{-0.25f, -0.5f}, full}, {{-0.5f, 0.5f}, black}, {{0.6f, 0.4f}, full}}},
      {engine::ImageShape::Speaker,
       {{{-0.62f, 0}, full}, {{-0.2f, 0.3f}, full}, {{0.22f, 0}, black}, {{0.5f, 0}, full}, {{0.83f, 0}, full},
        {{-0.62f, 0.6f}, black}}},
      {engine::ImageShape::Note,
       {{{-0.45f, -0.55f}, full}, {{0.5f, -0.4f}, full}, {{0.235f, 0.695f}, full}, {{0.2f, 0}, black},
        {{-0.24f, 0.2f}, full}}},
  };
  std::vector<glm::vec2> centres;
  for (size_t i = 0; i < std::size(cases); ++i) {
    // Rows are 500 units apart here, 250 pixels. Index 6 lands at (-330, -600), which is pixel
    // (105, 780).
    const glm::vec2 cell{-330.0f + 330.0f * static_cast<float>(i % 3), 400.0f - 500.0f * static_cast<float>(i / 3)};
    MakeImage(canvas.GetObject(), cell, {300, 300}, color).SetShape(cases[i].shape);
    centres.push_back({270.0f + cell.x * 0.5f, 480.0f - cell.y * 0.5f});
  }
  const Picture pic = Capture("icons");
  for (size_t i = 0; i < std::size(cases); ++i) {
    for (const Probe& p : cases[i].probes) {
      // 75 screen pixels per icon unit; y flips.
      const glm::vec2 px = centres[i] + glm::vec2(p.at.x, -p.at.y) * 75.0f;
      // The Token's centre is at pixel (105, 280), so its probe at y 0.93 lies 69.75 pixels higher
      // and is read at (105, 210) once the fraction is cut off.
      ExpectColor(pic, static_cast<int>(px.x), static_cast<int>(px.y), p.want,
                  "icon " + std::to_string(static_cast<int>(cases[i].shape)) + " at " + std::to_string(p.at.x) + "," +
                      std::to_string(p.at.y),
                  4);
    }
  }
}

TEST_F(UiDisplayTest, OrderFillAndBlendingShowInThePixels) {
  // Higher sorting order on top whatever the creation order.
  Canvas& front = MakeCanvas("Front", 10);
  // Created second and with the lower order, so drawing by creation alone would put it over the
  // front canvas and hide the blue.
  Canvas& back = MakeCanvas("Back", 0);
  MakeImage(front.GetObject(), {0, 500}, {400, 400}, {0, 0, 1, 1});
  // Same centre as the blue square but larger: on screen red spans x 120 to 420 and blue 170 to
  // 370, so the probe at x 140 meets red alone.
  MakeImage(back.GetObject(), {0, 500}, {600, 600}, {1, 0, 0, 1});
  // A gauge filled from the bottom to a half.
  Image& gauge = MakeImage(back.GetObject(), {0, -200}, {200, 400}, {1, 1, 0, 1});
  gauge.fillMethod = engine::FillMethod::Vertical;
  // fillFromEnd is left alone, and in that state a vertical fill grows from the bottom.
  gauge.SetFillAmount(0.5f);
  // Half-transparent white over black.
  MakeImage(back.GetObject(), {0, -700}, {200, 200}, {1, 1, 1, 0.5f});
  const Picture pic = Capture("order");
  ExpectColor(pic, 270, 230, {0, 0, 255}, "front canvas on top");
  ExpectColor(pic, 270 - 130, 230, {255, 0, 0}, "back canvas around it");
  // The gauge covers pixels 480..680 from the top; its lower half is drawn.
  ExpectColor(pic, 270, 630, {255, 255, 0}, "gauge's filled lower half");
  // The unfilled part draws nothing, so the cleared black shows through.
  ExpectColor(pic, 270, 530, {0, 0, 0}, "gauge's empty upper half");
  // Half of 255 is 127.5, and the tolerance of 2 accepts either rounding. The value also shows
  // that blending works on the stored colours directly: blending in linear light would give about
  // 188.
  ExpectColor(pic, 270, 830, {128, 128, 128}, "alpha 0.5", 2);
}

// Every shape (outlined or not) and texts with shadows and outlines over
// and under them, so runs of glyphs, plain shapes and icons alternate.
void UiDisplayTest::AddEveryKind() {
  Canvas& canvas = MakeCanvas("Canvas");
  Canvas& over = MakeCanvas("Over", 5);
  const int kinds = static_cast<int>(engine::ImageShape::Count);
  for (int i = 0; i < kinds; ++i) {
    const glm::vec2 cell{-375.0f + 250.0f * static_cast<float>(i % 4), 650.0f - 330.0f * static_cast<float>(i / 4)};
    Image& img = MakeImage(canvas.GetObject(), cell, {230, 200}, {0.9f, 0.5f + 0.03f * static_cast<float>(i), 0.2f, 1});
    img.SetShape(static_cast<engine::ImageShape>(i));
    img.cornerRadius = i == 0 ? 30.0f : 0.0f;
    img.thickness = 24.0f;
    img.shapeAngle = 15.0f * static_cast<float>(i % 3);
    if (i % 2 == 1) {
      img.outlineWidth = 8.0f;
      img.outlineColor = {0.1f, 0.2f, 0.9f, 1.0f};
    }
    Object& label = MakeElement((i % 3 == 0 ? over : canvas).GetObject(), cell + glm::vec2(0, -60), {240, 90});
    engine::Text& t = label.AddComponent<engine::Text>();
    std::string name = "K";
    name += std::to_string(i);
    t.SetText(name);
    t.SetFontSize(64);
    t.outlineWidth = i % 2 == 0 ? 3.0f : 0.0f;
    t.shadowOffset = {4, -4};
    // Half-transparent shapes over the labels of the row before.
    if (i % 3 == 0) MakeImage(over.GetObject(), cell + glm::vec2(60, 100), {120, 120}, {1, 1, 1, 0.5f});
  }
}

// Each run of quads goes to the smallest program for its kinds; the whole
// program drawing every quad is the reference: the two pictures are the
// same to the last pixel.
TEST_F(UiDisplayTest, SmallerProgramsDrawTheSamePixels) {
  AddEveryKind();
  renderer_->SetShortcuts(false);
  const Picture whole = Capture("programs_whole");
  EXPECT_EQ(renderer_->DrawCalls(), 1);
  renderer_->SetShortcuts(true);
  const Picture smaller = Capture("programs_smaller");
  EXPECT_GT(renderer_->DrawCalls(), 3) << "glyphs, plain shapes and icons in runs of their own";
  ASSERT_EQ(whole.rgb.size(), smaller.rgb.size());
  int differ = 0;
  for (size_t i = 0; i < whole.rgb.size(); i += 3) {
    if (whole.rgb[i] != smaller.rgb[i] || whole.rgb[i + 1] != smaller.rgb[i + 1] ||
        whole.rgb[i + 2] != smaller.rgb[i + 2]) {
      ++differ;
    }
  }
  EXPECT_EQ(differ, 0) << "STILLSTEP_KEEP_CAPTURES=1 keeps programs_whole.png and programs_smaller.png";
}

// A renderer as the window makes it: its first Draws use the whole program
// alone, then each Draw builds one smaller program more, and every frame on
// the way has the same pixels.
TEST_F(UiDisplayTest, SmallerProgramsWaitForTheFirstDrawsThenComeOneADraw) {
  AddEveryKind();
  renderer_->SetShortcuts(true);
  Capture("deferred_at_once");
  const int all = renderer_->DrawCalls();
  // Its own renderer, so its own atlas: the first picture, the whole
  // program's, is the reference for the rest.
  engine::UiRenderer fresh;
  std::string error;
  ASSERT_TRUE(fresh.Init("", &error)) << error;
  std::vector<int> calls;
  Picture first;
  for (int draw = 1; draw <= engine::UiRenderer::kDeferShortcutDraws + 3; ++draw) {
    const Picture pic = Capture("deferred_" + std::to_string(draw), &fresh);
    calls.push_back(fresh.DrawCalls());
    if (draw == 1) first = pic;
    EXPECT_TRUE(pic.rgb == first.rgb) << "draw " << draw << " differs from the first";
  }
  const size_t waited = engine::UiRenderer::kDeferShortcutDraws;
  for (size_t i = 0; i < waited; ++i) EXPECT_EQ(calls[i], 1) << "draw " << i + 1 << " builds nothing";
  EXPECT_GT(calls[waited], 1) << "one smaller program";
  EXPECT_LT(calls[waited], all) << "only one";
  EXPECT_GT(calls[waited + 1], calls[waited]) << "the other";
  EXPECT_EQ(calls[waited + 1], all);
  EXPECT_EQ(calls[waited + 2], all);
}

}  // namespace
