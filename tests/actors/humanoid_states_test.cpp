// The game's own states on the humanoid rig (resources/Animation/Humanoid.json):
// each is there with its length and looping, starts from the rig's rest pose
// and moves the figure's joints without a warning.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "engine/animation/animator.h"
#include "engine/animation/animator_controller.h"
#include "engine/animation/figure.h"
#include "engine/animation/humanoid_rig.h"
#include "engine/scene/object.h"
#include "engine/scene/resources.h"
#include "tests/support/game_fixture.h"
#include "tests/support/log_capture.h"

namespace game {
namespace {

// The content states are parsed once into one controller, which every case shares; each case then
// builds its own figure in the same scene and plays one state on it.
TEST(HumanoidStates, TheGamesStatesJoinTheRigAndPlayOnIt) {
  struct Case {
    const char* name;
    float length;  // seconds
    bool loop;
  };
  const Case cases[] = {
      {"MoveForward", 0.5f, true},
      {"BonusAttack", 0.4f, true},
      {"Spin Attack", 1.0f, false},
  };
  engine::Harness::Options o = TemplateHarnessOptions();
  engine::Harness h(o);
  ASSERT_TRUE(h.Ok()) << h.InitError();
  engine::Error error;
  const nlohmann::json* content =
      h.GetEngine().GetResources().LoadJson(engine::kHumanoidContentStates, &error);
  ASSERT_NE(content, nullptr) << error.Message();
  // Capturing starts before the parse, so the check after the loop covers warnings from parsing as
  // well as from playing.
  const test_support::LogCapture log;
  std::vector<std::string> errors;
  // The description names only the rig; the states looked up below come from the content passed as
  // the last argument.
  const auto controller = engine::ParseAnimatorController(nlohmann::json{{"rig", "Humanoid"}}, errors, content);
  ASSERT_NE(controller, nullptr) << (errors.empty() ? "" : errors.front());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int index = controller->FindState(c.name);
    // Fatal, because the index subscripts the state list next and a negative one would read
    // outside it.
    ASSERT_GE(index, 0);
    EXPECT_FLOAT_EQ(controller->states[index].clip.length, c.length);
    EXPECT_EQ(controller->states[index].clip.loop, c.loop);

    engine::Object& root = h.GetScene().CreateObject(std::string("Figure ") + c.name);
    engine::FigureDescription rig;
    rig.parts = engine::HumanoidRig();
    ASSERT_TRUE(root.AddComponent<engine::Figure>().Build(rig));
    auto& animator = root.AddComponent<engine::Animator>();
    animator.SetController(controller);
    std::vector<engine::Object*> joints;
    std::vector<glm::quat> rest;
    for (const engine::FigurePart& p : rig.parts) joints.push_back(root.FindDescendant(p.name));
    // Taken before the state plays, in the same order as the joints, so equal indices compare the
    // same joint.
    for (engine::Object* j : joints) rest.push_back(j->LocalRotation());
    ASSERT_TRUE(animator.PlayFromStart(c.name));
    // Half of the shortest clip, 0.4 s, so no state has reached its end or wrapped round when the
    // pose and current state are read.
    h.Step(12);  // 0.2 s
    bool moved = false;
    // One joint whose rotation differs at all from its rest value is enough.
    for (size_t i = 0; i < joints.size(); ++i) moved = moved || joints[i]->LocalRotation() != rest[i];
    EXPECT_TRUE(moved);
    EXPECT_EQ(animator.CurrentState(), c.name);
  }
  EXPECT_TRUE(log.Lines(engine::LogLevel::Warn).empty()) << log.Text();
}

}  // namespace
}  // namespace game
