// Colliders and bodies from templates: their fields, refused bad values, and
// a template-built figure behaving as its fields say.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/app/engine_components.h"
#include "engine/scene/resources.h"
#include "engine/testing/harness.h"
#include "physics_test_util.h"

namespace {

using engine::Object;

// Gives each test its own temporary resource root. Build writes the JSON there as a template and
// instantiates it, so the tests go through the same reading of files as any other template under a
// root.
class PhysicsTemplates : public ::testing::Test {
 protected:
  void SetUp() override {
    // Comes before any Build, since the templates name their components by type string.
    engine::RegisterEngineComponents();
    root_ = engine::MakeTempFolder("stillstep-physics-");
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no template is written
    // under an empty root.
    ASSERT_FALSE(root_.empty());
  }
  void TearDown() override { engine::RemoveFolder(root_); }
  // Returns the new object, or null with the error filled in when the template is refused. Each
  // call overwrites the same Thing.json, so a test builds from one template at a time.
  Object* Build(engine::Scene& scene, const std::string& json, engine::Error* error) {
    const std::filesystem::path file = std::filesystem::path(root_) / "Prefab" / "Thing.json";
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << json;
    // A new Resources for each call means that nothing the previous one had read can stand in for
    // the file just written.
    resources_ = std::make_unique<engine::Resources>(root_);
    return resources_->Instantiate(scene, "Prefab/Thing", nullptr, error);
  }
  std::string root_;
  // Held by the fixture so that it outlives the scene, which is local to the test body and
  // destroyed first.
  std::unique_ptr<engine::Resources> resources_;
};

TEST_F(PhysicsTemplates, ReadsEveryField) {
  engine::Scene scene;
  engine::Error error;
  Object* o = Build(scene, R"({
    "name": "Figure", "tag": "Player",
    "components": [
      {"type": "CapsuleCollider", "radius": 0.25, "height": 1.5, "direction": 0, "center": [0, 0.75, 0]},
      {"type": "RigidBody", "mass": 2.5, "useGravity": false, "isKinematic": true, "drag": 0.2,
       "angularDrag": 0.1, "freezePositionY": true, "freezeRotationX": true, "freezeRotationZ": true}
    ],
    "children": [
      {"name": "Box", "components": [{"type": "BoxCollider", "size": [1, 2, 3], "isTrigger": true, "enabled": false}]},
      {"name": "Ball", "components": [{"type": "SphereCollider", "radius": 0.7}]},
      {"name": "Rest", "components": [{"type": "SphereCollider"}, {"type": "RigidBody", "freezeAll": true}]}
    ]
  })", &error);
  ASSERT_NE(o, nullptr) << error.Message();
  auto* capsule = o->GetComponent<engine::CapsuleCollider>();
  ASSERT_NE(capsule, nullptr);
  EXPECT_FLOAT_EQ(capsule->Radius(), 0.25f);
  EXPECT_FLOAT_EQ(capsule->Height(), 1.5f);
  EXPECT_EQ(capsule->Direction(), 0);
  EXPECT_EQ(capsule->Center(), glm::vec3(0, 0.75f, 0));
  EXPECT_FALSE(capsule->IsTrigger());
  auto* body = o->GetComponent<engine::RigidBody>();
  ASSERT_NE(body, nullptr);
  EXPECT_FLOAT_EQ(body->Mass(), 2.5f);
  EXPECT_FALSE(body->UseGravity());
  EXPECT_TRUE(body->IsKinematic());
  EXPECT_FLOAT_EQ(body->Drag(), 0.2f);
  EXPECT_FLOAT_EQ(body->AngularDrag(), 0.1f);
  // The separate freeze fields end up in one set of flags. Comparing the whole set also shows that
  // no axis was frozen unasked.
  EXPECT_EQ(body->Constraints(), engine::Freeze::PositionY | engine::Freeze::RotationX | engine::Freeze::RotationZ);

  auto* box = o->FindChild("Box")->GetComponent<engine::BoxCollider>();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->Size(), glm::vec3(1, 2, 3));
  EXPECT_TRUE(box->IsTrigger());
  EXPECT_FALSE(box->Enabled());
  EXPECT_FLOAT_EQ(o->FindChild("Ball")->GetComponent<engine::SphereCollider>()->Radius(), 0.7f);
  // Rest names neither a radius nor useGravity, so it shows the defaults, 0.5 and true. The other
  // objects set different values, which proves that theirs were read.
  Object* rest = o->FindChild("Rest");
  EXPECT_FLOAT_EQ(rest->GetComponent<engine::SphereCollider>()->Radius(), 0.5f);
  EXPECT_EQ(rest->GetComponent<engine::RigidBody>()->Constraints(), engine::Freeze::All);
  EXPECT_TRUE(rest->GetComponent<engine::RigidBody>()->UseGravity());

  // Four colliders registered on waking; the disabled box is not in the world.
  physics_test::Frames(scene, 1);
  // The capsule, Box, Ball and Rest make 4 colliders, and without the disabled Box 3 are in the
  // world. None is simulated: Figure's body is kinematic and Rest's is frozen on every axis.
  const auto stats = engine::PhysicsWorld::Of(scene).GetStats();
  EXPECT_EQ(stats.colliders, 4);
  EXPECT_EQ(stats.inWorld, 3);
  EXPECT_EQ(stats.simulated, 0);
}

struct BadField {
  // Becomes part of the test's name, so it may hold only letters, digits and underscores.
  const char* name;
  const char* component;
  const char* field;  // expected in the error
};

// PhysicsTemplates already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class RefusesBadFields : public PhysicsTemplates, public ::testing::WithParamInterface<BadField> {};

TEST_P(RefusesBadFields, NamesTheField) {
  const BadField& c = GetParam();
  engine::Scene scene;
  engine::Error error;
  Object* o = Build(scene, std::string(R"({"name": "Thing", "components": [)") + c.component + "]}", &error);
  EXPECT_EQ(o, nullptr);
  EXPECT_NE(error.Message().find(c.field), std::string::npos) << error.Message();
  // Objects are removed at the end of a frame, so the counts below reach zero only after this
  // step.
  physics_test::Frames(scene, 1);  // the half-built copy goes at the end of the frame
  EXPECT_EQ(scene.ObjectCount(), 0u);
  EXPECT_EQ(engine::PhysicsWorld::Of(scene).GetStats().colliders, 0);
}

// Zero is refused for a box side and for mass, and a negative number for radius and drag. The 1
// given for isTrigger is refused too, not converted to true.
INSTANTIATE_TEST_SUITE_P(
    Fields, RefusesBadFields,
    ::testing::Values(BadField{"ZeroBoxSide", R"({"type": "BoxCollider", "size": [1, 0, 1]})", "size"},
                      BadField{"NegativeRadius", R"({"type": "SphereCollider", "radius": -1})", "radius"},
                      BadField{"CapsuleAxis", R"({"type": "CapsuleCollider", "direction": 3})", "direction"},
                      BadField{"TriggerNotBool", R"({"type": "BoxCollider", "isTrigger": 1})", "isTrigger"},
                      BadField{"ZeroMass", R"({"type": "RigidBody", "mass": 0})", "mass"},
                      BadField{"NegativeDrag", R"({"type": "RigidBody", "drag": -0.5})", "drag"}),
    [](const auto& info) { return std::string(info.param.name); });

// A figure as the game's templates make it: at rest, solid, on a road block.
TEST_F(PhysicsTemplates, TemplateFigureRestsUntilFreedThenLandsOnTheRoad) {
  engine::Scene scene;
  engine::Error error;
  Object* figure = Build(scene, R"({
    "name": "Skin00", "position": [0, 3, 0],
    "components": [
      {"type": "BoxCollider", "size": [0.5, 1.0, 0.5], "center": [0, 0.5, 0]},
      {"type": "RigidBody", "useGravity": false, "freezeAll": true}
    ]
  })", &error);
  ASSERT_NE(figure, nullptr) << error.Message();
  physics_test::MakeCollider(scene, "Cube", "Cube", {0, 0, 0}, physics_test::Shape::Box, false);
  physics_test::Frames(scene, 60);
  // Compared exactly: a frozen body keeps the very position its template gave it, without drift
  // over 60 frames.
  EXPECT_EQ(figure->Position(), glm::vec3(0, 3, 0));
  auto* body = figure->GetComponent<engine::RigidBody>();
  // Both calls are needed. With gravity alone the body would stay frozen, and with the constraints
  // alone lifted it would float where it is.
  body->SetUseGravity(true);
  body->SetConstraints(engine::Freeze::None);
  // The fall from y = 3 to 0.5 takes about 0.7 seconds, some 43 frames, which leaves the rest of
  // the 120 for settling.
  physics_test::Frames(scene, 120);
  // The box's bottom sits at the object's origin (centre 0.5 up, 1 tall).
  EXPECT_NEAR(figure->Position().y, 0.5f, 0.03f);
}

}  // namespace
