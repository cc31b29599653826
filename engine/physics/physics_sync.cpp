// The first and fourth parts of a physics step: matching Bullet to the
// components before the simulation advances (which entries to look at, and
// each one's pose and state against what Bullet holds), and the objects of
// simulated bodies to Bullet afterwards. Building an entry's Bullet object,
// its body's settings and pushes, and the step world's own walks are in
// physics_sync_bullet.cpp.
#include <algorithm>

#include "engine/physics/collider.h"
#include "engine/physics/physics_internal.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene/object.h"

namespace engine {

namespace {

// One step down a chain of parents: `o`'s local transform on its parent's pose.
inline void Compose(const Object& o, glm::vec3& position, glm::quat& rotation, glm::vec3& scale) {
  position += rotation * (scale * o.LocalPosition());
  rotation = rotation * o.LocalRotation();
  scale *= o.LocalScale();
}

constexpr int kMaxDepth = 32;

// An object's world pose as physics sees it, in one walk up its parents:
// false if it or a parent is hidden. Rotation and scale compose like the
// object's own world values (a rotated parent's uneven scale shears nothing).
// `depth`, if given, receives the length of the chain.
bool PoseOf(const Object& object, glm::vec3& position, glm::quat& rotation, glm::vec3& scale,
            int* depthOut = nullptr) {
  const Object* chain[kMaxDepth];
  int depth = 0;
  for (const Object* o = &object; o; o = o->Parent()) {
    if (!o->ActiveSelf()) return false;
    if (depth < kMaxDepth) chain[depth] = o;
    ++depth;
  }
  if (depthOut) *depthOut = depth;
  if (depth > kMaxDepth) {
    position = object.Position();
    rotation = object.Rotation();
    scale = object.LossyScale();
    return true;
  }
  const Object& root = *chain[depth - 1];
  position = root.LocalPosition();
  rotation = root.LocalRotation();
  scale = root.LocalScale();
  for (int i = depth - 2; i >= 0; --i) Compose(*chain[i], position, rotation, scale);
  return true;
}

// PoseOf for an entry's object, reusing the pose of its parent while the
// parent's stamp stays put (a body moved under a still frame):
// the same sums in the same order, so the same values.
bool EntryPose(PhysicsEntry& e, const Object& object) {
  const Object* parent = object.Parent();
  if (!parent) return PoseOf(object, e.posePosition, e.poseRotation, e.poseScale);
  if (const uint64_t stamp = parent->ChangeStamp(); stamp != e.parentStamp || parent != e.parent) {
    e.parent = parent;
    e.parentStamp = stamp;
    int depth = 0;
    e.parentVisible = PoseOf(*parent, e.parentPosition, e.parentRotation, e.parentScale, &depth);
    e.parentDeep = depth >= kMaxDepth;
  }
  // Past the depth limit PoseOf reads the object's own world values.
  if (e.parentDeep) return PoseOf(object, e.posePosition, e.poseRotation, e.poseScale);
  if (!e.parentVisible || !object.ActiveSelf()) return false;
  e.posePosition = e.parentPosition;
  e.poseRotation = e.parentRotation;
  e.poseScale = e.parentScale;
  Compose(object, e.posePosition, e.poseRotation, e.poseScale);
  return true;
}

// Steps without a move after which a kinematic object sleeps.
constexpr int kSleepAfterUnmovedSteps = 30;

}  // namespace

void PhysicsWorld::Impl::Touched(const Object& object) {
  // An object is often changed twice in a row (position, then rotation).
  if (touched.empty() || touched.back() != &object) touched.push_back(&object);
}

void PhysicsWorld::Impl::Queue(PhysicsEntry& e) {
  if (!e.still || e.queued) return;
  e.queued = true;
  queued.push_back(&e);
}

void PhysicsWorld::Impl::Sync() {
  for (const Object* o : touched) {
    const auto it = watched.find(o);
    if (it == watched.end()) continue;
    for (PhysicsEntry* e : it->second) Queue(*e);
  }
  touched.clear();
  if (liveChanged) {
    liveChanged = false;
    live.clear();
    for (const auto& e : entries) {
      if (!e->still) live.push_back(e.get());
    }
  }
  // The live entries and the queued still ones, in creation order: Bullet
  // hears of changes in the order it always did (but for a floor joining in
  // bulk, physics_join.cpp).
  std::sort(queued.begin(), queued.end(),
            [](const PhysicsEntry* a, const PhysicsEntry* b) { return a->slot < b->slot; });
  holding = JoinsInBulk();
  size_t i = 0, q = 0;
  while (i < live.size() || q < queued.size()) {
    const bool fromQueue = q < queued.size() && (i == live.size() || queued[q]->slot < live[i]->slot);
    SyncOne(fromQueue ? *queued[q++] : *live[i++]);
  }
  queued.clear();
  JoinHeld();
  if (!deferred.empty()) Park();
  if (livelyChanged) ListLively();
}

void PhysicsWorld::Impl::SyncOne(PhysicsEntry& e) {
  e.queued = false;
  const Collider& c = *e.collider;
  const uint64_t stamp = e.owner->ChangeStamp();
  const bool bodyless = !e.body && (e.mode == MotionMode::Static || e.mode == MotionMode::Moving);
  const bool same = bodyless && e.inWorld && c.Enabled() && c.IsTrigger() == e.trigger && c.version_ == e.shapeVersion;
  if (same && stamp != e.poseStamp && Parkable(e)) {
    // Only its pose changed, and maybe nobody who could hear it is near:
    // decided once everything else stands where it does this step.
    e.parkStamp = stamp;
    deferred.push_back(&e);
    return;
  }
  e.parked = false;
  if (stamp == e.poseStamp && same) {
    // Neither the object nor the collider changed since the last step: nothing
    // to apply, as SyncEntry would find.
    if (e.mode == MotionMode::Moving && ++e.unmovedSteps == kSleepAfterUnmovedSteps) {
      e.object->forceActivationState(ISLAND_SLEEPING);
    }
  } else {
    SyncEntry(e, stamp);
  }
  UpdateStill(e);
}

void PhysicsWorld::Impl::UpdateStill(PhysicsEntry& e) {
  // Still: a later step would find nothing to do for it (the fast path above
  // or an absent collider) until its object, a parent or the collider changes.
  const Collider& c = *e.collider;
  bool still = false;
  if (!e.body) {
    if (e.inWorld) {
      still =
          c.Enabled() && c.IsTrigger() == e.trigger && c.version_ == e.shapeVersion && !e.settling &&
          (e.mode == MotionMode::Static || (e.mode == MotionMode::Moving && e.unmovedSteps >= kSleepAfterUnmovedSteps));
    } else {
      still = !c.Enabled() || !e.poseVisible;
    }
  }
  if (still) Watch(e);
  if (still == e.still) return;
  e.still = still;
  liveChanged = true;
}

void PhysicsWorld::Impl::Watch(PhysicsEntry& e) {
  // Its chain as it stands; the entry stays filed under its old chain while live.
  const Object* o = e.owner;
  size_t n = 0;
  bool same = true;
  for (; o; o = o->Parent(), ++n) {
    if (n >= e.chain.size() || e.chain[n] != o) {
      same = false;
      break;
    }
  }
  if (same && n == e.chain.size()) return;
  Unwatch(e);
  for (Object* p = &e.collider->GetObject(); p; p = p->Parent()) {
    e.chain.push_back(p);
    watched[p].push_back(&e);
    p->SetTouchWatcher(this);
  }
}

void PhysicsWorld::Impl::Unwatch(PhysicsEntry& e) {
  // Never reads the objects: one may be gone (the entry was moved away from it).
  for (const Object* o : e.chain) {
    const auto it = watched.find(o);
    if (it == watched.end()) continue;
    std::vector<PhysicsEntry*>& list = it->second;
    const auto at = std::find(list.begin(), list.end(), &e);
    if (at != list.end()) {
      *at = list.back();
      list.pop_back();
    }
    if (list.empty()) watched.erase(it);
  }
  e.chain.clear();
}

btTransform PhysicsWorld::Impl::ShapeTransform(const PhysicsEntry& e, const glm::vec3& position,
                                               const glm::quat& rotation) const {
  return btTransform(ToBt(rotation), ToBt(position + rotation * e.shapeOffset));
}

void PhysicsWorld::Impl::SyncEntry(PhysicsEntry& e, uint64_t stamp) {
  Collider& c = *e.collider;
  const Object& object = *e.owner;
  // A new tag or a component that hears changes which of its pairs are formed.
  if (ReadHearing(e)) Dirty(e);
  RigidBody* rb = e.body;
  const bool enabled = c.Enabled();
  MotionMode mode = rb ? (rb->Simulated() ? MotionMode::Dynamic : MotionMode::Kinematic)
                       : (e.moved ? MotionMode::Moving : MotionMode::Static);
  if (stamp != e.poseStamp) {
    e.poseStamp = stamp;
    e.poseVisible = EntryPose(e, object);
  }
  const glm::vec3 position = e.posePosition, scale = e.poseScale;
  const glm::quat rotation = e.poseRotation;
  // A simulated body keeps flying when its collider is switched off.
  const bool present = (enabled || mode == MotionMode::Dynamic) && e.poseVisible;
  if (!present) {
    if (e.inWorld) TakeOut(e);
    if (rb) rb->pushes_.clear();
    return;
  }
  const bool poseChanged = position != e.position || rotation != e.rotation;
  if (mode == MotionMode::Static && e.built && poseChanged) {
    // Code moves it: from now on it is driven like any moved object.
    e.moved = true;
    mode = MotionMode::Moving;
  }

  const bool trigger = c.IsTrigger();
  const bool structural = !e.inWorld || mode != e.mode || trigger != e.trigger || enabled != e.collides ||
                          c.version_ != e.shapeVersion || scale != e.shapeScale;
  if (structural) {
    Rebuild(e, mode, trigger, enabled, position, rotation, scale);
  } else if (poseChanged) {
    btRigidBody& o = *e.object;
    const btTransform next = ShapeTransform(e, position, rotation);
    if (mode == MotionMode::Dynamic) {
      // Code placed a simulated body: it continues from there.
      o.setWorldTransform(next);
      o.setInterpolationWorldTransform(next);
      o.activate(true);
    } else {
      // Kinematic: Bullet derives its velocity, which pushes simulated
      // bodies aside, from the last transform to this one.
      o.setWorldTransform(next);
      if (e.unmovedSteps >= kSleepAfterUnmovedSteps) o.forceActivationState(DISABLE_DEACTIVATION);
    }
    e.unmovedSteps = 0;
    Dirty(e);
  } else if (mode != MotionMode::Dynamic && mode != MotionMode::Static && ++e.unmovedSteps == kSleepAfterUnmovedSteps) {
    // Placed once, or paused: a kinematic object that stays put sleeps like a
    // still one until code moves it again.
    e.object->forceActivationState(ISLAND_SLEEPING);
  }
  e.position = position;
  e.rotation = rotation;

  if (rb) {
    if (rb->version_ != e.bodyVersion) ApplyBodySettings(e);
    ApplyPushes(e);
  }
}

void PhysicsWorld::Impl::WriteBack() {
  // Only entries that may be awake settle or carry a body; in creation order.
  for (PhysicsEntry* ep : livelyEntries) {
    PhysicsEntry& e = *ep;
    if (e.settling) {
      e.settling = false;
      livelyChanged = true;
      if (e.inWorld && e.mode == MotionMode::Static) e.object->forceActivationState(ISLAND_SLEEPING);
    }
    if (!e.body || !e.inWorld) continue;
    const btRigidBody& o = *e.object;
    if (e.mode == MotionMode::Dynamic && o.isActive()) {
      Dirty(e);  // moved: its pairs are looked at in the next step
      Object& object = e.collider->GetObject();
      const btTransform& t = o.getWorldTransform();
      const glm::quat rotation = glm::normalize(ToGlm(t.getRotation()));
      object.SetRotation(rotation);
      object.SetPosition(ToGlm(t.getOrigin()) - rotation * e.shapeOffset);
      // Read back as the next step will compare them.
      glm::vec3 scale;
      PoseOf(object, e.position, e.rotation, scale);
    }
    e.body->velocity_ = ToGlm(o.getLinearVelocity());
    e.body->angularVelocity_ = ToGlm(o.getAngularVelocity());
  }
}

}  // namespace engine
