/*
 * Drives an Engine without a display by turning test calls into queued input events and
 * fixed-length frames. The constructor builds the engine and registers a feeder that replays the
 * queue into Input; the pointer and key methods only append to that queue, so they have no effect
 * until a later step.
 */
#include "engine/testing/harness.h"

#include <cstdlib>
#include <filesystem>

#include "engine/input/input.h"

namespace engine {

// An unset or empty TMPDIR falls back to /tmp, giving the pattern "/tmp/engine-test-XXXXXX" with
// the default prefix.
std::string MakeTempFolder(const std::string& prefix) {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + prefix + "XXXXXX";
  // mkdtemp overwrites the X's in place, so it needs a writable, null-terminated copy.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (!mkdtemp(buffer.data())) return {};
  return std::string(buffer.data());
}

void RemoveFolder(const std::string& folder) {
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing, which matters because the
  // destructor calls this.
  if (!folder.empty()) std::filesystem::remove_all(folder, ec);
}

Harness::Harness() : Harness(Options{}) {}

Harness::Harness(Options options) {
  EngineSettings settings;
  settings.app = options.app;
  settings.headless = true;
  settings.seed = options.seed;
  settings.resourceDir = options.resourceDir;
  dataDir_ = options.dataDir;
  if (dataDir_.empty()) {
    dataDir_ = MakeTempFolder();
    ownsDataDir_ = true;
  }
  settings.dataDir = dataDir_;
  settings.store = options.store;
  settings.services = options.services;
  settings.audioMix = options.audioMix;
  engine_ = std::make_unique<Engine>(settings);
  engine_->AddInputFeeder([this](Engine& e) {
    for (auto& event : queued_) event(e.GetInput());
    queued_.clear();
  });
  if (options.loadScene) {
    ok_ = engine_->Init(&initError_);
  } else {
    // An empty scene with the services, for engine tests.
    ok_ = true;
    // Init is not called on this path, so the scene gets its input, resources, screen size and
    // seed here.
    Scene& scene = engine_->GetScene();
    scene.SetInput(&engine_->GetInput());
    scene.SetResources(&engine_->GetResources());
    scene.SetScreenSize({engine_->Settings().width, engine_->Settings().height});
    scene.GetRandom().Seed(options.seed);
  }
}

Harness::~Harness() {
  // Members outlive the destructor body, so the engine is destroyed explicitly before its data
  // folder goes.
  engine_.reset();
  if (ownsDataDir_) RemoveFolder(dataDir_);
}

void Harness::Step(int frames) {
  for (int i = 0; i < frames; ++i) engine_->Step(1.0f / 60.0f);
}

void Harness::StepWithDelta(float dt) { engine_->Step(dt); }

// With maxFrames 0 this returns false without calling done.
bool Harness::StepUntil(const std::function<bool()>& done, int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    Step();
    if (done()) return true;
  }
  return false;
}

void Harness::PointerDown() { Queue([](Input& in) { in.SetPointer(PointerSource::Touch, true); }); }
void Harness::PointerUp() { Queue([](Input& in) { in.SetPointer(PointerSource::Touch, false); }); }
void Harness::Tap() {
  Queue([](Input& in) {
    in.SetPointer(PointerSource::Touch, true);
    in.SetPointer(PointerSource::Touch, false);
  });
}
void Harness::MovePointer(float x, float y) { Queue([x, y](Input& in) { in.SetPointerPosition({x, y}); }); }
void Harness::PressKey(int key) { Queue([key](Input& in) { in.PressKey(key); }); }

}  // namespace engine
