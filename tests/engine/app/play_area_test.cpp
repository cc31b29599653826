// The play area inside a window, and the shape a resized window keeps.
#include <gtest/gtest.h>

#include "engine/app/play_area.h"
#include "engine/input/input.h"
#include "engine/input/sdl_input.h"

namespace {

TEST(PlayArea, AWideWindowGetsBarsAndANarrowOneIsAllPlay) {
  const struct {
    glm::ivec2 window;
    float widest;
    glm::ivec2 origin, size;
  } cases[] = {
      {{540, 960}, 0.75f, {0, 0}, {540, 960}},       // portrait: all of it
      {{480, 640}, 0.75f, {0, 0}, {480, 640}},       // exactly 3:4
      {{900, 700}, 0.75f, {187, 0}, {525, 700}},     // landscape: a 3:4 box in the middle
      {{2560, 1440}, 0.75f, {740, 0}, {1080, 1440}},
      {{480, 1440}, 0.75f, {0, 0}, {480, 1440}},     // very tall: no bars
      {{2560, 1440}, 0.0f, {0, 0}, {2560, 1440}},    // no limit
  };
  for (const auto& c : cases) {
    const engine::PlayArea a = engine::FitPlayArea(c.window, c.widest);
    EXPECT_EQ(a.origin, c.origin) << c.window.x << "x" << c.window.y;
    EXPECT_EQ(a.size, c.size) << c.window.x << "x" << c.window.y;
  }
}

TEST(PlayArea, AResizedWindowKeepsItsShapeAlongTheDraggedSide) {
  const float portrait = 540.0f / 960.0f;
  EXPECT_EQ(engine::KeepAspect({720, 960}, {540, 960}, portrait), glm::ivec2(720, 1280));  // width dragged
  EXPECT_EQ(engine::KeepAspect({540, 1280}, {540, 960}, portrait), glm::ivec2(720, 1280));  // height dragged
  EXPECT_EQ(engine::KeepAspect({720, 1280}, {540, 960}, portrait), glm::ivec2(720, 1280));  // already kept
  EXPECT_EQ(engine::KeepAspect({4, 4}, {540, 960}, portrait), glm::ivec2(16, 16));           // never tiny
  EXPECT_EQ(engine::KeepAspect({700, 500}, {540, 960}, 0.0f), glm::ivec2(700, 500));         // no shape to keep
}

// A click on a letterboxed window lands in play-area pixels.
TEST(PlayArea, PointerPositionsAreMeasuredFromThePlayArea) {
  engine::Input input;
  engine::SdlTouchState touch;
  engine::PointerMapping mapping;
  mapping.offset = {187.0f, 0.0f};
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.which = 0;
  e.button.x = 450;
  e.button.y = 350;
  engine::ApplySdlEvent(e, {900.0f, 700.0f}, touch, input, mapping);
  EXPECT_EQ(input.PointerPosition(), glm::vec2(263.0f, 350.0f));
  EXPECT_TRUE(input.GetPointer());
}

}  // namespace
