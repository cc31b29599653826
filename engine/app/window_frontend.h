// WindowFrontend: the program's window on desktop (and phone): SDL2 + OpenGL.
//
// Opens a resizable window titled and sized by the app's settings (unless
// the settings give a size, or full screen) with a GL 3.3 core context (GL ES
// 3.0 on a phone, or when <NAME>_GL=es is set, NAME being the app's name, to
// try the phone's shaders on a desktop), feeds SDL events to Input and focus changes to the scene, draws
// the 3D frame (renderer.h) and then the UI (ui/ui_renderer.h) into the back
// buffer, and captures it to PNG. WaitNextFrame presents the frame: with
// vsync the swap waits for the display; without it (or when the swap does
// not wait, as on a virtual display) the loop sleeps to the target rate.
//
// The game draws in its play area (play_area.h): on a window wider than the
// settings' widestAspect, a centred box with black bars beside it; the scene's
// screen size and the pointer positions are the play area's. A windowed
// game keeps its window's shape when the player resizes it; F11 switches
// between the window and full screen (the whole display, letterboxed).
//
// Without a display Init fails with a message naming --headless and
// xvfb-run; nothing is left open. SDL's in-memory video drivers count as no
// display unless SDL_VIDEODRIVER names them (SDL_VIDEODRIVER=offscreen draws
// real GL with no X server at all, for tests and benchmarks).
//
// Init comes in two steps (frontend.h): OpenWindow, then OpenGraphics; the UI
// font is read on a helper thread from the first to the second.
//
// Not here: drawing itself (Renderer, UiRenderer), input mapping (input/sdl_input.h).
#pragma once

#include <chrono>
#include <future>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/app/frontend.h"
#include "engine/app/play_area.h"
#include "engine/input/sdl_input.h"
#include "engine/render/renderer.h"

namespace engine {

class Font;
class UiRenderer;

class WindowFrontend final : public Frontend {
 public:
  WindowFrontend();
  ~WindowFrontend() override;
  WindowFrontend(const WindowFrontend&) = delete;
  WindowFrontend& operator=(const WindowFrontend&) = delete;

  bool OpenWindow(Scene& scene, const EngineSettings& settings, std::string* error) override;
  bool OpenGraphics(Scene& scene, const EngineSettings& settings, std::string* error) override;
  bool PumpEvents(Input& input, Scene& scene) override;
  // Draws the 3D frame and the UI into the back buffer (presented by WaitNextFrame).
  void Draw(Scene& scene) override;
  // Writes the back buffer as drawn by the last Draw (RGB PNG, drawable size).
  bool Capture(const std::string& pngPath) override;
  float WaitNextFrame(int targetFrameRate) override;

  // Shows the back buffer now, without pacing (the last frame, benchmarks).
  void Present() override;
  // Waits until the GPU has finished the frame's work (benchmarks).
  void Finish();
  // Turns vsync on or off; false if the driver refuses.
  bool SetVsync(bool on);
  bool Vsync() const { return vsync_; }

  // The drawable size in pixels (the window's, at native resolution).
  glm::ivec2 DrawableSize() const { return drawable_; }
  // Where the game draws inside the drawable (pixels, top-left origin).
  const PlayArea& Area() const { return area_; }
  // Switches full screen (the whole display) on or off; false if refused.
  bool SetFullscreen(bool on);
  // The last Draw's renderer figures, with the UI's draw calls added.
  const RenderStats& Stats() const { return stats_; }
  // The 3D renderer (null until Init succeeds), e.g. to turn its shortcuts off.
  Renderer* GetRenderer() { return renderer_.get(); }
  // The UI renderer (null until Init succeeds), e.g. to turn its shortcuts off.
  UiRenderer* GetUi() { return ui_.get(); }
  // "OpenGL 4.5 (Core Profile) Mesa ..." once open.
  const std::string& GlDescription() const { return glDescription_; }

 private:
  void Shutdown();
  void UpdateDrawableSize(Scene& scene);
  void KeepWindowShape();
  void ClearBars();

  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  bool videoStarted_ = false;
  std::unique_ptr<Renderer> renderer_;
  std::unique_ptr<UiRenderer> ui_;
  std::future<std::unique_ptr<Font>> font_;  // being read from OpenWindow to OpenGraphics
  std::string fontError_;
  SdlTouchState touch_;
  glm::ivec2 drawable_{0, 0};
  glm::ivec2 windowSize_{0, 0};
  PlayArea area_;
  float widestAspect_ = 0.0f;
  float windowAspect_ = 0.0f;  // the shape a resized window keeps
  bool fullscreen_ = false;
  RenderStats stats_;
  bool vsync_ = false;
  bool drawn_ = false;
  std::string glDescription_;
  std::chrono::steady_clock::time_point lastFrame_{};
  bool firstFrame_ = true;
};

}  // namespace engine
