// The Bullet side of a physics step's first part: an entry's Bullet object
// made again when it enters the world or its mode, shape, scale, trigger
// setting or collision changes; its simulated body's settings and the
// pushes queued on it; taking it out of the world; the list of objects that
// may be awake, and the step world's walks over them. Which entries to look
// at, and whether one needs any of this, is physics_sync.cpp's.
#include <algorithm>

#include "engine/physics/collider.h"
#include "engine/physics/physics_internal.h"
#include "engine/physics/rigid_body.h"

namespace engine {

namespace {

btVector3 Factor(Freeze set, Freeze x, Freeze y, Freeze z) {
  return btVector3(HasFreeze(set, x) ? 0.0f : 1.0f, HasFreeze(set, y) ? 0.0f : 1.0f, HasFreeze(set, z) ? 0.0f : 1.0f);
}

}  // namespace

void StepWorld::updateAabbs() {
  for (btCollisionObject* o : lively) {
    if (o->isActive()) updateSingleAabb(o);
  }
}

void StepWorld::saveKinematicState(btScalar timeStep) {
  for (btCollisionObject* o : lively) {
    btRigidBody* body = btRigidBody::upcast(o);
    if (body && body->getActivationState() != ISLAND_SLEEPING && body->isKinematicObject()) {
      body->saveKinematicState(timeStep);
    }
  }
}

void StepWorld::calculateSimulationIslands() {
  if (m_nonStaticRigidBodies.size() > 0 || m_constraints.size() > 0)
    btDiscreteDynamicsWorld::calculateSimulationIslands();
}

void StepWorld::solveConstraints(btContactSolverInfo& solverInfo) {
  if (m_nonStaticRigidBodies.size() > 0 || m_constraints.size() > 0)
    btDiscreteDynamicsWorld::solveConstraints(solverInfo);
}

void PhysicsWorld::Impl::ListLively() {
  // A still collider sleeps after its first step, and nothing but a change
  // made here (which lists again) wakes it: Bullet only wakes bodies.
  livelyChanged = false;
  world.lively.clear();
  livelyEntries.clear();
  for (const auto& e : entries) {
    if (!e->inBullet || (e->mode == MotionMode::Static && !e->settling)) continue;
    world.lively.push_back(e->object.get());
    livelyEntries.push_back(e.get());
  }
  // Bullet walks its objects in their order in the world, which removals shuffle.
  std::sort(world.lively.begin(), world.lively.end(), [](const btCollisionObject* a, const btCollisionObject* b) {
    return a->getWorldArrayIndex() < b->getWorldArrayIndex();
  });
}

void PhysicsWorld::Impl::Rebuild(PhysicsEntry& e, MotionMode mode, bool trigger, bool collides,
                                 const glm::vec3& position, const glm::quat& rotation, const glm::vec3& scale) {
  const Collider& c = *e.collider;
  const bool first = !e.built;
  if (e.inWorld) TakeOut(e);
  if (!e.shape || c.version_ != e.shapeVersion || scale != e.shapeScale) {
    std::unique_ptr<btCollisionShape> shape = MakeShape(c, scale);
    if (e.object) e.object->setCollisionShape(shape.get());
    e.shape = std::move(shape);
    e.shapeVersion = c.version_;
    e.shapeScale = scale;
    e.shapeOffset = c.Center() * scale;
  }
  if (!e.object) {
    btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, e.shape.get());
    e.object = std::make_unique<btRigidBody>(info);
    e.object->setUserPointer(&e);
    // Gravity is set per body (useGravity), never by the world.
    e.object->setFlags(e.object->getFlags() | BT_DISABLE_WORLD_GRAVITY);
  }
  btRigidBody& o = *e.object;
  const bool wasDynamic = e.built && e.mode == MotionMode::Dynamic;
  const btTransform t = ShapeTransform(e, position, rotation);
  o.setWorldTransform(t);
  o.setInterpolationWorldTransform(t);

  int flags = o.getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                                        btCollisionObject::CF_NO_CONTACT_RESPONSE);
  if (trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  int group, mask;
  if (mode == MotionMode::Dynamic) {
    btVector3 inertia(0, 0, 0);
    e.shape->calculateLocalInertia(e.body->mass_, inertia);
    o.setMassProps(e.body->mass_, inertia);
    if (!wasDynamic) {
      // Freed from rest: it starts still, wherever its object stands.
      o.setLinearVelocity(btVector3(0, 0, 0));
      o.setAngularVelocity(btVector3(0, 0, 0));
    }
    group = trigger ? kGroupTrigger : kGroupBody;
    mask = kGroupAll;
  } else {
    o.setMassProps(0.0f, btVector3(0, 0, 0));
    flags |= btCollisionObject::CF_STATIC_OBJECT;
    // Bullet works out a kinematic object's velocity each step, for the
    // bodies it pushes and for RigidBody::Velocity; a moved trigger without a
    // body pushes nothing and has no velocity to read, so it is moved as a
    // still object that is awake.
    if (mode == MotionMode::Kinematic || (mode == MotionMode::Moving && !trigger)) {
      flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    }
    o.setLinearVelocity(btVector3(0, 0, 0));
    o.setAngularVelocity(btVector3(0, 0, 0));
    group = trigger ? kGroupTrigger : kGroupFixed;
    mask = trigger ? kGroupAll : (kGroupBody | kGroupTrigger);
  }
  o.setCollisionFlags(flags);
  // A body flying on with its collider off meets nothing; nor does a
  // trigger in Bullet: CheckTriggers works out what it touches.
  if (!collides || trigger) group = mask = 0;
  o.updateInertiaTensor();
  // A trigger without a body has nothing to do in Bullet.
  e.inBullet = !trigger || e.body;
  if (e.inBullet) {
    // A new still solid of a step that builds many joins with the others (JoinHeld).
    if (holding && first && mode == MotionMode::Static && !trigger) held.push_back(Held{&e, group, mask});
    else world.addRigidBody(&o, group, mask);
    livelyChanged = true;
  }

  if (mode == MotionMode::Dynamic) {
    o.forceActivationState(ACTIVE_TAG);
    o.activate(true);
  } else if (mode == MotionMode::Static) {
    // Bullet never tests two sleeping objects against each other, so a still
    // collider stays awake for its first step to meet the still ones it
    // overlaps. After that only objects that move can change its contacts,
    // and those are awake. A trigger meets its neighbours in CheckTriggers.
    o.forceActivationState(ACTIVE_TAG);
    e.settling = e.inBullet;
  } else {
    // Kinematic objects must not fall asleep on their own and stop
    // following their objects.
    o.forceActivationState(DISABLE_DEACTIVATION);
    e.unmovedSteps = 0;
  }
  e.inWorld = true;
  e.built = true;
  e.mode = mode;
  e.trigger = trigger;
  e.collides = collides;
  if (e.sensed != collides) {
    e.sensed = collides;
    sensedChanged = true;
  }
  Dirty(e);
  if (e.body) ApplyBodySettings(e);
}

void PhysicsWorld::Impl::ApplyBodySettings(PhysicsEntry& e) {
  const RigidBody& rb = *e.body;
  e.bodyVersion = rb.version_;
  if (!e.inWorld || e.mode != MotionMode::Dynamic) return;
  btRigidBody& o = *e.object;
  btVector3 inertia(0, 0, 0);
  e.shape->calculateLocalInertia(rb.mass_, inertia);
  o.setMassProps(rb.mass_, inertia);
  o.updateInertiaTensor();
  const Freeze f = rb.constraints_;
  const btVector3 linear = Factor(f, Freeze::PositionX, Freeze::PositionY, Freeze::PositionZ);
  const btVector3 angular = Factor(f, Freeze::RotationX, Freeze::RotationY, Freeze::RotationZ);
  o.setLinearFactor(linear);
  o.setAngularFactor(angular);
  // A newly frozen axis stops at once.
  o.setLinearVelocity(o.getLinearVelocity() * linear);
  o.setAngularVelocity(o.getAngularVelocity() * angular);
  o.setDamping(std::min(rb.drag_, 1.0f), std::min(rb.angularDrag_, 1.0f));
  o.setGravity(rb.useGravity_ ? ToBt(gravity) : btVector3(0, 0, 0));
  // Small fast bodies would pass through 1-unit floor blocks in one step.
  btVector3 lo, hi;
  e.shape->getAabb(btTransform::getIdentity(), lo, hi);
  const btVector3 half = (hi - lo) * 0.5f;
  const float smallest = std::min({half.x(), half.y(), half.z()});
  o.setCcdMotionThreshold(smallest);
  o.setCcdSweptSphereRadius(0.8f * smallest);
  // Frozen bodies fall asleep and stay so unless woken.
  o.activate(true);
}

void PhysicsWorld::Impl::ApplyPushes(PhysicsEntry& e) {
  RigidBody& rb = *e.body;
  if (rb.pushes_.empty()) return;
  if (e.inWorld && e.mode == MotionMode::Dynamic) {
    btRigidBody& o = *e.object;
    o.activate(true);  // a sleeping body would lose the push at the next step
    o.updateInertiaTensor();
    for (const RigidBody::Push& p : rb.pushes_) {
      const btVector3 v = ToBt(p.value);
      switch (p.kind) {
        case RigidBody::PushKind::Force:
          if (p.mode == ForceMode::Force) o.applyCentralForce(v);
          else if (p.mode == ForceMode::Impulse) o.applyCentralImpulse(v);
          else o.setLinearVelocity(o.getLinearVelocity() + v * o.getLinearFactor());
          break;
        case RigidBody::PushKind::Torque:
          if (p.mode == ForceMode::Force) o.applyTorque(v);
          else if (p.mode == ForceMode::Impulse) o.applyTorqueImpulse(v);
          else o.setAngularVelocity(o.getAngularVelocity() + v * o.getAngularFactor());
          break;
        case RigidBody::PushKind::SetVelocity:
          o.setLinearVelocity(v * o.getLinearFactor());
          break;
        case RigidBody::PushKind::SetAngularVelocity:
          o.setAngularVelocity(v * o.getAngularFactor());
          break;
      }
    }
  }
  rb.pushes_.clear();
}

void PhysicsWorld::Impl::TakeOut(PhysicsEntry& e) {
  if (e.inBullet) {
    WakeTouching(*e.object);
    world.removeRigidBody(e.object.get());
    e.inBullet = false;
    livelyChanged = true;
  }
  e.inWorld = false;
  if (e.sensed) {
    e.sensed = false;
    sensedChanged = true;
  }
  Dirty(e);  // its pairs end
}

void PhysicsWorld::Impl::WakeTouching(const btCollisionObject& object) {
  // Bodies resting on a collider that goes away would sleep in the air.
  const int n = dispatcher.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const btCollisionObject* other = nullptr;
    if (m->getBody0() == &object) other = m->getBody1();
    else if (m->getBody1() == &object) other = m->getBody0();
    if (other && !other->isStaticOrKinematicObject()) const_cast<btCollisionObject*>(other)->activate(true);
  }
}

}  // namespace engine
