// Narrow phase for trigger pairs: whether the two shapes overlap, and
// nothing more, for boxes, spheres and capsules (a segment grown by its
// radius) in any pairing. Bullet's own tests build up to four contact points
// per pair, merge them with the last step's and keep the ones that still
// hold; a trigger pair needs none of that (nothing is pushed), only the
// answer, afresh at each step. The tests are Bullet's geometry (the same
// separating axes for two boxes, the same rounded box, shrunk by its margin
// and grown back by a ball of it, for a sphere or a capsule), so a pair starts
// touching at the step Bullet would have it, but for shapes that only just
// meet, where rounding decides: two still colliders in that case are handed
// to Bullet's own test, so what a trigger laid on a floor covers stays
// exactly as Bullet has it. A pair stops touching at the first step the
// shapes are apart: Bullet kept a point that had slid less than its breaking
// threshold (0.02) a step or more longer, and for a capsule one whose
// distance only grew more negative as it left along the contact normal.
#include <cmath>
#include <new>
#include <utility>

#include <BulletCollision/CollisionDispatch/btBoxBoxCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btSphereSphereCollisionAlgorithm.h>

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

// Two spheres: the distance between the centres.
Verdict CompareSpheres(const btVector3& a, btScalar ra, const btVector3& b, btScalar rb, bool judge) {
  Verdict v;
  const btScalar distance = (a - b).length() - ra - rb;
  v.close = judge && std::fabs(distance) <= Hair(a, b);
  v.overlap = distance <= 0;
  v.distance = btMin(distance, btScalar(0));
  return v;
}

// The least squared distance between two segments (each may be a point).
btScalar SegmentsDistance2(const Segment& a, const Segment& b) {
  const btVector3 d1 = a.to - a.from, d2 = b.to - b.from, r = a.from - b.from;
  const btScalar aa = d1.length2(), ee = d2.length2(), f = d2.dot(r);
  btScalar s = 0, t = 0;
  if (aa <= SIMD_EPSILON && ee <= SIMD_EPSILON) return r.length2();
  auto clamp01 = [](btScalar x) { return btMax(btScalar(0), btMin(btScalar(1), x)); };
  if (aa <= SIMD_EPSILON) {
    t = clamp01(f / ee);
  } else {
    const btScalar c = d1.dot(r);
    if (ee <= SIMD_EPSILON) {
      s = clamp01(-c / aa);
    } else {
      const btScalar bb = d1.dot(d2);
      const btScalar denom = aa * ee - bb * bb;
      s = denom > 0 ? clamp01((bb * f - c * ee) / denom) : 0;
      t = (bb * s + f) / ee;
      if (t < 0) {
        t = 0;
        s = clamp01(-c / aa);
      } else if (t > 1) {
        t = 1;
        s = clamp01((bb - c) / aa);
      }
    }
  }
  return ((a.from + d1 * s) - (b.from + d2 * t)).length2();
}

Verdict CompareCapsules(const Segment& a, const Segment& b, bool judge) {
  Verdict v;
  const btScalar distance = btSqrt(SegmentsDistance2(a, b)) - a.radius - b.radius;
  v.close = judge && std::fabs(distance) <= Hair(a.from, b.from);
  v.overlap = distance <= 0;
  v.distance = btMin(distance, btScalar(0));
  return v;
}

// The quick test of a pair; `judge`: whether to work out if the call was close.
Verdict Compare(const btCollisionObjectWrapper& w0, const btCollisionObjectWrapper& w1, bool judge) {
  const int t0 = w0.getCollisionShape()->getShapeType();
  const int t1 = w1.getCollisionShape()->getShapeType();
  if (t0 == BOX_SHAPE_PROXYTYPE && t1 == BOX_SHAPE_PROXYTYPE) {
    const auto* b0 = static_cast<const btBoxShape*>(w0.getCollisionShape());
    const auto* b1 = static_cast<const btBoxShape*>(w1.getCollisionShape());
    const btVector3 h0 = b0->getHalfExtentsWithMargin();
    const btVector3 h1 = b1->getHalfExtentsWithMargin();
    return judge ? CompareBoxes<true>(w0.getWorldTransform(), h0, w1.getWorldTransform(), h1)
                 : CompareBoxes<false>(w0.getWorldTransform(), h0, w1.getWorldTransform(), h1);
  }
  // The other pairings are symmetric: the box, if any, second; else the sphere.
  if (t0 == BOX_SHAPE_PROXYTYPE || (t0 == SPHERE_SHAPE_PROXYTYPE && t1 == CAPSULE_SHAPE_PROXYTYPE)) {
    return Compare(w1, w0, judge);
  }
  const btCollisionShape* s0 = w0.getCollisionShape();
  const btCollisionShape* s1 = w1.getCollisionShape();
  const btTransform& x0 = w0.getWorldTransform();
  const btTransform& x1 = w1.getWorldTransform();
  if (t0 == SPHERE_SHAPE_PROXYTYPE) {
    const btScalar r0 = static_cast<const btSphereShape*>(s0)->getRadius();
    if (t1 == BOX_SHAPE_PROXYTYPE) {
      return CompareSphereBox(x0.getOrigin(), r0, x1, *static_cast<const btBoxShape*>(s1), judge);
    }
    return CompareSpheres(x0.getOrigin(), r0, x1.getOrigin(), static_cast<const btSphereShape*>(s1)->getRadius(),
                          judge);
  }
  const Segment segment = SegmentOf(*static_cast<const btCapsuleShape*>(s0), x0);
  if (t1 == BOX_SHAPE_PROXYTYPE) return CompareCapsuleBox(segment, x1, *static_cast<const btBoxShape*>(s1), judge);
  if (t1 == SPHERE_SHAPE_PROXYTYPE) {
    return CompareCapsuleSphere(segment, x1.getOrigin(), static_cast<const btSphereShape*>(s1)->getRadius(), judge);
  }
  return CompareCapsules(segment, SegmentOf(*static_cast<const btCapsuleShape*>(s1), x1), judge);
}

// Bullet's own test of a pair meeting for the first time, on a manifold of
// its own: touching if it leaves a point at a distance of zero or less.
bool AskBullet(btCollisionDispatcher& dispatcher, btCollisionConfiguration& config, const btDispatcherInfo& info,
               const btCollisionObjectWrapper& w0, const btCollisionObjectWrapper& w1) {
  const btCollisionObject* o0 = w0.getCollisionObject();
  const btCollisionObject* o1 = w1.getCollisionObject();
  btPersistentManifold scratch(o0, o1, 0,
                               btMin(o0->getCollisionShape()->getContactBreakingThreshold(gContactBreakingThreshold),
                                     o1->getCollisionShape()->getContactBreakingThreshold(gContactBreakingThreshold)),
                               btMin(o0->getContactProcessingThreshold(), o1->getContactProcessingThreshold()));
  btManifoldResult result(&w0, &w1);
  btCollisionAlgorithmConstructionInfo ci(&dispatcher, 0);
  const int t0 = w0.getCollisionShape()->getShapeType();
  const int t1 = w1.getCollisionShape()->getShapeType();
  const auto isBox = [](int t) { return t == BOX_SHAPE_PROXYTYPE; };
  const auto isSphere = [](int t) { return t == SPHERE_SHAPE_PROXYTYPE; };
  if (isBox(t0) && isBox(t1)) {
    btBoxBoxCollisionAlgorithm bullet(&scratch, ci, &w0, &w1);
    bullet.processCollision(&w0, &w1, info, &result);
  } else if ((isSphere(t0) && isBox(t1)) || (isBox(t0) && isSphere(t1))) {
    btSphereBoxCollisionAlgorithm bullet(&scratch, ci, &w0, &w1, isBox(t0));
    bullet.processCollision(&w0, &w1, info, &result);
  } else if (isSphere(t0) && isSphere(t1)) {
    btSphereSphereCollisionAlgorithm bullet(&scratch, ci, &w0, &w1);
    bullet.processCollision(&w0, &w1, info, &result);
  } else {
    // Bullet's general convex test, which works on the manifold it is given.
    ci.m_manifold = &scratch;
    btCollisionAlgorithm* bullet =
        config.getCollisionAlgorithmCreateFunc(t0, t1)->CreateCollisionAlgorithm(ci, &w0, &w1);
    bullet->processCollision(&w0, &w1, info, &result);
    bullet->~btCollisionAlgorithm();
    dispatcher.freeCollisionAlgorithm(bullet);
  }
  // Given a manifold, Bullet's algorithms leave refreshing it to the owner.
  result.setPersistentManifold(&scratch);
  result.refreshContactPoints();
  for (int i = 0; i < scratch.getNumContacts(); ++i) {
    if (scratch.getContactPoint(i).getDistance() <= 0) return true;
  }
  return false;
}

}  // namespace

bool PhysicsWorld::Impl::ShapesOverlap(const PhysicsEntry& a, const PhysicsEntry& b) {
  const btCollisionObject& oa = *a.object;
  const btCollisionObject& ob = *b.object;
  const btCollisionObjectWrapper wa(nullptr, oa.getCollisionShape(), &oa, oa.getWorldTransform(), -1, -1);
  const btCollisionObjectWrapper wb(nullptr, ob.getCollisionShape(), &ob, ob.getWorldTransform(), -1, -1);
  // Two still colliders meet once, when the later one is placed, and keep
  // the answer (which floor blocks a trigger covers): a close call there
  // goes exactly as Bullet's own test would have it.
  const bool still = a.mode == MotionMode::Static && b.mode == MotionMode::Static;
  const Verdict v = Compare(wa, wb, still);
  if (v.close) return AskBullet(dispatcher, config, world.getDispatchInfo(), wa, wb);
  return v.overlap;
}

}  // namespace engine
