/*
 * Turns a requested file name into a full path, records it and passes it to the sink.
 * CaptureScreenshot finds the scene's ScreenCapture and calls Request on it, so
 * InstallScreenCapture must have run on that scene. Refusals are logged and come back as false.
 */
#include "engine/services/screen_capture.h"

#include <filesystem>
#include <memory>

#include "engine/core/log.h"

namespace engine {

bool ScreenCapture::Request(const std::string& fileName) {
  if (fileName.empty()) {
    LOG_ERROR("screen capture: no file name");
    return false;
  }
  const std::filesystem::path name(fileName);
  // Whole path components are compared: "shots/../a.png" is refused, "a..b.png" passes. Absolute
  // names are tested too.
  for (const auto& part : name) {
    if (part == "..") {
      LOG_ERROR("screen capture: '%s' leaves the data folder; refused", fileName.c_str());
      return false;
    }
  }
  const std::string path = name.is_absolute() ? fileName : (std::filesystem::path(folder_) / name).string();
  // Recorded even when no sink is set; the result is still true then.
  requests_.push_back(path);
  if (sink_) sink_(path);
  return true;
}

ScreenCapture& InstallScreenCapture(Scene& scene, std::string folder, std::function<void(const std::string&)> sink) {
  // Rebinding keeps the object, so its recorded requests and references to it survive.
  if (ScreenCapture* existing = scene.GetSystem<ScreenCapture>()) {
    existing->Rebind(std::move(folder), std::move(sink));
    return *existing;
  }
  return static_cast<ScreenCapture&>(
      scene.AddSystem(std::make_unique<ScreenCapture>(std::move(folder), std::move(sink))));
}

bool CaptureScreenshot(Scene& scene, const std::string& fileName) {
  ScreenCapture* capture = scene.GetSystem<ScreenCapture>();
  if (!capture) {
    LOG_ERROR("screen capture: this scene has no screen capture; '%s' not taken", fileName.c_str());
    return false;
  }
  return capture->Request(fileName);
}

}  // namespace engine
