// Objects kept across scene loads: a kept root and its children stay, keep
// running without a second Start, and go only when removed or with the scene.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/coroutine.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"

namespace {

using engine::Object;
using engine::ObjectHandle;
using engine::Scene;

struct Counts {
  int starts = 0;
  int updates = 0;
  int destroys = 0;
  int sequenceSteps = 0;
};

// Counts its lifecycle calls into a record that outlives it.
class Counter : public engine::Component {
 public:
  explicit Counter(Counts& counts) : counts_(counts) {}
  void Start() override { ++counts_.starts; }
  void Update() override { ++counts_.updates; }
  void OnDestroy() override { ++counts_.destroys; }
  engine::Coroutine CoroutineTick() {
    for (;;) {
      ++counts_.sequenceSteps;
      co_await engine::WaitFrame();
    }
  }

 private:
  Counts& counts_;
};

// A scene whose loader builds "Level<index>" with a child, as a scene file would.
class KeepOnLoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scene_.SetLoader([this](Scene& s, int index) {
      ++loads_;
      Object& level = s.CreateObject("Level" + std::to_string(index));
      s.CreateObject("Block", &level);
      return true;
    });
    ASSERT_TRUE(scene_.LoadNow(0));
  }

  // A root "Menu" with a child "Panel", counting into `counts`.
  Object& MakeMenu(Counts& counts, bool keep) {
    Object& menu = scene_.CreateObject("Menu");
    scene_.CreateObject("Panel", &menu);
    Counter& c = menu.AddComponent<Counter>(counts);
    c.StartCoroutine("CoroutineTick", c.CoroutineTick());
    menu.SetKeepOnLoad(keep);
    return menu;
  }

  Counts kept_;  // declared before the scene: outlives what the scene still holds at its end
  Scene scene_;
  int loads_ = 0;
};

TEST_F(KeepOnLoadTest, LoadsKeepOnlyFlaggedRootsAndTheirChildren) {
  struct Case {
    const char* name;
    bool keep;
    bool throughRequest;  // RequestLoad at the end of a frame, else LoadNow
  };
  const Case cases[] = {
      {"kept, loaded now", true, false},
      {"kept, load requested", true, true},
      {"not kept, loaded now", false, false},
      {"not kept, load requested", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Counts counts;
    Object& menu = MakeMenu(counts, c.keep);
    const ObjectHandle menuHandle = menu.Handle();
    const ObjectHandle panelHandle = menu.FindChild("Panel")->Handle();
    const ObjectHandle oldLevel = scene_.Find("Level0")->Handle();
    scene_.Frame(1.0f / 60.0f);
    ASSERT_EQ(counts.starts, 1);
    const int stepsBefore = counts.sequenceSteps;

    if (c.throughRequest) {
      scene_.RequestLoad(1);
      scene_.Frame(1.0f / 60.0f);
    } else {
      ASSERT_TRUE(scene_.LoadNow(1));
    }
    EXPECT_EQ(scene_.Resolve(oldLevel), nullptr);
    EXPECT_NE(scene_.Find("Level1"), nullptr);
    EXPECT_EQ(scene_.Resolve(menuHandle) != nullptr, c.keep);
    EXPECT_EQ(scene_.Resolve(panelHandle) != nullptr, c.keep);
    EXPECT_EQ(counts.destroys, c.keep ? 0 : 1);

    const int updatesBefore = counts.updates;
    const int stepsAfterLoad = counts.sequenceSteps;
    scene_.Frame(1.0f / 60.0f);
    scene_.Frame(1.0f / 60.0f);
    // A kept root goes on where it was: no second Start, updates and its
    // sequence continue; a removed one does nothing more.
    EXPECT_EQ(counts.starts, 1);
    EXPECT_EQ(counts.updates - updatesBefore, c.keep ? 2 : 0);
    EXPECT_EQ(counts.sequenceSteps - stepsAfterLoad, c.keep ? 2 : 0);
    EXPECT_GE(stepsAfterLoad, stepsBefore);

    // Removal still works on a kept root, children included.
    if (Object* kept = scene_.Resolve(menuHandle)) {
      scene_.Remove(*kept);
      scene_.Frame(1.0f / 60.0f);
      EXPECT_EQ(scene_.Resolve(menuHandle), nullptr);
      EXPECT_EQ(scene_.Resolve(panelHandle), nullptr);
      EXPECT_EQ(counts.destroys, 1);
      ASSERT_TRUE(scene_.LoadNow(0));
      EXPECT_EQ(scene_.Find("Menu"), nullptr);
    } else {
      ASSERT_TRUE(scene_.LoadNow(0));
    }
  }
}

TEST_F(KeepOnLoadTest, KeptRootLastsThroughSeveralLoadsAndComesFirstByName) {
  Object& menu = MakeMenu(kept_, true);
  const ObjectHandle handle = menu.Handle();
  for (int i = 1; i <= 3; ++i) ASSERT_TRUE(scene_.LoadNow(i));
  EXPECT_EQ(scene_.Resolve(handle), &menu);
  EXPECT_EQ(loads_, 4);
  // The new scene's own "Menu" is found after the kept one.
  Object& newMenu = scene_.CreateObject("Menu");
  EXPECT_EQ(scene_.Find("Menu"), &menu);
  EXPECT_EQ(scene_.Roots().front(), &menu);
  EXPECT_NE(&newMenu, &menu);
}

TEST_F(KeepOnLoadTest, FlagBelowARootKeepsNothing) {
  Object& level = *scene_.Find("Level0");
  Object& child = *level.FindChild("Block");
  child.SetKeepOnLoad(true);
  const ObjectHandle handle = child.Handle();
  ASSERT_TRUE(scene_.LoadNow(1));
  EXPECT_EQ(scene_.Resolve(handle), nullptr);
}

TEST(KeepOnLoadLifetime, KeptRootGoesWithTheScene) {
  Counts counts;
  {
    Scene scene;
    Object& menu = scene.CreateObject("Menu");
    menu.AddComponent<Counter>(counts);
    menu.SetKeepOnLoad(true);
    scene.Frame(1.0f / 60.0f);
    scene.Clear();  // a load's clear keeps it ...
    EXPECT_EQ(scene.ObjectCount(), 1u);
  }
  EXPECT_EQ(counts.destroys, 1);  // ... the end of the scene does not
}

}  // namespace
