// The skin carousel, run headless in a small shop scene of its own (see
// item_carousel_fixture.h): five figures copied from a template on a ring
// before the camera, opened and closed, turned by buttons, drags, swipes and
// taps, locked and unlocked, and kept across a scene load until removed.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/animation/animator.h"
#include "engine/animation/figure.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/fields.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"
#include "engine/services/item_carousel.h"
#include "engine/testing/harness.h"
#include "engine/ui/ui_system.h"
#include "tests/engine/services/item_carousel_fixture.h"

namespace {

using carousel_test::Controller;
using carousel_test::kItems;
using carousel_test::kStep;
using carousel_test::kTorso;
using carousel_test::ItemCarouselTest;
using engine::Object;
using engine::ObjectHandle;
using engine::ItemCarousel;

// Steps a headless engine frame by frame and compares the ring's angle, its items' places and the
// reported events with expected values. A test acts through the carousel or the pointer, runs
// enough frames for the motion to end, then reads both the carousel's state and what the camera
// sees. Reports pile up in lists shared within a test, so they are cleared before the part being
// checked. Frame counts rest on an opening of 18 frames and a turn of 21. The last tests do
// without the shop, loading fields or filling items in code.
TEST_F(ItemCarouselTest, OpenAndCloseAnimateIntoTheirEndPoses) {
  EXPECT_FALSE(Ring()->ActiveSelf());
  EXPECT_FALSE(Carousel().Enabled());  // asleep while closed
  struct Case {
    const char* name;
    // A second toggle at frame 20 comes after the 18-frame opening has ended; one at frame 9 turns
    // it back halfway.
    std::vector<int> toggleFrames;  // frames (from 0) at which Toggle is called
    int frames;                     // frames run in all
    bool openAtEnd;
    // Grows evenly with time: 4 frames of the 18 give 4/18, about 0.22.
    float amount;                   // OpenAmount at the end
  };
  const Case cases[] = {
      {"open", {0}, 19, true, 1.0f},
      {"open, then close", {0, 20}, 40, false, 0.0f},
      {"half open, half closed", {0, 9}, 9 + 20, false, 0.0f},
      {"a quarter of the way in", {0}, 4, true, 4.0f / 18.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    size_t next = 0;
    for (int f = 0; f < c.frames; ++f) {
      // The toggle comes before the step of the same frame, so a toggle at frame 0 is followed by
      // the full number of animated frames.
      if (next < c.toggleFrames.size() && c.toggleFrames[next] == f) {
        Carousel().Toggle();
        ++next;
      }
      harness_->Step();
    }
    EXPECT_EQ(Carousel().open, c.openAtEnd);
    EXPECT_NEAR(Carousel().OpenAmount(), c.amount, 1e-4f);
    const float scale = Ring()->LocalScale().x;
    // Where the front item stands, as the camera sees it.
    const glm::vec3 front = Camera().GetObject().InverseTransformPoint(Item(0)->Position());
    // Comparing exactly is fine here: this is the table's own literal, not the measured amount.
    if (c.amount == 1.0f) {
      // At rest: full size, the front item `distance` ahead at its height.
      EXPECT_TRUE(Ring()->ActiveSelf());
      EXPECT_FLOAT_EQ(scale, 1.0f);
      EXPECT_NEAR(front.x, 0.0f, 1e-4f);
      EXPECT_NEAR(front.y, Carousel().lift, 1e-4f);
      EXPECT_NEAR(front.z, Carousel().distance, 1e-4f);
      EXPECT_FALSE(Carousel().Animating());
      EXPECT_TRUE(Carousel().Enabled());  // open: it watches the pointer
    } else if (c.amount == 0.0f) {
      EXPECT_FALSE(Ring()->ActiveSelf());
      EXPECT_FALSE(Carousel().Enabled());
      EXPECT_FALSE(Carousel().Animating());
    } else {
      // On the way: smaller and lower than at rest.
      EXPECT_TRUE(Ring()->ActiveSelf());
      EXPECT_TRUE(Carousel().Animating());
      EXPECT_GT(scale, 0.05f);
      EXPECT_LT(scale, 1.0f);
      EXPECT_LT(front.y, Carousel().lift - 0.1f);
    }
    // Closes the ring again so the next case starts from the same state, with frames to spare for
    // the closing.
    if (Carousel().open) {  // every case starts closed
      Carousel().Toggle();
      harness_->Step(30);
    }
  }
  // Every opening reported the front item once.
  EXPECT_EQ(focus_, std::vector<int>(4, 0));
}

TEST_F(ItemCarouselTest, OpenRingStandsBeforeTheCameraAndFollowsIt) {
  OpenFully();
  const glm::ivec2 screen = Scene().ScreenSize();
  // The first pass only tilts the camera by 10 degrees; the second also moves it and turns it by
  // 36, that is 12 times 3.
  for (const glm::vec3& move : {glm::vec3(0.0f), glm::vec3(12.0f, 3.0f, 4.0f)}) {
    SCOPED_TRACE(move.x);
    Camera().GetObject().Translate(move);
    Camera().GetObject().SetEulerAngles({10.0f, move.x * 3.0f, 0.0f});
    harness_->Step();
    ASSERT_EQ(FrontItem(), 0);
    const glm::vec3 front = OnScreen(ItemMiddle(0));
    // Item 3 stands at 3 times 72, or 216 degrees, on the far side of the ring.
    const glm::vec3 back = OnScreen(ItemMiddle(3));
    EXPECT_NEAR(front.x, screen.x * 0.5f, 1.0f);  // centred across
    EXPECT_GT(front.y, screen.y * 0.3f);
    EXPECT_LT(front.y, screen.y * 0.6f);
    // The third component is the depth from the camera. It matches only roughly because the
    // measured point lies above the item's origin.
    EXPECT_NEAR(front.z, Carousel().distance, 0.3f);
    // Screen y grows downward, so a smaller value is higher up.
    EXPECT_LT(back.y, front.y);  // the ring leans back: far items show higher
    // Item 1 sits to the right, item 4 to the left.
    EXPECT_GT(OnScreen(ItemMiddle(1)).x, front.x + 50.0f);
    EXPECT_LT(OnScreen(ItemMiddle(4)).x, front.x - 50.0f);
  }
}

TEST_F(ItemCarouselTest, ButtonsDragsAndSwipesBringTheRightItemToTheFront) {
  struct Case {
    const char* name;
    // Takes the test as an argument, so the table can be built before the ring is opened.
    std::function<void(ItemCarouselTest&)> act;
    int front;
    // The reports in order, including items passed on the way when each was asked for by its own
    // call.
    std::vector<int> focus;
  };
  const float mid = 270.0f;
  const Case cases[] = {
      {"next", [](ItemCarouselTest& t) { t.Carousel().Next(); }, 1, {1}},
      {"previous wraps", [](ItemCarouselTest& t) { t.Carousel().Previous(); }, 4, {4}},
      {"next three times at once",
       [](ItemCarouselTest& t) {
         // No frame runs between the calls, so each must count on from the item last asked for and
         // not from where the ring is drawn; otherwise all three would end at item 1.
         for (int i = 0; i < 3; ++i) t.Carousel().Next();
       },
       3, {1, 2, 3}},
      {"next while turning",
       [](ItemCarouselTest& t) {
         t.Carousel().Next();
         // Five frames into a 21-frame turn, so the second call meets a ring still moving.
         t.harness_->Step(5);
         t.Carousel().Next();
       },
       2, {1, 2}},
      {"item 3 the shorter way", [](ItemCarouselTest& t) { t.Carousel().BringToFront(3); }, 3, {3}},
      {"the front item again", [](ItemCarouselTest& t) { t.Carousel().BringToFront(0); }, 0, {}},
      {"bad index", [](ItemCarouselTest& t) { t.Carousel().BringToFront(7); }, 0, {}},
      {"swipe left", [mid](ItemCarouselTest& t) { t.Drag(mid + 75, mid - 75, 3, 0); }, 1, {1}},
      {"swipe right", [mid](ItemCarouselTest& t) { t.Drag(mid - 75, mid + 75, 3, 0); }, 4, {4}},
      {"short flick left", [mid](ItemCarouselTest& t) { t.Drag(mid, mid - 40, 2, 0); }, 1, {1}},
      {"slow drag over two items, held", [mid](ItemCarouselTest& t) { t.Drag(mid + 180, mid - 180, 80, 10); }, 2, {2}},
      {"slow small drag, held", [mid](ItemCarouselTest& t) { t.Drag(mid, mid - 40, 20, 10); }, 0, {}},
      {"the next arrow on the canvas",
       [](ItemCarouselTest& t) {
         glm::vec2 at;
         // A failed assertion here leaves only this closure; the checks of the case still run
         // after it.
         ASSERT_TRUE(engine::FindButtonCenter(t.Scene(), "Button_Next", at));
         t.TapAt(at);
       },
       1, {1}},
      {"a drag that starts on the arrow is the arrow's",
       [](ItemCarouselTest& t) {
         glm::vec2 at;
         ASSERT_TRUE(engine::FindButtonCenter(t.Scene(), "Button_Next", at));
         // Twice as far as the 150-pixel swipe above in as many frames, so only the starting point
         // on the button keeps the ring still.
         t.Drag(at.x, at.x - 300, 3, 0, at.y);
       },
       0, {}},
  };
  OpenFully();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Carousel().BringToFront(0);
    // Lets the turn back to item 0 finish, and the clearing after it drops any report that turn
    // made.
    harness_->Step(40);
    focus_.clear();
    c.act(*this);
    harness_->Step(40);  // let the turn finish
    EXPECT_EQ(focus_, c.focus);
    EXPECT_EQ(Carousel().current, c.front);
    EXPECT_EQ(FrontItem(), c.front);
    EXPECT_FALSE(Carousel().Animating());
    // Settled exactly on the item.
    const float rest = std::fmod(std::fmod(Carousel().RingAngle(), 360.0f) + 360.0f, 360.0f);
    // The added degree keeps an angle just below a multiple of 72 from reading as nearly 72:
    // 71.9995 gives 0.9995, and less 1 that is -0.0005.
    EXPECT_NEAR(std::fmod(rest + 1.0f, kStep) - 1.0f, 0.0f, 1e-3f);
    EXPECT_NEAR(OnScreen(ItemMiddle(c.front)).x, Scene().ScreenSize().x * 0.5f, 1.0f);
  }
}

TEST_F(ItemCarouselTest, TurnIsSmoothAndTakesTurnTime) {
  OpenFully();
  Carousel().Next();
  std::vector<float> angles;
  for (int f = 0; f < 30; ++f) {
    harness_->Step();
    angles.push_back(Carousel().RingAngle());
  }
  // Never jumps, never goes back, lands on the item after turnTime (21 frames).
  for (size_t i = 1; i < angles.size(); ++i) {
    EXPECT_GE(angles[i], angles[i - 1]);
    // A quarter step is 18 degrees. An even turn would take about 3.4 a frame, so there is room
    // for easing but not for a jump.
    EXPECT_LT(angles[i] - angles[i - 1], kStep * 0.25f);
  }
  EXPECT_LT(angles[5], kStep);
  // Index 22 is the 23rd frame, just after the turn has ended, and the angle must be the full
  // step.
  EXPECT_FLOAT_EQ(angles[22], kStep);
}

TEST_F(ItemCarouselTest, TapsClickTheFrontItemAndTurnToOthers) {
  OpenFully();
  TapAt(glm::vec2(OnScreen(ItemMiddle(0))));
  ASSERT_EQ(clicks_.size(), 1u);
  // A click reports the item's object handle, while the other reports carry its index.
  EXPECT_EQ(clicks_[0], Carousel().items[0].object);
  EXPECT_TRUE(focus_.empty());

  TapAt(glm::vec2(OnScreen(ItemMiddle(1))));
  harness_->Step(40);
  EXPECT_EQ(focus_, std::vector<int>{1});
  EXPECT_EQ(FrontItem(), 1);
  // Tapping an item at the side only turns the ring to it; the click count stays at one.
  EXPECT_EQ(clicks_.size(), 1u);

  TapAt({20.0f, 20.0f});  // empty sky
  EXPECT_EQ(focus_.size(), 1u);
  EXPECT_EQ(clicks_.size(), 1u);
}

TEST_F(ItemCarouselTest, ClosedRingTakesNoInputAndTurnsAtOnce) {
  // Long and quick enough to turn an open ring, so the closed state is what stops it.
  Drag(400, 100, 3, 0);
  EXPECT_EQ(Carousel().current, 0);
  EXPECT_TRUE(focus_.empty());
  Carousel().Next();
  EXPECT_EQ(focus_, std::vector<int>{1});
  EXPECT_FLOAT_EQ(Carousel().RingAngle(), kStep);  // nothing to watch: set at once
  EXPECT_FALSE(Carousel().Animating());
  Carousel().Toggle();
  // No frame has run since the toggle, so the report is made within the call; opening reports the
  // front item even though it has not changed.
  EXPECT_EQ(focus_, (std::vector<int>{1, 1}));
}

TEST_F(ItemCarouselTest, SelectReportsOnlyUnlockedItemsAndPurchaseUnlocks) {
  struct Case {
    const char* name;
    int front;
    bool buyFirst;
    std::vector<int> unlocks;
    std::vector<int> choices;
  };
  const Case cases[] = {
      {"unlocked item 0", 0, false, {}, {0}},
      {"unlocked item 3", 3, false, {}, {3}},
      {"locked item 1", 1, false, {}, {}},
      {"locked item 2, bought", 2, true, {2}, {2}},
  };
  OpenFully();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    unlocks_.clear();
    choices_.clear();
    Carousel().BringToFront(c.front);
    harness_->Step(30);
    // The purchase has to come before the selection: item 2 starts locked, and selecting a locked
    // item reports nothing, as the row for item 1 shows.
    if (c.buyFirst) {
      Carousel().Purchase(Carousel().current);
      EXPECT_FALSE(Carousel().items[c.front].locked);
    }
    Carousel().SelectCurrent();
    EXPECT_EQ(unlocks_, c.unlocks);
    EXPECT_EQ(choices_, c.choices);
  }
  // These are the indices just outside 0 to 4; both must be ignored without a report.
  Carousel().Purchase(-1);
  Carousel().Purchase(kItems);
  // Still holds the last case's unlock and nothing more.
  EXPECT_EQ(unlocks_, std::vector<int>{2});
}

TEST_F(ItemCarouselTest, LockedItemsAreDarkWithAPadlockAndUnlockedOnesShowTheirColours) {
  // Gathers colours from the stand alone, as the padlock is a separate child and must not count as
  // part of the figure.
  auto colours = [this](int i) {
    std::vector<engine::MeshRenderer*> rs;
    Item(i)->FindChild("Stand")->GetComponentsInChildren(rs);
    std::vector<glm::vec4> out;
    for (const auto* r : rs) out.push_back(r->Color());
    return out;
  };
  auto looksLocked = [&](int i) {
    const std::vector<glm::vec4> cs = colours(i);
    EXPECT_FALSE(cs.empty());
    // An item without renderers counts as not dark; otherwise the loop would pass an empty list as
    // locked.
    bool dark = !cs.empty();
    // Red, green and blue are compared exactly; alpha is left out.
    for (const glm::vec4& c : cs) dark = dark && glm::vec3(c) == glm::vec3(Carousel().lockedColor);
    const bool padlock = Item(i)->FindChild("Padlock")->ActiveSelf();
    // The dark look and the padlock must change together. Returning their combination alone would
    // let an item showing just one of them pass as unlocked.
    EXPECT_EQ(dark, padlock) << "item " << i;
    return dark && padlock;
  };
  // Item 0 starts unlocked, so these are the figure's own colours, kept for the comparison after
  // locking and unlocking.
  const std::vector<glm::vec4> own = colours(0);
  ASSERT_FALSE(own.empty());
  bool hasTorso = false;
  for (const glm::vec4& c : own) hasTorso = hasTorso || c == kTorso;
  EXPECT_TRUE(hasTorso);

  // Mirrors the "locked" flags in the fixture's shop scene.
  const bool initially[kItems] = {false, true, true, false, true};
  for (int i = 0; i < kItems; ++i) EXPECT_EQ(looksLocked(i), initially[i]) << "item " << i;

  Carousel().SetLocked(0, true);
  EXPECT_TRUE(looksLocked(0));
  Carousel().SetLocked(0, false);
  EXPECT_FALSE(looksLocked(0));
  EXPECT_EQ(colours(0), own);  // back exactly to its own colours

  Carousel().Purchase(4);
  EXPECT_FALSE(looksLocked(4));
  // Index 9 is past the five items; it must neither fail nor make the list longer.
  Carousel().SetLocked(9, true);  // ignored
  EXPECT_EQ(Carousel().items.size(), static_cast<size_t>(kItems));
}

TEST_F(ItemCarouselTest, ItemsShowDisplayCopiesOfTheirFigures) {
  // Only the template's look came over: no controller was made for the ring.
  EXPECT_EQ(Controller::made, 0);
  for (int i = 0; i < kItems; ++i) {
    SCOPED_TRACE(i);
    Object* figure = Item(i)->FindChild("Stand")->FindChild("Figure");
    ASSERT_NE(figure, nullptr);
    // Three of the looks are inactive in the template, yet their copies must show.
    EXPECT_TRUE(figure->ActiveSelf());
    EXPECT_EQ(figure->LocalScale(), glm::vec3(1.4f));  // its own scale
    EXPECT_EQ(figure->LocalPosition(), glm::vec3(0.0f));  // not its template place
    // A quaternion and its negative are the same rotation, hence the absolute value. The 90-degree
    // turn of "Look00", had it been copied, would give about 0.71.
    EXPECT_NEAR(glm::abs(glm::dot(figure->LocalRotation(), glm::quat(1, 0, 0, 0))), 1.0f, 1e-5f);
    EXPECT_NE(figure->GetComponentInChildren<engine::Figure>(true), nullptr);
    EXPECT_EQ(figure->GetComponentInChildren<Controller>(true), nullptr);
  }
  // Animators play the idle state once shown.
  OpenFully();
  // Only the first two looks carry an animator.
  for (int i = 0; i < 2; ++i) {
    auto* animator = Item(i)->GetComponentInChildren<engine::Animator>();
    ASSERT_NE(animator, nullptr);
    // "Look00" asks for "Run" as its entry state, so "Idle" shows that the display copy overrides
    // it.
    EXPECT_EQ(animator->CurrentState(), "Idle");
  }
}

TEST_F(ItemCarouselTest, FrontItemTurnsSlowlyAndOthersFaceOut) {
  OpenFully();
  // Read relative to the item, so the turning of the ring itself does not count.
  auto yaw = [this](int i) { return Item(i)->FindChild("Stand")->LocalEulerAngles().y; };
  const float before = yaw(0);
  harness_->Step(60);
  // Adding 360 before fmod handles a wrap past zero: from 350 to 20 gives 30, not -330.
  EXPECT_NEAR(std::fmod(yaw(0) - before + 360.0f, 360.0f), Carousel().spinSpeed, 1.0f);
  EXPECT_FLOAT_EQ(yaw(1), 0.0f);
  Carousel().Next();
  harness_->Step(60);
  // Maps the yaw into -180 to 180, so an item that settled at 359.9995 reads as -0.0005.
  EXPECT_NEAR(std::fmod(yaw(0) + 180.0f, 360.0f) - 180.0f, 0.0f, 1e-3f);
  EXPECT_GT(yaw(1), 1.0f);
}

TEST_F(ItemCarouselTest, RootSurvivesASceneLoadUntilRemoved) {
  OpenFully();
  Carousel().Next();
  harness_->Step(30);
  // Handles rather than pointers, because they can still be resolved to null once the objects are
  // gone.
  const ObjectHandle root = Carousel().GetObject().Handle();
  const ObjectHandle item = Carousel().items[2].object;

  // Index 1 is "Scene/Level" in the fixture's build list.
  ASSERT_TRUE(Scene().LoadNow(1));
  ASSERT_NE(Scene().Find("Level"), nullptr);
  EXPECT_EQ(Scene().Find("Main Camera"), nullptr);
  // The very same object must still be there, not a copy made by the load.
  ASSERT_EQ(Scene().Resolve(root), &Carousel().GetObject());
  EXPECT_NE(Scene().Resolve(item), nullptr);
  EXPECT_EQ(Carousel().current, 1);
  // It goes on working, before the new scene's camera.
  harness_->Step();
  // Measured from the new level's camera, which stands and looks elsewhere, so the ring must have
  // moved to it.
  EXPECT_EQ(FrontItem(), 1);
  EXPECT_NEAR(OnScreen(ItemMiddle(1)).x, Scene().ScreenSize().x * 0.5f, 1.0f);
  Carousel().Next();
  harness_->Step(30);
  // The callbacks set before the load still report; the opening's own report was cleared by
  // OpenFully.
  EXPECT_EQ(focus_, (std::vector<int>{1, 2}));

  Scene().Remove(Carousel().GetObject());
  // The component goes with its object, so the fixture's pointer must not be used after this.
  carousel_ = nullptr;
  harness_->Step();
  EXPECT_EQ(Scene().Resolve(root), nullptr);
  EXPECT_EQ(Scene().Resolve(item), nullptr);
  // The shop scene again brings a fresh carousel.
  ASSERT_TRUE(Scene().LoadNow(0));
  ItemCarousel* fresh = harness_->Get<ItemCarousel>("Shop");
  ASSERT_NE(fresh, nullptr);
  // The removed carousel stood at item 2, so starting at 0 shows that nothing was carried over.
  EXPECT_EQ(fresh->current, 0);
  EXPECT_FALSE(fresh->open);
}

TEST(ItemCarouselLoad, BadFieldsRefuseTheTemplate) {
  struct Case {
    const char* json;
    const char* field;
  };
  const Case cases[] = {
      {R"({"items": 3})", "items"},
      {R"({"items": [ 1 ]})", "items"},
      {R"({"items": [ { "value": "cheap" } ]})", "items"},
      {R"({"items": [ { "level": 1.5 } ]})", "level"},
      {R"({"items": [ { "level": "high" } ]})", "level"},
      {R"({"distance": 0})", "distance"},
      {R"({"itemScale": -1})", "itemScale"},
      {R"({"openTime": -0.1})", "openTime"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    const nlohmann::json j = nlohmann::json::parse(c.json);
    engine::Fields fields(j, "ItemCarousel");
    ItemCarousel carousel;
    carousel.Load(fields);
    // Stops here when no error was recorded, since taking the front of an empty list is undefined.
    ASSERT_FALSE(fields.Ok());
    // Only the first message is searched, and the name may stand anywhere in it.
    EXPECT_NE(fields.Errors().front().find(c.field), std::string::npos) << fields.Errors().front();
  }
}

TEST(ItemCarouselLoad, OtherWholeNumbersAreTheApplicationsOwn) {
  const nlohmann::json j = nlohmann::json::parse(
      R"({"items": [ { "value": 30, "locked": true, "level": 2, "kind": -1 }, { "template": "Prefab/X" } ]})");
  engine::Fields fields(j, "ItemCarousel");
  ItemCarousel carousel;
  carousel.Load(fields);
  ASSERT_TRUE(fields.Ok()) << fields.Errors().front();
  ASSERT_EQ(carousel.items.size(), 2u);
  EXPECT_EQ(carousel.items[0].value, 30);
  // Keys with a meaning of their own, such as "value" and "locked", do not appear in this map.
  EXPECT_EQ(carousel.items[0].numbers, (std::map<std::string, int>{{"level", 2}, {"kind", -1}}));
  EXPECT_EQ(carousel.items[0].Number("kind"), -1);
  EXPECT_EQ(carousel.items[1].Number("level", 7), 7) << "a missing number falls back";
  // Checked after the lookup above, so asking for a missing number must not add it.
  EXPECT_TRUE(carousel.items[1].numbers.empty());
}

TEST(ItemCarouselCode, ItemsFilledInCodeAndAMissingFigure) {
  engine::Harness::Options options;
  options.loadScene = false;
  engine::Harness h(options);
  Object& root = h.GetScene().CreateObject("Shop");
  ItemCarousel& carousel = root.AddComponent<ItemCarousel>();
  carousel.items.resize(3);
  carousel.items[1].locked = true;
  carousel.items[2].figureTemplate = "Prefab/NoSuchFigure";  // logged; the place stays empty
  // The list was filled after the component was added, so its objects are built from it here.
  carousel.Rebuild();
  h.Step();
  EXPECT_TRUE(root.KeepOnLoad());
  for (int i = 0; i < 3; ++i) {
    Object* item = h.GetScene().Resolve(carousel.items[i].object);
    ASSERT_NE(item, nullptr);
    // Two items name no template and the third names a missing one; each still gets its stand,
    // with no figure on it.
    EXPECT_EQ(item->FindChild("Stand")->FindChild("Figure"), nullptr);
    EXPECT_EQ(item->FindChild("Padlock")->ActiveSelf(), i == 1);
  }
  std::vector<int> focus;
  carousel.onFocus = [&](int n) { focus.push_back(n); };
  carousel.Toggle();
  h.Step(20);  // no camera: the ring opens where its object is
  EXPECT_FLOAT_EQ(carousel.OpenAmount(), 1.0f);
  EXPECT_EQ(root.Position(), glm::vec3(0.0f));
  carousel.Previous();
  h.Step(30);
  // Opening reports item 0; going back from there wraps to 2, the last of three.
  EXPECT_EQ(focus, (std::vector<int>{0, 2}));
}

}  // namespace
