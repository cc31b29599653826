// Small builders for the physics tests: objects with one collider, and a
// component that writes down every trigger report it hears.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"

namespace physics_test {

constexpr float kDt = 1.0f / 60.0f;

// Writes "<own name> enter <other tag>" / "... exit ..." into a shared log.
class Recorder : public engine::Component {
 public:
  explicit Recorder(std::vector<std::string>* log) : log_(log) { SetUpdates(false); }
  void OnTriggerEnter(engine::Collider& other) override { Write("enter", other); }
  void OnTriggerExit(engine::Collider& other) override { Write("exit", other); }
  int frame = 0;  // set by the test; stamped as "@frame" when stampFrames is on
  bool stampFrames = false;

 private:
  void Write(const char* what, engine::Collider& other) {
    std::string line = GetObject().Name() + " " + what + " " + other.GetObject().Tag();
    if (stampFrames) line += " @" + std::to_string(frame);
    log_->push_back(line);
  }
  std::vector<std::string>* log_;
};

// A Recorder that hears only colliders of the given tags (a static list),
// as the game's components do, and writes down only those.
class TagRecorder : public Recorder {
 public:
  TagRecorder(std::vector<std::string>* log, std::span<const std::string_view> tags) : Recorder(log) {
    HearTriggersOnly(tags);
  }
  void OnTriggerEnter(engine::Collider& other) override {
    if (HearsTriggersFrom(other.GetObject().Tag())) Recorder::OnTriggerEnter(other);
  }
  void OnTriggerExit(engine::Collider& other) override {
    if (HearsTriggersFrom(other.GetObject().Tag())) Recorder::OnTriggerExit(other);
  }
};

enum class Shape { Box, Sphere, Capsule };

// An object at `position` carrying one collider about 1 unit across.
inline engine::Object& MakeCollider(engine::Scene& scene, const std::string& name, const std::string& tag,
                                    const glm::vec3& position, Shape shape, bool trigger,
                                    const glm::vec3& boxSize = glm::vec3(1.0f)) {
  engine::Object& o = scene.CreateObject(name);
  o.SetTag(tag);
  o.SetLocalPosition(position);
  engine::Collider* c = nullptr;
  switch (shape) {
    case Shape::Box: {
      auto& box = o.AddComponent<engine::BoxCollider>();
      box.SetSize(boxSize);
      c = &box;
      break;
    }
    case Shape::Sphere: {
      auto& sphere = o.AddComponent<engine::SphereCollider>();
      sphere.SetRadius(0.5f);
      c = &sphere;
      break;
    }
    case Shape::Capsule: {
      auto& capsule = o.AddComponent<engine::CapsuleCollider>();
      capsule.SetRadius(0.3f);
      capsule.SetHeight(1.0f);
      capsule.SetDirection(1);
      c = &capsule;
      break;
    }
  }
  c->SetTrigger(trigger);
  return o;
}

// Steps `frames` whole frames.
inline void Frames(engine::Scene& scene, int frames) {
  for (int i = 0; i < frames; ++i) scene.Frame(kDt);
}

}  // namespace physics_test
