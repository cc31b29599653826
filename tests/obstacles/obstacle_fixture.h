// Places obstacles from their real templates the way the stage builder does
// (root at (x, 7, 0), parameters, time rate 1) in an empty headless scene.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "app/game_registry.h"
#include "engine/scene/object.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene.h"
#include "engine/testing/harness.h"
#include "obstacles/cont_obstruction.h"
#include "tests/support/game_fixture.h"

namespace obstacles_test {

struct Placed {
  engine::Object* root = nullptr;
  engine::Object* obstruction = nullptr;
  game::ContObstruction* cont = nullptr;
  engine::Object* body = nullptr;
};

struct Row {
  float start = 0.0f;
  float param1 = 0.0f;
  float param2 = 0.0f;
  int mirror = 0;
};

// One headless scene; each test places what it needs.
class World {
 public:
  explicit World(uint64_t seed = 1) {
    game::RegisterGameComponents();
    engine::Harness::Options options = game::GameHarnessOptions();
    options.loadScene = false;
    options.seed = seed;
    harness_ = std::make_unique<engine::Harness>(options);
  }

  engine::Harness& H() { return *harness_; }
  engine::Scene& S() { return harness_->GetScene(); }

  // The template "Prefab/obstruction/<name>" at distance x, wired with `row`.
  Placed Place(const std::string& name, const Row& row, float x = 10.0f) {
    Placed p;
    engine::Error error;
    p.root = S().GetResources().Instantiate(S(), "Prefab/obstruction/" + name, nullptr, &error);
    EXPECT_NE(p.root, nullptr) << name << ": " << error.Message();
    if (!p.root) return p;
    p.root->SetPosition({x + 0.5f, 7.0f, 0.0f});
    p.root->SetName(name);
    p.obstruction = p.root->FindChild("obstruction");
    EXPECT_NE(p.obstruction, nullptr) << name;
    if (!p.obstruction) return p;
    p.cont = p.obstruction->GetComponent<game::ContObstruction>();
    EXPECT_NE(p.cont, nullptr) << name;
    if (!p.cont) return p;
    p.cont->SubSetParameter(row.start, row.param1, row.param2, row.mirror);
    p.cont->SubSetTimeRate(1.0f);
    p.body = S().Resolve(p.cont->body);
    EXPECT_NE(p.body, nullptr) << name;
    return p;
  }

 private:
  std::unique_ptr<engine::Harness> harness_;
};

// An Euler angle read back in [0, 360) as a signed angle in (-180, 180].
inline float Signed(float degrees) { return degrees > 180.0f ? degrees - 360.0f : degrees; }

// The swing's pendulum angle about x, degrees, signed.
inline float SwingAngle(const Placed& p) { return Signed(p.obstruction->EulerAngles().x); }

}  // namespace obstacles_test
