// What the UI renderer is handed, checked without GL: canvas order, hidden
// canvases, the Text_Shadow order, fills and the pressed look.
#include <gtest/gtest.h>

#include <string>

#include "engine/scene/object.h"
#include "engine/testing/harness.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/font.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_draw_list.h"

namespace {

using engine::Canvas;
using engine::Image;
using engine::Object;
using engine::UiDrawList;
using engine::UiVertex;

// Tests build their objects in code, call BuildList and then read the quads back. Quads come out
// in drawing order, so an index into the list says what lies over what.
class UiDrawListTest : public ::testing::Test {
 protected:
  UiDrawListTest() : harness_(Options()) {}
  static engine::Harness::Options Options() {
    engine::Harness::Options o;
    // With no scene loaded, the quads counted are only those of objects the test made itself.
    o.loadScene = false;
    return o;
  }
  engine::Scene& S() { return harness_.GetScene(); }
  Canvas& MakeCanvas(const char* name, int order) {
    Object& o = S().CreateObject(name);
    Canvas& c = o.AddComponent<Canvas>();
    c.SetSortingOrder(order);
    return c;
  }
  // A centred square image of `size` reference pixels.
  Image& MakeImage(Canvas& canvas, const glm::vec4& color, float size = 200.0f) {
    Object& o = S().CreateObject("Image", &canvas.GetObject());
    engine::EnsureRectTransform(o).sizeDelta = {size, size};
    Image& img = o.AddComponent<Image>();
    img.SetColor(color);
    return img;
  }
  // Each build starts the list over, so it can be called again after a change. Tests without text
  // leave the font null.
  void BuildList(engine::Font* font = nullptr) { list_.Build(S(), S().ScreenSize(), font); }
  // Screen box of quad i.
  glm::vec4 QuadBox(size_t i) const {
    // Every quad has four vertices in a row. Vertex 0 is its top-left corner and vertex 2 the one
    // diagonally opposite, which together give left, top, right and bottom.
    const UiVertex* v = &list_.Vertices()[i * 4];
    return {v[0].x, v[0].y, v[2].x, v[2].y};
  }
  // Red from 0 to 255, read from the quad's first vertex. Tests pick colours that differ in red so
  // that this one number tells the elements apart.
  int Red(size_t quad) const { return list_.Vertices()[quad * 4].color[0]; }

  engine::Harness harness_;
  UiDrawList list_;
};

TEST_F(UiDrawListTest, CanvasesDrawInSortingOrderAndHiddenOnesNotAtAll) {
  Canvas& top = MakeCanvas("Top", 5);  // created first, drawn last
  Canvas& bottom = MakeCanvas("Bottom", 1);
  MakeImage(top, {1, 0, 0, 1});
  MakeImage(bottom, {0, 0, 1, 1});
  BuildList();
  ASSERT_EQ(list_.QuadCount(), 2u);
  // The bottom image is blue, so its red is 0, while the top one has 255.
  EXPECT_EQ(Red(0), 0) << "the lower canvas first";
  EXPECT_EQ(Red(1), 255);
  const glm::vec4 box = QuadBox(0);
  EXPECT_EQ(box, glm::vec4(220, 430, 320, 530)) << "200 reference pixels are 100 on 540 x 960";

  top.SetEnabled(false);
  BuildList();
  ASSERT_EQ(list_.QuadCount(), 1u);
  EXPECT_EQ(Red(0), 0);
  bottom.GetObject().SetActive(false);
  BuildList();
  EXPECT_EQ(list_.QuadCount(), 0u);
  // The canvas object is shown again first, so that the hidden child alone accounts for the empty
  // list.
  bottom.GetObject().SetActive(true);
  bottom.GetObject().Children()[0]->SetActive(false);
  BuildList();
  EXPECT_EQ(list_.QuadCount(), 0u) << "a hidden element";
}

TEST_F(UiDrawListTest, VerticalFillCutsTheShapeFromItsBottomOrTop) {
  Canvas& c = MakeCanvas("Canvas", 0);
  Image& gauge = MakeImage(c, {0, 1, 0, 1}, 400);  // pixels 170..370 x 380..580
  gauge.cornerRadius = 40;
  gauge.fillMethod = engine::FillMethod::Vertical;
  // A quarter of the gauge's 200 pixels is 50, so the bottom strip runs from y = 530 to 580.
  gauge.SetFillAmount(0.25f);
  BuildList();
  ASSERT_EQ(list_.QuadCount(), 1u);
  EXPECT_EQ(QuadBox(0), glm::vec4(170, 530, 370, 580));
  // The shape keeps its full size: the quad's local coordinates reach only its lower quarter.
  const UiVertex& topLeft = list_.Vertices()[0];
  EXPECT_FLOAT_EQ(topLeft.shape[2], 100.0f) << "half height of the whole gauge";
  // Local y is measured from the centre of the whole gauge, at pixel 480, and grows upwards. The
  // strip's top edge at 530 is 50 pixels below that centre, hence -50.
  EXPECT_FLOAT_EQ(topLeft.ly, -50.0f);
  EXPECT_FLOAT_EQ(topLeft.shape[3], 20.0f) << "corner radius in pixels";
  // Now the top is kept instead: the same 50 pixels, from 380 to 430.
  gauge.fillFromEnd = true;
  BuildList();
  EXPECT_EQ(QuadBox(0), glm::vec4(170, 380, 370, 430));
  // An empty gauge adds no quad at all, not one of zero height.
  gauge.SetFillAmount(0.0f);
  BuildList();
  EXPECT_EQ(list_.QuadCount(), 0u);
}

TEST_F(UiDrawListTest, HeldButtonsDrawPressedAndDisabledOnesFaded) {
  Canvas& c = MakeCanvas("Canvas", 0);
  Image& img = MakeImage(c, {1, 1, 1, 1});
  engine::Button& button = img.GetObject().AddComponent<engine::Button>();
  BuildList();
  const glm::vec4 normal = QuadBox(0);
  harness_.MovePointer(270, 480);
  harness_.PointerDown();
  // The press reaches the button only when a frame runs, so building the list before this step
  // would still give the normal look.
  harness_.Step();
  ASSERT_TRUE(button.PressedLook());
  BuildList();
  const glm::vec4 pressed = QuadBox(0);
  EXPECT_NEAR(pressed.z - pressed.x, (normal.z - normal.x) * button.pressedScale, 0.01f);
  EXPECT_NEAR((pressed.x + pressed.z) / 2, (normal.x + normal.z) / 2, 0.01f) << "scaled about its pivot";
  // White is 255, and 255 * 0.8 = 204.
  EXPECT_EQ(Red(0), 204) << "darkened by 0.8";
  harness_.PointerUp();
  harness_.Step();
  BuildList();
  EXPECT_EQ(QuadBox(0), normal);
  EXPECT_EQ(img.Color(), glm::vec4(1)) << "the game's colour is untouched";
  button.SetInteractable(false);
  BuildList();
  // Half of 255 is 127.5, rounded up to 128.
  EXPECT_EQ(list_.Vertices()[0].color[3], 128);
}

TEST_F(UiDrawListTest, TextShadowChildDrawsBeforeItsParent) {
  std::string error;
  auto font = engine::Font::Open("", &error);
  ASSERT_NE(font, nullptr) << error;
  Canvas& c = MakeCanvas("Canvas", 0);
  Object& main = S().CreateObject("Text_GameStart", &c.GetObject());
  engine::EnsureRectTransform(main).sizeDelta = {600, 200};
  engine::Text& text = main.AddComponent<engine::Text>();
  text.SetText("GO!");
  text.SetColor({1, 1, 1, 1});
  Object& shadowObject = S().CreateObject(engine::kTextShadowName, &main);
  // Stretched over its parent, the shadow gets the same box as the main text, so the two differ
  // only by the offset set next.
  engine::EnsureRectTransform(shadowObject).SetStretch();
  engine::EnsureRectTransform(shadowObject).anchoredPosition = {6, -6};
  engine::Text& shadow = shadowObject.AddComponent<engine::Text>();
  shadow.SetText("GO!");
  shadow.SetColor({0, 1, 0, 1});
  BuildList(font.get());
  ASSERT_EQ(list_.QuadCount(), 6u) << "three glyphs each";
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(Red(i), 0) << "shadow glyph " << i << " first";
  for (size_t i = 3; i < 6; ++i) EXPECT_EQ(Red(i), 255) << "main glyph " << i;
  // 6 reference pixels right and down are 3 pixels on 540 x 960.
  EXPECT_NEAR(QuadBox(0).x - QuadBox(3).x, 3.0f, 0.01f);
  // Anchored positions grow upwards and screen pixels downwards, so -6 comes out as +3. Quads 0
  // and 3 are the same letter, G, once as shadow and once as main text.
  EXPECT_NEAR(QuadBox(0).y - QuadBox(3).y, 3.0f, 0.01f);

  // Outline and drop shadow of one element: shadow copies, then 8 outline copies, then the glyphs.
  shadowObject.SetActive(false);
  // With the child hidden, each of the three glyphs is drawn 1 + 8 + 1 = 10 times. Quads 0 to 2
  // are the shadow, 3 to 26 the outline, and the white glyphs begin at 27.
  text.outlineWidth = 4;
  text.shadowOffset = {8, -8};
  BuildList(font.get());
  EXPECT_EQ(list_.QuadCount(), 3u * 10u);
  EXPECT_EQ(Red(0), 0);
  EXPECT_EQ(Red(27), 255);
}

// A plain opaque rectangle over the whole screen (a fade) hides what was
// drawn before it: the list says from which quad on it must be drawn, and
// that the 3D frame under it need not be. Anything short of that hides nothing.
TEST_F(UiDrawListTest, AnOpaqueFullScreenRectangleHidesWhatLiesUnderIt) {
  // change alters the fade before the list is built, and hides says whether it still covers
  // everything afterwards.
  struct Case {
    const char* name;
    void (*change)(Image& fade);
    bool hides;
  };
  const Case cases[] = {
      {"opaque, over everything", [](Image&) {}, true},
      {"a little see-through", [](Image& f) { f.SetColor({0, 0, 0, 0.99f}); }, false},
      {"rounded corners", [](Image& f) { f.cornerRadius = 10.0f; }, false},
      {"a circle", [](Image& f) { f.shape = engine::ImageShape::Circle; }, false},
      {"half filled", [](Image& f) {
         f.fillMethod = engine::FillMethod::Horizontal;
         f.fillAmount = 0.5f;
       }, false},
      {"smaller than the screen",
       [](Image& f) { engine::EnsureRectTransform(f.GetObject()).sizeDelta = {500.0f, 9999.0f}; }, false},
      {"faded by its button", [](Image& f) {
         // A button that can't be pressed draws its image at reduced alpha, so the fade lets the
         // frame show through although its own colour is still opaque.
         f.GetObject().AddComponent<engine::Button>().SetInteractable(false);
       }, false},
  };
  for (const Case& c : cases) {
    // Each case gets its own harness instead of the fixture's, since the altered fade would
    // otherwise remain in the scene for the next one.
    engine::Harness h(Options());
    engine::Scene& scene = h.GetScene();
    // The return type is spelled out because a lambda would otherwise return a copy, and the order
    // would not be set on the scene's canvas by later users of the result.
    auto canvas = [&scene](const char* name, int order) -> Canvas& {
      Canvas& k = scene.CreateObject(name).AddComponent<Canvas>();
      k.SetSortingOrder(order);
      return k;
    };
    auto image = [&scene](Canvas& k, const glm::vec4& color, float size) -> Image& {
      Object& o = scene.CreateObject("Image", &k.GetObject());
      engine::EnsureRectTransform(o).sizeDelta = {size, size};
      Image& img = o.AddComponent<Image>();
      img.SetColor(color);
      return img;
    };
    Canvas& below = canvas("Below", 0);
    image(below, {1, 0, 0, 1}, 200.0f);
    Canvas& fadeCanvas = canvas("Fade", 100);
    // 9999 reference units are nearly 5000 pixels here, far beyond the 540 x 960 screen on every
    // side.
    Image& fade = image(fadeCanvas, {0, 0, 0, 1}, 9999.0f);
    image(fadeCanvas, {0, 1, 0, 1}, 100.0f);  // on the fade: still drawn
    c.change(fade);
    h.Step();
    UiDrawList list;
    list.Build(scene, scene.ScreenSize(), nullptr);
    // Covered quads stay in the list. They are only passed over by starting at a later index.
    ASSERT_EQ(list.QuadCount(), 3u) << c.name;
    EXPECT_EQ(list.CoversScreen(), c.hides) << c.name;
    // Quad 0 is the red image below, 1 the fade and 2 the green image on it. A covering fade is
    // itself the first quad to draw, hence 1, and otherwise drawing starts at 0.
    EXPECT_EQ(list.FirstVisibleQuad(), c.hides ? 1u : 0u) << c.name;
  }
}

}  // namespace
