#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cassert>

#include "engine/physics/collider.h"
#include "engine/physics/physics_internal.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene/object.h"

namespace engine {

namespace {

// The first Collider on an object, in component order: a body's shape.
Collider* FirstCollider(const Object& object) {
  for (const auto& c : object.Components()) {
    if (auto* collider = dynamic_cast<Collider*>(c.get())) return collider;
  }
  return nullptr;
}

// A report still means something when both colliders take part and one of
// them is still a trigger; an earlier report of the step may have changed that.
bool Reportable(const TouchPair& p) {
  const Collider& a = *p.a->collider;
  const Collider& b = *p.b->collider;
  return a.Enabled() && b.Enabled() && (a.IsTrigger() || b.IsTrigger()) && a.GetObject().ActiveInHierarchy() &&
         b.GetObject().ActiveInHierarchy();
}

// Bullet's own pair step, but a pair of two sleeping objects (most of the
// floor's) is passed over here rather than through its general filter, which
// would refuse it all the same.
void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
  const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  if (!a->isActive() && !b->isActive()) return;
  btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

void Tell(Object& object, Collider& other, bool enter) {
  // A report may add components; those hear from the next report on.
  std::vector<Component*> listeners;
  listeners.reserve(object.Components().size());
  for (const auto& c : object.Components()) listeners.push_back(c.get());
  for (Component* c : listeners) {
    if (enter) c->OnTriggerEnter(other);
    else c->OnTriggerExit(other);
  }
}

}  // namespace

// --- Impl ----------------------------------------------------------------

PhysicsWorld::Impl::Impl() {
  boxSphere.m_swapped = true;
  dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &sphereBox);
  dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, &boxSphere);
  dispatcher.setNearCallback(&NearCallback);
  world.setGravity(ToBt(gravity));
  // Only awake objects get their bounds refreshed; sleeping static blocks cost nothing.
  world.setForceUpdateAllAabbs(false);
}

PhysicsWorld::Impl::~Impl() {
  for (const auto& e : entries) {
    if (e->inBullet) world.removeRigidBody(e->object.get());
    for (Object* o = &e->collider->GetObject(); o; o = o->Parent()) o->SetTouchWatcher(nullptr);
    e->collider->world_ = nullptr;
    e->collider->entry_ = nullptr;
    if (e->body) e->body->entry_ = nullptr;
  }
}

// --- PhysicsWorld --------------------------------------------------------

PhysicsWorld& PhysicsWorld::Of(Scene& scene) {
  if (PhysicsWorld* world = scene.GetSystem<PhysicsWorld>()) return *world;
  return static_cast<PhysicsWorld&>(scene.AddSystem(std::make_unique<PhysicsWorld>()));
}

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}

PhysicsWorld::~PhysicsWorld() = default;

glm::vec3 PhysicsWorld::Gravity() const { return impl_->gravity; }

void PhysicsWorld::SetGravity(const glm::vec3& gravity) {
  impl_->gravity = gravity;
  impl_->world.setGravity(ToBt(gravity));
  // Bodies take it at the next step, with their own settings.
  for (const auto& e : impl_->entries) {
    if (e->body) e->bodyVersion = 0;
  }
}

PhysicsWorld::Stats PhysicsWorld::GetStats() const {
  Stats s;
  s.colliders = static_cast<int>(impl_->entries.size());
  for (const auto& e : impl_->entries) {
    if (!e->inWorld) continue;
    ++s.inWorld;
    if (e->mode == MotionMode::Dynamic) ++s.simulated;
    if (e->inBullet ? e->object->isActive() : e->checkedStep == impl_->steps) ++s.awake;
    if (e->parked) ++s.parked;
  }
  s.touchingPairs = static_cast<int>(impl_->touching.size());
  return s;
}

void PhysicsWorld::Step(float dt) {
  (void)dt;  // always one fixed step
  Impl& w = *impl_;
  ++w.steps;
  w.Sync();
  // From where everything stands before the bodies move, as Bullet's contacts would be.
  w.CheckTriggers();
  w.world.stepSimulation(kFixedStep, 0, kFixedStep);
  w.WriteBack();
  Deliver(false);
  Deliver(true);
  w.exits.clear();
  w.enters.clear();
}

const PhysicsWorld::Settings& PhysicsWorld::GetSettings() const { return impl_->settings; }

void PhysicsWorld::SetReportWatcher(ReportWatcher watcher) { impl_->watcher = std::move(watcher); }

void PhysicsWorld::SetSettings(const Settings& settings) {
  impl_->settings = settings;
  // Every pair is looked at again under the new settings.
  for (const auto& e : impl_->entries) impl_->Dirty(*e);
}

void PhysicsWorld::Deliver(bool enter) {
  Impl& w = *impl_;
  std::vector<TouchPair>& list = enter ? w.enters : w.exits;
  // Index loop: Scrub may blank entries of the list while reports run.
  for (size_t i = 0; i < list.size(); ++i) {
    const TouchPair p = list[i];
    if (!p.a || !p.b) continue;
    if (!Reportable(p)) {
      // Dropped without a report; touching again later is a fresh enter,
      // so the pair is looked at again at the next step.
      if (enter) {
        w.Unlink(p);
        w.Dirty(*p.a);
      }
      continue;
    }
    Collider& a = *p.a->collider;
    Collider& b = *p.b->collider;
    if (w.watcher) w.watcher(a, b, enter);
    Tell(a.GetObject(), b, enter);
    Tell(b.GetObject(), a, enter);
  }
}

void PhysicsWorld::Add(Collider& collider) {
  assert(!collider.world_ && "collider registered twice");
  auto entry = std::make_unique<PhysicsEntry>();
  entry->collider = &collider;
  entry->owner = &collider.GetObject();
  entry->order = impl_->nextOrder++;
  entry->slot = impl_->entries.size();
  collider.world_ = this;
  collider.entry_ = entry.get();
  collider.order_ = entry->order;
  Object& object = collider.GetObject();
  if (FirstCollider(object) == &collider) {
    RigidBody* body = object.GetComponent<RigidBody>();
    if (body && body->world_ == this && !body->entry_) {
      entry->body = body;
      body->entry_ = entry.get();
    }
  }
  impl_->entries.push_back(std::move(entry));
  impl_->liveChanged = true;
}

void PhysicsWorld::Changed(Collider& collider) {
  if (collider.entry_) impl_->Queue(*collider.entry_);
}

void PhysicsWorld::Remove(Collider& collider) {
  PhysicsEntry* e = collider.entry_;
  collider.world_ = nullptr;
  collider.entry_ = nullptr;
  if (!e) return;
  if (e->inWorld) impl_->TakeOut(*e);
  impl_->Scrub(e);  // no exits for its pairs
  impl_->Unwatch(*e);
  if (e->queued) {
    auto& queued = impl_->queued;
    queued.erase(std::find(queued.begin(), queued.end(), e));
  }
  impl_->liveChanged = true;
  if (e->body) {
    e->body->entry_ = nullptr;
    e->body->pushes_.clear();
  }
  auto& entries = impl_->entries;
  const size_t slot = e->slot;
  entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(slot));
  for (size_t i = slot; i < entries.size(); ++i) entries[i]->slot = i;
}

void PhysicsWorld::Add(RigidBody& body) {
  assert(!body.world_ && "rigid body registered twice");
  body.world_ = this;
  Collider* collider = FirstCollider(body.GetObject());
  if (collider && collider->world_ == this && collider->entry_ && !collider->entry_->body) {
    impl_->Queue(*collider->entry_);
    collider->entry_->body = &body;
    body.entry_ = collider->entry_;
  }
}

void PhysicsWorld::Remove(RigidBody& body) {
  if (PhysicsEntry* e = body.entry_) {
    impl_->Queue(*e);
    e->body = nullptr;
    e->moved = true;  // its object may go on moving; follow it
  }
  body.entry_ = nullptr;
  body.world_ = nullptr;
  body.pushes_.clear();
}

}  // namespace engine
