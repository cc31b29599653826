/*
 * Checks that timed events on an animator's clip call the named operation at the right moment, the
 * right number of times and on the right component. A small rig builds a one-state controller from
 * JSON text with the events spliced in, and a probe above the animator counts the calls and notes
 * the state time during each. The tests then drive the scene with chosen frame times: short steps
 * for steady play, steps longer than the clip for wraps, order and the cap on passes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "animation_test_util.h"
#include "engine/animation/animator.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"
#include "tests/support/log_capture.h"

namespace {

using anim_test::Controller;
using anim_test::EventProbe;
using anim_test::kFrame;
using test_support::LogCapture;
using anim_test::OtherProbe;
using engine::Animator;
using engine::Object;
using engine::Scene;

// The probe sits on the root, the animator on a figure below it: events look
// up through the ancestors, as the chaser's figure reaches its controller.
struct EventRig {
  Scene scene;
  Object* root = nullptr;
  Object* figure = nullptr;
  EventProbe* probe = nullptr;
  Animator* animator = nullptr;

  // Takes the events as comma-separated JSON objects without the list's brackets, which are added
  // here.
  EventRig(bool loop, float length, const std::string& events) {
    anim_test::RegisterProbes();
    root = &scene.CreateObject("Reaper");
    probe = &root->AddComponent<EventProbe>();
    figure = &scene.CreateObject("Skin00", root);
    animator = &figure->AddComponent<Animator>();
    animator->SetController(Controller(R"({ "states": [ { "name": "S", "loop": )" + std::string(loop ? "true" : "false") +
                                       R"(, "length": )" + std::to_string(length) + R"(, "events": [)" + events +
                                       "] } ] }"));
  }
};

// Returns the objects without brackets, so that two results can be joined with a comma into one
// list, as the freeze test does. Times keep the order given, so a case can pass them unsorted.
std::string Events(const std::vector<float>& times, const char* op = "Hit") {
  std::string s;
  for (float t : times) {
    s += (s.empty() ? "" : ", ") + std::string(R"({ "time": )") + std::to_string(t) + R"(, "operation": ")" + op +
         "\" }";
  }
  return s;
}

TEST(AnimatorEventTest, EachEventFiresOncePerPassAtItsTime) {
  struct Case {
    const char* name;
    bool loop;
    std::vector<float> eventTimes;
    float dt;
    int frames;
    std::vector<float> expectTimes;  // state time seen by each call, in order
  };
  // In the second case 170 frames are 2.83 s, so passes begin at 0, 1 and 2 s and a fourth start
  // is well out of reach. The 2.7 s step covers two full passes and 0.7 s of a third, which gives
  // 3 x 2 calls.
  const Case cases[] = {
      {"loop, three passes", true, {0.5f}, kFrame, 180, {0.5f, 0.5f, 0.5f}},
      {"loop, event at the start of each pass", true, {0.0f}, kFrame, 170, {0.0f, 0.0f, 0.0f}},
      {"once through", false, {0.5f}, kFrame, 180, {0.5f}},
      {"landing exactly on the time fires once", true, {0.5f}, 0.25f, 4, {0.5f}},
      {"one large step crosses three events in order", true, {0.6f, 0.2f, 0.4f}, 0.7f, 1, {0.2f, 0.4f, 0.6f}},
      {"one step over two wraps", true, {0.2f, 0.4f}, 2.7f, 1, {0.2f, 0.4f, 0.2f, 0.4f, 0.2f, 0.4f}},
      {"a large step past the end of a clip that plays once", false, {0.9f, 0.3f}, 5.0f, 2, {0.3f, 0.9f}},
  };
  for (const Case& c : cases) {
    EventRig rig(c.loop, 1.0f, Events(c.eventTimes));
    for (int i = 0; i < c.frames; ++i) rig.scene.Frame(c.dt);
    // A wrong count ends the test here, because the loop below indexes the recorded times by the
    // expected ones.
    ASSERT_EQ(rig.probe->hits, static_cast<int>(c.expectTimes.size())) << c.name;
    for (size_t i = 0; i < c.expectTimes.size(); ++i) {
      EXPECT_NEAR(rig.probe->times[i], c.expectTimes[i], 1e-5f) << c.name << ", call " << i;
    }
  }
}

TEST(AnimatorEventTest, HugeFrameTimeFiresAtMostTheCappedPasses) {
  EventRig rig(true, 1.0f, Events({0.5f}));
  rig.scene.Frame(100.0f);
  // Calls stop at the cap, yet the pass counter still takes in all 100 one-second loops of the
  // step.
  EXPECT_EQ(rig.probe->hits, Animator::kMaxPassesPerFrame);
  EXPECT_EQ(rig.animator->Passes(), 100);
  EXPECT_LT(rig.animator->StateTime(), 1.0f);
}

TEST(AnimatorEventTest, EventNamingItsComponentSkipsOthersWithTheOperation) {
  struct Case {
    const char* component;  // empty: the nearest component with "Hit"
    int figureHits, rootHits;
  };
  const Case cases[] = {{"", 1, 0}, {"EventProbe", 0, 1}, {"OtherProbe", 1, 0}};
  for (const Case& c : cases) {
    std::string event = R"({ "time": 0.1, "operation": "Hit")";
    if (*c.component) event += std::string(R"(, "component": ")") + c.component + "\"";
    EventRig rig(false, 1.0f, event + " }");
    auto& other = rig.figure->AddComponent<OtherProbe>();
    // Ten frames are about 0.167 s, enough to cross the event at 0.1 s once.
    anim_test::Frames(rig.scene, 10);
    EXPECT_EQ(other.hits, c.figureHits) << c.component;
    EXPECT_EQ(rig.probe->hits, c.rootHits) << c.component;
  }
}

TEST(AnimatorEventTest, EventThatDisablesTheAnimatorStopsTheFrame) {
  // As a thrown figure's body disables its animator from the spin attack's event.
  EventRig rig(false, 1.0f, Events({0.3f}, "Freeze") + ", " + Events({0.6f}));
  rig.scene.Frame(1.0f);
  EXPECT_EQ(rig.probe->freezes, 1);
  EXPECT_EQ(rig.probe->hits, 0);  // after the freeze in the same step: not reached
  EXPECT_FALSE(rig.animator->Enabled());
  EXPECT_NEAR(rig.animator->StateTime(), 0.3f, 1e-6f);
  rig.scene.Frame(1.0f);
  EXPECT_EQ(rig.probe->hits, 0);
  rig.animator->SetEnabled(true);
  // Time resumes from 0.3, so 0.4 s more reaches 0.7 and crosses only the event at 0.6; the freeze
  // at 0.3 does not fire again.
  rig.scene.Frame(0.4f);
  EXPECT_EQ(rig.probe->freezes, 1);
  EXPECT_EQ(rig.probe->hits, 1);
}

TEST(AnimatorEventTest, MissingOperationIsLoggedOnce) {
  EventRig rig(true, 0.5f, Events({0.25f}, "NoSuchOperation"));
  LogCapture log;
  anim_test::Frames(rig.scene, 120);  // four passes
  EXPECT_EQ(log.Count("NoSuchOperation", engine::LogLevel::Warn), 1);
  EXPECT_EQ(rig.probe->hits, 0);
}

}  // namespace
