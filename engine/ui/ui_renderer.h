// UiRenderer: draws the scene's canvases over the 3D frame with OpenGL.
//
// Created by the window frontend once its GL context is current; the
// headless engine never makes one (layout and buttons work without it).
// Each Draw builds the frame's quads on the CPU (ui_draw_list.h) and draws
// them in order: shapes through a signed-distance fragment shader, glyphs
// from the font's atlas, alpha-blended, with no depth test, in canvas
// sorting order. Each run of quads goes to the smallest program built from
// the shader source that draws its kinds (glyphs; plain shapes; all), the
// same pixels for less work; SetShortcuts(false) draws them all in one batch
// of the whole program instead. The smaller programs are built only after
// the first few Draws, one a Draw, so a frame at start pays the driver for
// the whole program alone (DeferShortcuts). The shader source builds as GLSL 330 core
// and GLSL ES 3.00. GL state it changes (blend, depth test, culling, scissor,
// viewport, program, vertex array, texture unit 0) is put back as it found
// the enable flags; bindings are left unbound.
//
// Not here: canvases drawn in 3D by a camera, textures from files.
#pragma once

#include <memory>
#include <string>

#include <glm/glm.hpp>

namespace engine {

class Font;
class Scene;

class UiRenderer {
 public:
  UiRenderer();
  ~UiRenderer();
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;

  // Loads the font (empty path: found through fontconfig) and GL objects.
  // False with `error` naming the font and the --font setting when the font
  // cannot be found or read, or the driver's message when a shader fails.
  bool Init(const std::string& fontPath, std::string* error);
  // The same with a font already open (null: fails with `fontError`).
  bool Init(std::unique_ptr<Font> font, const std::string& fontError, std::string* error);
  // Builds this frame's quads for a screen of `screen` pixels ahead of Draw,
  // and tells whether an opaque full-screen rectangle (a fade) hides what
  // lies under it: then the 3D frame need not be drawn at all. Optional.
  bool Prepare(Scene& scene, glm::ivec2 screen);
  // Draws every shown canvas, in sorting order, over the current framebuffer
  // in `screen` pixels whose bottom-left corner is at `origin` (GL pixels),
  // from the covering rectangle on, if one hides the rest. Does nothing
  // before a successful Init.
  void Draw(Scene& scene, glm::ivec2 screen, glm::ivec2 origin = {0, 0});
  // On (the default): each run of quads drawn by the smallest program for
  // it. Off: every quad by the whole program, the reference the rendering
  // tests compare against.
  void SetShortcuts(bool on);
  // The Draws (that draw something) made with the whole program alone before
  // the smaller ones are built, one a Draw after that; 0: each built as soon
  // as a Draw needs it. Programs already built are used at once.
  void DeferShortcuts(int draws);
  static constexpr int kDeferShortcutDraws = 3;
  // Draw calls issued by the last Draw (one per run of quads of one program).
  int DrawCalls() const;
  // Quads (images and glyphs) drawn by the last Draw.
  int QuadCount() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
