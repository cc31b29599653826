#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cassert>

#include "engine/physics/collider.h"
#include "engine/physics/physics_internal.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene/object.h"

namespace engine {

namespace {

struct PairLessFn {
  bool operator()(const TouchPair& x, const TouchPair& y) const {
    return x.first != y.first ? x.first < y.first : x.second < y.second;
  }
};
constexpr PairLessFn PairLess;

bool SamePair(const TouchPair& x, const TouchPair& y) { return x.a == y.a && x.b == y.b; }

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
  dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &sphereBoxAware);
  dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, &boxSphereAware);
  dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &boxBoxAware);
  dispatcher.registerCollisionCreateFunc(CAPSULE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &capsuleBoxAware);
  dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE, &boxCapsuleAware);
  dispatcher.registerCollisionCreateFunc(CAPSULE_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, &capsuleSphereAware);
  dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE, &sphereCapsuleAware);
  dispatcher.setNearCallback(&NearCallback);
  world.setGravity(ToBt(gravity));
  // Only awake objects get their bounds refreshed; sleeping static blocks cost nothing.
  world.setForceUpdateAllAabbs(false);
}

PhysicsWorld::Impl::~Impl() {
  for (const auto& e : entries) {
    if (e->inWorld) world.removeRigidBody(e->object.get());
    for (Object* o = &e->collider->GetObject(); o; o = o->Parent()) o->SetTouchWatcher(nullptr);
    e->collider->world_ = nullptr;
    e->collider->entry_ = nullptr;
    if (e->body) e->body->entry_ = nullptr;
  }
}

void PhysicsWorld::Impl::FindTouching(std::vector<TouchPair>& out) {
  found.clear();
  const int n = dispatcher.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    // The manifold's own points first: most pairs are apart, and their
    // bodies need not be looked at.
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    bool touching = false;
    for (int j = 0; j < m->getNumContacts() && !touching; ++j) touching = m->getContactPoint(j).getDistance() <= 0.0f;
    if (!touching) continue;
    auto* a = static_cast<PhysicsEntry*>(m->getBody0()->getUserPointer());
    auto* b = static_cast<PhysicsEntry*>(m->getBody1()->getUserPointer());
    if (!a->trigger && !b->trigger) continue;
    if (a->owner == b->owner) continue;
    if (a->order > b->order) std::swap(a, b);
    found.push_back(TouchPair{a->order, b->order, a, b});
  }
  // Sorted by counting the pairs of each lower collider (entries are in
  // creation order), then by the other within each short run: a full sort of
  // the few hundred pairs a floor holds cost more than the rest of this.
  firsts.assign(entries.size() + 1, 0);
  for (const TouchPair& p : found) ++firsts[p.a->slot + 1];
  for (size_t i = 1; i < firsts.size(); ++i) firsts[i] += firsts[i - 1];
  out.resize(found.size());
  for (const TouchPair& p : found) out[firsts[p.a->slot]++] = p;
  for (size_t i = 1; i < out.size(); ++i) {
    const TouchPair p = out[i];
    size_t j = i;
    for (; j > 0 && PairLess(p, out[j - 1]); --j) out[j] = out[j - 1];
    out[j] = p;
  }
  out.erase(std::unique(out.begin(), out.end(), SamePair), out.end());
}

void PhysicsWorld::Impl::Scrub(const PhysicsEntry* e) {
  auto involves = [e](const TouchPair& p) { return p.a == e || p.b == e; };
  touching.erase(std::remove_if(touching.begin(), touching.end(), involves), touching.end());
  for (std::vector<TouchPair>* list : {&exits, &enters}) {
    for (TouchPair& p : *list) {
      if (involves(p)) p = TouchPair{};
    }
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
    if (e->object->isActive()) ++s.awake;
  }
  s.touchingPairs = static_cast<int>(impl_->touching.size());
  return s;
}

void PhysicsWorld::Step(float dt) {
  (void)dt;  // always one fixed step
  Impl& w = *impl_;
  w.Sync();
  w.world.stepSimulation(kFixedStep, 0, kFixedStep);
  w.WriteBack();

  std::vector<TouchPair> now = std::move(w.spare);  // the list of two steps ago, reused
  w.FindTouching(now);
  w.exits.clear();
  w.enters.clear();
  std::set_difference(w.touching.begin(), w.touching.end(), now.begin(), now.end(), std::back_inserter(w.exits),
                      PairLess);
  std::set_difference(now.begin(), now.end(), w.touching.begin(), w.touching.end(), std::back_inserter(w.enters),
                      PairLess);
  w.spare = std::move(w.touching);
  w.touching = std::move(now);
  Deliver(false);
  Deliver(true);
  w.exits.clear();
  w.enters.clear();
}

void PhysicsWorld::Deliver(bool enter) {
  Impl& w = *impl_;
  std::vector<TouchPair>& list = enter ? w.enters : w.exits;
  // Index loop: Scrub may blank entries of the list while reports run.
  for (size_t i = 0; i < list.size(); ++i) {
    const TouchPair p = list[i];
    if (!p.a || !p.b) continue;
    if (!Reportable(p)) {
      // Dropped without a report; touching again later is a fresh enter.
      if (enter) {
        auto it = std::lower_bound(w.touching.begin(), w.touching.end(), p, PairLess);
        if (it != w.touching.end() && SamePair(*it, p)) w.touching.erase(it);
      }
      continue;
    }
    Collider& a = *p.a->collider;
    Collider& b = *p.b->collider;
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
  impl_->Scrub(e);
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
