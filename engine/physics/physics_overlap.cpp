// Narrow phase for pairs with a trigger: whether the two shapes overlap, and
// nothing more. Bullet's own tests build up to four contact points per box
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
// had slid less than its breaking threshold (0.02) a step or more longer.
#include <cmath>
#include <new>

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

class OverlapAlgorithm final : public btActivatingCollisionAlgorithm {
 public:
  OverlapAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* w0,
                   const btCollisionObjectWrapper* w1, OverlapTest test)
      : btActivatingCollisionAlgorithm(ci, w0, w1), test_(test) {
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
    const btCollisionAlgorithmConstructionInfo ci(m_dispatcher, 0);
    if (test_ == OverlapTest::BoxBox) {
      btBoxBoxCollisionAlgorithm bullet(&scratch, ci, w0, w1);
      bullet.processCollision(w0, w1, info, &result);
    } else {
      btSphereBoxCollisionAlgorithm bullet(&scratch, ci, w0, w1, test_ == OverlapTest::BoxSphere);
      bullet.processCollision(w0, w1, info, &result);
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
  return new (memory) OverlapAlgorithm(ci, w0, w1, test_);
}

}  // namespace engine
