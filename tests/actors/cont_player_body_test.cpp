// The runner's body in a real run: hits, the put-back, blinking, near passes,
// the goal, and the game-over fall.
//
// Contacts come from probes the tests place on an empty road (stage 1 holds
// only a far goal): a trigger box with the tag of an obstacle's hitting
// volume, a danger area or the goal, just as the obstacle templates carry them.
#include "actors/cont_player_body.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <numeric>
#include <set>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "actors/cont_player.h"
#include "actors/cont_reaper.h"
#include "app/game_registry.h"
#include "director/game_main.h"
#include "engine/animation/animator.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/object.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene.h"
#include "engine/testing/harness.h"
#include "tests/support/game_fixture.h"

namespace game {
namespace {

constexpr int kHitFrames = 180;  // 3 s at 60 fps: the first frame at which 3 s have passed
const glm::vec3 kRest{0.0f, 0.5f, 0.0f};

// Stage 1 with nothing on the road but the goal at `goal`.
GameFixture::Options Road(float goal = 300.0f) {
  GameFixture::Options o;
  o.stage = 1;
  o.overrides["Csv/Stage01.csv"] =
      "distance,name,start,param1,param2,mirror\n" + std::to_string(goal) + ",obs_goal,0,0,0,0\n";
  return o;
}

// The angle in degrees between two rotations.
float AngleBetween(const glm::quat& a, const glm::quat& b) {
  const float d = std::fabs(glm::dot(glm::normalize(a), glm::normalize(b)));
  return glm::degrees(2.0f * std::acos(std::fmin(d, 1.0f)));
}

glm::quat RestRotation() {
  // Turned 90 degrees about y: facing +x.
  return glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
}

class BodyTest : public ::testing::Test {
 protected:
  void SetUp() override { Begin(Road()); }

  void Begin(GameFixture::Options options) {
    game_ = std::make_unique<GameFixture>(std::move(options));
    ASSERT_TRUE(game_->Ok());
    ASSERT_TRUE(game_->StartRun());
    // However long a test stands still, the chaser stays where play put it.
    game_->Chaser()->moveSpeed = 0.0f;
    figure_ = game_->Runner()->Body();
    ASSERT_NE(figure_, nullptr);
    body_ = figure_->GetComponent<ContPlayerBody>();
    rb_ = figure_->GetComponent<engine::RigidBody>();
    ASSERT_NE(body_, nullptr);
    ASSERT_NE(rb_, nullptr);
    ASSERT_NE(Model(), nullptr);
  }

  GameMain& D() { return game_->Director(); }
  engine::Scene& S() { return game_->Scene(); }
  void Step(int n = 1) { game_->Step(n); }
  engine::Object* Model() { return S().Resolve(body_->model); }

  // Where the figure's collider sits in the world.
  glm::vec3 FigureCentre() {
    const engine::Collider* c = figure_->GetComponent<engine::Collider>();
    return figure_->TransformPoint(c->Center());
  }

  // A trigger box tagged `tag` around the figure (plus `offset`), as an obstacle's volume.
  engine::BoxCollider& Probe(const std::string& tag, glm::vec3 offset = glm::vec3(0.0f),
                             glm::vec3 size = glm::vec3(1.0f)) {
    engine::Object& o = S().CreateObject("Probe " + tag);
    o.SetTag(tag);
    o.SetPosition(FigureCentre() + offset);
    auto& c = o.AddComponent<engine::BoxCollider>();
    c.SetSize(size);
    c.SetTrigger(true);
    return c;
  }
  void Drop(engine::Collider& probe) { S().Remove(probe.GetObject()); }

  int Hits() { return body_->CoroutineCount("CoroutineHitObstruction"); }
  int Blinks() { return body_->CoroutineCount("CoroutineBlink"); }
  int NearPasses() { return std::accumulate(D().evaluation.begin(), D().evaluation.end(), 0); }
  bool AtRest() { return !rb_->UseGravity() && rb_->Constraints() == engine::Freeze::All; }

  // Runs until invulnerability ends and the director is back in play.
  void Recover() {
    ASSERT_TRUE(game_->H().StepUntil(
        [&] { return !body_->f_NoDamage && D().status == GAME_STATUS::IS_GAME_MAIN; }, 900));
  }

  void Hold() {
    game_->H().PointerDown();
    Step();
    ASSERT_TRUE(D().f_Run);
  }
  void Release() {
    game_->H().PointerUp();
    Step();
    ASSERT_FALSE(D().f_Run);
  }

  std::unique_ptr<GameFixture> game_;
  engine::Object* figure_ = nullptr;
  ContPlayerBody* body_ = nullptr;
  engine::RigidBody* rb_ = nullptr;
};

TEST_F(BodyTest, HitFreesTheFigureForThreeSecondsThenPutsItBack) {
  ASSERT_TRUE(AtRest());
  engine::BoxCollider& obstacle = Probe("Obstruction");
  Step();  // the contact is reported in this frame's physics step
  EXPECT_TRUE(body_->f_NoDamage);
  EXPECT_TRUE(rb_->UseGravity());
  EXPECT_EQ(rb_->Constraints(), engine::Freeze::None);
  EXPECT_TRUE(D().f_PlayerFail);
  EXPECT_FALSE(obstacle.IsTrigger()) << "the obstacle turns solid to knock the figure about";
  EXPECT_EQ(Hits(), 1);
  Step();
  EXPECT_EQ(D().status, GAME_STATUS::IS_PLAYER_FAIL);

  Step(kHitFrames - 2);  // 2.983 s after the hit: still at the mercy of physics
  EXPECT_TRUE(rb_->Simulated());
  EXPECT_FALSE(obstacle.IsTrigger());
  EXPECT_FALSE(D().f_PlayerReturn);
  EXPECT_EQ(Blinks(), 0);

  Step();  // 3 s
  EXPECT_TRUE(obstacle.IsTrigger());
  EXPECT_TRUE(AtRest());
  EXPECT_EQ(figure_->LocalPosition(), kRest);
  EXPECT_LT(AngleBetween(figure_->Rotation(), RestRotation()), 0.01f);
  EXPECT_TRUE(D().f_PlayerReturn);
  EXPECT_EQ(Hits(), 0);
  EXPECT_EQ(Blinks(), 1);
  EXPECT_TRUE(body_->f_NoDamage) << "invulnerable while blinking";
  Step();
  EXPECT_EQ(D().status, GAME_STATUS::IS_GAME_MAIN);
}

TEST_F(BodyTest, RestPoseRestoredWhereverPhysicsThrewTheFigure) {
  const struct {
    const char* name;
    glm::vec3 impulse;
    glm::vec3 torque;
  } throws[] = {
      {"straight up", {0, 6, 0}, {0, 0, 0}},
      {"forward, tumbling", {4, 2, 0}, {0, 0, 2}},
      {"off the side of the road", {0, 1, -7}, {1, 0, 0}},
      {"backwards, spinning", {-3, 3, 1}, {0.5f, 3, 0}},
  };
  for (const auto& t : throws) {
    SCOPED_TRACE(t.name);
    Recover();
    engine::BoxCollider& obstacle = Probe("Obstruction");
    Step();
    ASSERT_EQ(Hits(), 1);
    // Freed at the next physics step; these pushes arrive with it.
    rb_->AddForce(t.impulse, engine::ForceMode::Impulse);
    rb_->AddTorque(t.torque, engine::ForceMode::Impulse);
    Step(60);
    const float moved = glm::length(figure_->LocalPosition() - kRest);
    const float turned = AngleBetween(figure_->Rotation(), RestRotation());
    EXPECT_TRUE(moved > 0.3f || turned > 20.0f) << "not thrown: moved " << moved << ", turned " << turned;

    ASSERT_TRUE(game_->H().StepUntil([&] { return Blinks() == 1; }, kHitFrames));
    Drop(obstacle);
    EXPECT_EQ(figure_->LocalPosition(), kRest);
    EXPECT_LT(AngleBetween(figure_->Rotation(), RestRotation()), 0.01f);
    EXPECT_TRUE(AtRest());
    // Frozen: physics leaves it there.
    Step(30);
    EXPECT_EQ(figure_->LocalPosition(), kRest);
    EXPECT_LT(AngleBetween(figure_->Rotation(), RestRotation()), 0.01f);
    EXPECT_FALSE(rb_->Simulated());
  }
}

TEST_F(BodyTest, ContactWhileInvulnerableIsIgnored) {
  engine::BoxCollider& first = Probe("Obstruction");
  Step();
  ASSERT_EQ(Hits(), 1);
  const struct {
    const char* when;
    int frame;  // after the hit
  } moments[] = {{"knocked down", 60}, {"just put back", kHitFrames + 1}, {"blinking", 300}};
  int frame = 0;
  for (const auto& m : moments) {
    SCOPED_TRACE(m.when);
    Step(m.frame - frame);
    frame = m.frame;
    ASSERT_TRUE(body_->f_NoDamage);
    const int hits = Hits();
    const bool free = rb_->Simulated();
    const bool failFlag = D().f_PlayerFail;
    engine::BoxCollider& second = Probe("Obstruction");
    Step();
    ++frame;
    EXPECT_TRUE(second.IsTrigger()) << "a second obstacle stays a trigger volume";
    EXPECT_EQ(Hits(), hits);
    EXPECT_EQ(rb_->Simulated(), free);
    EXPECT_EQ(D().f_PlayerFail, failFlag);
    Drop(second);
  }
  Drop(first);
  // Once the blinking is over, a contact is a hit again.
  Recover();
  engine::BoxCollider& later = Probe("Obstruction");
  Step();
  EXPECT_EQ(Hits(), 1);
  EXPECT_FALSE(later.IsTrigger());
  EXPECT_TRUE(D().f_PlayerFail);
}

TEST_F(BodyTest, TwoObstaclesInOneStepGiveOneHit) {
  engine::BoxCollider& a = Probe("Obstruction", {0, 0.2f, 0});
  engine::BoxCollider& b = Probe("Obstruction", {0, -0.2f, 0});
  Step();
  EXPECT_EQ(Hits(), 1);
  EXPECT_NE(a.IsTrigger(), b.IsTrigger()) << "exactly one obstacle turns solid";
  engine::BoxCollider& other = a.IsTrigger() ? a : b;
  Step();
  EXPECT_EQ(D().status, GAME_STATUS::IS_PLAYER_FAIL);
  // The whole knock-down and blinking pass with a single hit.
  for (int i = 0; i < 2 * kHitFrames && body_->f_NoDamage; ++i) {
    Step();
    ASSERT_LE(Hits() + Blinks(), 1);
    ASSERT_TRUE(other.IsTrigger());
  }
}

TEST_F(BodyTest, BlinkingTogglesEveryFrameAndEndsVisible) {
  // Frame times that end the blinking after an odd and after an even number of toggles.
  const float frameTimes[] = {1.0f / 60.0f, 1.0f / 30.0f, 0.0175f, 0.019f, 0.021f};
  std::set<int> parities;
  for (const float dt : frameTimes) {
    SCOPED_TRACE(dt);
    Recover();
    engine::BoxCollider& obstacle = Probe("Obstruction");
    Step();
    ASSERT_TRUE(game_->H().StepUntil([&] { return Blinks() == 1; }, kHitFrames));
    Drop(obstacle);
    EXPECT_FALSE(Model()->ActiveSelf()) << "the first toggle hides";
    bool shown = false;
    int toggles = 1;
    float seconds = 0.0f;
    while (body_->f_NoDamage && toggles < 1000) {
      game_->H().StepWithDelta(dt);
      seconds += dt;
      if (!body_->f_NoDamage) break;
      shown = !shown;
      ++toggles;
      ASSERT_EQ(Model()->ActiveSelf(), shown) << "toggle " << toggles;
    }
    EXPECT_TRUE(Model()->ActiveSelf());
    EXPECT_EQ(Blinks(), 0);
    EXPECT_GT(seconds, 3.0f - 1e-4f);
    EXPECT_LE(seconds, 3.0f + dt + 1e-4f);
    parities.insert(toggles % 2);
  }
  EXPECT_EQ(parities.size(), 2u) << "the frame times should cover both parities";
}

TEST_F(BodyTest, NearPassCountsOnLeavingADangerAreaWhileRunning) {
  const struct {
    const char* name;
    bool heldOnEntering;
    bool heldOnLeaving;
    bool leaves;
    bool hitInside;
    int expected;
  } cases[] = {
      {"enters standing, leaves running", false, true, true, false, 1},
      {"enters and leaves running", true, true, true, false, 1},
      {"enters running, leaves standing", true, false, true, false, 0},
      {"enters running, never leaves", true, true, false, false, 0},
      {"leaves while knocked down", true, true, true, true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Recover();
    if (D().f_Run) Release();
    if (c.heldOnEntering) Hold();
    const int before = NearPasses();
    engine::BoxCollider& area = Probe("Danger Area", glm::vec3(0.0f), {6, 3, 3});
    Step(3);
    EXPECT_EQ(NearPasses(), before) << "entering counts nothing";
    if (c.hitInside) {
      engine::BoxCollider& obstacle = Probe("Obstruction");
      Step(2);
      ASSERT_EQ(D().status, GAME_STATUS::IS_PLAYER_FAIL);
      Drop(obstacle);
    }
    if (c.heldOnLeaving && !c.heldOnEntering) Hold();
    if (!c.heldOnLeaving && c.heldOnEntering) Release();
    if (c.leaves) area.GetObject().SetPosition({0.0f, 100.0f, 0.0f});
    Step(3);
    EXPECT_EQ(NearPasses() - before, c.expected);
    Drop(area);
    Step();
    if (D().f_Run) Release();
  }
}

TEST_F(BodyTest, RunningThroughADangerAreaIsOneNearPass) {
  engine::BoxCollider& area = Probe("Danger Area", {2.0f, 0.0f, 0.0f}, {1, 3, 3});
  const float far = area.GetObject().Position().x + 1.5f;
  Hold();
  ASSERT_TRUE(game_->H().StepUntil([&] { return game_->Runner()->GetObject().Position().x > far; }, 200));
  Step();
  EXPECT_EQ(NearPasses(), 1);
  EXPECT_EQ(D().combo, 1);
}

// The goal clears the stage, also while the figure blinks after a hit.
TEST(BodyGoal, TheGoalClearsEvenWhileBlinking) {
  for (const bool blinking : {false, true}) {
    SCOPED_TRACE(blinking ? "blinking" : "fresh");
    GameFixture game(Road(3.0f));
    ASSERT_TRUE(game.StartRun());
    engine::Object* figure = game.Runner()->Body();
    ContPlayerBody* body = figure->GetComponent<ContPlayerBody>();
    if (blinking) {
      engine::Object& o = game.Scene().CreateObject("Probe");
      o.SetTag("Obstruction");
      o.SetPosition(figure->Position() + glm::vec3(0, 0.7f, 0));
      o.AddComponent<engine::BoxCollider>().SetTrigger(true);
      ASSERT_TRUE(game.H().StepUntil([&] { return body->CoroutineCount("CoroutineBlink") == 1; }, 400));
      game.Scene().Remove(o);
      game.Step(2);
      ASSERT_EQ(game.Director().status, GAME_STATUS::IS_GAME_MAIN);
    }
    game.H().PointerDown();
    ASSERT_TRUE(game.H().StepUntil([&] { return game.Director().f_GameClear; }, 120));
    EXPECT_EQ(body->f_NoDamage, blinking);
    game.Step();
    EXPECT_EQ(game.Director().status, GAME_STATUS::IS_GAME_CLEAR);
  }
}

// The game-over fall, on a body alone in an empty world (no road to rub on).
TEST(BodyFall, ImpulseIsForwardAndSidewaysNeverUp) {
  RegisterGameComponents();
  const struct {
    uint64_t seed;
    float mass;
  } cases[] = {{1, 1.0f}, {2, 1.0f}, {3, 2.5f}, {4, 0.5f}, {5, 1.0f}, {6, 4.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seed);
    engine::Harness::Options o = TemplateHarnessOptions();
    o.seed = c.seed;
    engine::Harness h(o);
    engine::Object& figure = h.GetScene().CreateObject("Skin00");
    figure.SetPosition({0, 10, 0});
    auto& rb = figure.AddComponent<engine::RigidBody>();
    rb.SetMass(c.mass);
    rb.SetUseGravity(false);
    rb.SetConstraints(engine::Freeze::All);
    figure.AddComponent<engine::CapsuleCollider>();
    auto& animator = figure.AddComponent<engine::Animator>();
    auto& body = figure.AddComponent<ContPlayerBody>();
    body.model = h.GetScene().CreateObject("Model", &figure).Handle();
    h.Step();

    // The numbers the fall will draw, a first.
    engine::Random next = h.GetScene().GetRandom();
    const float a = next.Range(0.025f, 0.05f);
    const float b = next.Range(-0.05f, -0.025f);
    body.SubPlayerStartDead();
    EXPECT_FALSE(animator.Enabled());
    EXPECT_TRUE(rb.UseGravity());
    EXPECT_EQ(rb.Constraints(), engine::Freeze::None);
    h.Step();
    const glm::vec3 v = rb.Velocity();
    const float fall = engine::PhysicsWorld::Of(h.GetScene()).Gravity().y * engine::PhysicsWorld::kFixedStep;
    EXPECT_NEAR(v.y, fall, 1e-5f) << "gravity alone moves it vertically";
    EXPECT_NEAR(v.x * c.mass, a, 1e-5f);
    EXPECT_NEAR(v.z * c.mass, b, 1e-5f);
    EXPECT_GE(v.x * c.mass, 0.025f - 1e-5f);
    EXPECT_LE(v.x * c.mass, 0.05f + 1e-5f);
    EXPECT_GE(v.z * c.mass, -0.05f - 1e-5f);
    EXPECT_LE(v.z * c.mass, -0.025f + 1e-5f);
  }
}

// In the game the throw is seen: the light figure topples forward and to the
// runner's right within a second, on the road.
TEST_F(BodyTest, TheGameOverThrowTopplesTheFigure) {
  const glm::vec3 from = figure_->Position();
  game_->Runner()->SubPlayerStartDead();
  Step(60);
  const glm::vec3 to = figure_->Position();
  const float tilt = glm::degrees(std::acos(glm::clamp(glm::dot(figure_->Up(), glm::vec3(0, 1, 0)), -1.0f, 1.0f)));
  EXPECT_GT(tilt, 45.0f);
  EXPECT_GT(to.x - from.x, 0.2f);
  EXPECT_LT(to.z - from.z, -0.2f);
  EXPECT_GT(to.y, 0.4f) << "still on the road";
}

// Every runner figure rests as the body expects: frozen, no gravity, a solid
// collider, a model of its own to blink, facing +x half a unit up.
TEST(BodyTemplate, RunnerFiguresStartAtRest) {
  engine::Harness::Options o = TemplateHarnessOptions();
  engine::Harness h(o);
  engine::Scene& scene = h.GetScene();
  engine::Object* root = scene.GetResources().Instantiate(scene, "Prefab/Player1");
  ASSERT_NE(root, nullptr);
  for (int i = 0; i < ContPlayer::SKIN_MAX; ++i) {
    const std::string name = "Skin0" + std::to_string(i);
    SCOPED_TRACE(name);
    engine::Object* figure = root->FindChild(name);
    ASSERT_NE(figure, nullptr);
    const auto* rb = figure->GetComponent<engine::RigidBody>();
    const auto* collider = figure->GetComponent<engine::Collider>();
    const auto* body = figure->GetComponent<ContPlayerBody>();
    ASSERT_NE(rb, nullptr);
    ASSERT_NE(collider, nullptr);
    ASSERT_NE(body, nullptr);
    EXPECT_NE(figure->GetComponent<engine::Animator>(), nullptr);
    EXPECT_FALSE(rb->UseGravity());
    EXPECT_EQ(rb->Constraints(), engine::Freeze::All);
    EXPECT_FALSE(collider->IsTrigger());
    EXPECT_EQ(figure->LocalPosition(), kRest);
    EXPECT_LT(AngleBetween(figure->LocalRotation(), RestRotation()), 0.01f);
    const engine::Object* model = scene.Resolve(body->model);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->Parent(), figure) << "hiding the model must leave the body in the world";
    EXPECT_NE(model->GetComponentInChildren<engine::MeshRenderer>(true), nullptr);
  }
}

}  // namespace
}  // namespace game
