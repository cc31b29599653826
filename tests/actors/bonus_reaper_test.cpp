// The bonus runner's figures: the goal clears the stage, the body is what
// targets see as "Reaper", the blade's volume reaches out only in the swing.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "actors/cont_bonus_reaper.h"
#include "actors/cont_player.h"
#include "app/game_registry.h"
#include "director/game_main.h"
#include "engine/animation/animator.h"
#include "engine/physics/collider.h"
#include "engine/scene/object.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene.h"
#include "engine/testing/harness.h"
#include "tests/support/game_fixture.h"

namespace game {
namespace {

// Every bonus table replaced by `table`, and the next title made a bonus stage.
std::unique_ptr<GameFixture> BonusStage(const std::string& table) {
  GameFixture::Options o;
  for (const char* n : {"00", "01", "02"}) o.overrides[std::string("Csv/BonusStage") + n + ".csv"] = table;
  auto game = std::make_unique<GameFixture>(o);
  game->Step();
  game->ToBonusTitle();
  return game;
}

// The runner's shown figure.
engine::Object* ShownFigure(const engine::Object& runner) {
  for (const char* n : {"Reaper00", "Reaper01", "Reaper02"}) {
    engine::Object* f = runner.FindChild(n);
    if (f && f->ActiveSelf()) return f;
  }
  return nullptr;
}

TEST(BonusReaper, RunningIntoTheGoalClearsTheBonusStage) {
  auto game = BonusStage("distance,name\n12,obs_goal\n");
  ASSERT_TRUE(game->StartRun());
  GameMain& d = game->Director();
  ASSERT_TRUE(d.f_BonusStage);
  const engine::Object& runner = game->Runner()->GetObject();
  ASSERT_TRUE(game->StepUntilStatus(GAME_STATUS::IS_GAME_CLEAR, 200));
  // The goal's volume is 1 wide at x 12.5; the body (radius 0.33) meets it near x 11.7.
  EXPECT_GT(runner.Position().x, 11.0f);
  EXPECT_LT(runner.Position().x, 12.2f);
  EXPECT_EQ(d.clearStageNum, 0);  // a cleared bonus stage starts the count again
}

TEST(BonusReaper, OnlyTheGoalTagClears) {
  struct Case {
    const char* tag;
    bool clears;
  };
  const Case cases[] = {{"Goal", true}, {"Obstruction", false}, {"Danger Area", false},
                        {"Blade", false}, {"Cube", false}, {"Untagged", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    auto game = BonusStage("distance,name\n200,obs_goal\n");
    ASSERT_TRUE(game->StartRun());
    engine::Object* figure = ShownFigure(game->Runner()->GetObject());
    ASSERT_NE(figure, nullptr);
    ASSERT_NE(figure->GetComponent<ContBonusReaper>(), nullptr);
    engine::Object& probe = game->Scene().CreateObject("Probe");
    probe.SetTag(c.tag);
    probe.SetPosition(figure->Position() + glm::vec3(0.0f, 0.75f, 0.0f));
    probe.AddComponent<engine::BoxCollider>().SetTrigger(true);
    game->Step(3);
    EXPECT_EQ(game->Status(), c.clears ? GAME_STATUS::IS_GAME_CLEAR : GAME_STATUS::IS_GAME_MAIN);
  }
}

// World bounds of an unrotated box collider.
void Bounds(const engine::BoxCollider& c, glm::vec3& lo, glm::vec3& hi) {
  const engine::Object& o = c.GetObject();
  const glm::vec3 centre = o.TransformPoint(c.Center());
  const glm::vec3 half = c.Size() * glm::abs(o.LossyScale()) * 0.5f;
  lo = centre - half;
  hi = centre + half;
}

TEST(BonusReaper, EachFigureIsAReaperBodyWithABladeThatReachesOutOnlyInTheSwing) {
  engine::Harness::Options o = TemplateHarnessOptions();
  engine::Harness h(o);
  engine::Resources& resources = h.GetScene().GetResources();
  const nlohmann::json* source = resources.LoadJson("Prefab/Player2");
  ASSERT_NE(source, nullptr);
  // The figures without the runner's controller, which would move them.
  nlohmann::json figures = *source;
  figures.erase("components");
  engine::Error error;
  engine::Object* runner = resources.InstantiateJson(h.GetScene(), figures, "Prefab/Player2", nullptr, &error);
  ASSERT_NE(runner, nullptr) << error.Message();
  for (const char* name : {"Reaper00", "Reaper01", "Reaper02"}) {
    SCOPED_TRACE(name);
    engine::Object* figure = runner->FindChild(name);
    ASSERT_NE(figure, nullptr);
    figure->SetActive(true);
    EXPECT_EQ(figure->Tag(), "Reaper");
    EXPECT_NE(figure->GetComponent<ContBonusReaper>(), nullptr);
    const engine::Collider* body = figure->GetComponent<engine::Collider>();
    ASSERT_NE(body, nullptr);
    EXPECT_FALSE(body->IsTrigger());
    engine::Animator* animator = figure->GetComponent<engine::Animator>();
    ASSERT_NE(animator, nullptr);
    for (const char* state : {"Idle", "MoveForward", "BonusAttack"}) EXPECT_TRUE(animator->HasState(state)) << state;
    engine::Object* swing = figure->FindDescendant("Swing");
    ASSERT_NE(swing, nullptr);
    EXPECT_EQ(swing->Tag(), "Blade");
    const engine::BoxCollider* blade = swing->GetComponent<engine::BoxCollider>();
    ASSERT_NE(blade, nullptr);
    EXPECT_TRUE(blade->IsTrigger());
  }
  // A target placed as the bonus builder places it, 1 unit ahead of the runner.
  const float targetLo = 0.55f, targetHi = 1.35f, targetBack = 1.0f - 0.4f;
  const float bodyRadius = 0.22f * 1.5f;
  h.Step();
  for (const char* name : {"Reaper00", "Reaper01", "Reaper02"}) {
    SCOPED_TRACE(name);
    engine::Object* figure = runner->FindChild(name);
    engine::Animator* animator = figure->GetComponent<engine::Animator>();
    const engine::BoxCollider* blade = figure->FindDescendant("Swing")->GetComponent<engine::BoxCollider>();
    glm::vec3 lo, hi;
    for (const char* state : {"MoveForward", "Idle"}) {
      animator->Play(state);
      h.Step(30);
      Bounds(*blade, lo, hi);
      EXPECT_GT(lo.y, targetHi + 0.5f) << state << ": held high, out of reach";
    }
    animator->Play("BonusAttack");
    h.Step(10);
    Bounds(*blade, lo, hi);
    // Low enough for the smallest target, above the road, ahead of the body.
    EXPECT_LT(lo.y, targetLo + 0.2f);
    EXPECT_GT(lo.y, 0.5f);
    EXPECT_GT(hi.y, targetHi);
    const float x = figure->Position().x;
    EXPECT_GT(hi.x - x, targetBack) << "reaches a target before the body does";
    EXPECT_GT(lo.x - x, bodyRadius) << "clear of its own body";
    EXPECT_LT(lo.z, -0.3f);
    EXPECT_GT(hi.z, 0.3f);
  }
}

}  // namespace
}  // namespace game
