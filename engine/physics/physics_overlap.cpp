// Narrow phase for pairs with a trigger: whether the two shapes overlap, and
// nothing more. Boxes, spheres and capsules (a segment grown by its radius)
// in any pairing but two capsules. Bullet's own tests build up to four contact points per box
// pair, merge them with the last step's and keep the ones that still hold;
// a trigger pair needs none of that (nothing is pushed), only the answer.
// Each step the pair's manifold is left with one point at a distance of zero
// or less while the shapes overlap, and with none once they do not. The
// tests are Bullet's (the same separating axes for two boxes, the same
// rounded box for a sphere), so a pair starts touching at the same step as
// before, but for shapes that only just meet, where rounding decides: two
// still colliders in that case are handed to Bullet's own test, so what a
// trigger covers stays exactly as it was. Unlike before, a pair stops
// touching at the first step the shapes are apart: Bullet kept a point that
// had slid less than its breaking threshold (0.02) a step or more longer, and
// for a capsule one whose distance only grew more negative as it left along
// the contact normal, until its broadphase pair was cleaned away at a step
// that depended on every other pair in the world.
#include <cmath>
#include <new>
#include <utility>

#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btBoxBoxCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>

#include "engine/physics/physics_internal.h"

namespace engine {

namespace {

// What a quick overlap test makes of a pair, and whether it was so close to
// touching that Bullet's rounding might have decided otherwise.
struct Verdict {
  bool overlap = false;
  bool close = false;
  btScalar distance = 0;  // zero or less when overlapping
};

// Distances within this of zero are too close to call: a few float steps at
// the size of the coordinates involved (a level runs to x = 400).
btScalar Hair(const btVector3& a, const btVector3& b) {
  const btVector3 most = a.absolute();
  const btVector3 other = b.absolute();
  const btScalar size =
      btMax(btMax(btMax(most.x(), most.y()), most.z()), btMax(btMax(other.x(), other.y()), other.z()));
  return btScalar(1e-3f) + btScalar(1e-5f) * size;
}

// Two boxes by the fifteen separating axes of Bullet's box-box test, given
// their world transforms and half extents with margin. Bullet counts a face
// axis as separating on any positive gap and an edge-edge axis on a gap
// above SIMD_EPSILON, with nearly parallel edges given a little slack.
// Whether the call was close is worked out only when `Judge` asks for it.
template <bool Judge>
Verdict CompareBoxes(const btTransform& ta, const btVector3& ha, const btTransform& tb, const btVector3& hb) {
  Verdict v;
  const btScalar hair = Judge ? Hair(ta.getOrigin(), tb.getOrigin()) : 0;
  const btMatrix3x3& ma = ta.getBasis();
  const btMatrix3x3& mb = tb.getBasis();
  const btVector3 p = tb.getOrigin() - ta.getOrigin();
  const btScalar a[3] = {ha.x(), ha.y(), ha.z()};
  const btScalar b[3] = {hb.x(), hb.y(), hb.z()};
  // p and the axes of b in the frame of a; q their magnitudes.
  btScalar pp[3], r[3][3], q[3][3];
  for (int i = 0; i < 3; ++i) {
    pp[i] = ma[0][i] * p.x() + ma[1][i] * p.y() + ma[2][i] * p.z();
    for (int j = 0; j < 3; ++j) {
      r[i][j] = ma[0][i] * mb[0][j] + ma[1][i] * mb[1][j] + ma[2][i] * mb[2][j];
      q[i][j] = std::fabs(r[i][j]);
    }
  }
  btScalar shallowest = -SIMD_INFINITY;  // the least penetration over the face axes
  auto face = [&](btScalar gap) {
    if (Judge) v.close = v.close || std::fabs(gap) <= hair;
    shallowest = btMax(shallowest, gap);
    return gap > 0;
  };
  for (int i = 0; i < 3; ++i) {
    if (face(std::fabs(pp[i]) - (a[i] + b[0] * q[i][0] + b[1] * q[i][1] + b[2] * q[i][2]))) return v;
  }
  for (int j = 0; j < 3; ++j) {
    const btScalar pj = mb[0][j] * p.x() + mb[1][j] * p.y() + mb[2][j] * p.z();
    if (face(std::fabs(pj) - (a[0] * q[0][j] + a[1] * q[1][j] + a[2] * q[2][j] + b[j]))) return v;
  }
  constexpr btScalar kSlack = btScalar(1.0e-5f);
  for (auto& row : q) {
    for (btScalar& x : row) x += kSlack;
  }
  // The other two axes of each axis, in order.
  static constexpr int kLo[3] = {1, 0, 0};
  static constexpr int kHi[3] = {2, 2, 1};
  for (int i = 0; i < 3; ++i) {
    const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      const btScalar across = pp[i2] * r[i1][j] - pp[i1] * r[i2][j];
      const btScalar reach = a[kLo[i]] * q[kHi[i]][j] + a[kHi[i]] * q[kLo[i]][j] + b[kLo[j]] * q[i][kHi[j]] +
                             b[kHi[j]] * q[i][kLo[j]];
      const btScalar gap = std::fabs(across) - reach;  // unscaled by the axis length, as Bullet has it
      if (Judge) {
        // Near the threshold (sums of the same terms round alike, allow a
        // few steps), or edges meeting less than a hair deep.
        const btScalar rounding =
            btScalar(1e-5f) * (std::fabs(pp[i2] * r[i1][j]) + std::fabs(pp[i1] * r[i2][j]) + reach);
        const btScalar length = btSqrt(r[i1][j] * r[i1][j] + r[i2][j] * r[i2][j]);
        v.close = v.close || std::fabs(gap - SIMD_EPSILON) <= rounding ||
                  (length > SIMD_EPSILON && gap > -hair * length && gap <= SIMD_EPSILON);
      }
      if (gap > SIMD_EPSILON) return v;
    }
  }
  v.overlap = true;
  v.distance = btMin(shallowest, btScalar(0));
  return v;
}

// A sphere against a box as Bullet's sphere-box test sees it: the box shrunk
// by its margin, grown back by a ball of that margin (corners rounded).
Verdict CompareSphereBox(const btVector3& centre, btScalar radius, const btTransform& box, const btBoxShape& shape,
                         bool judge) {
  Verdict v;
  const btVector3& half = shape.getHalfExtentsWithoutMargin();
  const btVector3 local = box.invXform(centre);
  btVector3 closest = local;
  closest.setX(btMax(-half.x(), btMin(half.x(), closest.x())));
  closest.setY(btMax(-half.y(), btMin(half.y(), closest.y())));
  closest.setZ(btMax(-half.z(), btMin(half.z(), closest.z())));
  const btScalar reach = radius + shape.getMargin();
  const btScalar gap2 = (local - closest).length2();
  if (gap2 <= SIMD_EPSILON) {
    v.overlap = true;  // the centre is inside
    v.distance = -reach;
    return v;
  }
  const btScalar distance = btSqrt(gap2) - reach;
  v.close = judge && std::fabs(distance) <= Hair(centre, box.getOrigin());
  v.overlap = distance <= 0;
  v.distance = btMin(distance, btScalar(0));
  return v;
}

// A capsule's straight part in world space: the segment its radius grows.
struct Segment {
  btVector3 from;
  btVector3 to;
  btScalar radius = 0;
};

Segment SegmentOf(const btCapsuleShape& capsule, const btTransform& t) {
  btVector3 half(0, 0, 0);
  half[capsule.getUpAxis()] = capsule.getHalfHeight();
  return Segment{t * -half, t * half, capsule.getRadius()};
}

// The squared distance from a point to the box [-half, half].
btScalar PointBoxDistance2(const btVector3& p, const btVector3& half) {
  btScalar sum = 0;
  for (int i = 0; i < 3; ++i) {
    const btScalar out = btMax(std::fabs(p[i]) - half[i], btScalar(0));
    sum += out * out;
  }
  return sum;
}

// The least squared distance from the segment from + t (to - from), t in
// [0, 1], to the box [-half, half], all in the box's frame. Along the segment
// the squared distance is a quadratic between the points where it crosses a
// face plane; the least value is at one of those points, an end, or the
// lowest point of one of the pieces.
btScalar SegmentBoxDistance2(const btVector3& from, const btVector3& to, const btVector3& half) {
  const btVector3 d = to - from;
  btScalar cuts[8];
  int n = 0;
  cuts[n++] = 0;
  cuts[n++] = 1;
  for (int i = 0; i < 3; ++i) {
    if (d[i] == 0) continue;
    for (const btScalar plane : {-half[i], half[i]}) {
      const btScalar t = (plane - from[i]) / d[i];
      if (t > 0 && t < 1) cuts[n++] = t;
    }
  }
  for (int i = 1; i < n; ++i) {  // a handful: sorted in place
    for (int j = i; j > 0 && cuts[j] < cuts[j - 1]; --j) std::swap(cuts[j], cuts[j - 1]);
  }
  btScalar best = SIMD_INFINITY;
  for (int k = 0; k < n; ++k) {
    best = btMin(best, PointBoxDistance2(from + d * cuts[k], half));
    if (k + 1 == n || cuts[k + 1] <= cuts[k]) continue;
    // Within the piece each axis lies below, inside or above the box throughout.
    const btVector3 mid = from + d * ((cuts[k] + cuts[k + 1]) * btScalar(0.5));
    btScalar a = 0, b = 0;  // the piece's squared distance is c + 2 b t + a t^2
    for (int i = 0; i < 3; ++i) {
      if (std::fabs(mid[i]) <= half[i]) continue;
      const btScalar offset = from[i] - (mid[i] > 0 ? half[i] : -half[i]);
      a += d[i] * d[i];
      b += offset * d[i];
    }
    if (a <= 0) continue;
    const btScalar t = -b / a;
    if (t > cuts[k] && t < cuts[k + 1]) best = btMin(best, PointBoxDistance2(from + d * t, half));
  }
  return best;
}

// A capsule against a box, like a sphere against a box (the box shrunk by its
// margin and grown back by a ball of it), the sphere swept along the segment.
Verdict CompareCapsuleBox(const Segment& s, const btTransform& box, const btBoxShape& shape, bool judge) {
  Verdict v;
  const btVector3& half = shape.getHalfExtentsWithoutMargin();
  const btScalar gap2 = SegmentBoxDistance2(box.invXform(s.from), box.invXform(s.to), half);
  const btScalar reach = s.radius + shape.getMargin();
  const btScalar distance = btSqrt(gap2) - reach;
  v.close = judge && std::fabs(distance) <= Hair((s.from + s.to) * btScalar(0.5), box.getOrigin());
  v.overlap = distance <= 0;
  v.distance = btMin(distance, btScalar(0));
  return v;
}

// A capsule against a sphere: the distance from the centre to the segment.
Verdict CompareCapsuleSphere(const Segment& s, const btVector3& centre, btScalar radius, bool judge) {
  Verdict v;
  const btVector3 d = s.to - s.from;
  const btScalar length2 = d.length2();
  btScalar t = length2 > 0 ? (centre - s.from).dot(d) / length2 : 0;
  t = btMax(btScalar(0), btMin(btScalar(1), t));
  const btScalar distance = (centre - (s.from + d * t)).length() - s.radius - radius;
  v.close = judge && std::fabs(distance) <= Hair(centre, s.from);
  v.overlap = distance <= 0;
  v.distance = btMin(distance, btScalar(0));
  return v;
}

class OverlapAlgorithm final : public btActivatingCollisionAlgorithm {
 public:
  OverlapAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* w0,
                   const btCollisionObjectWrapper* w1, OverlapTest test, btCollisionAlgorithmCreateFunc* solid)
      : btActivatingCollisionAlgorithm(ci, w0, w1), test_(test), solid_(solid) {
    const btCollisionObject* o0 = w0->getCollisionObject();
    const btCollisionObject* o1 = w1->getCollisionObject();
    if (m_dispatcher->needsCollision(o0, o1)) manifold_ = m_dispatcher->getNewManifold(o0, o1);
  }

  ~OverlapAlgorithm() override {
    if (manifold_) m_dispatcher->releaseManifold(manifold_);
  }

  void processCollision(const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1,
                        const btDispatcherInfo& info, btManifoldResult* out) override {
    if (!manifold_) return;
    // Two still colliders meet once, when the later one is placed, and keep
    // the answer (which floor blocks a trigger covers): a close call
    // there goes exactly as Bullet's own test would have it.
    const bool still = Still(w0) && Still(w1);
    Verdict v = Compare(w0, w1, still);
    if (v.close) v = AskBullet(w0, w1, info);
    if (!v.overlap) {
      if (manifold_->getNumContacts() > 0) manifold_->clearManifold();
      return;
    }
    // Still overlapping: the point already there says so (nothing reads where it lies).
    if (manifold_->getNumContacts() > 0) return;
    out->setPersistentManifold(manifold_);
    const btVector3 between = (w0->getWorldTransform().getOrigin() + w1->getWorldTransform().getOrigin()) * 0.5f;
    out->addContactPoint(btVector3(0, 1, 0), between, v.distance);
  }

  btScalar calculateTimeOfImpact(btCollisionObject* o0, btCollisionObject* o1, const btDispatcherInfo& info,
                                 btManifoldResult* out) override {
    (void)o0, (void)o1, (void)info, (void)out;
    return 1;
  }

  void getAllContactManifolds(btManifoldArray& manifolds) override {
    if (manifold_) manifolds.push_back(manifold_);
  }

 private:
  static bool Still(const btCollisionObjectWrapper* w) {
    const auto* e = static_cast<const PhysicsEntry*>(w->getCollisionObject()->getUserPointer());
    return e && e->mode == MotionMode::Static;
  }

  // `judge`: whether to work out if the call was close.
  Verdict Compare(const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1, bool judge) const {
    if (test_ == OverlapTest::BoxBox) {
      const auto* b0 = static_cast<const btBoxShape*>(w0->getCollisionShape());
      const auto* b1 = static_cast<const btBoxShape*>(w1->getCollisionShape());
      const btTransform& t0 = w0->getWorldTransform();
      const btTransform& t1 = w1->getWorldTransform();
      const btVector3 h0 = b0->getHalfExtentsWithMargin();
      const btVector3 h1 = b1->getHalfExtentsWithMargin();
      return judge ? CompareBoxes<true>(t0, h0, t1, h1) : CompareBoxes<false>(t0, h0, t1, h1);
    }
    if (test_ == OverlapTest::CapsuleBox || test_ == OverlapTest::BoxCapsule) {
      const bool capsuleFirst = test_ == OverlapTest::CapsuleBox;
      const btCollisionObjectWrapper* cw = capsuleFirst ? w0 : w1;
      const btCollisionObjectWrapper* bw = capsuleFirst ? w1 : w0;
      const auto* capsule = static_cast<const btCapsuleShape*>(cw->getCollisionShape());
      const auto* box = static_cast<const btBoxShape*>(bw->getCollisionShape());
      return CompareCapsuleBox(SegmentOf(*capsule, cw->getWorldTransform()), bw->getWorldTransform(), *box, judge);
    }
    if (test_ == OverlapTest::CapsuleSphere || test_ == OverlapTest::SphereCapsule) {
      const bool capsuleFirst = test_ == OverlapTest::CapsuleSphere;
      const btCollisionObjectWrapper* cw = capsuleFirst ? w0 : w1;
      const btCollisionObjectWrapper* sw = capsuleFirst ? w1 : w0;
      const auto* capsule = static_cast<const btCapsuleShape*>(cw->getCollisionShape());
      const auto* sphere = static_cast<const btSphereShape*>(sw->getCollisionShape());
      return CompareCapsuleSphere(SegmentOf(*capsule, cw->getWorldTransform()), sw->getWorldTransform().getOrigin(),
                                  sphere->getRadius(), judge);
    }
    const bool sphereFirst = test_ == OverlapTest::SphereBox;
    const btCollisionObjectWrapper* sw = sphereFirst ? w0 : w1;
    const btCollisionObjectWrapper* bw = sphereFirst ? w1 : w0;
    const auto* sphere = static_cast<const btSphereShape*>(sw->getCollisionShape());
    const auto* box = static_cast<const btBoxShape*>(bw->getCollisionShape());
    return CompareSphereBox(sw->getWorldTransform().getOrigin(), sphere->getRadius(), bw->getWorldTransform(), *box,
                            judge);
  }

  // Bullet's own test of a pair meeting for the first time, on a manifold of
  // its own: touching if it leaves a point at a distance of zero or less.
  Verdict AskBullet(const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1,
                    const btDispatcherInfo& info) const {
    btPersistentManifold scratch(manifold_->getBody0(), manifold_->getBody1(), 0,
                                 manifold_->getContactBreakingThreshold(), manifold_->getContactProcessingThreshold());
    btManifoldResult result(w0, w1);
    btCollisionAlgorithmConstructionInfo ci(m_dispatcher, 0);
    if (test_ == OverlapTest::BoxBox) {
      btBoxBoxCollisionAlgorithm bullet(&scratch, ci, w0, w1);
      bullet.processCollision(w0, w1, info, &result);
    } else if (test_ == OverlapTest::SphereBox || test_ == OverlapTest::BoxSphere) {
      btSphereBoxCollisionAlgorithm bullet(&scratch, ci, w0, w1, test_ == OverlapTest::BoxSphere);
      bullet.processCollision(w0, w1, info, &result);
    } else {
      // Bullet's general convex test, which works on the manifold it is given.
      ci.m_manifold = &scratch;
      btCollisionAlgorithm* bullet = solid_->CreateCollisionAlgorithm(ci, w0, w1);
      bullet->processCollision(w0, w1, info, &result);
      bullet->~btCollisionAlgorithm();
      m_dispatcher->freeCollisionAlgorithm(bullet);
    }
    // Given a manifold, Bullet's algorithms leave refreshing it to the owner.
    result.setPersistentManifold(&scratch);
    result.refreshContactPoints();
    Verdict v;
    for (int i = 0; i < scratch.getNumContacts() && !v.overlap; ++i) {
      v.distance = scratch.getContactPoint(i).getDistance();
      v.overlap = v.distance <= 0;
    }
    if (!v.overlap) v.distance = 0;
    return v;
  }

  OverlapTest test_;
  btCollisionAlgorithmCreateFunc* solid_;  // Bullet's own algorithm for the pair, for close calls
  btPersistentManifold* manifold_ = nullptr;
};

}  // namespace

btCollisionAlgorithm* TriggerAwareCreateFunc::CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                                      const btCollisionObjectWrapper* w0,
                                                                      const btCollisionObjectWrapper* w1) {
  // The trigger flag is part of a body's filter: changing it re-adds the
  // body, so a pair keeps the kind of test it was made with.
  const bool sensor =
      !w0->getCollisionObject()->hasContactResponse() || !w1->getCollisionObject()->hasContactResponse();
  if (!sensor) return solid_->CreateCollisionAlgorithm(ci, w0, w1);
  void* memory = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(OverlapAlgorithm));
  return new (memory) OverlapAlgorithm(ci, w0, w1, test_, solid_);
}

}  // namespace engine
