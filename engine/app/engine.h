// Engine: settings, start-up and the frame loop of one running game.
//
// Builds the scene with its services (store, resources, input, random, audio),
// loads scene 0 and runs frames: headless with exactly 1/60 s per frame, or
// in a window through a Frontend (in a browser page, one frame per
// animation frame, with the data folder copied to IndexedDB after frames in
// which the store committed a write). The game adds its component types to the
// registry and its own options and report sections before Init.
//
// A window starts with as little waiting as it can: scene 0 loads on a
// helper thread while the driver makes the graphics (the window and the
// scene's screen size come first), the sound device opens on another while
// the first frames run, and the last frame is shown without waiting for a
// next one.
//
// Not here: anything the game decides (its own components live in the scene).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/input/input.h"
#include "engine/input/input_script.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene.h"
#include "engine/services/service_settings.h"
#include "engine/store/store.h"

namespace engine {

class Audio;
class CommandLine;
class Frontend;

struct Screenshot {
  long long frame;
  std::string path;
};

// Who the program is: the application passes its own. Zero values are the defaults.
struct AppSettings {
  std::string name;           // short name: the data folder, NAME_GL; empty: "app"
  std::string title;          // window title; empty: the name
  int width = 0, height = 0;  // window and screen size unless --size says otherwise;
                              // 0: Scene::kDefaultScreenWidth x kDefaultScreenHeight
  std::string saveFile;       // the store's file in the data folder; empty: "save.db"

  // The values with the defaults applied.
  std::string Name() const { return name.empty() ? "app" : name; }
  std::string Title() const { return title.empty() ? Name() : title; }
  int Width() const { return width > 0 ? width : Scene::kDefaultScreenWidth; }
  int Height() const { return height > 0 ? height : Scene::kDefaultScreenHeight; }
  std::string SaveFile() const { return saveFile.empty() ? "save.db" : saveFile; }
  // The program's environment variable for `what`: "GL" is "<NAME>_GL", the
  // name upper-cased with anything but letters and digits as '_'.
  std::string EnvironmentVariable(const std::string& what) const;
};

// Zero values are the defaults.
struct EngineSettings {
  AppSettings app;             // set before AddEngineOptions (its size is the --size default)
  bool headless = false;
  long long frames = 0;        // stop after this many frames; 0: run until quit
  uint64_t seed = 0;           // 0: a seed from the clock (headless: 1)
  std::string dataDir;         // empty: the per-user data folder of the app's name
  std::string reportPath;      // JSON summary at exit; "-" is stdout
  std::string resourceDir;     // content folder; empty: found next to the program (see content_folder.h)
  std::string contentName;     // the installed content is share/<contentName>/; empty: look only next to the program
  std::string logFile;         // also log to this file
  std::string inputScript;     // replay this input script
  std::string font;            // UI font file; empty: found through fontconfig
  std::string audioCapture;    // render the sound offline into this WAV file
  bool audioMix = false;       // headless: mix the sound every frame though nothing records it (tests)
  int width = 0, height = 0;   // window size; 0: the app's
  bool fullscreen = false;
  // The widest shape (width / height) the game draws in; a wider window gets
  // bars left and right (play_area.h). 0: the window's whole shape.
  float widestAspect = 0.0f;
  bool fixedStep = false;      // every frame is 1/60 s of game time, whatever the clock
  std::vector<Screenshot> screenshots;
  StoreSettings store;         // the save file's settings (commit callback, waits)
  ServiceSettings services;    // the device services' (network mode, advertisements, --notifications)
};

// Declares the engine's options on `cl`, writing into `settings`.
void AddEngineOptions(CommandLine& cl, EngineSettings& settings);

class Engine {
 public:
  explicit Engine(EngineSettings settings);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // Opens the store, the window (unless headless) and loads scene 0.
  // False with `error` set when the game cannot start.
  bool Init(std::string* error);
  // One frame of `dt` seconds (headless default 1/60).
  void Step(float dt = 1.0f / 60.0f);
  // Runs until the frame limit or quit; writes the report. Returns an exit code.
  int Run();

  Scene& GetScene() { return *scene_; }
  Input& GetInput() { return input_; }
  Resources& GetResources() { return resources_; }
  Store* GetStore() { return store_.get(); }
  Audio& GetAudio() { return *audio_; }
  const EngineSettings& Settings() const { return settings_; }
  const std::string& DataFolder() const { return dataFolder_; }
  long long FramesRun() const { return framesRun_; }
  Frontend* GetFrontend() { return frontend_.get(); }

  // Called every frame after input is read and before the scene's frame
  // (autoplay, test drivers). They feed input; they do not touch game state.
  void AddInputFeeder(std::function<void(Engine&)> feeder) { feeders_.push_back(std::move(feeder)); }
  // Adds keys to the exit report.
  void AddReportSection(std::function<void(nlohmann::json&)> writer) { reporters_.push_back(std::move(writer)); }
  // Adds keys to the live status a browser page reads (not to the report).
  void AddStatusSection(std::function<void(nlohmann::json&)> writer) { statusWriters_.push_back(std::move(writer)); }
  // The report as it would be written now.
  std::string ReportJson() const;
  // The report's keys and the status sections, for the page's markers.
  std::string StatusJson() const;
  // Captures the next drawn frame to this PNG (window mode only).
  void RequestScreenshot(std::string path) { pendingCaptures_.push_back(std::move(path)); }

 private:
  EngineSettings settings_;
  std::unique_ptr<Scene> scene_;
  Input input_;
  InputScript script_;
  bool hasScript_ = false;
  std::vector<std::string> contentTried_;  // folders looked in when none was given; for the error
  Resources resources_;
  std::unique_ptr<Store> store_;
  std::unique_ptr<Audio> audio_;
  std::unique_ptr<Frontend> frontend_;
  std::string dataFolder_;
  long long framesRun_ = 0;
  float nextDt_ = 1.0f / 60.0f;  // Run: the time of the next frame (s)
  bool quit_ = false;
  bool outputFailed_ = false;  // a report, log or screenshot asked for could not be written
  std::vector<std::function<void(Engine&)>> feeders_;
  std::vector<std::function<void(nlohmann::json&)>> reporters_;
  std::vector<std::function<void(nlohmann::json&)>> statusWriters_;
  bool committed_ = false;  // the store committed a write since the last save sync
  std::vector<std::string> pendingCaptures_;
};

}  // namespace engine
