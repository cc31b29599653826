// PhysicsWorld: the scene's rigid bodies and trigger reports, on Bullet.
//
// One per scene, added by the first collider or rigid body to wake (or by
// Of). It steps with the scene's systems at the start of every frame (after
// the UI), whatever the frame time, exactly one fixed step of 1/60 s:
//   1. colliders are matched to their objects, in creation order: shown and
//      enabled state, shape and scale, trigger flag, body settings, and the
//      poses of objects that code moved (they drive their colliders);
//   2. queued pushes of bodies are applied, in the order given;
//   3. the simulation advances one step;
//   4. simulated bodies write their poses back to their objects;
//   5. trigger reports: first the pairs that stopped touching (exits), then
//      those that started (enters), each list sorted by the creation order
//      of the pair's colliders (lower collider first, then the other). Each
//      report goes to every component (enabled or not) of the first
//      collider's object, then to every component of the other's, one at a
//      time; a report whose collider an earlier report of the step disabled,
//      hid or made solid is dropped, so state changed in one report is seen
//      by the next. A pair that stops involving a trigger (made solid) ends
//      without an exit, like one whose collider is disabled or removed.
// Two colliders touch when their shapes overlap or meet, at least one is a
// trigger, they sit on different objects, and a component of one of the two
// objects hears the other's tag (Component::HearsTriggersFrom); pairs that
// nobody hears are never formed (Settings::everyPair forms them all). Touching
// is worked out before the bodies move in step 3, so a report reflects where
// the objects stood when the frame began, and afresh for every pair whose
// colliders changed: a pair stops touching at the first step the shapes are
// apart. Bullet simulates the bodies and solids; triggers are not its business.
//
// Cost: colliders never moved (a level's floor) and kinematic ones that have not
// moved for half a second sleep: Bullet tests a pair only while one of the
// two is awake. A step does not look at a still, unchanged collider at all:
// its object and the object's parents tell physics when code changes them
// (Object::SetTouchWatcher), the collider when a setting changes, and only
// then is it looked at again, at the next step; Bullet's own walks over its
// objects skip it too. A trigger without a body never enters Bullet; the
// trigger pairs of a collider are looked at only in the steps it changed, and
// only with the colliders it could be heard with. A trigger moved by code
// that is far from everyone who could hear it is parked: its pose is not
// even worked out while a bound on where it can be stays clear of them.
//
// Not here: raycasts, sub-steps, interpolation, layers, threads.
#pragma once

#include <functional>
#include <memory>

#include <glm/glm.hpp>

#include "engine/scene/scene.h"

namespace engine {

class Collider;
class RigidBody;

class PhysicsWorld final : public SceneSystem {
 public:
  // The simulated time of one step, seconds.
  static constexpr float kFixedStep = 1.0f / 60.0f;
  static constexpr int kStepOrder = 0;

  // The physics of `scene`, added to it on first use. Owned by the scene.
  static PhysicsWorld& Of(Scene& scene);

  PhysicsWorld();
  ~PhysicsWorld() override;

  // One fixed step and its trigger reports; `dt` is ignored.
  void Step(float dt) override;
  int StepOrder() const override { return kStepOrder; }

  // Zero values are the usual.
  struct Settings {
    // Look at every pair with a trigger, heard or not, and report them all:
    // for tests that hold the usual checks (heard pairs only, near the
    // entries that moved) against them.
    bool everyPair = false;
  };
  const Settings& GetSettings() const;
  // Takes effect at the next step, where every pair is looked at again.
  void SetSettings(const Settings& settings);

  // Told of every report just before it is delivered (for tests comparing
  // runs); empty: none.
  using ReportWatcher = std::function<void(const Collider& first, const Collider& second, bool enter)>;
  void SetReportWatcher(ReportWatcher watcher);

  // Gravity in metres per second squared; default (0, -9.81, 0).
  glm::vec3 Gravity() const;
  void SetGravity(const glm::vec3& gravity);

  // Counts for tests and benchmarks, as the last step left them.
  struct Stats {
    int colliders = 0;       // registered
    int inWorld = 0;         // taking part in the simulation
    int simulated = 0;       // bodies moved by physics
    int awake = 0;           // tested against their neighbours each step
    int touchingPairs = 0;   // trigger pairs touching
    int parked = 0;          // triggers not brought up to date: nobody near hears them
  };
  Stats GetStats() const;

 private:
  friend class Collider;
  friend class RigidBody;
  struct Impl;
  // Called by the components as they wake and go.
  void Add(Collider& collider);
  void Remove(Collider& collider);
  void Add(RigidBody& body);
  void Remove(RigidBody& body);
  void Deliver(bool enter);
  // A collider's settings changed: its entry is looked at in the next step.
  void Changed(Collider& collider);

  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
