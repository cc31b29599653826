// Harness: runs a game headless for tests, frame by frame.
//
// Owns an Engine in headless mode with a fresh temporary data folder
// (removed afterwards unless the test gives its own), seed 1 and exact 1/60 s
// frames. Feeds the primary pointer and keys as a player would: events
// queued between steps are applied at the start of the next frame, so
// PointerDown(); Step(); shows "went down" in that frame.
//
// Not here: drawing (see the display tests), game knowledge (tests/support).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/app/engine.h"

namespace engine {

class Harness {
 public:
  struct Options {
    std::string dataDir;      // empty: a new temporary folder
    std::string resourceDir;  // empty: the content folder next to the test program (the build links it there)
    uint64_t seed = 1;
    bool loadScene = true;    // load scene 0 (else an empty scene)
    std::vector<std::string> extraArgs;  // unused by the engine; for game options
    AppSettings app;          // the program's name, screen size and save file
    StoreSettings store;      // the save file's settings
    ServiceSettings services;  // the device services' settings (network mode, advertisements)
    bool audioMix = false;     // mix the sound every frame, heard or not (tests that record part way)
  };
  Harness();
  explicit Harness(Options options);
  ~Harness();

  // False (with the reason in InitError) if the engine could not start.
  bool Ok() const { return ok_; }
  const std::string& InitError() const { return initError_; }

  // Runs frames of exactly 1/60 s (or `dt`).
  void Step(int frames = 1);
  void StepWithDelta(float dt);
  // Runs frames until `done` holds (checked after each frame) or `maxFrames`
  // pass. Returns whether it held.
  bool StepUntil(const std::function<bool()>& done, int maxFrames);

  // Input for the next frame.
  void PointerDown();
  void PointerUp();
  void Tap();  // down and up within one frame
  void MovePointer(float x, float y);
  void PressKey(int key);

  Engine& GetEngine() { return *engine_; }
  Scene& GetScene() { return engine_->GetScene(); }
  Input& GetInput() { return engine_->GetInput(); }
  const std::string& DataDir() const { return dataDir_; }

  Object* Find(std::string_view name) { return GetScene().Find(name); }
  Object* FindPath(std::string_view path) { return GetScene().FindPath(path); }
  template <class T>
  T* Get(std::string_view objectName) {
    Object* o = Find(objectName);
    return o ? o->GetComponent<T>() : nullptr;
  }

 private:
  void Queue(std::function<void(Input&)> event) { queued_.push_back(std::move(event)); }

  std::unique_ptr<Engine> engine_;
  std::vector<std::function<void(Input&)>> queued_;
  std::string dataDir_;
  bool ownsDataDir_ = false;
  bool ok_ = false;
  std::string initError_;
};

// A new empty temporary folder (under $TMPDIR or /tmp); empty on failure.
std::string MakeTempFolder(const std::string& prefix = "engine-test-");
// Removes a folder and everything in it.
void RemoveFolder(const std::string& folder);

}  // namespace engine
