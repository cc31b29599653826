// Trigger checks: which pairs with a trigger start and stop touching in a
// step, worked out from where the objects stand before the simulation
// advances (as Bullet's own contacts were).
//
// A pair is formed only if a component of one of the two objects hears the
// other's tag (Component::HearsTriggersFrom): the rest (an obstacle's moving
// volume passing over road blocks) would report to nobody. Each step looks
// only at the dirty entries, those whose pose, shape, presence, tag or
// hearing changed since the last check and the simulated bodies that moved,
// and compares each with the entries it could be heard with: those of the
// tags its object hears, and those whose objects hear its tag. The pairs of
// two clean entries keep their answer, which is what a fresh test would give
// (the overlap tests are exact and keep nothing between steps), so an entry
// far from everyone who hears it costs its pose and a few bounds, and the
// pairs of a still floor cost nothing at all.
#include <algorithm>
#include <iterator>

#include "engine/physics/physics_internal.h"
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

TouchPair MakePair(PhysicsEntry* a, PhysicsEntry* b) {
  if (a->order > b->order) std::swap(a, b);
  return TouchPair{a->order, b->order, a, b};
}

bool BoundsMeet(const PhysicsEntry& a, const PhysicsEntry& b) {
  return a.lo.x() <= b.hi.x() && b.lo.x() <= a.hi.x() && a.lo.y() <= b.hi.y() && b.lo.y() <= a.hi.y() &&
         a.lo.z() <= b.hi.z() && b.lo.z() <= a.hi.z();
}

void Drop(std::vector<PhysicsEntry*>& list, const PhysicsEntry* e) {
  const auto at = std::find(list.begin(), list.end(), e);
  if (at == list.end()) return;
  *at = list.back();
  list.pop_back();
}

}  // namespace

void PhysicsWorld::Impl::Dirty(PhysicsEntry& e) {
  if (e.dirty) return;
  e.dirty = true;
  dirty.push_back(&e);
}

bool PhysicsWorld::Impl::ReadHearing(PhysicsEntry& e) {
  const Object& o = *e.owner;
  // The stamp moves with a new tag or component (and more, rarely).
  if (e.tagId >= 0 && o.TreeStamp() == e.treeStamp) return false;
  e.treeStamp = o.TreeStamp();
  auto id = [this](std::string_view tag) {
    const auto [it, fresh] = tagIds.try_emplace(std::string(tag), static_cast<int>(tagIds.size()));
    if (fresh) sensedChanged = true;  // the lists by tag grow
    return it->second;
  };
  const int tagId = id(o.Tag());
  bool all = false;
  std::vector<int> heard;
  for (const auto& c : o.Components()) {
    if (!c->HearsTriggers()) continue;
    if (c->HeardTags().empty()) all = true;
    for (std::string_view t : c->HeardTags()) heard.push_back(id(t));
  }
  if (all) heard.clear();
  std::sort(heard.begin(), heard.end());
  heard.erase(std::unique(heard.begin(), heard.end()), heard.end());
  if (tagId == e.tagId && all == e.hearsAll && heard == e.heardTags) return false;
  e.tagId = tagId;
  e.hearsAll = all;
  e.heardTags = std::move(heard);
  sensedChanged = true;
  return true;
}

void PhysicsWorld::Impl::ListSensed() {
  sensedChanged = false;
  sensedEntries.clear();
  hearAll.clear();
  tagged.assign(tagIds.size(), {});
  hearers.assign(tagIds.size(), {});
  for (const auto& ep : entries) {
    PhysicsEntry* e = ep.get();
    if (!e->sensed) continue;
    sensedEntries.push_back(e);
    tagged[static_cast<size_t>(e->tagId)].push_back(e);
    if (e->hearsAll) hearAll.push_back(e);
    for (int t : e->heardTags) hearers[static_cast<size_t>(t)].push_back(e);
  }
}

void PhysicsWorld::Impl::CheckTriggers() {
  exits.clear();
  enters.clear();
  if (dirty.empty()) return;
  if (sensedChanged) ListSensed();
  was.clear();
  now.clear();
  for (PhysicsEntry* e : dirty) {
    if (e->sensed && !e->parked) Bound(*e);
  }
  const bool everyPair = settings.everyPair;
  for (PhysicsEntry* e : dirty) {
    e->checkedStep = steps;
    // Two dirty entries' pair is looked at once, by the one made first.
    auto mine = [e](const PhysicsEntry* p) { return !p->dirty || p->slot > e->slot; };
    for (PhysicsEntry* p : e->partners) {
      if (mine(p)) was.push_back(MakePair(e, p));
    }
    if (!e->sensed || e->parked) continue;
    auto consider = [&](PhysicsEntry* p) {
      // A parked entry is far from all who could hear it, and stands where it stood.
      if (p == e || p->parked || !mine(p) || p->owner == e->owner || (!e->trigger && !p->trigger)) return;
      if (BoundsMeet(*e, *p) && ShapesOverlap(*e, *p)) now.push_back(MakePair(e, p));
    };
    if (everyPair || e->hearsAll) {
      for (PhysicsEntry* p : sensedEntries) consider(p);
      continue;
    }
    // Those it hears, then those who hear it, which are all the pairs it is
    // heard in; a pair heard both ways is found twice.
    for (int t : e->heardTags) {
      for (PhysicsEntry* p : tagged[static_cast<size_t>(t)]) consider(p);
    }
    for (PhysicsEntry* p : hearers[static_cast<size_t>(e->tagId)]) consider(p);
    for (PhysicsEntry* p : hearAll) consider(p);
  }
  for (PhysicsEntry* e : dirty) e->dirty = false;
  dirty.clear();
  std::sort(was.begin(), was.end(), PairLess);
  std::sort(now.begin(), now.end(), PairLess);
  now.erase(std::unique(now.begin(), now.end(), SamePair), now.end());
  std::set_difference(was.begin(), was.end(), now.begin(), now.end(), std::back_inserter(exits), PairLess);
  std::set_difference(now.begin(), now.end(), was.begin(), was.end(), std::back_inserter(enters), PairLess);
  for (const TouchPair& p : exits) Unlink(p);
  for (const TouchPair& p : enters) Link(p);
}

void PhysicsWorld::Impl::Link(const TouchPair& p) {
  touching.insert(std::lower_bound(touching.begin(), touching.end(), p, PairLess), p);
  p.a->partners.push_back(p.b);
  p.b->partners.push_back(p.a);
}

void PhysicsWorld::Impl::Unlink(const TouchPair& p) {
  const auto it = std::lower_bound(touching.begin(), touching.end(), p, PairLess);
  if (it == touching.end() || !SamePair(*it, p)) return;
  touching.erase(it);
  Drop(p.a->partners, p.b);
  Drop(p.b->partners, p.a);
}

void PhysicsWorld::Impl::Scrub(PhysicsEntry* e) {
  auto involves = [e](const TouchPair& p) { return p.a == e || p.b == e; };
  touching.erase(std::remove_if(touching.begin(), touching.end(), involves), touching.end());
  for (PhysicsEntry* p : e->partners) Drop(p->partners, e);
  e->partners.clear();
  for (std::vector<TouchPair>* list : {&exits, &enters}) {
    for (TouchPair& p : *list) {
      if (involves(p)) p = TouchPair{};
    }
  }
  if (e->dirty) {
    dirty.erase(std::find(dirty.begin(), dirty.end(), e));
    e->dirty = false;
  }
  sensedChanged = true;
}

}  // namespace engine
