// Physics internals: the Bullet side of colliders and bodies. Only
// engine/physics/*.cpp include this; game code sees collider.h,
// rigid_body.h and physics_world.h.
//
// Every registered Collider has one PhysicsEntry owning one btRigidBody
// (mass 0 unless the collider is a simulated body's shape). The entry keeps
// what it last applied to Bullet, so each step compares the components'
// wishes with that and changes only what differs. A change of motion mode,
// trigger flag, enabled state or shape takes the Bullet object out of the
// world and puts it back (its collision filter depends on them).
//
// Bullet simulates and pushes: it holds the solids and the bodies. Trigger
// reports are worked out here (physics_triggers.cpp), not by Bullet's
// broadphase: a trigger without a body never enters Bullet's world, and
// pairs no component hears are never looked at.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <BulletCollision/CollisionDispatch/btSphereBoxCollisionAlgorithm.h>
#include <btBulletDynamicsCommon.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/physics/physics_world.h"

namespace engine {

class Collider;
class Object;
class RigidBody;

// How Bullet moves an entry.
enum class MotionMode : uint8_t {
  Static,     // never moved since it joined: costs nothing per step
  Moving,     // moved by code at least once: follows its object, kinematic
              // if solid (a trigger pushes nothing, so needs no velocity)
  Kinematic,  // a kinematic or fully frozen body: follows its object
  Dynamic,    // a simulated body: physics moves it, its object follows
};

// Collision filter groups; a pair is considered when each one's group is in
// the other's mask. Fixed solids never meet each other.
enum FilterGroup : int {
  kGroupBody = 1,     // simulated solid
  kGroupFixed = 2,    // static or kinematic solid
  kGroupTrigger = 4,  // any trigger
  kGroupAll = kGroupBody | kGroupFixed | kGroupTrigger,
};

// An entry's chain as last read, for parking (physics_park.cpp): each link
// (never dereferenced, only compared), its ChangeStamp and its world pose.
struct ParkAnchors {
  static constexpr size_t kDepth = 6;
  struct Link {
    const Object* object = nullptr;
    uint64_t stamp = 0;
    glm::vec3 place{0.0f};
    glm::quat turn{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
    float most = 1.0f;  // the most its chain can stretch a length
  };
  std::array<Link, kDepth> links;
  float reach = 0.0f;         // how far the shape reaches from its object's origin, in its units
  uint32_t shapeVersion = 0;  // of the collider when read
};

struct PhysicsEntry {
  Collider* collider = nullptr;
  const Object* owner = nullptr;  // the collider's object, which never changes
  RigidBody* body = nullptr;  // the body this collider shapes, if any
  int64_t order = 0;
  size_t slot = 0;  // index in Impl::entries, which are in creation order
  // The object's change stamp when its pose was last read (below); kept with
  // the fields every step compares, most of them for colliders that never move.
  uint64_t poseStamp = 0;

  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btRigidBody> object;

  // What was last applied to Bullet.
  bool built = false;
  bool inWorld = false;
  bool moved = false;  // once true, a body-less entry is Moving
  bool settling = false;  // a still collider awake for its first step
  int unmovedSteps = 0;   // steps a kinematic entry has not moved
  MotionMode mode = MotionMode::Static;
  bool trigger = false;
  bool collides = true;
  uint32_t shapeVersion = 0;
  uint32_t bodyVersion = 0;
  glm::vec3 shapeScale{0.0f};
  glm::vec3 shapeOffset{0.0f};  // collider centre times scale, local axes

  // The object's world pose as last seen (or written back), for detecting
  // moves made by code.
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};

  // Still: nothing about it changes until code changes its object, one of
  // the object's parents or the collider, which queue it (physics_sync.cpp);
  // until then no step looks at it.
  bool still = false;
  bool queued = false;               // in Impl::queued for the next step
  std::vector<const Object*> chain;  // the objects it is watched through: its own, then its parents'

  // The object's pose as last read, valid while poseStamp stays put: most
  // colliders (a level's floor) never move, so their walk up the parents is skipped.
  bool poseVisible = false;
  glm::vec3 posePosition{0.0f};
  glm::quat poseRotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 poseScale{1.0f};
  // The parent's pose as last read (0: not read), which most moved objects
  // share with the step before: only their own transform changed.
  const Object* parent = nullptr;
  uint64_t parentStamp = 0;
  bool parentVisible = false;
  bool parentDeep = false;  // the object's chain is too long to walk
  glm::vec3 parentPosition{0.0f};
  glm::quat parentRotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 parentScale{1.0f};

  bool inBullet = false;  // in Bullet's world: a solid, or a body's shape

  // Trigger checks (physics_triggers.cpp).
  bool sensed = false;                  // takes part: in the world with its collider on
  bool dirty = false;                   // in Impl::dirty: its pairs are looked at in the next check
  int64_t checkedStep = -1;             // the last step its pairs were looked at
  int tagId = -1;                       // its object's tag, as Impl::tagIds numbers them
  uint64_t treeStamp = 0;               // the object's TreeStamp when its hearing was read
  bool hearsAll = false;                // a component of its object hears every tag
  std::vector<int> heardTags;           // else the tags they hear, sorted
  btVector3 lo{0, 0, 0}, hi{0, 0, 0};   // world bounds of the shape at the last check
  std::vector<PhysicsEntry*> partners;  // the entries it touches, either side of the pair
  uint64_t boundsStep = 0;              // lo and hi were worked out in this step (0: before)

  // Parked (physics_park.cpp): a trigger moved by code that nobody near can
  // hear is not brought up to date; its pose above is stale until it is.
  bool parked = false;
  uint64_t parkStamp = 0;          // the object's ChangeStamp when last looked at
  uint64_t reachStamp = 0;         // ... when the reach below was worked out
  btVector3 reachCentre{0, 0, 0};  // the shape lies within reachRadius of reachCentre
  btScalar reachRadius = 0;
  std::unique_ptr<ParkAnchors> anchors;  // its chain as last read, for the reach
};

// A touching pair, lower creation order first.
struct TouchPair {
  int64_t first = 0;   // creation orders of a and b, kept here for sorting
  int64_t second = 0;
  PhysicsEntry* a = nullptr;
  PhysicsEntry* b = nullptr;
};

// The dynamics world, told which of its objects may be awake: the floor's
// still colliders sleep for good once they have met their neighbours, so
// Bullet's own walks over every object at each step (bounds, kinematic
// velocities) visit only the others (physics_sync_bullet.cpp). The rest of
// the step is Bullet's.
class StepWorld final : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
  // Refreshes the bounds of the awake objects among `lively`, as Bullet
  // would for every awake object.
  void updateAabbs() override;
  // Works out the velocities of the awake kinematic objects among `lively`.
  void saveKinematicState(btScalar timeStep) override;
  // Bullet's islands and solver work on simulated bodies alone: with none in
  // the world (a scene of kinematic and static objects only) they would walk every
  // object and contact to find nothing, so they are passed over. Whatever
  // they leave on the other objects (island tags) is set afresh before use.
  void calculateSimulationIslands() override;
  void solveConstraints(btContactSolverInfo& solverInfo) override;

  // Every object that may be awake, in the world's own order (Impl keeps it).
  std::vector<btCollisionObject*> lively;
};

struct PhysicsWorld::Impl final : TouchWatcher {
  Impl();
  ~Impl();
  // An object on the chain of a still entry changed (Object::Touch).
  void Touched(const Object& object) override;
  // A collider or body changed a setting: look at its entry at the next step.
  void Queue(PhysicsEntry& e);
  // Bullet's pools of contact manifolds and pair algorithms: a scene keeps a
  // few hundred of each, and Bullet's default of 4,096 apiece held 3.6 MiB.
  // Past the pool Bullet takes memory from the heap, with the same results.
  static btDefaultCollisionConstructionInfo PoolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 1024;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 1024;
    return info;
  }

  // Step parts (physics_sync.cpp).
  void Sync();
  void SyncOne(PhysicsEntry& e);
  void UpdateStill(PhysicsEntry& e);
  void Watch(PhysicsEntry& e);
  void Unwatch(PhysicsEntry& e);
  // Matches one entry to its collider and object; `stamp` is the object's ChangeStamp.
  void SyncEntry(PhysicsEntry& e, uint64_t stamp);
  void WriteBack();
  btTransform ShapeTransform(const PhysicsEntry& e, const glm::vec3& position, const glm::quat& rotation) const;

  // An entry's Bullet object (physics_sync_bullet.cpp).
  void ListLively();
  void Rebuild(PhysicsEntry& e, MotionMode mode, bool trigger, bool collides,
               const glm::vec3& position, const glm::quat& rotation, const glm::vec3& scale);
  void ApplyBodySettings(PhysicsEntry& e);
  void ApplyPushes(PhysicsEntry& e);
  void TakeOut(PhysicsEntry& e);
  void WakeTouching(const btCollisionObject& object);

  // Joining in bulk (physics_join.cpp).
  // Whether this step builds so many new still solids that they join Bullet together.
  bool JoinsInBulk() const;
  // Hands the solids held back in this step's Rebuilds to Bullet.
  void JoinHeld();

  // Parking (physics_park.cpp).
  bool Parkable(const PhysicsEntry& e) const;
  // Decides for each deferred entry: parked, or brought up to date now.
  void Park();
  // Works out where the shape can be from the part of its chain that moved; false if it cannot tell.
  bool Reach(PhysicsEntry& e);
  void Anchor(PhysicsEntry& e);
  bool FarFromHearers(PhysicsEntry& e);
  void Bound(PhysicsEntry& e);

  // Trigger checks (physics_triggers.cpp).
  void Dirty(PhysicsEntry& e);
  // Reads the object's tag and who on it hears which tags; true if either changed.
  bool ReadHearing(PhysicsEntry& e);
  void ListSensed();
  // This step's exits and enters of the pairs of the dirty entries.
  void CheckTriggers();
  void Link(const TouchPair& p);    // p starts touching: into touching and the partners
  void Unlink(const TouchPair& p);  // p stops touching
  void Scrub(PhysicsEntry* e);
  // Whether the shapes of two sensed entries overlap (physics_overlap.cpp).
  bool ShapesOverlap(const PhysicsEntry& a, const PhysicsEntry& b);

  btDefaultCollisionConfiguration config{PoolSizes()};
  // Bullet leaves sphere-box pairs to its general convex test (GJK with EPA
  // when they overlap); the dedicated one is exact and several times cheaper.
  btSphereBoxCollisionAlgorithm::CreateFunc sphereBox;
  btSphereBoxCollisionAlgorithm::CreateFunc boxSphere;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  StepWorld world{&dispatcher, &broadphase, &solver, &config};
  bool livelyChanged = true;  // world.lively needs making again
  std::vector<PhysicsEntry*> livelyEntries;  // the entries of world.lively, in creation order
  // New still solids that Rebuild held back from Bullet in this step (bulk
  // joining), in creation order, with their collision filters.
  struct Held {
    PhysicsEntry* entry;
    int group, mask;
  };
  bool holding = false;  // this step's Sync holds them back
  std::vector<Held> held;
  std::vector<size_t> joinOrder;  // JoinHeld's

  // The step looks only at the live entries and at the still ones queued.
  std::vector<PhysicsEntry*> live;     // entries not still, in creation order
  bool liveChanged = true;             // live needs making again
  std::vector<PhysicsEntry*> queued;   // still entries to look at in the next step
  std::vector<const Object*> touched;  // watched objects changed since the last step
  // The still entries by each object of their chains.
  std::unordered_map<const Object*, std::vector<PhysicsEntry*>> watched;

  glm::vec3 gravity{0.0f, -9.81f, 0.0f};
  std::vector<std::unique_ptr<PhysicsEntry>> entries;  // in creation order
  int64_t nextOrder = 0;
  PhysicsWorld::Settings settings;
  PhysicsWorld::ReportWatcher watcher;
  int64_t steps = 0;  // steps taken

  // Trigger checks: the entries to look at, and the sensed ones by what they
  // are and hear, made again when one joins, leaves or changes its tag or hearing.
  std::vector<PhysicsEntry*> dirty;
  std::vector<PhysicsEntry*> deferred;     // Sync: the entries Park decides about
  std::vector<const Object*> anchorChain;  // Anchor's
  std::unordered_map<std::string, int> tagIds;
  bool sensedChanged = true;
  std::vector<PhysicsEntry*> sensedEntries;         // in creation order
  std::vector<std::vector<PhysicsEntry*>> tagged;   // by tag id
  std::vector<std::vector<PhysicsEntry*>> hearers;  // by tag id: objects hearing it by name
  std::vector<PhysicsEntry*> hearAll;               // objects hearing every tag
  std::vector<TouchPair> touching;  // after the last step's reports, sorted
  std::vector<TouchPair> was;       // CheckTriggers: the dirty entries' pairs before
  std::vector<TouchPair> now;       // and after
  std::vector<TouchPair> exits;     // being delivered
  std::vector<TouchPair> enters;    // being delivered
};

// glm <-> Bullet.
inline btVector3 ToBt(const glm::vec3& v) { return btVector3(v.x, v.y, v.z); }
inline btQuaternion ToBt(const glm::quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline glm::vec3 ToGlm(const btVector3& v) { return glm::vec3(v.x(), v.y(), v.z()); }
inline glm::quat ToGlm(const btQuaternion& q) { return glm::quat(q.w(), q.x(), q.y(), q.z()); }

// The Bullet shape of a collider under an object scale (physics_shapes.cpp).
std::unique_ptr<btCollisionShape> MakeShape(const Collider& collider, const glm::vec3& scale);

}  // namespace engine
