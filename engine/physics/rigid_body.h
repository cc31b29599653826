// RigidBody: makes its object's collider a body that physics moves.
//
// The body's shape is the first Collider on the same object. Further
// colliders there, and colliders on children, are not part of the body: they
// follow the object like any moved collider, so keep them triggers (a solid
// one would push its own body). Each
// physics step a simulated body (not kinematic, not frozen on every axis)
// falls under gravity, is pushed by solid colliders and impulses, and writes
// its pose back to its object's world position and rotation. A kinematic or
// fully frozen body instead stays exactly where its object is and follows it
// when code moves it, pushing simulated bodies out of its way.
//
// Two common postures are two calls each:
//   at rest:  body.SetUseGravity(false); body.SetConstraints(Freeze::All);
//   freed:    body.SetUseGravity(true);  body.SetConstraints(Freeze::None);
//
// Every change (settings, impulses, velocities) takes effect at the next
// physics step, in the order made; impulses given while the body is not
// simulated at that step are dropped. Velocity() reads the body as the last
// step left it. A body whose collider is disabled keeps flying (it collides
// with nothing and reports nothing); a body on a hidden object is out of the
// world until shown again. Units: mass in kilograms, metres, seconds,
// angular velocity in radians per second about world axes.
//
// Template fields: "mass" (1), "useGravity" (true), "isKinematic" (false),
// "drag" (0), "angularDrag" (0.05), "freezeAll" (false), "freezePositionX",
// "freezePositionY", "freezePositionZ", "freezeRotationX", "freezeRotationY",
// "freezeRotationZ" (false each; freezeAll sets all six).
//
// Not here: joints, continuous forces beyond one step (AddForce with
// ForceMode::Force acts for the next step only), a body without a collider
// (it stays where its object is).
#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/scene/component.h"

namespace engine {

class PhysicsWorld;
struct PhysicsEntry;

// World axes a body may not move along or turn about; combine with |.
enum class Freeze : uint32_t {
  None = 0,
  PositionX = 1u << 0,
  PositionY = 1u << 1,
  PositionZ = 1u << 2,
  RotationX = 1u << 3,
  RotationY = 1u << 4,
  RotationZ = 1u << 5,
  Position = 0x07,
  Rotation = 0x38,
  All = 0x3f,
};
constexpr Freeze operator|(Freeze a, Freeze b) { return Freeze(uint32_t(a) | uint32_t(b)); }
constexpr Freeze operator&(Freeze a, Freeze b) { return Freeze(uint32_t(a) & uint32_t(b)); }
// Whether every axis of `axes` is frozen in `set`.
constexpr bool HasFreeze(Freeze set, Freeze axes) { return (set & axes) == axes; }

enum class ForceMode {
  Impulse,         // an instantaneous change of momentum (kg m/s; N m s for torque)
  VelocityChange,  // an instantaneous change of velocity, whatever the mass
  Force,           // a force (N; N m for torque) acting over the next step
};

class RigidBody final : public Component {
 public:
  RigidBody() { SetUpdates(false); }
  ~RigidBody() override;

  float Mass() const { return mass_; }
  // Must be positive.
  void SetMass(float kilograms);
  bool UseGravity() const { return useGravity_; }
  void SetUseGravity(bool on);
  bool IsKinematic() const { return isKinematic_; }
  void SetKinematic(bool kinematic);
  Freeze Constraints() const { return constraints_; }
  void SetConstraints(Freeze frozen);
  // Linear and angular damping, 0 (none) to 1 (stops within a second or so).
  float Drag() const { return drag_; }
  float AngularDrag() const { return angularDrag_; }
  void SetDrag(float drag);
  void SetAngularDrag(float drag);

  // Whether the next step simulates the body: not kinematic, not frozen on every axis.
  bool Simulated() const { return !isKinematic_ && constraints_ != Freeze::All; }

  // A push through the centre of mass (world axes).
  void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
  // A turn about the centre of mass (world axes).
  void AddTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);

  // World velocity in metres per second, as the last step left it.
  glm::vec3 Velocity() const { return velocity_; }
  void SetVelocity(const glm::vec3& velocity);
  // World angular velocity in radians per second.
  glm::vec3 AngularVelocity() const { return angularVelocity_; }
  void SetAngularVelocity(const glm::vec3& velocity);

  void Awake() override;
  void OnDestroy() override;
  void Load(Fields& fields) override;

 private:
  friend class PhysicsWorld;
  void Changed();

  // One request, applied in order at the next step.
  enum class PushKind : uint8_t { Force, Torque, SetVelocity, SetAngularVelocity };
  struct Push {
    PushKind kind;
    ForceMode mode;
    glm::vec3 value;
  };

  float mass_ = 1.0f;
  bool useGravity_ = true;
  bool isKinematic_ = false;
  Freeze constraints_ = Freeze::None;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  uint32_t version_ = 1;
  glm::vec3 velocity_{0.0f};
  glm::vec3 angularVelocity_{0.0f};
  std::vector<Push> pushes_;
  PhysicsWorld* world_ = nullptr;  // set while registered
  PhysicsEntry* entry_ = nullptr;  // its collider's state in the world
};

}  // namespace engine
