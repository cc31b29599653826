// The same UI shader and renderer under an OpenGL ES 3.0 context (the
// phone's dialect): it builds and draws a shape and a text.
#include <gtest/gtest.h>

#include <SDL.h>
#include <epoxy/gl.h>

#include <string>
#include <vector>

#include "engine/scene/object.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_renderer.h"

namespace {

// Draws one frame into a 270 x 480 window and reads the pixels back, so a pass needs the shaders
// to build, the draw calls to split as expected and the colours to land where the layout puts
// them. The inner block ends the renderer's life before the context is deleted, while its GL calls
// still have a context to act on.
TEST(UiDisplayEsTest, RendererBuildsAndDrawsUnderGlEs3) {
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  // SDL reads these attributes when it creates the window and context, so they must be set first.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_Window* window = SDL_CreateWindow("ui es test", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 270, 480,
                                        SDL_WINDOW_OPENGL);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  SDL_GLContext context = SDL_GL_CreateContext(window);
  ASSERT_NE(context, nullptr) << SDL_GetError();
  ASSERT_FALSE(epoxy_is_desktop_gl()) << "an ES context was asked for";
  {
    engine::UiRenderer renderer;
    std::string error;
    ASSERT_TRUE(renderer.Init("", &error)) << error;
    // With no deferral the smaller programs serve the very first Draw; otherwise the whole program
    // would take both quads in one call and the count of 2 below would fail.
    renderer.DeferShortcuts(0);

    engine::Scene scene;
    scene.SetScreenSize({270, 480});
    engine::Object& canvasObject = scene.CreateObject("Canvas");
    canvasObject.AddComponent<engine::Canvas>();
    engine::Object& star = scene.CreateObject("Star", &canvasObject);
    engine::EnsureRectTransform(star).sizeDelta = {400, 400};
    engine::Image& image = star.AddComponent<engine::Image>();
    image.SetShape(engine::ImageShape::Star);
    image.SetColor({0, 0, 1, 1});
    engine::Object& label = scene.CreateObject("Label", &canvasObject);
    engine::EnsureRectTransform(label).anchoredPosition = {0, -600};
    engine::EnsureRectTransform(label).sizeDelta = {800, 200};
    engine::Text& text = label.AddComponent<engine::Text>();
    text.SetText("ES");
    text.SetFontSize(160);  // 40 pixels at this screen's scale of 0.25

    glViewport(0, 0, 270, 480);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    renderer.Draw(scene, {270, 480});
    EXPECT_EQ(renderer.DrawCalls(), 2) << "the star by the whole program, the text by the glyphs'";
    // Rows are 270 * 4 = 1080 bytes, a multiple of GL's default pack alignment of 4, so they
    // arrive without padding.
    std::vector<unsigned char> rgba(270 * 480 * 4);
    glReadPixels(0, 0, 270, 480, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // The star's centre is the screen's centre (GL rows count from the bottom).
    const unsigned char* centre = &rgba[(240 * 270 + 135) * 4];
    EXPECT_EQ(centre[0], 0);
    EXPECT_EQ(centre[2], 255);
    int textPixels = 0;  // the label's box: 200 x 50 pixels centred 150 below the middle
    // Rows 65 to 114, counted from the bottom; the star's 100-pixel box spans rows 190 to 290,
    // clear of them.
    for (int y = 480 - 240 - 150 - 25; y < 480 - 240 - 150 + 25; ++y) {
      for (int x = 35; x < 235; ++x) textPixels += rgba[(y * 270 + x) * 4] > 128 ? 1 : 0;
    }
    EXPECT_GT(textPixels, 300);
  }
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_Quit();
}

}  // namespace
