// UiRenderer: draws the scene's canvases over the 3D frame with OpenGL.
//
// Created by the window frontend once its GL context is current; the
// headless engine never makes one (layout and buttons work without it).
#pragma once

#include <memory>
#include <string>

#include <glm/glm.hpp>

namespace engine {

class Scene;

class UiRenderer {
 public:
  UiRenderer();
  ~UiRenderer();
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;

  // Loads the font (empty path: found through fontconfig) and GL objects.
  // False with `error` naming the font setting when the font cannot be read.
  bool Init(const std::string& fontPath, std::string* error);
  // Draws every enabled canvas, in sorting order, over the current framebuffer.
  void Draw(Scene& scene, glm::ivec2 screen);
  // Draw calls issued by the last Draw.
  int DrawCalls() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
