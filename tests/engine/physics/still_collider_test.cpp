// Still colliders: once nothing about a collider changes, no step looks at
// it, yet every change made to it, its object or a parent of its object
// still reaches physics at the next step.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "physics_test_util.h"

namespace {

using engine::BoxCollider;
using engine::Object;
using physics_test::Frames;
using physics_test::MakeCollider;
using physics_test::Recorder;
using physics_test::Shape;

// A trigger area under a holder under a root, and a road block; the area
// starts 10 units from the block, or on it (`onBlock`).
struct Stage {
  engine::Scene scene;
  // Recorder is handed the address of this log, so a Stage must stay where it was built; the tests
  // keep it as a local. Entries read as object name, event, then the other object's tag, as in
  // "Area enter Cube".
  std::vector<std::string> log;
  Object* root = nullptr;
  Object* holder = nullptr;
  Object* area = nullptr;
  Object* block = nullptr;
  Object* other = nullptr;  // a second holder at the block

  // Only the holder's x differs between the two starts. Root stands at the origin, so the area's
  // world position is the holder's plus its own {0, 1, 0}: (10, 1, 0) away from the block or (0,
  // 1, 0) on it. With unit boxes the latter spans y 0.5 to 1.5 and the block 0 to 1, an overlap of
  // half a unit.
  explicit Stage(bool onBlock) {
    root = &scene.CreateObject("Root");
    holder = &scene.CreateObject("Holder", root);
    holder->SetLocalPosition({onBlock ? 0.0f : 10.0f, 0, 0});
    area = &MakeCollider(scene, "Area", "Danger Area", {0, 1, 0}, Shape::Box, true);
    // With false the local {0, 1, 0} is kept and reread relative to the holder, which is what
    // carries the area out to x = 10.
    area->SetParent(holder, false);
    // Only the area records, so one contact gives one line in the log, not one from each side.
    area->AddComponent<Recorder>(&log);
    block = &MakeCollider(scene, "Block", "Cube", {0, 0.5f, 0}, Shape::Box, false);
    // Stays at the origin with no collider of its own, outside the root's tree, so it outlives the
    // removal of holder or root.
    other = &scene.CreateObject("Other");
    // Long enough for every collider to settle and be left alone.
    Frames(scene, 45);
  }
  // Looks the component up and dereferences it on each call, so it may be used only while the area
  // exists and carries a BoxCollider.
  BoxCollider& Box() { return *area->GetComponent<BoxCollider>(); }
};

// One way of disturbing a settled stage. The change may run frames of its own; the test adds 5
// more before comparing the whole log, including whatever was logged before the change.
struct ChangeCase {
  const char* name;
  bool onBlock;
  std::function<void(Stage&)> change;
  std::vector<std::string> expected;  // the log after the change and 5 more frames
};

// GoogleTest finds this by argument lookup and prints the case name on a failure, where it would
// otherwise dump the struct's raw bytes.
void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }

class StillCollider : public ::testing::TestWithParam<ChangeCase> {};

// Each case builds its own Stage, already settled, so no change leaks into the next case.
// Comparing the full log after the extra frames catches a repeated enter or an unexpected exit as
// well as a missing report.
TEST_P(StillCollider, HearsOfTheChange) {
  const ChangeCase& c = GetParam();
  Stage s(c.onBlock);
  const std::vector<std::string> before =
      c.onBlock ? std::vector<std::string>{"Area enter Cube"} : std::vector<std::string>{};
  // Checks the starting state first: without it, a stage that began in the wrong place could
  // produce the expected log for the wrong reason.
  ASSERT_EQ(s.log, before);
  c.change(s);
  Frames(s.scene, 5);
  EXPECT_EQ(s.log, c.expected);
}

const std::vector<std::string> kEnter{"Area enter Cube"};
// Two enters with no exit between them: the first from settling on the block, the second after the
// pair was ended silently and formed again.
const std::vector<std::string> kEnterTwice{"Area enter Cube", "Area enter Cube"};
const std::vector<std::string> kEnterExit{"Area enter Cube", "Area exit Cube"};

INSTANTIATE_TEST_SUITE_P(Changes, StillCollider,
                         ::testing::Values(ChangeCase{"OwnObjectMoved", false,
                                                      [](Stage& s) {
                                                        // The position is local to the holder at x = 10, so
                                                        // -10 puts the area at world x = 0, over the block.
                                                        s.area->SetLocalPosition({-10, 1, 0});
                                                      },
                                                      kEnter},
                                           ChangeCase{"ParentMoved", false,
                                                      [](Stage& s) {
                                                        s.holder->SetLocalPosition({0, 0, 0});
                                                      },
                                                      kEnter},
                                           ChangeCase{"RootMoved", false,
                                                      [](Stage& s) {
                                                        // The change sits two levels above the collider:
                                                        // root -10 plus holder 10 gives x = 0, while the
                                                        // area's and holder's own local values stay
                                                        // untouched.
                                                        s.root->SetLocalPosition({-10, 0, 0});
                                                      },
                                                      kEnter},
                                           ChangeCase{"RootTurnedOver", true,
                                                      [](Stage& s) {
                                                        // A half turn about x takes the area from y = 1 to y
                                                        // = -1. Its box then ends at -0.5, below the block's
                                                        // underside at 0, so the pair ends by rotation
                                                        // alone.
                                                        s.root->SetLocalEulerAngles({180, 0, 0});
                                                      },
                                                      kEnterExit},
                                           ChangeCase{"RootMovedAway", true,
                                                      [](Stage& s) {
                                                        s.root->SetLocalPosition({0, 5, 0});
                                                      },
                                                      kEnterExit},
                                           ChangeCase{"ReparentedOntoTheBlock", false,
                                                      [](Stage& s) { s.area->SetParent(s.other, false); }, kEnter},
                                           ChangeCase{"GrownToReachTheBlock", false,
                                                      [](Stage& s) {
                                                        // The area's centre stays at x = 10; half of 25 is
                                                        // 12.5, so the box now reaches from -2.5 to 22.5 and
                                                        // covers the block at 0.
                                                        s.Box().SetSize({25, 1, 1});
                                                      },
                                                      kEnter},
                                           ChangeCase{"CentreShiftedOntoTheBlock", false,
                                                      [](Stage& s) {
                                                        // Shifts the box within its object: the object stays
                                                        // at x = 10 while the collider's centre lands at 0.
                                                        s.Box().SetCenter({-10, 0, 0});
                                                      },
                                                      kEnter},
                                           ChangeCase{"BlockMovedUnderIt", false,
                                                      [](Stage& s) {
                                                        s.block->SetLocalPosition({10, 0.5f, 0});
                                                      },
                                                      kEnter},
                                           ChangeCase{"BlockScaledUpToIt", false,
                                                      [](Stage& s) {
                                                        // Scaling a unit box by 22 gives a half width of 11,
                                                        // so the block reaches x = 11, past the area's near
                                                        // face at 9.5. Here the area itself does not change
                                                        // at all.
                                                        s.block->SetLocalScale({22, 1, 1});
                                                      },
                                                      kEnter},
                                           // A pair ended by switching off, hiding or making solid ends without
                                           // an exit; switching back on is a fresh enter.
                                           ChangeCase{"SwitchedOffAndOn", true,
                                                      [](Stage& s) {
                                                        s.Box().SetEnabled(false);
                                                        // These steps run with the collider off, so the pair
                                                        // is really dropped before the box comes back.
                                                        Frames(s.scene, 3);
                                                        s.Box().SetEnabled(true);
                                                      },
                                                      kEnterTwice},
                                           ChangeCase{"ParentHiddenAndShown", true,
                                                      [](Stage& s) {
                                                        // Hides the area through its parent; the collider's
                                                        // own enabled flag is never touched.
                                                        s.holder->SetActive(false);
                                                        Frames(s.scene, 3);
                                                        s.holder->SetActive(true);
                                                      },
                                                      kEnterTwice},
                                           ChangeCase{"MadeSolidAndTriggerAgain", true,
                                                      [](Stage& s) {
                                                        // Two solids report nothing to each other, so the
                                                        // pair has to end here and form anew once the box is
                                                        // a trigger again.
                                                        s.Box().SetTrigger(false);
                                                        Frames(s.scene, 3);
                                                        s.Box().SetTrigger(true);
                                                      },
                                                      kEnterTwice},
                                           ChangeCase{"BlockSwitchedOffAndOn", true,
                                                      [](Stage& s) {
                                                        // The same switch made on the other side of the
                                                        // pair: the recording area stays enabled and still,
                                                        // yet must hear a fresh enter.
                                                        s.block->GetComponent<BoxCollider>()->SetEnabled(false);
                                                        Frames(s.scene, 3);
                                                        s.block->GetComponent<BoxCollider>()->SetEnabled(true);
                                                      },
                                                      kEnterTwice},
                                           // Switched off while still and moved while off: it comes back where it is.
                                           ChangeCase{"MovedWhileSwitchedOff", false,
                                                      [](Stage& s) {
                                                        s.Box().SetEnabled(false);
                                                        Frames(s.scene, 40);
                                                        s.holder->SetLocalPosition({0, 0, 0});
                                                        Frames(s.scene, 40);
                                                        // Tells a late report from an early one: an enter
                                                        // logged while the box was off would leave the same
                                                        // final log as the correct one after switching on.
                                                        EXPECT_TRUE(s.log.empty());
                                                        s.Box().SetEnabled(true);
                                                      },
                                                      kEnter},
                                           // A body given to a still collider falls onto the block below.
                                           ChangeCase{"GivenABodyThatFalls", false,
                                                      [](Stage& s) {
                                                        // Puts the block straight below the area, its top at
                                                        // -1.5 and the area's underside at 0.5, so the area
                                                        // has to drop 2 units before they meet.
                                                        s.block->SetLocalPosition({10, -2, 0});
                                                        Frames(s.scene, 40);
                                                        s.area->AddComponent<engine::RigidBody>();
                                                        // The fall must cover the 2 unit gap within these
                                                        // frames and the 5 the test adds. An area passing
                                                        // right through would leave the block after 4 units
                                                        // and log an exit, so the frame count matters in
                                                        // both directions.
                                                        Frames(s.scene, 40);
                                                      },
                                                      kEnter}),
                         [](const auto& info) { return std::string(info.param.name); });

// Objects that leave or go while a still collider is being looked at.
TEST(StillColliders, ReparentedFromAHolderThatGoesThenMovedByTheNewOne) {
  Stage s(false);
  // With true the world position is kept, so under the holder at the origin its local position
  // becomes (10, 1, 0).
  s.area->SetParent(s.other, true);  // stays where it stands, 10 from the block
  // The area is no longer a child of this holder, so it must survive the removal and stop
  // depending on it.
  s.scene.Remove(*s.holder);
  Frames(s.scene, 45);
  EXPECT_TRUE(s.log.empty());
  // Only the new parent moves: -10 plus the kept local 10 brings the area to x = 0, which shows
  // that changes now arrive through the new chain.
  s.other->SetLocalPosition({-10, 0, 0});
  Frames(s.scene, 2);
  EXPECT_EQ(s.log, kEnter);
}

// Moves a still collider onto the block, then removes it, in one update.
class MoveThenRemove : public engine::Component {
 public:
  Object* area = nullptr;
  Object* root = nullptr;
  // Does its work once. Both pointers are null until the test fills them in after AddComponent,
  // and area is cleared afterwards because removing the root takes the area with it and would
  // leave the pointer dangling.
  void Update() override {
    if (!area) return;
    area->SetLocalPosition({-10, 1, 0});
    GetScene().Remove(*root);
    area = nullptr;
  }
};

TEST(StillColliders, MovedAndRemovedInOneFrameReportsNothing) {
  Stage s(false);
  // Placed on the second holder, which is not under the root, so the component does not remove its
  // own object while updating.
  auto& doer = s.other->AddComponent<MoveThenRemove>();
  doer.area = s.area;
  doer.root = s.root;
  Frames(s.scene, 5);
  EXPECT_TRUE(s.log.empty());
  // The one collider left is the block; the area went with the root.
  EXPECT_EQ(engine::PhysicsWorld::Of(s.scene).GetStats().colliders, 1);
}

// A road of still blocks costs no step anything until one of them is moved,
// which reaches the collider on it.
TEST(StillColliders, OneBlockOfManyMovedUnderAStillArea) {
  engine::Scene scene;
  std::vector<std::string> log;
  Object& road = scene.CreateObject("Road");
  std::vector<Object*> blocks;
  for (int i = 0; i < 64; ++i) {
    // A row along x from 0 to 63 with tops at y = -2.5, well under the area, whose underside is at
    // 0.5.
    blocks.push_back(&MakeCollider(scene, "Block", "Cube", {static_cast<float>(i), -3, 0}, Shape::Box, false));
    blocks.back()->SetParent(&road, false);
  }
  Object& area = MakeCollider(scene, "Area", "Danger Area", {40, 1, 0}, Shape::Box, true);
  area.AddComponent<Recorder>(&log);
  Frames(scene, 45);
  EXPECT_TRUE(log.empty());
  // Block 40 shares the area's x; raised to 0.5 it spans y 0 to 1 and overlaps the area by half a
  // unit, while its neighbours stay at -3.
  blocks[40]->SetLocalPosition({40, 0.5f, 0});
  // A single frame, so the report has to come in the very next step.
  Frames(scene, 1);
  EXPECT_EQ(log, kEnter);
  // Moves all 64 blocks through their parent. Block 40 drops to y = -9.5 and leaves the area,
  // which gives the one exit.
  road.SetLocalPosition({0, -10, 0});
  Frames(scene, 1);
  EXPECT_EQ(log, kEnterExit);
  const auto stats = engine::PhysicsWorld::Of(scene).GetStats();
  // 64 blocks and the area: settling and moving must not drop a collider from the world.
  EXPECT_EQ(stats.inWorld, 65);
}

}  // namespace
