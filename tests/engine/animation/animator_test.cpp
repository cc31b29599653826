#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "animation_test_util.h"
#include "engine/animation/animator.h"
#include "engine/animation/animator_controller.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"
#include "engine/ui/graphic.h"
#include "tests/support/log_capture.h"

namespace {

using anim_test::Controller;
using anim_test::EventProbe;
using anim_test::Frames;
using anim_test::kFrame;
using test_support::LogCapture;
using engine::Animator;
using engine::Object;
using engine::Scene;

// Two 1-second states that move "Arm" along x from 0 to 1 (A) or from 10 to 11 (B).
const char* const kTwoStates = R"({
  "states": [
    { "name": "A", "length": 1, "loop": true,
      "tracks": [ { "path": "Arm", "property": "position", "keys": [[0, 0, 0, 0], [1, 1, 0, 0]] } ] },
    { "name": "B", "length": 1, "loop": true,
      "tracks": [ { "path": "Arm", "property": "position", "keys": [[0, 10, 0, 0], [1, 11, 0, 0]] } ] } ] })";

struct Rig {
  Scene scene;
  Object* root = nullptr;
  Object* arm = nullptr;
  Animator* animator = nullptr;

  explicit Rig(const std::string& controller) {
    anim_test::RegisterProbes();
    root = &scene.CreateObject("Figure");
    arm = &scene.CreateObject("Arm", root);
    animator = &root->AddComponent<Animator>();
    animator->SetController(Controller(controller));
  }
};

TEST(AnimatorPlayTest, ReplayKeepsTimeAndPlayFromStartRestarts) {
  Rig rig(kTwoStates);
  Animator& a = *rig.animator;
  EXPECT_EQ(a.CurrentState(), "A");  // the first state is the entry without an "Idle"
  Frames(rig.scene, 30);
  EXPECT_NEAR(a.StateTime(), 0.5f, 1e-4f);
  // Requested every frame, as the runner does: it keeps running.
  for (int i = 0; i < 12; ++i) {
    EXPECT_TRUE(a.Play("A"));
    rig.scene.Frame(kFrame);
  }
  EXPECT_NEAR(a.StateTime(), 0.7f, 1e-4f);
  EXPECT_NEAR(rig.arm->LocalPosition().x, 0.7f, 1e-4f);

  ASSERT_TRUE(a.PlayFromStart("A"));
  EXPECT_EQ(a.StateTime(), 0.0f);
  rig.scene.Frame(kFrame);
  EXPECT_NEAR(rig.arm->LocalPosition().x, kFrame, 1e-5f);

  ASSERT_TRUE(a.PlayFromStart("A", 0.25f));
  EXPECT_NEAR(a.NormalizedTime(), 0.25f, 1e-6f);

  // Switching states starts the new one at its beginning.
  ASSERT_TRUE(a.Play("B"));
  rig.scene.Frame(kFrame);
  EXPECT_EQ(a.CurrentState(), "B");
  EXPECT_NEAR(rig.arm->LocalPosition().x, 10.0f + kFrame, 1e-4f);
}

TEST(AnimatorPlayTest, UnknownStateIsLoggedOnceAndChangesNothing) {
  Rig rig(kTwoStates);
  Animator& a = *rig.animator;
  Frames(rig.scene, 6);
  LogCapture log;
  EXPECT_FALSE(a.Play("Nope"));
  EXPECT_FALSE(a.PlayFromStart("Nope"));
  EXPECT_EQ(a.CurrentState(), "A");
  EXPECT_NEAR(a.StateTime(), 0.1f, 1e-5f);
  EXPECT_EQ(log.Count("Nope", engine::LogLevel::Warn), 1);
  a.SetBool("NoFlag", true);
  a.SetBool("NoFlag", true);
  EXPECT_FALSE(a.GetBool("NoFlag"));
  EXPECT_EQ(log.Count("NoFlag", engine::LogLevel::Warn), 1);
}

TEST(AnimatorClipTest, LoopingWrapsAndOnceHoldsItsLastKey) {
  struct Case {
    bool loop;
    float x;  // arm x after 1.25 s
    int passes;
    float normalized;
  };
  const Case cases[] = {{true, 0.25f, 1, 0.25f}, {false, 1.0f, 0, 1.0f}};
  for (const Case& c : cases) {
    Rig rig(std::string(R"({ "states": [ { "name": "A", "length": 1, "loop": )") + (c.loop ? "true" : "false") +
            R"(, "tracks": [ { "path": "Arm", "property": "position", "keys": [[0, 0, 0, 0], [1, 1, 0, 0]] } ] } ] })");
    Frames(rig.scene, 75);
    EXPECT_NEAR(rig.arm->LocalPosition().x, c.x, 1e-3f) << "loop " << c.loop;
    EXPECT_EQ(rig.animator->Passes(), c.passes) << "loop " << c.loop;
    EXPECT_NEAR(rig.animator->NormalizedTime(), c.normalized, 1e-3f) << "loop " << c.loop;
    // Much later the once-through clip still holds its end.
    Frames(rig.scene, 100);
    if (!c.loop) {
      EXPECT_EQ(rig.arm->LocalPosition().x, 1.0f);
    }
  }
}

TEST(AnimatorClipTest, InterpolationModesAndFullTurns) {
  Rig rig(R"({ "states": [
    { "name": "Step", "length": 1, "tracks": [
        { "path": "Arm", "property": "position", "interp": "step", "keys": [[0, 0, 0, 0], [0.5, 2, 0, 0], [1, 4, 0, 0]] } ] },
    { "name": "Smooth", "length": 1, "tracks": [
        { "path": "Arm", "property": "position", "interp": "smooth", "keys": [[0, 0, 0, 0], [1, 1, 0, 0]] } ] },
    { "name": "Turn", "length": 1, "tracks": [
        { "path": "Arm", "property": "rotation", "keys": [[0, 0, 0, 0], [1, 0, 360, 0]] } ] } ] })");
  Animator& a = *rig.animator;
  Frames(rig.scene, 27);  // 0.45 s: still the first key
  EXPECT_EQ(rig.arm->LocalPosition().x, 0.0f);
  Frames(rig.scene, 6);  // 0.55 s
  EXPECT_EQ(rig.arm->LocalPosition().x, 2.0f);

  a.Play("Smooth");
  Frames(rig.scene, 15);  // 0.25 s: smoothstep gives 0.15625, not 0.25
  EXPECT_NEAR(rig.arm->LocalPosition().x, 0.15625f, 1e-3f);

  // Angles interpolate per axis in degrees: 0 to 360 is a whole turn, so half
  // way the arm faces backwards (a slerp between equal rotations would not move).
  a.Play("Turn");
  Frames(rig.scene, 30);
  const glm::vec3 forward = rig.arm->LocalRotation() * glm::vec3(0, 0, 1);
  EXPECT_NEAR(forward.z, -1.0f, 1e-3f);
  Frames(rig.scene, 15);  // three quarters: facing -x
  EXPECT_NEAR((rig.arm->LocalRotation() * glm::vec3(0, 0, 1)).x, -1.0f, 1e-3f);
}

TEST(AnimatorPoseTest, UndrivenPropertiesReturnToRestAndEntriesFade) {
  Rig rig(R"({ "states": [
    { "name": "Swing", "length": 1, "loop": true, "tracks": [
        { "path": "Arm", "property": "position", "keys": [[0, 0, 0, 0], [1, 4, 0, 0]] },
        { "path": "", "property": "scale", "keys": [[0, 2], [1, 2]] } ] },
    { "name": "Still", "blendIn": 0.5, "length": 1, "loop": true, "tracks": [] },
    { "name": "Nudge", "length": 1, "tracks": [
        { "path": "Arm", "property": "position", "relative": true, "keys": [[0, 0, 1, 0], [1, 0, 1, 0]] } ] } ] })");
  rig.arm->SetLocalPosition({0, 5, 0});  // its rest position, read at Start
  Animator& a = *rig.animator;
  Frames(rig.scene, 30);
  EXPECT_NEAR(rig.arm->LocalPosition().x, 2.0f, 1e-3f);
  EXPECT_EQ(rig.root->LocalScale(), glm::vec3(2.0f));

  // "Still" drives nothing: everything fades back to rest over its 0.5 s.
  a.Play("Still");
  Frames(rig.scene, 15);
  EXPECT_NEAR(rig.arm->LocalPosition().x, 1.0f, 0.05f);
  EXPECT_NEAR(rig.root->LocalScale().x, 1.5f, 0.05f);
  Frames(rig.scene, 16);
  EXPECT_EQ(rig.arm->LocalPosition(), glm::vec3(0, 5, 0));
  EXPECT_EQ(rig.root->LocalScale(), glm::vec3(1.0f));

  // A relative track adds to the rest value instead of replacing it.
  a.Play("Nudge");
  rig.scene.Frame(kFrame);
  EXPECT_NEAR(rig.arm->LocalPosition().y, 6.0f, 1e-5f);

  // The target replaced by a new object of the same name is found again at
  // the next state change, with the new object's rest value.
  rig.scene.Remove(*rig.arm);
  rig.scene.Frame(kFrame);
  Object& arm2 = rig.scene.CreateObject("Arm", rig.root);
  arm2.SetLocalPosition({0, -3, 0});
  a.Play("Swing");
  Frames(rig.scene, 15);
  EXPECT_NEAR(arm2.LocalPosition().x, 1.0f, 1e-3f);
  a.Play("Nudge");
  rig.scene.Frame(kFrame);
  EXPECT_NEAR(arm2.LocalPosition().y, -2.0f, 1e-5f);
}

TEST(AnimatorEnableTest, DisabledAnimatorHoldsItsPoseAndContinuesWhenEnabled) {
  Rig rig(R"({ "states": [ { "name": "Run", "length": 1, "loop": true, "tracks": [
      { "path": "Arm", "property": "rotation", "keys": [[0, -50, 0, 0], [0.5, 50, 0, 0], [1, -50, 0, 0]] } ] } ] })");
  Animator& a = *rig.animator;
  Frames(rig.scene, 20);
  const glm::quat pose = rig.arm->LocalRotation();
  const float time = a.StateTime();
  a.SetEnabled(false);
  a.Play("Run");  // requests while disabled change nothing
  Frames(rig.scene, 40);
  EXPECT_EQ(rig.arm->LocalRotation(), pose);
  EXPECT_EQ(a.StateTime(), time);
  a.SetEnabled(true);
  rig.scene.Frame(kFrame);
  EXPECT_NEAR(a.StateTime(), time + kFrame, 1e-5f);
  EXPECT_NE(rig.arm->LocalRotation(), pose);

  // A hidden object is not animated either.
  rig.root->SetActive(false);
  const glm::quat hidden = rig.arm->LocalRotation();
  Frames(rig.scene, 10);
  EXPECT_EQ(rig.arm->LocalRotation(), hidden);
}

TEST(AnimatorFlagTest, FlagTransitionEntersAndLeavesItsState) {
  struct Case {
    const char* name;
    const char* leave;   // the transition back to Idle
    bool holdFlag;       // keep the flag set while in the state
    int framesInState;   // frames spent in "Spin Attack"
  };
  const Case cases[] = {
      // The chaser's flag is set for exactly one frame; the clip (0.5 s) plays out.
      {"on clip end", R"({ "from": "Spin Attack", "to": "Idle", "onEnd": true })", false, 30},
      // Leaves as soon as the flag is cleared (here after 10 frames).
      {"on flag false", R"({ "from": "Spin Attack", "to": "Idle", "flag": "Spin Attack", "value": false })", true, 10},
  };
  for (const Case& c : cases) {
    Rig rig(std::string(R"({ "entry": "Idle", "flags": { "Spin Attack": false }, "states": [
        { "name": "Idle", "length": 1, "loop": true, "tracks": [] },
        { "name": "Spin Attack", "length": 0.5, "tracks": [
            { "path": "", "property": "rotation", "keys": [[0, 0, 0, 0], [0.5, 0, 720, 0]] } ] } ],
      "transitions": [ { "from": "*", "to": "Spin Attack", "flag": "Spin Attack" }, )") +
            c.leave + "] }");
    Animator& a = *rig.animator;
    Frames(rig.scene, 5);
    ASSERT_EQ(a.CurrentState(), "Idle") << c.name;
    a.SetBool("Spin Attack", true);
    EXPECT_TRUE(a.GetBool("Spin Attack"));
    rig.scene.Frame(kFrame);
    EXPECT_EQ(a.CurrentState(), "Spin Attack") << c.name;
    int frames = 1;
    if (!c.holdFlag) a.SetBool("Spin Attack", false);
    while (a.CurrentState() == "Spin Attack" && frames < 200) {
      if (c.holdFlag && frames == 10) a.SetBool("Spin Attack", false);
      rig.scene.Frame(kFrame);
      ++frames;
    }
    EXPECT_EQ(a.CurrentState(), "Idle") << c.name;
    EXPECT_NEAR(frames, c.framesInState, 1) << c.name;
    // An "any state" transition does not restart its own state while the flag stays set.
    a.SetBool("Spin Attack", true);
    Frames(rig.scene, 3);
    EXPECT_EQ(a.CurrentState(), "Spin Attack") << c.name;
    EXPECT_NEAR(a.StateTime(), 3 * kFrame, 1e-5f) << c.name;
  }
}

TEST(AnimatorUiTest, AlphaAnchoredPositionAndScaleTracksDriveUiElements) {
  anim_test::RegisterProbes();
  Scene scene;
  Object& window = scene.CreateObject("Window");
  Object& text = scene.CreateObject("Text_Result", &window);
  auto& graphic = text.AddComponent<engine::Graphic>();
  graphic.SetColor({0.2f, 0.4f, 0.6f, 1.0f});
  auto& rect = text.AddComponent<engine::RectTransform>();
  auto& a = window.AddComponent<Animator>();
  a.SetController(Controller(R"({ "states": [
    { "name": "Result UI Animation", "length": 1, "tracks": [
        { "path": "Text_Result", "property": "alpha", "keys": [[0, 0], [1, 1]] },
        { "path": "Text_Result", "property": "anchoredPosition", "keys": [[0, 0, -200], [1, 0, 0]] },
        { "path": "", "property": "scale", "keys": [[0, 0.5], [1, 1]] } ] } ] })"));
  a.PlayFromStart("Result UI Animation");
  Frames(scene, 30);
  EXPECT_NEAR(graphic.Color().a, 0.5f, 1e-3f);
  EXPECT_EQ(glm::vec3(graphic.Color()), glm::vec3(0.2f, 0.4f, 0.6f));  // colour kept, alpha only
  EXPECT_NEAR(rect.anchoredPosition.y, -100.0f, 0.1f);
  EXPECT_NEAR(window.LocalScale().x, 0.75f, 1e-3f);
  Frames(scene, 40);
  EXPECT_EQ(graphic.Color().a, 1.0f);

  // An alpha track on an object without a Graphic is reported, not applied.
  LogCapture log;
  Object& plain = scene.CreateObject("Plain");
  auto& b = plain.AddComponent<Animator>();
  b.SetController(Controller(R"({ "states": [ { "name": "Fade", "length": 1, "tracks": [
      { "path": "", "property": "alpha", "keys": [[0, 0], [1, 1]] } ] } ] })"));
  Frames(scene, 3);
  EXPECT_EQ(log.Count("has no", engine::LogLevel::Warn), 1);
}

TEST(AnimatorControllerCacheTest, ControllersFollowTheRigStatesGiven) {
  // Animators of one content share a controller; another content's rig states
  // (a test's own, an edited file) give their own, whatever came before.
  // Same values written otherwise (2 and 2.0) are other content too.
  const nlohmann::json animator = nlohmann::json::parse(R"({ "rig": "Humanoid", "entry": "Custom" })");
  auto rig = [](const char* speed) {
    return nlohmann::json::parse(std::string(R"([ { "name": "Custom", "length": 1, "loop": true, "speed": )") + speed +
                                 " } ]");
  };
  struct Case {
    const char* speed;  // as written in the rig states
    float expected;
  };
  const Case steps[] = {{"2", 2.0f},   {"3", 3.0f},   {"2", 2.0f}, {"2.0", 2.0f},
                        {"2.0", 2.0f}, {"0.5", 0.5f}, {"3", 3.0f}};
  std::vector<std::shared_ptr<const engine::AnimatorController>> made;
  for (size_t i = 0; i < std::size(steps); ++i) {
    const Case& k = steps[i];
    const nlohmann::json states = rig(k.speed);
    std::vector<std::string> errors;
    made.push_back(engine::LoadAnimatorController(animator, errors, &states));
    const engine::AnimatorController* c = made.back().get();
    ASSERT_NE(c, nullptr) << "step " << i << ": " << (errors.empty() ? "" : errors.front());
    const int state = c->FindState("Custom");
    ASSERT_GE(state, 0) << "step " << i;
    EXPECT_EQ(c->states[static_cast<size_t>(state)].speed, k.expected) << "step " << i;
    for (size_t j = 0; j < i; ++j) {
      EXPECT_EQ(made[j] == made.back(), std::string(steps[j].speed) == k.speed) << "steps " << j << " and " << i;
    }
  }
}

}  // namespace
