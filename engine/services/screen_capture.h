// Screen capture: game code asks for the next drawn frame as a PNG file.
//
// A request names a file; a plain relative name ("image.png") lands in the
// player's data folder, the engine's default place for screen captures. The
// capture itself is the window frontend's (at the screen's native size,
// after the frame is drawn); a game running headless has no picture, so its
// requests are logged and dropped by the engine. The engine installs the
// capture into its scene (InstallScreenCapture); the system survives scene
// loads.
//
// Not here: enlargement factors, video, capturing only a part of the screen.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/scene.h"

namespace engine {

class ScreenCapture : public SceneSystem {
 public:
  // `sink` takes the full path of each request (the engine's RequestScreenshot).
  ScreenCapture(std::string folder, std::function<void(const std::string&)> sink)
      : folder_(std::move(folder)), sink_(std::move(sink)) {}

  // Asks for the next drawn frame in `fileName` (relative to the data folder
  // unless absolute). False (logged) for an empty name or one that climbs
  // out of the folder ("..").
  bool Request(const std::string& fileName);
  // Full paths of the requests made so far, oldest first.
  const std::vector<std::string>& Requests() const { return requests_; }
  const std::string& Folder() const { return folder_; }
  // Points the capture at another folder and sink (a new engine).
  void Rebind(std::string folder, std::function<void(const std::string&)> sink) {
    folder_ = std::move(folder);
    sink_ = std::move(sink);
  }

 private:
  std::string folder_;
  std::function<void(const std::string&)> sink_;
  std::vector<std::string> requests_;
};

// Installs (or replaces the sink and folder of) the scene's capture.
ScreenCapture& InstallScreenCapture(Scene& scene, std::string folder, std::function<void(const std::string&)> sink);
// Captures the screen into `fileName` through the scene's ScreenCapture.
// False (logged) when none is installed or the name is refused.
bool CaptureScreenshot(Scene& scene, const std::string& fileName);

}  // namespace engine
