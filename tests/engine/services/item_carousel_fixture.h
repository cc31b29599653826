// The skin carousel tests' shop: a temporary content folder with a figure
// template of five looks, a shop scene (camera, carousel, a canvas with a
// "next" arrow) and a second scene to load, run in a headless harness, with
// the carousel's reports recorded and helpers to drag, tap and look.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/camera.h"
#include "engine/scene/object.h"
#include "engine/scene/registry.h"
#include "engine/scene/scene.h"
#include "engine/services/item_carousel.h"
#include "engine/testing/harness.h"

namespace carousel_test {

using engine::Object;
using engine::ObjectHandle;
using engine::ItemCarousel;

constexpr int kItems = 5;  // 72 degrees apart
constexpr float kStep = 360.0f / kItems;
inline const glm::vec4 kTorso{0.2f, 0.4f, 0.9f, 1.0f};

// A game controller the figure template carries; a display copy must not.
class Controller : public engine::Component {
 public:
  static inline int made = 0;
  Controller() { ++made; }
};

// Five looks "Look00".."Look04" under one template, placed and turned the way
// a game places them, each with a controller, and a part with its own
// component; "Look04" starts from another template.
inline const char* kFigures = R"({
  "name": "Figures", "components": [ { "type": "Controller" } ],
  "children": [
    { "name": "Look00", "position": [0, 0.5, 0], "rotation": [0, 90, 0], "scale": 1.4,
      "components": [ { "type": "Animator", "rig": "Humanoid", "entry": "Run" }, { "type": "Controller" } ],
      "children": [ { "name": "Model", "components": [ { "type": "Figure",
        "parts": { "Torso": { "color": [0.2, 0.4, 0.9] },
                   "Tool": { "mesh": "cube", "scale": 0.1, "components": [ { "type": "Controller" } ] } } } ] } ] },
    { "name": "Look01", "active": false, "scale": 1.4,
      "components": [ { "type": "Animator", "rig": "Humanoid" } ],
      "children": [ { "name": "Model", "components": [ { "type": "Figure", "parts": { "Torso": { "color": [0.2, 0.4, 0.9] } } } ] } ] },
    { "name": "Look02", "active": false, "scale": 1.4,
      "children": [ { "name": "Model", "components": [ { "type": "Figure", "parts": { "Torso": { "color": [0.2, 0.4, 0.9] } } } ] } ] },
    { "name": "Look03", "active": false, "scale": 1.4,
      "children": [ { "name": "Model", "components": [ { "type": "Figure", "parts": { "Torso": { "color": [0.2, 0.4, 0.9] } } } ] } ] },
    { "name": "Look04", "template": "Prefab/Base", "scale": 1.4 }
  ] })";

inline const char* kBase = R"({ "name": "Base", "components": [ { "type": "Controller" } ],
  "children": [ { "name": "Model", "components": [ { "type": "Figure", "parts": { "Torso": { "color": [0.2, 0.4, 0.9] } } } ] } ] })";

// The shop: a camera looking along +z, the carousel, and a canvas with a
// "next" arrow bound to the carousel by operation name.
inline const char* kShop = R"({ "objects": [
  { "name": "Main Camera", "position": [0, 2, -10],
    "components": [ { "type": "Camera", "main": true, "fieldOfView": 50 } ] },
  { "name": "Shop", "components": [ { "type": "ItemCarousel", "template": "Prefab/Figures", "childPrefix": "Look",
      "items": [ { "value": 0 }, { "value": 100, "locked": true }, { "value": 200, "locked": true },
                 { "value": 300 }, { "value": 400, "locked": true } ] } ] },
  { "name": "Canvas", "components": [ { "type": "Canvas" } ],
    "children": [ { "name": "Button_Next",
      "components": [ { "type": "RectTransform", "anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0],
                        "size": [200, 200] },
                      { "type": "Button", "target": "/Shop", "component": "ItemCarousel", "operation": "Next" } ] } ] }
] })";

// The next level: another camera, somewhere else.
inline const char* kLevel = R"({ "objects": [
  { "name": "Level Camera", "position": [30, 5, 0], "rotation": [0, 90, 0],
    "components": [ { "type": "Camera", "main": true } ] },
  { "name": "Level" } ] })";

class ItemCarouselTest : public ::testing::Test {
 public:  // the case tables' actions reach in through a reference
  void SetUp() override {
    engine::Registry().Register<Controller>("Controller");
    root_ = engine::MakeTempFolder("stillstep-carousel-");
    ASSERT_FALSE(root_.empty());
    Write("Prefab/Figures.json", kFigures);
    Write("Prefab/Base.json", kBase);
    Write("Scene/Shop.json", kShop);
    Write("Scene/Level.json", kLevel);
    Write("Scene/BuildList.json", R"(["Scene/Shop", "Scene/Level"])");
    Controller::made = 0;
    engine::Harness::Options options;
    options.resourceDir = root_;
    harness_ = std::make_unique<engine::Harness>(options);
    ASSERT_TRUE(harness_->Ok()) << harness_->InitError();
    carousel_ = harness_->Get<ItemCarousel>("Shop");
    ASSERT_NE(carousel_, nullptr);
    carousel_->onFocus = [this](int n) { focus_.push_back(n); };
    carousel_->onUnlock = [this](int n) { unlocks_.push_back(n); };
    carousel_->onChoice = [this](int n) { choices_.push_back(n); };
    carousel_->onItemClicked = [this](ObjectHandle h) { clicks_.push_back(h); };
  }
  void TearDown() override {
    harness_.reset();
    engine::RemoveFolder(root_);
  }
  void Write(const std::string& path, const char* text) {
    const std::filesystem::path file = std::filesystem::path(root_) / path;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }

  engine::Scene& Scene() { return harness_->GetScene(); }
  ItemCarousel& Carousel() { return *carousel_; }
  Object* Ring() { return Scene().Resolve(Carousel().RingObject()); }
  Object* Item(int i) { return Scene().Resolve(Carousel().items[i].object); }
  engine::Camera& Camera() { return *engine::Camera::Main(Scene()); }
  glm::vec3 OnScreen(const glm::vec3& world) { return Camera().WorldToScreenPoint(world, Scene().ScreenSize()); }
  glm::vec3 ItemMiddle(int i) { return Item(i)->TransformPoint({0.0f, 0.7f, 0.0f}); }

  // Opens it and lets the enter animation finish.
  void OpenFully() {
    Carousel().Toggle();
    harness_->Step(30);
    focus_.clear();
  }
  // The item nearest the camera.
  int FrontItem() {
    int best = -1;
    float bestDistance = 1e9f;
    for (int i = 0; i < kItems; ++i) {
      const float d = glm::length(Item(i)->Position() - Camera().GetObject().Position());
      if (d < bestDistance) {
        bestDistance = d;
        best = i;
      }
    }
    return best;
  }
  // A horizontal finger move from x0 to x1 at height y, `frames` frames
  // long, then `hold` still frames before letting go.
  void Drag(float x0, float x1, int frames, int hold, float y = 400.0f) {
    harness_->MovePointer(x0, y);
    harness_->PointerDown();
    harness_->Step();
    for (int f = 1; f <= frames; ++f) {
      harness_->MovePointer(x0 + (x1 - x0) * static_cast<float>(f) / static_cast<float>(frames), y);
      harness_->Step();
    }
    harness_->Step(hold);
    harness_->PointerUp();
    harness_->Step();
  }
  void TapAt(const glm::vec2& pixel) {
    harness_->MovePointer(pixel.x, pixel.y);
    harness_->Tap();
    harness_->Step();
  }

  std::string root_;
  std::unique_ptr<engine::Harness> harness_;
  ItemCarousel* carousel_ = nullptr;
  std::vector<int> focus_, unlocks_, choices_;
  std::vector<ObjectHandle> clicks_;
};

}  // namespace carousel_test
