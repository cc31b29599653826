// Parking: a trigger moved by code every step (an obstacle's swinging or
// rolling volume) that no one near can hear is not brought up to date.
//
// Working out its pose walks its chain of parents and composes their
// turns; most of a level's obstacles are far from the runner, the only one
// who hears them, so each step first bounds where the shape can be, without
// turning anything: its chain as last read (ParkAnchors) gives the nearest
// parent that has not changed since, whose place is known, and the shape
// lies within the lengths of the offsets below it, scaled, of that place,
// however the links turned. A teleport changes the offsets, so the bound
// holds for any move. While that ball is clear of the bounds of everyone who
// could hear the trigger (placed this step), the trigger is parked: no pose,
// no checks. Once it is not, its pose is worked out as always (the same
// sums, so the same values) and its pairs are checked in the same step.
// Only a body-less trigger on an object that hears nothing and touches
// nothing is parked, and none when every pair is looked at.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/physics/collider.h"
#include "engine/physics/physics_internal.h"
#include "engine/scene/object.h"

namespace engine {

namespace {

float Largest(const glm::vec3& v) { return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}); }

// How far a collider's shape reaches from its object's origin, in the object's units.
float LocalReach(const Collider& c) {
  float r = 0.0f;
  switch (c.Shape()) {
    case ColliderShape::Box: r = 0.5f * glm::length(static_cast<const BoxCollider&>(c).Size()); break;
    case ColliderShape::Sphere: r = static_cast<const SphereCollider&>(c).Radius(); break;
    case ColliderShape::Capsule: {
      const auto& capsule = static_cast<const CapsuleCollider&>(c);
      r = std::max(0.5f * capsule.Height(), capsule.Radius());
      break;
    }
  }
  return glm::length(c.Center()) + r;
}

}  // namespace

bool PhysicsWorld::Impl::Parkable(const PhysicsEntry& e) const {
  return !settings.everyPair && !e.body && e.trigger && e.sensed && !e.inBullet && e.mode == MotionMode::Moving &&
         !e.hearsAll && e.heardTags.empty() && e.partners.empty() && e.tagId >= 0 &&
         e.owner->TreeStamp() == e.treeStamp;
}

void PhysicsWorld::Impl::Bound(PhysicsEntry& e) {
  if (e.boundsStep == static_cast<uint64_t>(steps)) return;
  e.boundsStep = static_cast<uint64_t>(steps);
  e.object->getCollisionShape()->getAabb(e.object->getWorldTransform(), e.lo, e.hi);
}

void PhysicsWorld::Impl::Anchor(PhysicsEntry& e) {
  if (!e.anchors) e.anchors = std::make_unique<ParkAnchors>();
  // The whole chain, composed from its root down as poses are; the lowest links kept.
  std::vector<const Object*>& chain = anchorChain;
  chain.clear();
  for (const Object* o = e.owner; o; o = o->Parent()) chain.push_back(o);
  glm::vec3 place(0.0f), scale(1.0f);
  glm::quat turn(1.0f, 0.0f, 0.0f, 0.0f);
  float most = 1.0f;
  for (size_t k = chain.size(); k-- > 0;) {
    const Object& o = *chain[k];
    place += turn * (scale * o.LocalPosition());
    turn = turn * o.LocalRotation();
    scale *= o.LocalScale();
    most *= Largest(o.LocalScale());
    if (k < ParkAnchors::kDepth) e.anchors->links[k] = ParkAnchors::Link{&o, o.ChangeStamp(), place, turn, scale, most};
  }
  for (size_t k = chain.size(); k < ParkAnchors::kDepth; ++k) e.anchors->links[k] = ParkAnchors::Link{};
  e.anchors->reach = LocalReach(*e.collider);
  e.anchors->shapeVersion = e.shapeVersion;
}

bool PhysicsWorld::Impl::Reach(PhysicsEntry& e) {
  // A shape changed since the chain was read is worked out as always.
  if (!e.anchors || e.anchors->shapeVersion != e.shapeVersion) return false;
  // The lowest link unchanged since it was read; past the root of a short
  // chain, the world itself.
  const Object* chain[ParkAnchors::kDepth];
  size_t n = 0;
  bool found = false;
  for (const Object* o = e.owner; o; o = o->Parent()) {
    if (n == ParkAnchors::kDepth) return false;
    const ParkAnchors::Link& link = e.anchors->links[n];
    // The object's own stamp is known already (parkStamp).
    if (link.object == o && link.stamp == (n == 0 ? e.parkStamp : o->ChangeStamp())) {
      found = true;
      break;
    }
    // A link shown or hidden since: worked out as always.
    if (!o->ActiveSelf()) return false;
    chain[n++] = o;
  }
  static const ParkAnchors::Link kWorld;
  const ParkAnchors::Link& a = found ? e.anchors->links[n] : kWorld;
  glm::vec3 centre = a.place;
  float most = a.most;
  float reach = 0.0f;
  // The link just below keeps its offset exactly; the turns below that can
  // swing the rest any way.
  for (size_t k = n; k-- > 0;) {
    const glm::vec3 offset = chain[k]->LocalPosition();
    if (k + 1 == n) {
      centre += a.turn * (a.scale * offset);
    } else {
      reach += most * glm::length(offset);
    }
    most *= Largest(chain[k]->LocalScale());
  }
  reach += most * e.anchors->reach;
  // Slack for the rounding between these sums and the poses' own.
  reach += 1e-3f + 1e-5f * (Largest(centre) + reach);
  e.reachCentre = ToBt(centre);
  e.reachRadius = reach;
  return true;
}

bool PhysicsWorld::Impl::FarFromHearers(PhysicsEntry& e) {
  auto far = [&](PhysicsEntry* h) {
    if (!h->sensed || h->parked || h->owner == e.owner) return true;
    Bound(*h);
    btVector3 closest = e.reachCentre;
    closest.setMax(h->lo);
    closest.setMin(h->hi);
    return (closest - e.reachCentre).length2() > e.reachRadius * e.reachRadius;
  };
  const size_t tag = static_cast<size_t>(e.tagId);
  if (tag < hearers.size()) {
    for (PhysicsEntry* h : hearers[tag]) {
      if (!far(h)) return false;
    }
  }
  for (PhysicsEntry* h : hearAll) {
    if (!far(h)) return false;
  }
  return true;
}

void PhysicsWorld::Impl::Park() {
  // Who can hear whom, as this step's changes left it.
  if (sensedChanged) ListSensed();
  for (PhysicsEntry* ep : deferred) {
    PhysicsEntry& e = *ep;
    const bool known = e.parked && e.reachStamp == e.parkStamp;
    if (!known && Reach(e)) e.reachStamp = e.parkStamp;
    if ((known || e.reachStamp == e.parkStamp) && FarFromHearers(e)) {
      e.parked = true;
      continue;
    }
    e.parked = false;
    SyncEntry(e, e.parkStamp);
    Anchor(e);
    UpdateStill(e);
  }
  deferred.clear();
}

}  // namespace engine
