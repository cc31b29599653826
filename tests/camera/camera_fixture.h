// A small headless scene for the camera controller: a main camera carrying
// engine::Camera and ContCamera, the scene object "CameraTarget", and a
// runner ("Player") and reaper ("Reaper") spawned on demand, standing still.
// Helpers raise the director's flags and step the frames it would.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include <glm/glm.hpp>

#include "camera/cont_camera.h"
#include "engine/render/camera.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"
#include "engine/testing/harness.h"
#include "tests/support/game_fixture.h"

namespace camera_test {

using game::CAMERA_STATUS;

// A colour given in 0 to 255 channels, alpha 1.
inline glm::vec4 Rgb(float r, float g, float b) { return {r / 255.0f, g / 255.0f, b / 255.0f, 1.0f}; }

// An Euler angle read back in [0, 360) as a signed angle in (-180, 180].
inline float Signed(float degrees) { return degrees > 180.0f ? degrees - 360.0f : degrees; }

inline void ExpectNear(const glm::vec3& got, const glm::vec3& want, float tol, const char* what) {
  EXPECT_NEAR(got.x, want.x, tol) << what;
  EXPECT_NEAR(got.y, want.y, tol) << what;
  EXPECT_NEAR(got.z, want.z, tol) << what;
}

inline void ExpectColour(const glm::vec4& got, const glm::vec4& want, const char* what) {
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], want[i], 1e-6f) << what << " channel " << i;
}

class Rig {
 public:
  // Without `withTarget` the scene has no "CameraTarget" (a content error).
  explicit Rig(bool withTarget = true) {
    engine::Harness::Options options = game::GameHarnessOptions();
    options.loadScene = false;
    harness_ = std::make_unique<engine::Harness>(options);
    engine::Scene& s = S();
    camera = &s.CreateObject("Main Camera");
    camera->SetPosition({0.0f, 10.0f, -20.0f});
    view = &camera->AddComponent<engine::Camera>();
    view->isMain = true;
    cont = &camera->AddComponent<game::ContCamera>();
    if (withTarget) {
      target = &s.CreateObject("CameraTarget");
      cont->target = target->Handle();
    }
  }

  engine::Harness& H() { return *harness_; }
  engine::Scene& S() { return harness_->GetScene(); }
  void Step(int frames = 1) { harness_->Step(frames); }

  // A new runner at (x, 0, 0) and reaper at (reaperX, 0, 0).
  engine::Object& SpawnPlayer(float x = 0.0f) {
    player = &S().CreateObject("Player");
    player->SetPosition({x, 0.0f, 0.0f});
    return *player;
  }
  engine::Object& SpawnReaper(float x = -25.0f) {
    reaper = &S().CreateObject("Reaper");
    reaper->SetPosition({x, 0.0f, 0.0f});
    return *reaper;
  }

  // Start-up frame, runner and reaper spawned, title requested and entered.
  void ToTitle(bool bonus = false) {
    if (!cont->Started()) Step();
    if (!player) SpawnPlayer();
    if (!reaper) SpawnReaper();
    cont->SubSetBonusStageFlag(bonus);
    cont->SubSetStartTitleFlag(true);
    Step();
  }
  // From the title into the ready glide (entered in this frame).
  void ToReady() {
    cont->SubSetGameReadyFlag(true);
    Step();
  }
  // Ready glide cut by "GO!" and play begun, as the director's start sequence does.
  void ToMain() {
    cont->SubSetCoroutineFinishFlag(true);
    cont->SubSetGameStartFlag(true);
    Step();
  }
  // Title, ready glide for `readyFrames` more frames, then play.
  void ToPlay(bool bonus = false, int readyFrames = 0) {
    ToTitle(bonus);
    ToReady();
    Step(readyFrames);
    ToMain();
  }

  glm::vec4 Sky() const { return view->BackgroundColor(); }
  float TargetYaw() const { return target->EulerAngles().y; }

  // The angle between the camera's forward and the direction to the target, degrees.
  float LookError() const {
    const glm::vec3 to = target->Position() - camera->Position();
    const float c = glm::dot(glm::normalize(to), camera->Forward());
    return glm::degrees(std::acos(std::clamp(c, -1.0f, 1.0f)));
  }

  engine::Object* camera = nullptr;
  engine::Camera* view = nullptr;
  game::ContCamera* cont = nullptr;
  engine::Object* target = nullptr;
  engine::Object* player = nullptr;
  engine::Object* reaper = nullptr;

 private:
  std::unique_ptr<engine::Harness> harness_;
};

}  // namespace camera_test
