#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/object.h"
#include "engine/scene/scene.h"

namespace {

using engine::Coroutine;
using engine::Object;
using engine::Scene;

void ExpectVecNear(const glm::vec3& a, const glm::vec3& b, const char* what) {
  EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
  EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
  EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

TEST(HierarchyTest, ReparentKeepsWorldPlacementOrLocalValues) {
  struct Case {
    bool keepWorld;
    glm::vec3 worldPosition, worldEuler;
  };
  // The parent stands at (10, 0, 0) turned 90 degrees about y; the child at
  // world (1, 2, 3) with no rotation.
  const Case cases[] = {
      {true, {1, 2, 3}, {0, 0, 0}},
      // Local (1, 2, 3) under the parent: yaw 90 maps (x, z) = (1, 3) to (3, -1).
      {false, {13, 2, -1}, {0, 90, 0}},
  };
  for (const Case& c : cases) {
    Scene scene;
    Object& parent = scene.CreateObject("Parent");
    parent.SetPosition({10, 0, 0});
    parent.SetEulerAngles({0, 90, 0});
    Object& child = scene.CreateObject("Child");
    child.SetPosition({1, 2, 3});
    ASSERT_TRUE(child.SetParent(&parent, c.keepWorld));
    EXPECT_EQ(child.Parent(), &parent);
    ExpectVecNear(child.Position(), c.worldPosition, c.keepWorld ? "kept position" : "local position");
    ExpectVecNear(child.EulerAngles(), c.worldEuler, "rotation");
    // Back to a root keeps where it now is.
    const glm::vec3 before = child.Position();
    ASSERT_TRUE(child.SetParent(nullptr, true));
    ExpectVecNear(child.Position(), before, "back to root");
    EXPECT_EQ(scene.Roots().size(), 2u);
  }
}

TEST(HierarchyTest, NoCyclesAndLookupsByNameAndPath) {
  Scene scene;
  Object& road = scene.CreateObject("Road");
  Object& obstruction = scene.CreateObject("Obstruction", &road);
  Object& block = scene.CreateObject("Block", &road);
  Object& deep = scene.CreateObject("Cube", &block);
  EXPECT_FALSE(road.SetParent(&deep));  // its own descendant
  EXPECT_EQ(road.Parent(), nullptr);
  EXPECT_EQ(scene.FindPath("Road/Obstruction"), &obstruction);
  EXPECT_EQ(scene.FindPath("Road/Block/Cube"), &deep);
  EXPECT_EQ(scene.FindPath("Road/Missing"), nullptr);
  EXPECT_EQ(scene.FindPath("Block"), nullptr);  // paths start at a root
  EXPECT_EQ(scene.Find("Cube"), &deep);
  EXPECT_EQ(road.FindChild("Block"), &block);
  EXPECT_EQ(road.FindChild("Cube"), nullptr);  // direct children only
  EXPECT_EQ(deep.Path(), "Road/Block/Cube");
}

TEST(HierarchyTest, CachedWorldValuesFollowEveryChangeUpTheChain) {
  Scene scene;
  Object& root = scene.CreateObject("Root");
  Object& mid = scene.CreateObject("Mid", &root);
  Object& leaf = scene.CreateObject("Leaf", &mid);
  mid.SetLocalPosition({1, 0, 0});
  leaf.SetLocalPosition({0, 0, 1});
  ExpectVecNear(leaf.Position(), {1, 0, 1}, "first read");
  const uint64_t before = leaf.ChangeStamp();
  // Each kind of change anywhere up the chain shows in the next read.
  root.SetLocalPosition({10, 0, 0});
  EXPECT_GT(leaf.ChangeStamp(), before);
  ExpectVecNear(leaf.Position(), {11, 0, 1}, "root moved");
  root.SetLocalEulerAngles({0, 90, 0});
  ExpectVecNear(leaf.Position(), {11, 0, -1}, "root turned");
  mid.SetLocalScale({2, 2, 2});
  ExpectVecNear(leaf.Position(), {12, 0, -1}, "mid scaled");
  ExpectVecNear(leaf.InverseTransformPoint(leaf.Position()), {0, 0, 0}, "inverse follows");
  Object& other = scene.CreateObject("Other");
  leaf.SetParent(&other, false);
  ExpectVecNear(leaf.Position(), {0, 0, 1}, "reparented");
  const uint64_t still = leaf.ChangeStamp();
  (void)leaf.Position();
  EXPECT_EQ(leaf.ChangeStamp(), still) << "reading changes nothing";
}

TEST(HierarchyTest, HiddenParentHidesChildren) {
  Scene scene;
  Object& a = scene.CreateObject("A");
  Object& b = scene.CreateObject("B", &a);
  a.SetActive(false);
  EXPECT_TRUE(b.ActiveSelf());
  EXPECT_FALSE(b.ActiveInHierarchy());
}

TEST(HierarchyTest, ShownInHierarchyFollowsEveryChangeUpTheChain) {
  // Root > Mid > Leaf, and a hidden Shelf beside them. The answers are read
  // before each change, as every frame reads them, so one kept from before
  // the change would show.
  struct Chain {
    Object *root, *mid, *leaf, *shelf;
  };
  struct Case {
    const char* what;
    std::function<void(Chain&)> change;
    bool leafShown, midShown;
  };
  const Case cases[] = {
      {"root hidden", [](Chain& c) { c.root->SetActive(false); }, false, false},
      {"root hidden and shown again",
       [](Chain& c) {
         c.root->SetActive(false);
         (void)c.leaf->ActiveInHierarchy();
         c.root->SetActive(true);
       },
       true, true},
      {"mid hidden", [](Chain& c) { c.mid->SetActive(false); }, false, false},
      {"leaf hidden", [](Chain& c) { c.leaf->SetActive(false); }, false, true},
      {"mid moved under the hidden shelf", [](Chain& c) { c.mid->SetParent(c.shelf, false); }, false, false},
      {"leaf moved under the hidden shelf", [](Chain& c) { c.leaf->SetParent(c.shelf, false); }, false, true},
      {"root moved under the hidden shelf", [](Chain& c) { c.root->SetParent(c.shelf, false); }, false, false},
      {"shelf shown after the leaf moved there",
       [](Chain& c) {
         c.leaf->SetParent(c.shelf, false);
         (void)c.leaf->ActiveInHierarchy();
         c.shelf->SetActive(true);
       },
       true, true},
      {"leaf taken out from under a hidden root",
       [](Chain& c) {
         c.root->SetActive(false);
         (void)c.leaf->ActiveInHierarchy();
         c.leaf->SetParent(nullptr, false);
       },
       true, false},
  };
  for (const Case& k : cases) {
    Scene scene;
    Chain c;
    c.root = &scene.CreateObject("Root");
    c.mid = &scene.CreateObject("Mid", c.root);
    c.leaf = &scene.CreateObject("Leaf", c.mid);
    c.shelf = &scene.CreateObject("Shelf");
    c.shelf->SetActive(false);
    ASSERT_TRUE(c.leaf->ActiveInHierarchy()) << k.what;
    ASSERT_TRUE(c.mid->ActiveInHierarchy()) << k.what;
    k.change(c);
    EXPECT_EQ(c.leaf->ActiveInHierarchy(), k.leafShown) << k.what;
    EXPECT_EQ(c.mid->ActiveInHierarchy(), k.midShown) << k.what;
  }
}

// Records its lifecycle into a shared log.
class Probe : public engine::Component {
 public:
  Probe(std::vector<std::string>& log, std::string name, int order = 0) : log_(log), name_(std::move(name)), order_(order) {}
  int ExecutionOrder() const override { return order_; }
  void Start() override {
    log_.push_back(name_ + ".Start");
    if (spawnOnStart) {
      auto& o = GetScene().CreateObject("Spawned");
      o.AddComponent<Probe>(log_, "spawned");
    }
    if (sequenceOnStart) StartCoroutine("CoroutineTick", Tick());
  }
  void Update() override { log_.push_back(name_ + ".Update"); }
  void OnDestroy() override { log_.push_back(name_ + ".Destroy"); }
  Coroutine Tick() {
    for (;;) {
      log_.push_back(name_ + ".Tick");
      co_await engine::WaitFrame();
    }
  }
  bool spawnOnStart = false;
  bool sequenceOnStart = false;

 private:
  std::vector<std::string>& log_;
  std::string name_;
  int order_;
};

TEST(FrameTest, StartUpdateSequenceOrderWithinAFrame) {
  std::vector<std::string> log;  // outlives the scene, whose removals log
  Scene scene;
  auto& director = scene.CreateObject("Director").AddComponent<Probe>(log, "director", 0);
  scene.CreateObject("Camera").AddComponent<Probe>(log, "camera", -100);
  director.spawnOnStart = true;
  director.sequenceOnStart = true;

  scene.Frame(1.0f / 60);
  // Camera starts before the director despite being created later; the
  // sequence's first step runs inside Start; an object spawned during the
  // frame waits for the next one.
  const std::vector<std::string> frame1 = {"camera.Start",   "director.Start", "director.Tick",
                                           "camera.Update",  "director.Update"};
  EXPECT_EQ(log, frame1);
  log.clear();
  scene.Frame(1.0f / 60);
  const std::vector<std::string> frame2 = {"spawned.Start", "camera.Update", "director.Update", "spawned.Update",
                                           "director.Tick"};
  EXPECT_EQ(log, frame2);
}

TEST(FrameTest, RemovalTakesEffectAtEndOfFrameWithChildren) {
  std::vector<std::string> log;  // outlives the scene, whose removals log
  Scene scene;
  Object& parent = scene.CreateObject("Parent");
  parent.AddComponent<Probe>(log, "parent").sequenceOnStart = true;
  Object& child = scene.CreateObject("Child", &parent);
  child.AddComponent<Probe>(log, "child");
  const engine::ObjectHandle parentHandle = parent.Handle(), childHandle = child.Handle();
  scene.Frame(1.0f / 60);
  log.clear();

  scene.Remove(parent);
  EXPECT_EQ(scene.Resolve(childHandle), &child);  // still there until the frame ends
  scene.Frame(1.0f / 60);
  // Removed before the frame's updates? No: removal was requested between
  // frames, so this frame still runs them, then removes both.
  EXPECT_EQ(scene.Resolve(parentHandle), nullptr);
  EXPECT_EQ(scene.Resolve(childHandle), nullptr);
  EXPECT_EQ(scene.Find("Child"), nullptr);
  EXPECT_EQ(scene.ObjectCount(), 0u);
  EXPECT_NE(std::find(log.begin(), log.end(), "parent.Destroy"), log.end());
  EXPECT_NE(std::find(log.begin(), log.end(), "child.Destroy"), log.end());
  log.clear();
  scene.Frame(1.0f / 60);
  EXPECT_TRUE(log.empty()) << "a removed object never updates or resumes again";
}

TEST(FrameTest, StaleHandleDoesNotResolveToSlotReuser) {
  Scene scene;
  Object& a = scene.CreateObject("A");
  const engine::ObjectHandle old = a.Handle();
  scene.Remove(a);
  scene.Frame(1.0f / 60);
  Object& b = scene.CreateObject("B");
  EXPECT_EQ(b.Handle().index, old.index);  // the slot is reused
  EXPECT_EQ(scene.Resolve(old), nullptr);
  EXPECT_EQ(scene.Resolve(b.Handle()), &b);
}

TEST(FrameTest, ChildRemovedWithItsParentInOneFrame) {
  Scene scene;
  Object& parent = scene.CreateObject("Parent");
  Object& child = scene.CreateObject("Child", &parent);
  scene.Remove(child);
  scene.Remove(parent);
  scene.Frame(1.0f / 60);
  EXPECT_EQ(scene.ObjectCount(), 0u);
}

TEST(FrameTest, HiddenObjectsNeitherStartNorUpdateUntilShown) {
  std::vector<std::string> log;  // outlives the scene, whose removals log
  Scene scene;
  Object& o = scene.CreateObject("Hidden");
  o.AddComponent<Probe>(log, "hidden");
  o.SetActive(false);
  scene.Frame(1.0f / 60);
  EXPECT_TRUE(log.empty());
  o.SetActive(true);
  scene.Frame(1.0f / 60);
  const std::vector<std::string> expected = {"hidden.Start", "hidden.Update"};
  EXPECT_EQ(log, expected);
}

// Components that wait to start (hidden object, hidden parent, disabled)
// start on the first frame after whatever held them back changes, however
// many frames they waited, in execution order among those starting together,
// and not before: the scene looks at them again only after such a change.
TEST(FrameTest, WaitingComponentsStartOnceWhatHeldThemBackChanges) {
  struct Case {
    const char* name;
    std::function<void(Object& shelf, Object& item, engine::Component& c)> holdBack, release;
  };
  const Case cases[] = {
      {"own object hidden", [](Object&, Object& item, engine::Component&) { item.SetActive(false); },
       [](Object&, Object& item, engine::Component&) { item.SetActive(true); }},
      {"parent hidden", [](Object& shelf, Object&, engine::Component&) { shelf.SetActive(false); },
       [](Object& shelf, Object&, engine::Component&) { shelf.SetActive(true); }},
      {"disabled", [](Object&, Object&, engine::Component& c) { c.SetEnabled(false); },
       [](Object&, Object&, engine::Component& c) { c.SetEnabled(true); }},
      {"moved out from a hidden parent",
       [](Object& shelf, Object&, engine::Component&) { shelf.SetActive(false); },
       [](Object&, Object& item, engine::Component&) { item.SetParent(nullptr); }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    std::vector<std::string> log;
    Scene scene;
    Object& shelf = scene.CreateObject("Shelf");
    Object& item = scene.CreateObject("Item", &shelf);
    Probe& late = item.AddComponent<Probe>(log, "late", /*order=*/1);
    Probe& early = item.AddComponent<Probe>(log, "early", /*order=*/-1);
    k.holdBack(shelf, item, late);
    k.holdBack(shelf, item, early);
    // Other objects come and go and change meanwhile; the two keep waiting.
    for (int i = 0; i < 5; ++i) {
      Object& other = scene.CreateObject("Other");
      other.SetActive(i % 2 == 0);
      scene.Frame(1.0f / 60);
      scene.Remove(other);
    }
    scene.Frame(1.0f / 60);
    EXPECT_TRUE(log.empty());
    k.release(shelf, item, late);
    k.release(shelf, item, early);
    scene.Frame(1.0f / 60);
    const std::vector<std::string> expected = {"early.Start", "late.Start", "early.Update", "late.Update"};
    EXPECT_EQ(log, expected);
  }
}

// A component shown by another's Update starts on the next frame.
TEST(FrameTest, ComponentShownDuringUpdatesStartsNextFrame) {
  class Shower : public engine::Component {
   public:
    explicit Shower(Object& target) : target_(target) {}
    void Update() override { target_.SetActive(true); }

   private:
    Object& target_;
  };
  std::vector<std::string> log;
  Scene scene;
  Object& hidden = scene.CreateObject("Hidden");
  hidden.AddComponent<Probe>(log, "hidden");
  hidden.SetActive(false);
  scene.Frame(1.0f / 60);
  scene.CreateObject("Shower").AddComponent<Shower>(hidden);
  scene.Frame(1.0f / 60);  // the shower starts and shows it in its update
  EXPECT_TRUE(log.empty());
  scene.Frame(1.0f / 60);
  const std::vector<std::string> expected = {"hidden.Start", "hidden.Update"};
  EXPECT_EQ(log, expected);
}

// Lookups by name follow creations, renames and removals, and among objects
// of one name answer in the order of a walk depth first through the roots,
// whatever the order the objects were made or named in.
TEST(HierarchyTest, LookupsByNameFollowEveryChange) {
  Scene scene;
  Object& a = scene.CreateObject("A");
  Object& b = scene.CreateObject("B");
  Object& late = scene.CreateObject("Twin", &b);  // made first, found second
  Object& early = scene.CreateObject("Other", &a);
  auto all = [&scene](const char* name) {
    std::vector<Object*> found;
    scene.FindAll(name, found);
    return found;
  };
  EXPECT_EQ(scene.Find("Twin"), &late);
  early.SetName("Twin");
  EXPECT_EQ(scene.Find("Twin"), &early);
  EXPECT_EQ(all("Twin"), (std::vector<Object*>{&early, &late}));
  EXPECT_EQ(scene.Find("Other"), nullptr) << "renamed away";
  late.SetParent(nullptr);  // now a root after A and B, still after early
  EXPECT_EQ(all("Twin"), (std::vector<Object*>{&early, &late}));
  scene.Remove(early);
  scene.Frame(1.0f / 60);
  EXPECT_EQ(scene.Find("Twin"), &late);
  EXPECT_EQ(all("Twin"), (std::vector<Object*>{&late}));
  EXPECT_TRUE(all("Nothing").empty());
  // Many of one name, removed in any order.
  std::vector<Object*> cubes;
  for (int i = 0; i < 20; ++i) cubes.push_back(&scene.CreateObject("Cube", &a));
  for (int i = 0; i < 20; i += 3) scene.Remove(*cubes[static_cast<size_t>(i)]);
  scene.Frame(1.0f / 60);
  std::vector<Object*> left;
  for (int i = 0; i < 20; ++i) {
    if (i % 3 != 0) left.push_back(cubes[static_cast<size_t>(i)]);
  }
  EXPECT_EQ(all("Cube"), left);
  EXPECT_EQ(scene.Find("Cube"), left.front());
}

// The structure stamp moves with every change that lookups by name or walks
// for components could see, and with nothing else.
TEST(HierarchyTest, StructureStampMovesWithWhatLookupsSee) {
  Scene scene;
  Object& a = scene.CreateObject("A");
  Object& b = scene.CreateObject("B", &a);
  scene.Frame(1.0f / 60);
  struct Case {
    const char* name;
    std::function<void()> change;
    bool moves;
  };
  const Case cases[] = {
      {"create", [&] { scene.CreateObject("C", &b); }, true},
      {"rename", [&] { b.SetName("B2"); }, true},
      {"same name again", [&] { b.SetName("B2"); }, false},
      {"re-tag", [&] { b.SetTag("Obstruction"); }, true},
      {"same tag again", [&] { b.SetTag("Obstruction"); }, false},
      {"reparent", [&] { b.SetParent(nullptr); }, true},
      {"add a component", [&] { b.AddComponent<engine::Component>(); }, true},
      {"remove (at the frame's end)",
       [&] {
         scene.Remove(b);
         scene.Frame(1.0f / 60);
       },
       true},
      {"move, turn, scale",
       [&] {
         a.SetLocalPosition({1, 2, 3});
         a.SetLocalEulerAngles({0, 90, 0});
         a.SetLocalScale({2, 2, 2});
       },
       false},
      {"hide and show", [&] { a.SetActive(false); a.SetActive(true); }, false},
      {"a frame", [&] { scene.Frame(1.0f / 60); }, false},
  };
  // A's subtree holds B until B is made a root.
  for (const Case& k : cases) {
    const uint64_t before = scene.StructureStamp();
    const uint64_t treeBefore = a.TreeStamp();
    const bool underA = b.Parent() == &a;
    k.change();
    EXPECT_EQ(scene.StructureStamp() != before, k.moves) << k.name;
    EXPECT_EQ(a.TreeStamp() != treeBefore, k.moves && underA) << k.name;
  }
  Scene other;
  EXPECT_NE(other.StructureStamp(), scene.StructureStamp());
}

TEST(FrameTest, SequencesOfARemovedObjectEndWithIt) {
  std::vector<std::string> log;  // outlives the scene, whose removals log
  Scene scene;
  Object& o = scene.CreateObject("Runner");
  o.AddComponent<Probe>(log, "runner").sequenceOnStart = true;
  scene.Frame(1.0f / 60);
  EXPECT_EQ(scene.Sequences().Count(), 1);
  scene.Remove(o);
  scene.Frame(1.0f / 60);
  EXPECT_EQ(scene.Sequences().Count(), 0);
  log.clear();
  for (int i = 0; i < 3; ++i) scene.Frame(1.0f / 60);
  EXPECT_TRUE(log.empty());
}

TEST(FrameTest, ClockCountsFramesAndTime) {
  Scene scene;
  for (int i = 0; i < 60; ++i) scene.Frame(1.0f / 60);
  EXPECT_EQ(scene.FrameCount(), 60);
  EXPECT_NEAR(scene.Time(), 1.0, 1e-5);
  EXPECT_FLOAT_EQ(scene.DeltaTime(), 1.0f / 60);
}

class FocusProbe : public engine::Component {
 public:
  void OnApplicationFocus(bool focused) override { seen.push_back(focused); }
  std::vector<bool> seen;
};

TEST(FrameTest, FocusReachesActiveComponentsOnly) {
  Scene scene;
  auto& shown = scene.CreateObject("Shown").AddComponent<FocusProbe>();
  Object& hiddenObject = scene.CreateObject("Hidden");
  auto& hidden = hiddenObject.AddComponent<FocusProbe>();
  hiddenObject.SetActive(false);
  scene.SendApplicationFocus(false);
  scene.SendApplicationFocus(true);
  EXPECT_EQ(shown.seen, (std::vector<bool>{false, true}));
  EXPECT_TRUE(hidden.seen.empty());
}

}  // namespace
