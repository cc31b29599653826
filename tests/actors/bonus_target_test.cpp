// Bonus targets: what a blade and a reaper's touch do to a target and to the
// combo, in the real game on a bonus stage; the hit's push; the template.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "actors/cont_bonus_target.h"
#include "actors/cont_player.h"
#include "app/game_registry.h"
#include "director/game_main.h"
#include "engine/animation/animator.h"
#include "engine/animation/figure.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene/object.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene.h"
#include "engine/testing/harness.h"
#include "tests/support/game_fixture.h"

namespace game {
namespace {

constexpr const char* kTarget = "Prefab/obstruction/bonus_target";

// Every bonus table replaced by `table`, and the next title made a bonus stage.
std::unique_ptr<GameFixture> BonusStage(const std::string& table, uint64_t seed = 1) {
  GameFixture::Options o;
  o.seed = seed;
  for (const char* n : {"00", "01", "02"}) o.overrides[std::string("Csv/BonusStage") + n + ".csv"] = table;
  auto game = std::make_unique<GameFixture>(o);
  game->Step();
  game->ToBonusTitle();
  return game;
}

// The placed targets, in table order.
std::vector<engine::Object*> Targets(GameFixture& game) {
  std::vector<engine::Object*> out;
  for (engine::ObjectHandle h : game.Director().obstruction) {
    engine::Object* o = game.Scene().Resolve(h);
    if (o && o->GetComponent<ContBonusTarget>()) out.push_back(o);
  }
  return out;
}

// A small trigger volume with a tag, parked far from everything until used.
engine::Object& Probe(engine::Scene& scene, const std::string& tag) {
  engine::Object& o = scene.CreateObject("Probe " + tag);
  o.SetTag(tag);
  o.SetPosition({0.0f, -100.0f, 0.0f});
  engine::BoxCollider& box = o.AddComponent<engine::BoxCollider>();
  box.SetTrigger(true);
  box.SetSize({0.3f, 0.3f, 0.3f});
  return o;
}

// Puts the probe into the target's box for one physics step, then parks it.
void Touch(GameFixture& game, engine::Object& probe, const engine::Object& target) {
  probe.SetPosition(target.Position() + glm::vec3(0.0f, 0.4f, 0.0f));
  game.Step();  // the next frame's physics step reports
  game.Step();
  probe.SetPosition({0.0f, -100.0f, 0.0f});
  game.Step();
}

int Evaluations(const GameMain& d) {
  int n = 0;
  for (int e : d.evaluation) n += e;
  return n;
}

TEST(BonusTarget, ContactsCountOnceAndOnlyTheFirstMatters) {
  struct Case {
    const char* name;
    bool hold;                       // the attack is held (the screen is down)
    std::vector<std::string> tags;   // what touches the target, in order
    int combo;                       // combo after, from 3 before
    int words;                       // evaluation words shown
    bool perfect;
    bool flies;                      // freed and pushed away
    bool boxOn;                      // still reports
  };
  const Case cases[] = {
      {"struck while held", true, {"Blade"}, 4, 1, true, true, false},
      {"struck while not held flies but adds nothing", false, {"Blade"}, 3, 0, true, true, false},
      {"struck, then reached by the reaper: only the hit", true, {"Blade", "Reaper"}, 4, 1, true, true, false},
      {"struck twice counts once", true, {"Blade", "Blade"}, 4, 1, true, true, false},
      {"reached unstruck: a miss", true, {"Reaper"}, 0, 0, false, false, false},
      {"reached unstruck, then struck: still a miss", true, {"Reaper", "Blade"}, 0, 0, false, false, false},
      {"other tags do nothing", true, {"Goal", "Cube", "Untagged", "Danger Area"}, 3, 0, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The runner is far behind: only the probes reach the target.
    auto game = BonusStage("distance,name\n150,bonus_target\n300,obs_goal\n");
    ASSERT_TRUE(game->StartRun());
    GameMain& d = game->Director();
    ASSERT_TRUE(d.f_BonusStage);
    std::vector<engine::Object*> targets = Targets(*game);
    ASSERT_EQ(targets.size(), 1u);
    engine::Object& target = *targets[0];
    auto* script = target.GetComponent<ContBonusTarget>();
    engine::RigidBody* rb = target.GetComponent<engine::RigidBody>();
    engine::BoxCollider* box = target.GetComponent<engine::BoxCollider>();
    ASSERT_NE(rb, nullptr);
    ASSERT_NE(box, nullptr);
    engine::Animator* anime = game->Scene().Resolve(script->anime);
    ASSERT_NE(anime, nullptr);
    if (c.hold) {
      game->H().PointerDown();
      game->Step();
      ASSERT_TRUE(d.f_Attack);
    }
    d.combo = 3;
    const glm::vec3 start = target.Position();
    for (const std::string& tag : c.tags) Touch(*game, Probe(game->Scene(), tag), target);
    game->Step(20);

    EXPECT_EQ(d.combo, c.combo);
    EXPECT_EQ(Evaluations(d), c.words);
    EXPECT_EQ(d.f_Perfect, c.perfect);
    EXPECT_EQ(box->Enabled(), c.boxOn);
    EXPECT_EQ(rb->UseGravity(), c.flies);
    EXPECT_EQ(rb->Constraints(), c.flies ? engine::Freeze::None : engine::Freeze::All);
    // A struck figure freezes its pose; a missed one goes on idling.
    EXPECT_EQ(anime->Enabled(), !c.flies);
    const glm::vec3 now = target.Position();
    if (c.flies) {
      EXPECT_GT(now.x, start.x + 1.0f);  // forward along the road
      EXPECT_GT(now.y, start.y + 1.0f);  // and up
    } else {
      EXPECT_EQ(now, start);
    }
  }
}

// The real bonus runner: holding strikes with the blade before the body gets
// there; never pressing lets the body reach every target.
TEST(BonusTarget, TheRunnerStrikesWhileHeldAndMissesOtherwise) {
  for (bool hold : {true, false}) {
    SCOPED_TRACE(hold ? "held" : "never pressed");
    auto game = BonusStage("distance,name\n8,bonus_target\n11,bonus_target\n14,bonus_target\n17,bonus_target\n40,obs_goal\n");
    ASSERT_TRUE(game->StartRun());
    GameMain& d = game->Director();
    std::vector<engine::Object*> targets = Targets(*game);
    ASSERT_EQ(targets.size(), 4u);
    std::vector<glm::vec3> start;
    for (engine::Object* t : targets) start.push_back(t->Position());
    if (hold) game->H().PointerDown();
    // Past the last target at 0.15 units a frame.
    const engine::Object& runner = game->Runner()->GetObject();
    ASSERT_TRUE(game->H().StepUntil([&] { return runner.Position().x > 20.0f; }, 400));
    game->Step(10);
    EXPECT_EQ(Evaluations(d), hold ? 4 : 0);
    EXPECT_EQ(d.combo, hold ? 4 : 0);
    EXPECT_EQ(d.f_Perfect, hold);
    for (size_t i = 0; i < targets.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_FALSE(targets[i]->GetComponent<engine::BoxCollider>()->Enabled());
      if (hold) {
        EXPECT_GT(targets[i]->Position().y, start[i].y + 0.5f);
      } else {
        EXPECT_EQ(targets[i]->Position(), start[i]);
      }
    }
  }
}

// An empty headless scene with targets and nothing else drawing random numbers.
class TargetScene {
 public:
  explicit TargetScene(uint64_t seed) {
    engine::Harness::Options o = TemplateHarnessOptions();
    o.seed = seed;
    harness_ = std::make_unique<engine::Harness>(o);
  }
  engine::Scene& S() { return harness_->GetScene(); }
  engine::Harness& H() { return *harness_; }
  engine::Object* Place(glm::vec3 at) {
    engine::Error error;
    engine::Object* o = S().GetResources().Instantiate(S(), kTarget, nullptr, &error);
    EXPECT_NE(o, nullptr) << error.Message();
    if (o) o->SetPosition(at);
    return o;
  }

 private:
  std::unique_ptr<engine::Harness> harness_;
};

// The shown figure's number, or -1.
int ShownFigure(const engine::Object& target) {
  int shown = -1;
  for (int n = 0; n < ContBonusTarget::FIGURE_MAX; ++n) {
    const engine::Object* f = target.FindChild("tgt" + TwoDigits(n));
    if (f && f->ActiveSelf()) {
      EXPECT_EQ(shown, -1) << "one figure only";
      shown = n;
    }
  }
  return shown;
}

// v read back from the first step after the hit: the push is v as impulse and
// v as torque impulse, so velocity = v / mass (plus one step of gravity) and
// the spin turns about v.
TEST(BonusTarget, HitPushIsUpForwardAndSidewaysInItsRanges) {
  std::set<int> as, bs, cs;
  for (uint64_t seed = 1; seed <= 6; ++seed) {
    SCOPED_TRACE(seed);
    TargetScene w(seed);
    constexpr int kTargets = 40;
    std::vector<engine::Object*> targets;
    for (int i = 0; i < kTargets; ++i) targets.push_back(w.Place({3.0f * i, 0.55f, 0.0f}));
    w.H().Step();
    // The first frame picks each target's figure in creation order: n from 0 to 20.
    engine::Random reference(seed);
    for (engine::Object* t : targets) EXPECT_EQ(ShownFigure(*t), reference.Range(0, 20));
    std::vector<engine::Object*> blades;
    for (engine::Object* t : targets) {
      engine::Object& b = w.S().CreateObject("Blade");
      b.SetTag("Blade");
      b.SetPosition(t->Position() + glm::vec3(0.0f, 0.4f, 0.0f));
      b.AddComponent<engine::BoxCollider>().SetTrigger(true);
    }
    w.H().Step(2);  // the blades report, then the pushes act
    const float g = engine::PhysicsWorld::Of(w.S()).Gravity().y * engine::PhysicsWorld::kFixedStep;
    for (engine::Object* t : targets) {
      engine::RigidBody& rb = *t->GetComponent<engine::RigidBody>();
      const glm::vec3 v = rb.Velocity() * rb.Mass() - glm::vec3(0.0f, g * rb.Mass(), 0.0f);
      // Hits are reported in the targets' order, each drawing a, b, c.
      const int a = reference.Range(10, 14), b = reference.Range(10, 14), c = reference.Range(-15, 14);
      EXPECT_NEAR(v.x, a, 1e-3f);
      EXPECT_NEAR(v.y, b, 1e-3f);
      EXPECT_NEAR(v.z, c, 1e-3f);
      as.insert(a);
      bs.insert(b);
      cs.insert(c);
      // A cube's spin follows the torque impulse's direction.
      const glm::vec3 w0 = rb.AngularVelocity();
      ASSERT_GT(glm::length(w0), 1.0f);
      EXPECT_GT(glm::dot(glm::normalize(w0), glm::normalize(glm::vec3(a, b, c))), 0.999f);
    }
  }
  // Both ends of every range come up.
  EXPECT_EQ(*as.begin(), 10);
  EXPECT_EQ(*as.rbegin(), 14);
  EXPECT_EQ(*bs.begin(), 10);
  EXPECT_EQ(*bs.rbegin(), 14);
  EXPECT_EQ(*cs.begin(), -15);
  EXPECT_EQ(*cs.rbegin(), 14);
  EXPECT_EQ(cs.size(), 30u);
}

TEST(BonusTarget, TemplateHoldsTwentyOneHiddenDistinctFiguresOnABodyAtRest) {
  TargetScene w(1);
  engine::Object* t = w.Place({0.0f, 0.55f, 0.0f});
  ASSERT_NE(t, nullptr);
  EXPECT_NE(t->GetComponent<ContBonusTarget>(), nullptr);
  const engine::RigidBody* rb = t->GetComponent<engine::RigidBody>();
  ASSERT_NE(rb, nullptr);
  EXPECT_FALSE(rb->UseGravity());
  EXPECT_EQ(rb->Constraints(), engine::Freeze::All);
  const engine::BoxCollider* box = t->GetComponent<engine::BoxCollider>();
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->IsTrigger());
  EXPECT_TRUE(box->Enabled());
  // Above the road blocks' tops (0.5) when placed at 0.55, so it touches none.
  EXPECT_GT(t->TransformPoint(box->Center()).y - 0.5f * box->Size().y, 0.5f);

  std::set<std::string> looks;
  for (int n = 0; n < ContBonusTarget::FIGURE_MAX; ++n) {
    SCOPED_TRACE(n);
    const engine::Object* f = t->FindChild("tgt" + TwoDigits(n));
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(f->ActiveSelf());
    const engine::Animator* a = f->GetComponent<engine::Animator>();
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->HasState("Idle"));
    const engine::Figure* fig = f->GetComponent<engine::Figure>();
    ASSERT_NE(fig, nullptr);
    // A figure's look: its shapes and colours.
    std::string look;
    std::vector<engine::MeshRenderer*> meshes;
    f->GetComponentsInChildren(meshes);
    EXPECT_GE(meshes.size(), 3u);
    for (const engine::MeshRenderer* m : meshes) {
      look += std::to_string(static_cast<int>(m->shape)) + ":" + std::to_string(m->color.r) + "," +
              std::to_string(m->color.g) + "," + std::to_string(m->color.b) + ";";
    }
    looks.insert(look);
  }
  EXPECT_EQ(looks.size(), 21u);
  EXPECT_EQ(t->FindChild("tgt21"), nullptr);
}

}  // namespace
}  // namespace game
