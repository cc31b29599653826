// ContOccluderFade's quick path: the exact test only where a sight line may pass.
//
// Two rulings out, each sure to keep every part the exact test would find:
// a sphere around each group (an object directly under the obstacles with
// all under it), bounded from the local transforms down the tree without a
// matrix, and then each part's world box, read again only when its
// transform changed. Both are grown by the margin before they rule a part
// out, so rounding never hides a part the exact test would find. A part
// whose transform is flat or not finite is never ruled out (the exact test
// has its own answer for it: one scaled to zero on an axis blocks nothing).
#include <algorithm>
#include <cassert>
#include <cmath>
#include <iterator>
#include <vector>

#include "camera/cont_occluder_fade.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/object.h"

namespace game {

namespace {

// Scales below this (product down the tree) count as flat.
constexpr float kFlat = 1e-4f;
// Share of the farthest coordinate added to the margin: rounding grows with the coordinates.
constexpr float kRounding = 1e-5f;

float MaxAbs(const glm::vec3& v) { return std::max(std::max(std::abs(v.x), std::abs(v.y)), std::abs(v.z)); }
float MinAbs(const glm::vec3& v) { return std::min(std::min(std::abs(v.x), std::abs(v.y)), std::abs(v.z)); }

// How far each mesh reaches from its centre, in its own units.
struct HalfLengths {
  float of[static_cast<size_t>(engine::MeshShape::Count)];
};
const HalfLengths kHalfLength = [] {
  HalfLengths h{};
  for (size_t i = 0; i < std::size(h.of); ++i) {
    h.of[i] = glm::length(ContOccluderFade::HalfExtents(static_cast<engine::MeshShape>(i)));
  }
  return h;
}();

}  // namespace

void ContOccluderFade::Gather(engine::Object& obstacles) {
  gathered_ = &obstacles;
  gatheredStamp_ = obstacles.TreeStamp();
  nodes_.clear();
  groups_.clear();
  parts_.clear();
  std::vector<const engine::Object*> bodies;
  // The obstacles' own parts (none in the game's scene) belong to no group.
  for (const auto& c : obstacles.Components()) {
    if (auto* r = dynamic_cast<engine::MeshRenderer*>(c.get())) parts_.push_back(Part{r, -1, -1, -1});
  }
  for (const engine::Object* child : obstacles.Children()) {
    groups_.push_back(Group{static_cast<int>(nodes_.size()), parts_.size()});
    GatherNode(*child, -1, static_cast<int>(groups_.size()) - 1, obstacles, bodies);
    groups_.back().end = parts_.size();
    if (groups_.back().first == groups_.back().end) groups_.pop_back();  // nothing drawn in it
  }
  reach_.resize(nodes_.size());
  bodyBlocked_.assign(bodies.size(), 0);
}

void ContOccluderFade::GatherNode(const engine::Object& object, int parent, int group, const engine::Object& obstacles,
                                  std::vector<const engine::Object*>& bodies) {
  const int node = static_cast<int>(nodes_.size());
  const size_t partsBefore = parts_.size();
  nodes_.push_back(Node{&object, parent});
  for (const auto& c : object.Components()) {
    auto* r = dynamic_cast<engine::MeshRenderer*>(c.get());
    if (!r) continue;
    const engine::Object* body = BodyOf(*r, obstacles);
    int index = -1;
    if (body) {
      index = static_cast<int>(std::find(bodies.begin(), bodies.end(), body) - bodies.begin());
      if (index == static_cast<int>(bodies.size())) bodies.push_back(body);
    }
    parts_.push_back(Part{r, node, group, index});
  }
  for (const engine::Object* child : object.Children()) GatherNode(*child, node, group, obstacles, bodies);
  // A subtree with nothing drawn bounds nothing: it is left out (what hung
  // below this object was left out the same way already).
  if (parts_.size() == partsBefore) {
    assert(nodes_.size() == static_cast<size_t>(node) + 1);
    nodes_.pop_back();
  }
}

void ContOccluderFade::ReadReach(const engine::Object& obstacles) {
  // The obstacles' own matrix: how much it stretches at most (its Frobenius
  // norm) and at least (a lower bound on its smallest singular value).
  const glm::mat4 world = obstacles.WorldMatrix();
  const glm::mat3 axes(world);
  const float stretch = std::sqrt(glm::dot(axes[0], axes[0]) + glm::dot(axes[1], axes[1]) + glm::dot(axes[2], axes[2]));
  const float shrink = std::abs(glm::determinant(axes)) / (stretch * stretch);
  // Down the tree: a node's origin lies within `offset` of its group's
  // origin, whatever the rotations, since a rotation keeps lengths and a
  // scale stretches them by at most its largest factor.
  for (size_t i = 0; i < nodes_.size(); ++i) {
    const engine::Object& o = *nodes_[i].object;
    const glm::vec3& scale = o.LocalScale();
    Reach& r = reach_[i];
    if (nodes_[i].parent < 0) {
      r = Reach{0.0f, stretch * MaxAbs(scale), shrink * MinAbs(scale), o.ActiveSelf()};
    } else {
      const Reach& up = reach_[static_cast<size_t>(nodes_[i].parent)];
      const glm::vec3& p = o.LocalPosition();
      r = Reach{up.offset + up.scale * (std::abs(p.x) + std::abs(p.y) + std::abs(p.z)), up.scale * MaxAbs(scale),
                up.minScale * MinAbs(scale), up.shown && o.ActiveSelf()};
    }
  }
  // The walk for components takes the obstacles' own parts, whatever is hidden.
  for (size_t i = 0; i < (groups_.empty() ? parts_.size() : groups_.front().first); ++i) parts_[i].shown = true;
  for (Group& g : groups_) {
    g.centre = glm::vec3(world * glm::vec4(nodes_[static_cast<size_t>(g.node)].object->LocalPosition(), 1.0f));
    g.radius = 0.0f;
    for (size_t i = g.first; i < g.end; ++i) {
      Part& part = parts_[i];
      const Reach& r = reach_[static_cast<size_t>(part.node)];
      part.shown = r.shown;
      if (!r.shown) continue;
      const float radius = r.offset + r.scale * kHalfLength.of[static_cast<size_t>(part.renderer->shape)];
      // A flat part, or one whose bound is not a number, keeps its group near.
      if (!(r.minScale >= kFlat) || !(radius <= g.radius)) {
        g.radius = !(r.minScale >= kFlat) || !std::isfinite(radius) ? INFINITY : radius;
      }
    }
  }
}

void ContOccluderFade::ReadBox(Part& part, uint64_t stamp) {
  part.stamp = stamp;
  part.shape = part.renderer->shape;
  const glm::mat4 world = part.renderer->GetObject().WorldMatrix();
  const glm::mat3 axes(world);
  const glm::vec3 centre(world[3]), half = HalfExtents(part.shape);
  glm::vec3 extent(0.0f);
  for (int i = 0; i < 3; ++i) extent += glm::abs(axes[i]) * half[i];
  part.lo = centre - extent;
  part.hi = centre + extent;
  // The exact test works in the part's own units through the inverse
  // matrix; for a rotation times a scale its rounding stays a tiny share of
  // the coordinates. A flat or sheared transform gets no such promise, nor
  // one that is not finite: those are always tested exactly.
  const float l0 = glm::length(axes[0]), l1 = glm::length(axes[1]), l2 = glm::length(axes[2]);
  const float det = std::abs(glm::determinant(axes));
  part.alwaysExact = !(std::min({l0, l1, l2}) >= kFlat) || !(det >= 0.9f * l0 * l1 * l2) ||
                     !std::isfinite(centre.x + centre.y + centre.z + extent.x + extent.y + extent.z);
}

void ContOccluderFade::FadeNearParts(engine::Object& obstacles, const Sight& sight, float dt) {
  if (&obstacles != gathered_ || obstacles.TreeStamp() != gatheredStamp_) Gather(obstacles);
  ReadReach(obstacles);
  // The box around the sight lines, and how far from the origin it lies.
  glm::vec3 lo = sight.eye, hi = sight.eye;
  for (int i = 0; i < sight.lines; ++i) {
    lo = glm::min(lo, sight.ends[i]);
    hi = glm::max(hi, sight.ends[i]);
  }
  const float lineReach = std::max(MaxAbs(lo), MaxAbs(hi));
  // Written so that a bound that is not a number rules nothing out.
  for (Group& g : groups_) {
    const glm::vec3 gap = glm::max(glm::max(lo - g.centre, g.centre - hi), glm::vec3(0.0f));
    const float margin = clearMargin + kRounding * std::max(lineReach, MaxAbs(g.centre) + g.radius);
    g.near = !(glm::dot(gap, gap) > (g.radius + margin) * (g.radius + margin));
  }
  std::fill(bodyBlocked_.begin(), bodyBlocked_.end(), 0);
  for (Part& part : parts_) {
    part.blocking = false;
    if (!part.shown || sight.lines == 0) continue;
    if (part.group >= 0 && !groups_[static_cast<size_t>(part.group)].near) continue;
    const uint64_t stamp = part.renderer->GetObject().ChangeStamp();
    if (stamp != part.stamp || part.shape != part.renderer->shape) ReadBox(part, stamp);
    if (!part.alwaysExact) {
      const float margin = clearMargin + kRounding * std::max({lineReach, MaxAbs(part.lo), MaxAbs(part.hi)});
      if (glm::any(glm::greaterThan(part.lo - margin, hi)) || glm::any(glm::lessThan(part.hi + margin, lo))) continue;
    }
    for (int i = 0; i < sight.lines && !part.blocking; ++i) {
      part.blocking = Blocks(*part.renderer, sight.eye, sight.ends[i]);
    }
    if (part.blocking && part.body >= 0) bodyBlocked_[static_cast<size_t>(part.body)] = 1;
  }
  for (Part& part : parts_) {
    if (!part.shown) continue;
    const bool faded = part.body >= 0 ? bodyBlocked_[static_cast<size_t>(part.body)] != 0 : part.blocking;
    // A solid part that stays solid: nothing to step.
    if (faded || part.renderer->fade != 1.0f) StepFade(*part.renderer, faded, part.body >= 0, dt);
  }
}

}  // namespace game
