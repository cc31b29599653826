// Small helpers shared by the animation tests.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/animation/animator.h"
#include "engine/animation/animator_controller.h"
#include "engine/core/log.h"
#include "engine/scene/registry.h"
#include "engine/scene/scene.h"

namespace anim_test {

constexpr float kFrame = 1.0f / 60.0f;

// A controller from JSON text; fails the test on parse errors.
inline std::shared_ptr<const engine::AnimatorController> Controller(const std::string& text) {
  std::vector<std::string> errors;
  auto c = engine::ParseAnimatorController(nlohmann::json::parse(text), errors);
  for (const std::string& e : errors) ADD_FAILURE() << e;
  return c;
}

// Counts calls of its operations "Hit" and "Freeze"; Freeze disables the
// animator on its object, as a figure's body does when it is thrown.
class EventProbe : public engine::Component {
 public:
  EventProbe() { SetUpdates(false); }
  void Hit() {
    ++hits;
    if (auto* a = GetObject().GetComponentInChildren<engine::Animator>(true)) times.push_back(a->StateTime());
  }
  void Freeze() {
    ++freezes;
    if (auto* a = GetObject().GetComponentInChildren<engine::Animator>(true)) a->SetEnabled(false);
  }
  int hits = 0;
  int freezes = 0;
  std::vector<float> times;
};

// Another type offering "Hit", to check that an event can name its component.
class OtherProbe : public engine::Component {
 public:
  OtherProbe() { SetUpdates(false); }
  void Hit() { ++hits; }
  int hits = 0;
};

inline void RegisterProbes() {
  engine::Registry().Register<EventProbe>("EventProbe").Operation("Hit", &EventProbe::Hit).Operation(
      "Freeze", &EventProbe::Freeze);
  engine::Registry().Register<OtherProbe>("OtherProbe").Operation("Hit", &OtherProbe::Hit);
}

// Runs whole frames of 1/60 s.
inline void Frames(engine::Scene& scene, int n) {
  for (int i = 0; i < n; ++i) scene.Frame(kFrame);
}

}  // namespace anim_test
