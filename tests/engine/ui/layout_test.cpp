// Layout rules: anchors, pivot, stretch, local scale, nesting and the
// reference-resolution scaling, checked as pixel boxes on two screens.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/scene/object.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace {

using engine::Canvas;
using engine::Object;
using engine::RectTransform;
using engine::Scene;
using engine::ScreenRect;

struct Box {
  float x0, y0, x1, y1;  // pixels, top-left origin
};

void ExpectBox(const ScreenRect& r, const Box& b, const std::string& what) {
  EXPECT_NEAR(r.min.x, b.x0, 0.01f) << what << " left";
  EXPECT_NEAR(r.min.y, b.y0, 0.01f) << what << " top";
  EXPECT_NEAR(r.max.x, b.x1, 0.01f) << what << " right";
  EXPECT_NEAR(r.max.y, b.y1, 0.01f) << what << " bottom";
}

Box Half(const Box& b) { return {b.x0 / 2, b.y0 / 2, b.x1 / 2, b.y1 / 2}; }

struct RectSetup {
  glm::vec2 anchorMin{0.5f}, anchorMax{0.5f}, pivot{0.5f}, position{0.0f}, size{100.0f};
  glm::vec2 scale{1.0f};
  glm::vec2 localPosition{0.0f};
};

Object& MakeElement(Scene& scene, Object& parent, const RectSetup& s) {
  Object& o = scene.CreateObject("Element", &parent);
  RectTransform& rt = o.AddComponent<RectTransform>();
  rt.anchorMin = s.anchorMin;
  rt.anchorMax = s.anchorMax;
  rt.pivot = s.pivot;
  rt.anchoredPosition = s.position;
  rt.sizeDelta = s.size;
  o.SetLocalScale({s.scale.x, s.scale.y, 1.0f});
  o.SetLocalPosition({s.localPosition.x, s.localPosition.y, 0.0f});
  return o;
}

TEST(UiLayoutTest, ElementBoxesAtBothPortraitSizes) {
  struct Case {
    const char* name;
    RectSetup rect;
    Box at1080;  // on 1080 x 1920; on 540 x 960 every edge is half
  };
  const Case cases[] = {
      {"centred 200 x 100", {.size = {200, 100}}, {440, 910, 640, 1010}},
      {"bottom-left corner, pivot at its corner",
       {.anchorMin = {0, 0}, .anchorMax = {0, 0}, .pivot = {0, 0}, .position = {20, 30}, .size = {100, 50}},
       {20, 1840, 120, 1890}},
      {"top-right corner, moved in",
       {.anchorMin = {1, 1}, .anchorMax = {1, 1}, .pivot = {1, 1}, .position = {-10, -20}, .size = {300, 100}},
       {770, 20, 1070, 120}},
      {"stretched with margins (negative size)",
       {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .size = {-100, -200}},
       {50, 100, 1030, 1820}},
      {"top bar stretched across, 150 high",
       {.anchorMin = {0, 1}, .anchorMax = {1, 1}, .pivot = {0.5f, 1}, .size = {0, 150}},
       {0, 0, 1080, 150}},
      {"pivot off centre moves the box, not the anchor",
       {.pivot = {0, 1}, .size = {200, 100}},
       {540, 960, 740, 1060}},
      {"gauge mask: pivot at the top, scale y 0.25 shrinks towards the top edge",
       {.pivot = {0.5f, 1}, .size = {400, 200}, .scale = {1, 0.25f}},
       {340, 960, 740, 1010}},
      {"scale 2 about a centred pivot",
       {.size = {100, 100}, .scale = {2, 2}},
       {440, 860, 640, 1060}},
      {"the object's local position adds to the anchored position",
       {.position = {100, 0}, .size = {100, 100}, .localPosition = {0, 50}},
       {590, 860, 690, 960}},
  };
  for (const Case& c : cases) {
    Scene scene;
    Object& canvasObject = scene.CreateObject("Canvas");
    canvasObject.AddComponent<Canvas>();
    Object& e = MakeElement(scene, canvasObject, c.rect);
    ScreenRect r;
    ASSERT_TRUE(engine::ElementScreenRect(e, {1080, 1920}, r)) << c.name;
    ExpectBox(r, c.at1080, std::string(c.name) + " at 1080x1920");
    ASSERT_TRUE(engine::ElementScreenRect(e, {540, 960}, r)) << c.name;
    ExpectBox(r, Half(c.at1080), std::string(c.name) + " at 540x960");
  }
}

TEST(UiLayoutTest, NestedBoxesFollowTheirParentsScaleAndPlace) {
  Scene scene;
  Object& canvasObject = scene.CreateObject("Canvas");
  canvasObject.AddComponent<Canvas>();
  // A 400 x 400 panel in the top-left corner, 100 in from each edge, scaled 0.5 about its centre.
  Object& panel = MakeElement(scene, canvasObject,
                              {.anchorMin = {0, 1}, .anchorMax = {0, 1}, .position = {300, -300}, .size = {400, 400},
                               .scale = {0.5f, 0.5f}});
  // A child filling the panel's right half.
  Object& half = MakeElement(scene, panel, {.anchorMin = {0.5f, 0}, .anchorMax = {1, 1}, .size = {0, 0}});
  // A plain grouping object without a RectTransform fills its parent.
  Object& group = scene.CreateObject("Group", &half);
  Object& dot = MakeElement(scene, group, {.anchorMin = {1, 0}, .anchorMax = {1, 0}, .size = {20, 20}});

  ScreenRect r;
  ASSERT_TRUE(engine::ElementScreenRect(panel, {1080, 1920}, r));
  ExpectBox(r, {200, 200, 400, 400}, "panel");
  ASSERT_TRUE(engine::ElementScreenRect(half, {1080, 1920}, r));
  ExpectBox(r, {300, 200, 400, 400}, "right half");
  ASSERT_TRUE(engine::ElementScreenRect(group, {1080, 1920}, r));
  ExpectBox(r, {300, 200, 400, 400}, "group fills its parent");
  ASSERT_TRUE(engine::ElementScreenRect(dot, {540, 960}, r));
  // The dot's centre sits on the half's bottom-right corner (400, 400) -> (200, 200); 20 * 0.5 * 0.5 = 5 px.
  ExpectBox(r, {197.5f, 197.5f, 202.5f, 202.5f}, "dot at 540x960");

  // Hidden objects are laid out too (tests read where a hidden button would be).
  panel.SetActive(false);
  EXPECT_TRUE(engine::ElementScreenRect(dot, {540, 960}, r));

  Object& loose = scene.CreateObject("Loose");
  loose.AddComponent<RectTransform>();
  ScreenRect untouched{{1, 2}, {3, 4}};
  EXPECT_FALSE(engine::ElementScreenRect(loose, {540, 960}, untouched)) << "no canvas above it";
  EXPECT_EQ(untouched.min, glm::vec2(1, 2));
}

TEST(UiLayoutTest, ReferenceScalingMatchesWidthOrHeight) {
  struct Case {
    glm::vec2 screen;
    float match;
    float scale;
  };
  const Case cases[] = {
      {{540, 960}, 0.5f, 0.5f},          {{1080, 1920}, 0.5f, 1.0f},   {{1080, 1920}, 0.0f, 1.0f},
      {{1080, 2400}, 0.0f, 1.0f},        // a tall phone fitted to the width
      {{1080, 2400}, 1.0f, 1.25f},       // or to the height
      {{1080, 2400}, 0.5f, std::sqrt(1.25f)},
      {{2160, 1920}, 0.5f, std::sqrt(2.0f)},  // a wide window: geometric mean
      {{0, 960}, 0.5f, 1.0f},            // a bad size falls back to 1
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(engine::CanvasScaleFactor(c.screen, {1080, 1920}, c.match), c.scale, 1e-5f)
        << c.screen.x << "x" << c.screen.y << " match " << c.match;
  }

  // The canvas box follows the screen's shape: a stretched element fills a wide screen.
  Scene scene;
  Object& canvasObject = scene.CreateObject("Canvas");
  Canvas& canvas = canvasObject.AddComponent<Canvas>();
  canvas.matchWidthOrHeight = 1.0f;
  Object& full = MakeElement(scene, canvasObject, {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .size = {0, 0}});
  Object& centred = MakeElement(scene, canvasObject, {.size = {1080, 1920}});
  ScreenRect r;
  ASSERT_TRUE(engine::ElementScreenRect(full, {1280, 720}, r));
  ExpectBox(r, {0, 0, 1280, 720}, "stretched on 1280x720");
  ASSERT_TRUE(engine::ElementScreenRect(centred, {1280, 720}, r));
  // Fitted to the height: 720 / 1920 = 0.375, so 1080 reference pixels are 405 wide.
  ExpectBox(r, {437.5f, 0, 842.5f, 720}, "reference-sized box on 1280x720");
}

}  // namespace

namespace {

// Expand fits the whole reference box on any screen; shrink fills the screen with it.
TEST(UiLayoutTest, ExpandAndShrinkTakeTheSmallerOrLargerFactor) {
  using engine::CanvasScaleMode;
  struct Case {
    glm::vec2 screen;
    CanvasScaleMode mode;
    float scale;
  };
  const Case cases[] = {
      {{540, 960}, CanvasScaleMode::Expand, 0.5f},   {{540, 960}, CanvasScaleMode::Shrink, 0.5f},
      {{525, 700}, CanvasScaleMode::Expand, 700.0f / 1920.0f},  // landscape-ish: the height limits
      {{525, 700}, CanvasScaleMode::Shrink, 525.0f / 1080.0f},
      {{480, 1440}, CanvasScaleMode::Expand, 480.0f / 1080.0f},  // very tall: the width limits
      {{0, 700}, CanvasScaleMode::Expand, 1.0f},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(engine::CanvasScaleFactor(c.screen, {1080, 1920}, 0.5f, c.mode), c.scale, 1e-5f)
        << c.screen.x << "x" << c.screen.y << " mode " << static_cast<int>(c.mode);
  }
  // On any screen an expanded canvas's box holds the whole reference box.
  Scene scene;
  Canvas& canvas = scene.CreateObject("Canvas").AddComponent<Canvas>();
  canvas.screenMatchMode = CanvasScaleMode::Expand;
  for (const glm::ivec2 screen : {glm::ivec2(480, 640), glm::ivec2(1920, 1080), glm::ivec2(480, 1440)}) {
    const glm::vec2 box = canvas.SizeFor(screen);
    EXPECT_GE(box.x, 1080.0f - 0.01f) << screen.x << "x" << screen.y;
    EXPECT_GE(box.y, 1920.0f - 0.01f) << screen.x << "x" << screen.y;
  }
}

// Bigger text grows small texts by the factor, and big ones no further than the limit.
TEST(UiLayoutTest, TextScaleStopsAtItsLimit) {
  Scene scene;
  Canvas& canvas = scene.CreateObject("Canvas").AddComponent<Canvas>();
  EXPECT_EQ(canvas.FontScaleFor(40.0f), 1.0f);
  canvas.SetTextScale(1.2f);
  EXPECT_FLOAT_EQ(canvas.FontScaleFor(40.0f), 1.2f);
  EXPECT_FLOAT_EQ(canvas.FontScaleFor(90.0f) * 90.0f, 96.0f);  // stops at the limit
  EXPECT_EQ(canvas.FontScaleFor(170.0f), 1.0f);                 // a display text keeps its size
  canvas.SetTextScale(0.5f);
  EXPECT_FLOAT_EQ(canvas.FontScaleFor(170.0f), 0.5f);  // smaller text has no limit
}

}  // namespace
