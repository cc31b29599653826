// Cost of the UI at 540 x 960 with a game-like set of canvases: a status
// bar, the title screen and the play screen shown (texts with shadow
// children and outlines, rounded buttons, icons, the gauge and its mask),
// the result and shop canvases hidden, the fade canvas on top.
//
// BM_UiDrawList: building the frame's quads on the CPU (layout, glyph
// lookup). BM_UiHitTest: finding the button under a touch (what a press
// costs). BM_UiDrawGl: the CPU work plus the one GL draw, with glFinish;
// needs a display (xvfb-run -a, or SDL_VIDEODRIVER=offscreen), else skips.
// Counters: quads, draw_calls.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <epoxy/gl.h>

#include <memory>
#include <string>

#include "engine/scene/object.h"
#include "engine/scene/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/font.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_draw_list.h"
#include "engine/ui/ui_renderer.h"
#include "engine/ui/ui_system.h"

namespace {

using engine::Image;
using engine::ImageShape;
using engine::Object;
using engine::Scene;

// Creates a child of parent and places it by one anchor point. Passing the same point as both
// anchors gives a rectangle that does not stretch with its parent, so size is its whole extent and
// pos its offset from that point.
Object& Element(Scene& s, Object& parent, const char* name, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size) {
  Object& o = s.CreateObject(name, &parent);
  engine::RectTransform& rt = engine::EnsureRectTransform(o);
  rt.SetAnchors(anchor, anchor);
  rt.anchoredPosition = pos;
  rt.sizeDelta = size;
  return o;
}

// The returned reference lets a caller add what is not a parameter here, such as the outline of
// the start button or the fill of the gauge.
Image& AddImage(Object& o, ImageShape shape, glm::vec4 color, float radius = 0) {
  Image& img = o.AddComponent<Image>();
  img.SetShape(shape);
  img.SetColor(color);
  img.cornerRadius = radius;
  return img;
}

// With shadow set, one call makes two text components, so both are part of the measured load. The
// front text is the one returned, so an outline set by the caller, like the logo's 6, is not put
// on the shadow.
engine::Text& AddText(Scene& s, Object& o, const char* text, float size, bool shadow) {
  engine::Text& t = o.AddComponent<engine::Text>();
  t.SetText(text);
  t.SetFontSize(size);
  if (shadow) {
    Object& sh = s.CreateObject(engine::kTextShadowName, &o);
    // Stretched over its parent, the shadow takes the text's own rectangle and is then shifted by
    // 6 right and 6 down.
    engine::EnsureRectTransform(sh).SetStretch();
    engine::EnsureRectTransform(sh).anchoredPosition = {6, -6};
    engine::Text& st = sh.AddComponent<engine::Text>();
    st.SetText(text);
    st.SetFontSize(size);
    st.SetColor({0, 0, 0, 0.6f});
  }
  return t;
}

// The canvas sits on a root object. Stacking comes from order and not from the sequence of
// creation: the status canvas is built first, yet its 4 ranks above the title's 1 and the play
// screen's 2.
engine::Canvas& NewCanvas(Scene& s, const char* name, int order, bool shown) {
  Object& o = s.CreateObject(name);
  engine::Canvas& c = o.AddComponent<engine::Canvas>();
  c.SetSortingOrder(order);
  c.SetEnabled(shown);
  return c;
}

// Shared by the three benchmarks, so their figures describe the same scene. The screen size
// matches the window and the draw size used in BM_UiDrawGl.
void BuildGameUi(Scene& s) {
  s.SetScreenSize({540, 960});
  const glm::vec2 top{0.5f, 1.0f}, mid{0.5f, 0.5f}, bottom{0.5f, 0.0f};
  Object& status = NewCanvas(s, "Canvas_Status", 4, true).GetObject();
  AddText(s, Element(s, status, "Text_Stage", top, {0, -120}, {600, 120}), "STAGE 07", 80, true);
  AddImage(Element(s, status, "Image_Coin", {1, 1}, {-330, -100}, {80, 80}), ImageShape::Token, {1, 0.8f, 0, 1});
  AddText(s, Element(s, status, "Text_Coin", {1, 1}, {-160, -100}, {240, 90}), "12345", 64, false).align =
      engine::TextAlign::Right;
  Object& haptic = Element(s, status, "Button_Haptic", {0, 1}, {110, -100}, {120, 120});
  AddImage(haptic, ImageShape::Vibration, {1, 1, 1, 1});
  haptic.AddComponent<engine::Button>();

  Object& title = NewCanvas(s, "Canvas_Title", 1, true).GetObject();
  AddText(s, Element(s, title, "Image_TitleLogo1", mid, {0, 500}, {1000, 300}), "STILLSTEP", 160, true).outlineWidth =
      6;
  Object& start = Element(s, title, "Button_Start", bottom, {0, 500}, {640, 200});
  AddImage(start, ImageShape::Rect, {1, 0.45f, 0.2f, 1}, 60).outlineWidth = 8;
  start.AddComponent<engine::Button>();
  AddText(s, Element(s, start, "Text", mid, {0, 0}, {600, 180}), "START", 96, true);
  Object& shop = Element(s, title, "Button_SkinSelect", bottom, {-380, 220}, {180, 180});
  AddImage(shop, ImageShape::Circle, {0.2f, 0.6f, 1, 1});
  shop.AddComponent<engine::Button>();
  AddImage(Element(s, shop, "Icon", mid, {0, 0}, {110, 110}), ImageShape::Cart, {1, 1, 1, 1});

  Object& game = NewCanvas(s, "Canvas_GameMain", 2, true).GetObject();
  // At 70 x 800 behind a gauge of 60 x 790 with the same centre, the back shows a rim of 5 on each
  // side.
  AddImage(Element(s, game, "Gauge_Back", {0, 0.5f}, {90, 0}, {70, 800}), ImageShape::Rect, {0, 0, 0, 0.4f}, 35);
  Image& gauge = AddImage(Element(s, game, "Image_AbilityGauge", {0, 0.5f}, {90, 0}, {60, 790}), ImageShape::Rect,
                          {0.3f, 1, 0.5f, 1}, 30);
  gauge.fillMethod = engine::FillMethod::Vertical;
  gauge.SetFillAmount(0.7f);
  Object& mask = Element(s, game, "Image_AbilityMask", {0, 0.5f}, {90, 395}, {60, 790});
  // With the pivot on the top edge, the vertical scale shrinks the mask towards the gauge's top at
  // 790 / 2 = 395. Scaled by 0.3 it is 237 high and reaches down to 158, which is also where a 0.7
  // fill (553) ends when counted from the bottom at -395.
  engine::EnsureRectTransform(mask).pivot = {0.5f, 1.0f};
  mask.SetLocalScale({1, 0.3f, 1});
  AddImage(mask, ImageShape::Rect, {0.2f, 0.2f, 0.2f, 0.8f}, 30);
  AddImage(Element(s, game, "Image_AbilityIcon1", {0, 0.5f}, {90, 470}, {100, 100}), ImageShape::Star,
           {1, 0.9f, 0.2f, 1});
  const char* words[] = {"GOOD", "GREAT!", "EXCELLENT!!"};
  // Centres at 200, 350 and 500 with a height of 150 stack the words edge to edge. All three
  // objects share one name, so a lookup by name cannot tell them apart.
  for (int i = 0; i < 3; ++i) {
    AddText(s, Element(s, game, "Text_Evaluation", mid, {0, 200.0f + 150.0f * i}, {900, 150}), words[i], 100, false)
        .outlineWidth = 5;
  }
  AddText(s, Element(s, game, "Text_GameStart", mid, {0, -100}, {1000, 500}), "TUTORIAL\n\nHOLD THE SCREEN,", 48,
          true);

  Object& result = NewCanvas(s, "Canvas_Result", 3, false).GetObject();
  // Rows step down from 600 to -390, 80 high with gaps of 10. They belong to a disabled canvas, so
  // they stand for UI that exists but is not shown.
  for (int i = 0; i < 12; ++i) AddText(s, Element(s, result, "Text_Count", mid, {0, 600.0f - 90 * i}, {800, 80}), "0", 60, false);
  Object& skins = NewCanvas(s, "Canvas_SkinSelect", 5, false).GetObject();
  for (int i = 0; i < 10; ++i) AddImage(Element(s, skins, "Star", mid, {-400.0f + 90 * i, -500}, {80, 80}), ImageShape::Star, {1, 1, 0, 1});

  Object& fade = NewCanvas(s, "CanvasFade", 100, true).GetObject();
  // Order 100 puts this canvas above the buttons, so the hit test on Button_Start depends on it
  // letting touches pass.
  fade.GetComponent<engine::Canvas>()->SetCatchesTouches(false);  // idle fade: clear, lets touches through
  AddImage(Element(s, fade, "ImageFade", mid, {0, 0}, {9999, 9999}), ImageShape::Rect, {0, 0, 0, 0});
}

void BM_UiDrawList(benchmark::State& state) {
  Scene scene;
  BuildGameUi(scene);
  std::string error;
  std::unique_ptr<engine::Font> font = engine::Font::Open("", &error);
  if (!font) {
    state.SkipWithError(error.c_str());
    return;
  }
  // One list serves all iterations, and scene and font are made before the loop, so only
  // rebuilding the quads is timed.
  engine::UiDrawList list;
  for (auto _ : state) {
    list.Build(scene, scene.ScreenSize(), font.get());
    // Using the vertex pointer keeps the compiler from treating the result as unused.
    benchmark::DoNotOptimize(list.Vertices().data());
  }
  state.counters["quads"] = static_cast<double>(list.QuadCount());
}
BENCHMARK(BM_UiDrawList);

// The touch point is looked up once before the loop, leaving only ButtonAt in the timing.
// Button_Start is on the shown canvas with the lowest order, beneath the play, status and fade
// canvases.
void BM_UiHitTest(benchmark::State& state) {
  Scene scene;
  BuildGameUi(scene);
  const engine::UiSystem* ui = scene.GetSystem<engine::UiSystem>();
  glm::vec2 centre;
  engine::FindButtonCenter(scene, "Button_Start", centre);
  for (auto _ : state) benchmark::DoNotOptimize(ui->ButtonAt(centre));
}
BENCHMARK(BM_UiHitTest);

void BM_UiDrawGl(benchmark::State& state) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    state.SkipWithError(SDL_GetError());
    return;
  }
  // SDL reads these attributes when the window and context are created, so they must be set first.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_Window* window =
      SDL_CreateWindow("bench_ui", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 540, 960, SDL_WINDOW_OPENGL);
  SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
  if (!context) {
    // The error text is taken before the clean-up calls, which could replace it.
    state.SkipWithError(SDL_GetError());
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return;
  }
  {
    // The inner block destroys the renderer while the context still exists, since releasing GL
    // objects needs a current context.
    engine::UiRenderer renderer;
    std::string error;
    if (!renderer.Init("", &error)) {
      // No return here: a failed Init still has to reach the clean-up of context, window and video
      // below.
      state.SkipWithError(error.c_str());
    } else {
      Scene scene;
      BuildGameUi(scene);
      for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT);
        renderer.Draw(scene, {540, 960});
        // Waits until the GPU is done; otherwise the loop would mainly time the queuing of
        // commands. Buffers are not swapped, so vertical sync plays no part.
        glFinish();
      }
      // Both counters are read after the loop and describe a single frame, as the scene does not
      // change between iterations.
      state.counters["quads"] = renderer.QuadCount();
      state.counters["draw_calls"] = renderer.DrawCalls();
    }
  }
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
BENCHMARK(BM_UiDrawGl)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
