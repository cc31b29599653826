// Joining in bulk: a step that builds many still solids at once (a level's
// floor of road blocks, made in a loop along the road) hands them to Bullet
// together, in an order that keeps its broadphase tree shallow.
//
// Bullet's tree takes each new object down the branch nearest to it: objects
// made one after the other along a line all go down the same branch, so the
// tree becomes a chain as deep as the floor is long, and each join, and each
// later move of one of them, walks it all (512 blocks: milliseconds in the
// first frames). Creation order follows the floor, so joining the middle one
// first, then the middles of each half, and so on, gives a tree about as deep
// as the logarithm of their number. Bullet is given the same objects, poses
// and filters (awake for their first step as any still collider); its order
// in the world and its tree differ, and with them the order in which it
// solves the contacts of a body that meets several blocks at once: a freed
// body's tumble over such a floor differs in its last digits (and so, over
// a long fall, visibly) from one over blocks joined one by one. A step with
// few of them joins each as it is built, in the order it always did.
#include <utility>
#include <vector>

#include "engine/physics/collider.h"
#include "engine/physics/physics_internal.h"

namespace engine {

namespace {

// From this many new still solids in one step, they join together.
constexpr size_t kBulkJoin = 64;

// A new collider that Rebuild will make a still solid, if it is shown.
bool NewStillSolid(const PhysicsEntry& e) {
  return !e.built && !e.body && e.collider->Enabled() && !e.collider->IsTrigger();
}

}  // namespace

bool PhysicsWorld::Impl::JoinsInBulk() const {
  size_t n = 0;
  for (const PhysicsEntry* e : live) n += NewStillSolid(*e) ? 1 : 0;
  for (const PhysicsEntry* e : queued) n += NewStillSolid(*e) ? 1 : 0;
  return n >= kBulkJoin;
}

void PhysicsWorld::Impl::JoinHeld() {
  holding = false;
  if (held.empty()) return;
  // Middles first: each range's middle, then its halves', breadth first.
  joinOrder.clear();
  std::vector<std::pair<size_t, size_t>> ranges{{0, held.size()}};
  for (size_t next = 0; next < ranges.size(); ++next) {
    const auto [lo, hi] = ranges[next];
    if (lo >= hi) continue;
    const size_t mid = lo + (hi - lo) / 2;
    joinOrder.push_back(mid);
    ranges.emplace_back(lo, mid);
    ranges.emplace_back(mid + 1, hi);
  }
  for (const size_t i : joinOrder) {
    const Held& h = held[i];
    btRigidBody& o = *h.entry->object;
    world.addRigidBody(&o, h.group, h.mask);
    // Bullet puts a still object to sleep as it joins; it stays awake for its first step (Rebuild).
    o.forceActivationState(ACTIVE_TAG);
  }
  held.clear();
  livelyChanged = true;
}

}  // namespace engine
