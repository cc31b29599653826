// Frontend: what the frame loop needs from a platform (window or none).
//
// The engine runs headless with no frontend at all; window_frontend.h is the
// SDL2 + OpenGL window frontend. A frontend turns platform events into Input
// and focus changes, draws the scene after each frame, captures the back
// buffer, and paces the loop.
#pragma once

#include <memory>
#include <string>

namespace engine {

class Input;
class Scene;
struct EngineSettings;

class Frontend {
 public:
  virtual ~Frontend() = default;
  // Opens the window and graphics. False with `error` set (no display, no GL).
  bool Init(Scene& scene, const EngineSettings& settings, std::string* error) {
    return OpenWindow(scene, settings, error) && OpenGraphics(scene, settings, error);
  }
  // Init in two steps. The first opens the window and gives the scene its
  // screen size; the second makes the graphics and touches no scene (the
  // engine loads the scene meanwhile on another thread) until it returns.
  // After a failure of either, nothing is left open.
  virtual bool OpenWindow(Scene& scene, const EngineSettings& settings, std::string* error) = 0;
  virtual bool OpenGraphics(Scene& scene, const EngineSettings& settings, std::string* error) = 0;
  // Reads platform events into `input` (and focus into the scene). False: quit.
  virtual bool PumpEvents(Input& input, Scene& scene) = 0;
  // Draws the scene into the back buffer; WaitNextFrame presents it.
  virtual void Draw(Scene& scene) = 0;
  // Writes the last drawn frame to a PNG at native resolution.
  virtual bool Capture(const std::string& pngPath) = 0;
  // Waits for the next frame (vsync, or sleeping to the target rate) and
  // returns the frame time in seconds to use for it.
  virtual float WaitNextFrame(int targetFrameRate) = 0;
  // Shows the drawn frame without waiting for another (the last one).
  virtual void Present() = 0;
};

// The SDL2/OpenGL window frontend (window_frontend.cpp). Null if it was not built in.
std::unique_ptr<Frontend> CreateWindowFrontend();

}  // namespace engine
