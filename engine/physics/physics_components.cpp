#include "engine/physics/physics_components.h"

#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene/registry.h"

namespace engine {

// Template names: one per collider shape (fields in collider.h), and the body.
void RegisterPhysicsComponents() {
  Registry().Register<BoxCollider>("BoxCollider");
  Registry().Register<SphereCollider>("SphereCollider");
  Registry().Register<CapsuleCollider>("CapsuleCollider");
  Registry().Register<RigidBody>("RigidBody");
}

}  // namespace engine
