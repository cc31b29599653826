/*
 * Builds and initialises an engine with the game attached, then lets the test drive it frame by
 * frame. Taps and holds are not applied at once: they queue up, and the engine's input feeder
 * empties the queue during a later step. Check Ok after construction, before using the scene or
 * stepping.
 */
#include "tests/support/window_run.h"

#include <cstdio>
#include <filesystem>

#include "app/game_registry.h"
#include "director/game_main.h"
#include "engine/app/engine.h"
#include "engine/render/camera.h"
#include "engine/render/screen_look.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"
#include "engine/testing/harness.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "services/fade_manager.h"

namespace game {

namespace fs = std::filesystem;

WindowRun::WindowRun(AutoplayMode autoplay, int stage, std::string artefacts)
    : dataDir_(engine::MakeTempFolder("stillstep-window-")), artefacts_(std::move(artefacts)) {
  RegisterGameComponents();
  FadeManager::ResetClassState();
  engine::EngineSettings s;
  s.app = GameApp();
  s.seed = 1;
  s.dataDir = dataDir_;
  s.width = kWidth;
  s.height = kHeight;
  engine_ = std::make_unique<engine::Engine>(s);
  // The feeder keeps a pointer to this object, which therefore must not move or be copied. Events
  // run in the order they were queued, and clearing the queue makes each apply once.
  engine_->AddInputFeeder([this](engine::Engine& e) {
    for (auto& event : pending_) event(e.GetInput());
    pending_.clear();
  });
  GameSettings g;
  g.autoplay = autoplay;
  g.network = NetworkMode::Online;
  g.stage = stage;
  AttachGame(*engine_, g);
  ok_ = engine_->Init(&error_);
}

WindowRun::~WindowRun() {
  // The engine goes first, while the folder it was given as its data directory still exists.
  engine_.reset();
  engine::RemoveFolder(dataDir_);
}

engine::Scene& WindowRun::Scene() { return engine_->GetScene(); }
engine::Input& WindowRun::Input() { return engine_->GetInput(); }
// Needs a scene that already holds the "GameCb" object with its GameMain component.
GameMain& WindowRun::Director() { return *Scene().Find("GameCb")->GetComponent<GameMain>(); }
engine::ScreenLook& WindowRun::Look() {
  return *engine::Camera::Main(Scene())->GetObject().GetComponent<engine::ScreenLook>();
}
const engine::Object* WindowRun::Runner() { return Scene().Find("Player"); }

void WindowRun::Step(int frames) {
  for (int i = 0; i < frames; ++i) engine_->Step(1.0f / 60.0f);
}

bool WindowRun::StepUntil(const std::function<bool()>& done, int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    // The step precedes the check, so a condition that already holds still costs one frame; a
    // maxFrames of 0 steps nothing and returns false.
    Step();
    if (done()) return true;
  }
  return false;
}

bool WindowRun::StepUntilStatus(GAME_STATUS s, int maxFrames) {
  return StepUntil([&] { return Director().status == s; }, maxFrames);
}

bool WindowRun::Tap(const char* name) {
  glm::vec2 c;
  if (!engine::ButtonClickable(Scene(), name) || !engine::FindButtonCenter(Scene(), name, c)) return false;
  // The centre is captured by value because the event runs after this function has returned. Press
  // and release are fed together, so the tap leaves nothing held down.
  pending_.push_back([c](engine::Input& in) {
    in.SetPointerPosition(c);
    in.SetPointer(engine::PointerSource::Script, true);
    in.SetPointer(engine::PointerSource::Script, false);
  });
  return true;
}

void WindowRun::Hold(bool down) {
  pending_.push_back([down](engine::Input& in) {
    // Horizontally this is the middle of the window: 540 / 2 = 270.
    in.SetPointerPosition({270.0f, 400.0f});
    in.SetPointer(engine::PointerSource::Script, down);
  });
}

std::string WindowRun::Capture(const std::string& name) {
  const fs::path folder = fs::absolute("artefacts") / artefacts_;
  fs::create_directories(folder);
  const std::string path = (folder / (name + ".png")).string();
  // An old picture is removed first, so a failed capture cannot pass for a new one.
  fs::remove(path);
  engine_->RequestScreenshot(path);
  // This step advances the game by a frame and feeds queued input as well.
  Step();
  std::printf("artefact: %s\n", path.c_str());
  return path;
}

std::string WindowRun::UiText(UI_NAME slot) {
  engine::Object* o = Director().Ui(Slot(slot));
  const engine::Text* t = o ? o->GetComponent<engine::Text>() : nullptr;
  return t ? t->GetText() : "<none>";
}

glm::vec2 WindowRun::OnScreen(const glm::vec3& world) {
  const glm::vec3 p = engine::Camera::Main(Scene())->WorldToScreenPoint(world, {kWidth, kHeight});
  return p.z > 0.0f ? glm::vec2(p.x, p.y) : glm::vec2(-1.0f);
}

}  // namespace game
