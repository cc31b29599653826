/*
 * Tests how figures are built from descriptions and how animators move them, from JSON text
 * through to joint rotations. Some tests write a template into a temporary resources folder, start
 * a harness on it and instantiate the template, so that loading, building and playing are checked
 * together. Others call the parser or the builder directly. Faulty input must be refused with a
 * message that names the fault, while good input must give the expected parts, colours, clips and
 * event calls.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "animation_test_util.h"
#include "engine/animation/animator.h"
#include "engine/animation/figure.h"
#include "engine/animation/humanoid_rig.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/object.h"
#include "engine/scene/resources.h"
#include "engine/testing/harness.h"
#include "tests/support/log_capture.h"

namespace {

using anim_test::kFrame;
using test_support::LogCapture;
using engine::Animator;
using engine::Figure;
using engine::FigureDescription;
using engine::MeshRenderer;
using engine::MeshShape;
using engine::Object;

// Finds the mesh a part is drawn with, which sits on a child named "Shape" and not on the joint
// itself. Gives null for a null joint, a joint without that child or a child without a renderer,
// so callers can pass a failed lookup straight in.
engine::MeshRenderer* ShapeOf(Object* joint) {
  Object* shape = joint ? joint->FindChild("Shape") : nullptr;
  return shape ? shape->GetComponent<MeshRenderer>() : nullptr;
}

// Loads no scene, so the tests start without one and create their own objects. Tests that need no
// template leave the folder empty.
engine::Harness::Options Headless(const std::string& resourceDir = {}) {
  engine::Harness::Options o;
  o.resourceDir = resourceDir;
  o.loadScene = false;
  return o;
}

// A resources folder with one template, removed afterwards.
class TemplateFolder {
 public:
  // Only the Prefab folder is made here; a test that writes elsewhere must create that folder
  // first, since opening a file for writing does not create its directory.
  TemplateFolder() : root_(engine::MakeTempFolder("stillstep-anim-")) {
    std::filesystem::create_directories(root_ + "/Prefab");
  }
  ~TemplateFolder() { engine::RemoveFolder(root_); }
  // The path goes without its extension, matching the name later given to Instantiate. The stream
  // is a temporary, so the file is flushed and closed before the next statement can load it.
  void Write(const std::string& path, const std::string& text) {
    std::ofstream(root_ + "/" + path + ".json") << text;
  }
  const std::string& Root() const { return root_; }

 private:
  std::string root_;
};

// A runner skin as content would write it: a figure with a tool and a blade,
// an animator on the standard rig, one extra state with an event.
const char* const kSkinTemplate = R"({
  "name": "Skin03",
  "components": [
    { "type": "Figure",
      "parts": {
        "Head": { "color": [0.9, 0.7, 0.5] },
        "Torso": { "mesh": "capsule", "color": [1, 0, 0], "scale": [0.35, 0.2, 0.25] },
        "LegL": { "joint": [-0.15, 0, 0] },
        "Accessory": { "mesh": "cone", "color": [0, 1, 0], "position": [0, 0.1, 0], "scale": 0.2 },
        "Tool": { "mesh": "cylinder", "color": [0.4, 0.3, 0.2], "scale": [0.04, 0.25, 0.04],
                  "tag": "Blade", "components": [ { "type": "MeshRenderer", "mesh": "cube" } ] } },
      "extras": [ { "name": "Blade", "parent": "Tool", "joint": [0, -0.3, 0], "mesh": "cone",
                    "color": [0.8, 0.8, 0.9], "rotation": [180, 0, 0], "scale": [0.15, 0.3, 0.04] } ] },
    { "type": "Animator", "rig": "Humanoid", "entry": "Idle" } ] })";

TEST(FigureTest, DescriptionBuildsNamedPartsWithColours) {
  TemplateFolder folder;
  folder.Write("Prefab/Skin", kSkinTemplate);
  // Declared after the folder, so the harness is destroyed first and the files outlive it.
  engine::Harness h(Headless(folder.Root()));
  ASSERT_TRUE(h.Ok()) << h.InitError();
  Object* skin = h.GetEngine().GetResources().Instantiate(h.GetScene(), "Prefab/Skin");
  ASSERT_NE(skin, nullptr);

  // The rig's joints, by their paths.
  for (const char* path : {"Body", "Body/Torso", "Body/Torso/Head", "Body/Torso/Head/Accessory", "Body/Torso/ArmL",
                           "Body/Torso/ArmR", "Body/Torso/ArmR/Tool", "Body/Torso/ArmR/Tool/Blade", "Body/LegL",
                           "Body/LegR"}) {
    EXPECT_NE(skin->FindPath(path), nullptr) << path;
  }
  struct Expect {
    const char* part;
    MeshShape shape;
    glm::vec4 color;
  };
  // The cases cover each source of a part's look: the rig's mesh with a new colour, both replaced,
  // a part switched on, a part left alone and an extra. ArmL's colour is read from the rig by
  // index, and the name check after the loop guards that index against a reordered rig.
  const Expect expects[] = {
      {"Head", MeshShape::Sphere, {0.9f, 0.7f, 0.5f, 1.0f}},     // rig mesh, own colour
      {"Torso", MeshShape::Capsule, {1, 0, 0, 1}},               // own mesh and colour
      {"Accessory", MeshShape::Cone, {0, 1, 0, 1}},              // off by default, switched on
      {"ArmL", MeshShape::Capsule, engine::HumanoidRig()[4].color},  // untouched rig default
      {"Blade", MeshShape::Cone, {0.8f, 0.8f, 0.9f, 1.0f}},
  };
  for (const Expect& e : expects) {
    MeshRenderer* r = ShapeOf(skin->FindDescendant(e.part));
    ASSERT_NE(r, nullptr) << e.part;
    EXPECT_EQ(r->shape, e.shape) << e.part;
    EXPECT_EQ(r->Color(), e.color) << e.part;
  }
  EXPECT_EQ(engine::HumanoidRig()[4].name, "ArmL");
  // Sizes go on the shape, never on the joint.
  Object* torso = skin->FindDescendant("Torso");
  // A scale on a joint would pass down to its children: the torso's 0.35, 0.2, 0.25 would squash
  // the head and arms below it.
  EXPECT_EQ(torso->LocalScale(), glm::vec3(1.0f));
  EXPECT_EQ(torso->FindChild("Shape")->LocalScale(), glm::vec3(0.35f, 0.2f, 0.25f));
  // A single number in the description scales all three axes alike.
  EXPECT_EQ(skin->FindDescendant("Accessory")->FindChild("Shape")->LocalScale(), glm::vec3(0.2f));
  // A part without a shape has none; tags and components go on the joint.
  Object* tool = skin->FindDescendant("Tool");
  EXPECT_EQ(skin->FindDescendant("Body")->FindChild("Shape"), nullptr);
  EXPECT_EQ(tool->Tag(), "Blade");
  // Tool has two renderers: its cylinder on the "Shape" child, and the cube from its "components"
  // list on the joint itself.
  ASSERT_NE(tool->GetComponent<MeshRenderer>(), nullptr);
  EXPECT_EQ(tool->GetComponent<MeshRenderer>()->shape, MeshShape::Cube);

  // The standard clips move the joints and keep the figure's own build: the
  // left leg's hip stays where this figure put it.
  Animator* animator = skin->GetComponent<Animator>();
  ASSERT_NE(animator, nullptr);
  animator->Play("Run");
  h.Step(15);  // half the loop: legs swung far apart
  Object* leg = skin->FindDescendant("LegL");
  EXPECT_EQ(leg->LocalPosition(), glm::vec3(-0.15f, 0, 0));
  // The angle of a quaternion has no sign, so a swing forwards or backwards counts the same.
  EXPECT_GT(glm::degrees(glm::angle(leg->LocalRotation())), 40.0f);
}

TEST(FigureTest, EveryStandardStatePlaysOnTheRigWithoutMissingParts) {
  engine::Harness h(Headless());
  ASSERT_TRUE(h.Ok());
  const char* const names[] = {"Idle", "Walk", "Run"};
  // Fails when a standard state is added or removed, so that the list of names above is kept in
  // step.
  ASSERT_EQ(engine::HumanoidStates().size(), std::size(names));
  LogCapture log;
  for (const char* name : names) {
    Object& root = h.GetScene().CreateObject(std::string("Figure ") + name);
    FigureDescription rig;
    rig.parts = engine::HumanoidRig();
    ASSERT_TRUE(root.AddComponent<Figure>().Build(rig));
    auto& a = root.AddComponent<Animator>();
    std::vector<std::string> errors;
    // The nested braces make a JSON object with the one field "rig". It lists no states, so the
    // one played below must come from the rig.
    a.SetController(engine::ParseAnimatorController(nlohmann::json{{"rig", "Humanoid"}}, errors));
    ASSERT_TRUE(errors.empty());
    ASSERT_TRUE(a.PlayFromStart(name));
    std::vector<glm::quat> rest;
    std::vector<Object*> joints;
    for (const engine::FigurePart& p : rig.parts) joints.push_back(root.FindDescendant(p.name));
    // Rotations are taken before the first step, while the joints still stand as they were built.
    for (Object* j : joints) rest.push_back(j->LocalRotation());
    h.Step(12);  // 0.2 s: every standard clip has moved some joint by then
    bool moved = false;
    for (size_t i = 0; i < joints.size(); ++i) moved = moved || joints[i]->LocalRotation() != rest[i];
    EXPECT_TRUE(moved) << name;
    EXPECT_EQ(a.CurrentState(), name);
  }
  // The capture spans all three figures, so a single warning from any of them fails the test and
  // the log is printed.
  EXPECT_TRUE(log.Lines(engine::LogLevel::Warn).empty()) << log.Text();
}

TEST(FigureTest, BadDescriptionsAreRefusedWithTheReason) {
  struct Case {
    const char* json;
    const char* expect;
  };
  // The first cases name no rig, yet are checked against the humanoid parts, which makes it the
  // default. Extras share their names with the rig's parts, and a parent must come before the part
  // that hangs from it.
  const Case cases[] = {
      {R"({ "parts": { "Tail": { "mesh": "cone" } } })", "no part 'Tail' in the rig (Body, Torso, Head"},
      {R"({ "parts": { "Head": { "mesh": "teapot" } } })", "field 'mesh'"},
      {R"({ "parts": { "Head": { "color": [1, 0] } } })", "field 'color'"},
      {R"({ "extras": [ { "name": "Hat", "parent": "Hair" } ] })", "no earlier part 'Hair'"},
      {R"({ "extras": [ { "name": "Head" } ] })", "'Head' already exists"},
      {R"({ "rig": "Spider" })", "unknown rig 'Spider'"},
  };
  for (const Case& c : cases) {
    FigureDescription d;
    std::vector<std::string> errors;
    EXPECT_FALSE(engine::ParseFigure(nlohmann::json::parse(c.json), d, errors)) << c.json;
    ASSERT_FALSE(errors.empty()) << c.json;
    // Only a piece of the first message is compared, so its other wording may change freely.
    EXPECT_NE(errors.front().find(c.expect), std::string::npos) << errors.front();
  }
  // "none" rig: extras only.
  FigureDescription d;
  std::vector<std::string> errors;
  ASSERT_TRUE(engine::ParseFigure(
      nlohmann::json::parse(R"({ "rig": "none", "extras": [ { "name": "Ball", "mesh": "sphere" } ] })"), d, errors));
  ASSERT_EQ(d.parts.size(), 1u);
  EXPECT_TRUE(d.parts[0].hasMesh);
}

// The content's own state for the rig: one second of turning, played once.
const char* const kTwirlRigStates = R"([ { "name": "Twirl", "length": 1, "loop": false,
    "tracks": [ { "path": "Body", "property": "rotation", "relative": true,
                  "keys": [[0, 0, 0, 0], [1, 0, 360, 0]] } ] } ])";

TEST(AnimatorTemplateTest, TemplateFieldsLoadAndFaultsRefuseTheTemplate) {
  struct Case {
    const char* animator;   // fields of the Animator component
    const char* expect;     // empty: loads
    const char* rigStates;  // the content's Animation/Humanoid.json; null: none
  };
  // A run of fields without outer braces, pasted after the component's type below. Its state takes
  // the keys from a clip the content must supply and adds an event and transitions; "Idle" comes
  // from the rig.
  const char* const kTwirlOnAFlag = R"("rig": "Humanoid", "states": [ { "name": "Twirl", "clip": "Humanoid/Twirl",
          "events": [ { "time": 0.5, "operation": "Hit" } ] } ],
          "transitions": [ { "from": "*", "to": "Twirl", "flag": "Twirl" },
                           { "from": "Twirl", "to": "Idle", "onEnd": true } ])";
  // The first two cases differ only in the content's file: with it the clip is found, without it
  // the same fields are refused. Faults inside that file are reported under 'rig', the field that
  // brings it in.
  const Case cases[] = {
      {kTwirlOnAFlag, "", kTwirlRigStates},
      {kTwirlOnAFlag, "no standard clip 'Humanoid/Twirl'", nullptr},
      {R"("rig": "Humanoid")", "field 'rig': rig state 1 'Twirl', track 1", R"([ { "name": "Twirl",
          "tracks": [ { "path": "Body", "property": "colour", "keys": [[0, 1]] } ] } ])"},
      {R"("rig": "Humanoid")", "field 'rig': rig states: expected a list", R"({ "name": "Twirl" })"},
      {R"("rig": "Humanoid")", "field 'rig': Animation/Humanoid", R"([ { "name": )"},
      {R"("states": [ { "name": "A", "tracks": [ { "path": "", "property": "colour", "keys": [[0, 1]] } ] } ])",
       "field 'states': state 1 'A', track 1, field 'property'", nullptr},
      {R"("states": [ { "name": "A", "tracks": [ { "path": "", "property": "position", "keys": [[0, 1, 2]] } ] } ])",
       "key 1: expected [time, x, y, z]", nullptr},
      {R"("states": [ { "name": "A", "tracks": [ { "property": "alpha", "keys": [[1, 1], [0, 0]] } ] } ])",
       "in order", nullptr},
      {R"("states": [ { "name": "A" } ], "transitions": [ { "from": "A", "to": "B", "onEnd": true } ])",
       "unknown state 'B'", nullptr},
      {R"("states": [ { "name": "A" } ], "transitions": [ { "from": "*", "to": "A" } ])", "needs a \"flag\"", nullptr},
      {R"("states": [ { "name": "A", "clip": "Humanoid/Dance" } ])", "no standard clip 'Humanoid/Dance'", nullptr},
      {R"("entry": "Missing", "states": [ { "name": "A" } ])", "entry state 'Missing'", nullptr},
      {R"("rig": "Humanoid", "flags": { "Twirl": 1 })", "field 'flags'", nullptr},
  };
  // Must come before the templates are loaded, since they name EventProbe by its type.
  anim_test::RegisterProbes();
  for (const Case& c : cases) {
    TemplateFolder folder;
    if (c.rigStates) {
      std::filesystem::create_directories(folder.Root() + "/Animation");
      folder.Write("Animation/Humanoid", c.rigStates);
    }
    folder.Write("Prefab/Thing", std::string(R"({ "name": "Thing", "components": [ { "type": "EventProbe" },
        { "type": "Figure" }, { "type": "Animator", )") + c.animator + "} ] }");
    engine::Harness h(Headless(folder.Root()));
    engine::Error error;
    Object* thing = h.GetEngine().GetResources().Instantiate(h.GetScene(), "Prefab/Thing", nullptr, &error);
    if (!*c.expect) {
      ASSERT_NE(thing, nullptr) << error.Message();
      auto* a = thing->GetComponent<Animator>();
      auto* probe = thing->GetComponent<anim_test::EventProbe>();
      EXPECT_EQ(a->CurrentState(), "Idle");
      h.Step(2);
      a->SetBool("Twirl", true);
      h.Step(1);
      // The flag is up for one frame only. Left set, the "*" transition would start the twirl
      // again once it had ended and returned to Idle.
      a->SetBool("Twirl", false);
      EXPECT_EQ(a->CurrentState(), "Twirl");
      // With the entering frame this makes 31 frames, about 0.52 s, just past the event at 0.5 s.
      // The 40 frames after it reach about 1.18 s, past the one-second clip, so the animator is
      // back in Idle without a second call.
      h.Step(30);
      EXPECT_EQ(probe->hits, 1);  // the event added to the content's clip
      h.Step(40);
      EXPECT_EQ(a->CurrentState(), "Idle");
      EXPECT_EQ(probe->hits, 1);
      continue;
    }
    // One faulty field refuses the whole template: no object is returned, and the reason is in the
    // error.
    EXPECT_EQ(thing, nullptr) << c.animator;
    EXPECT_NE(error.Message().find(c.expect), std::string::npos) << error.Message();
  }
}

}  // namespace
