// The nine skins as the game ships them: the shop's records make real
// choices and the runner's figures tell apart at a glance.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <tuple>

#include "app/game_registry.h"
#include "director/game_main.h"
#include "engine/animation/figure.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/object.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene.h"
#include "engine/services/item_carousel.h"
#include "engine/testing/harness.h"
#include "tests/support/game_fixture.h"

namespace game {
namespace {

std::string SkinName(int n) {
  char name[16];
  std::snprintf(name, sizeof name, "Skin%02d", n);
  return name;
}

TEST(SkinRecords, MakeRealChoices) {
  GameFixture game;
  game.Step();
  const engine::ItemCarousel* carousel = game.Scene().Resolve(game.Director().skinSelector);
  ASSERT_NE(carousel, nullptr);
  const auto& items = carousel->items;
  ASSERT_EQ(items.size(), static_cast<size_t>(GameMain::SKIN_MAX));

  EXPECT_EQ(items[0].value, 0) << "skin 0 is free";
  EXPECT_FALSE(items[0].locked);
  std::set<std::tuple<int, int, int>> kinds;
  for (size_t n = 0; n < items.size(); ++n) {
    SCOPED_TRACE(n);
    const engine::CarouselItem& it = items[n];
    if (n > 0) {
      EXPECT_GT(it.value, items[n - 1].value) << "prices rise";
      EXPECT_TRUE(it.locked) << "only skin 0 comes owned";
    }
    EXPECT_GE(it.Number("speedLevel"), 0);
    EXPECT_LE(it.Number("speedLevel"), 4);
    EXPECT_GE(it.Number("abilityLevel"), 0);
    EXPECT_LE(it.Number("abilityLevel"), 4);
    // Nobody is top in both: a fast skin pays with its gauge.
    EXPECT_FALSE(it.Number("speedLevel") >= 3 && it.Number("abilityLevel") >= 3);
    EXPECT_TRUE(
        kinds.insert({it.Number("speedLevel"), it.Number("abilityLevel"), it.Number("abilityType") != 0}).second)
        << "a skin like another";
    // A dearer skin always gives something a cheaper one does not.
    for (size_t m = 0; m < n; ++m) {
      const engine::CarouselItem& cheaper = items[m];
      const bool noBetter = it.Number("speedLevel") <= cheaper.Number("speedLevel") &&
                            it.Number("abilityLevel") <= cheaper.Number("abilityLevel") &&
                            (it.Number("abilityType") != 0) >= (cheaper.Number("abilityType") != 0);
      EXPECT_FALSE(noBetter) << "skin " << n << " is no better than skin " << m;
    }
  }
  // Over the skins for sale, faster goes with a weaker gauge.
  double meanSpeed = 0, meanAbility = 0;
  const int sale = static_cast<int>(items.size()) - 1;
  for (int n = 1; n <= sale; ++n) {
    meanSpeed += items[n].Number("speedLevel") / static_cast<double>(sale);
    meanAbility += items[n].Number("abilityLevel") / static_cast<double>(sale);
  }
  double covariance = 0;
  for (int n = 1; n <= sale; ++n)
    covariance += (items[n].Number("speedLevel") - meanSpeed) * (items[n].Number("abilityLevel") - meanAbility);
  EXPECT_LT(covariance, 0.0);
  // Time stops only for the dearest: at least two of the three.
  int stops = 0;
  for (size_t n = items.size() - 3; n < items.size(); ++n) stops += items[n].Number("abilityType") == 0 ? 1 : 0;
  EXPECT_GE(stops, 2);
  for (size_t n = 0; n + 3 < items.size(); ++n)
    EXPECT_NE(items[n].Number("abilityType"), 0) << "skin " << n << " stops time";
}

// Every part's colour of a built figure, in the rig's part order.
std::vector<glm::vec4> PartColours(const engine::Object& model) {
  std::vector<glm::vec4> out;
  for (const char* part : {"Torso", "Head", "ArmL", "LegL"}) {
    const engine::Object* joint = model.FindDescendant(part);
    const engine::Object* shape = joint ? joint->FindChild("Shape") : nullptr;
    const engine::MeshRenderer* r = shape ? shape->GetComponent<engine::MeshRenderer>() : nullptr;
    out.push_back(r ? r->Color() : glm::vec4(-1.0f));
  }
  return out;
}

TEST(SkinFigures, NineDifferentRunnersEachWithAnAccessory) {
  RegisterGameComponents();
  engine::Harness::Options o = GameHarnessOptions();
  o.loadScene = false;
  engine::Harness h(o);
  engine::Scene& scene = h.GetScene();
  engine::Object* root = scene.GetResources().Instantiate(scene, "Prefab/Player1");
  ASSERT_NE(root, nullptr);
  std::vector<std::vector<glm::vec4>> colours;
  for (int n = 0; n < GameMain::SKIN_MAX; ++n) {
    SCOPED_TRACE(SkinName(n));
    const engine::Object* figure = root->FindChild(SkinName(n));
    ASSERT_NE(figure, nullptr);
    const engine::Object* model = figure->FindChild("Model");
    ASSERT_NE(model, nullptr);
    const engine::Figure* f = model->GetComponent<engine::Figure>();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(f->Built());
    // An accessory on the head that shows, and more than the bare rig's shapes.
    const engine::Object* accessory = model->FindDescendant("Accessory");
    ASSERT_NE(accessory, nullptr);
    EXPECT_NE(accessory->GetComponentInChildren<engine::MeshRenderer>(true), nullptr);
    int shapes = 0;
    for (const engine::FigurePart& p : f->Description().parts) shapes += p.hasMesh ? 1 : 0;
    EXPECT_GE(shapes, 8) << "the rig's six shapes, the accessory and one more";
    colours.push_back(PartColours(*model));
    for (const glm::vec4& c : colours.back()) EXPECT_GE(c.r, 0.0f) << "a part without a shape";
  }
  // Told apart at a glance: torso, head, arms and legs together differ clearly.
  for (size_t a = 0; a < colours.size(); ++a) {
    for (size_t b = a + 1; b < colours.size(); ++b) {
      float d2 = 0;
      for (size_t i = 0; i < colours[a].size(); ++i) {
        const glm::vec3 d = glm::vec3(colours[a][i]) - glm::vec3(colours[b][i]);
        d2 += glm::dot(d, d);
      }
      EXPECT_GT(std::sqrt(d2), 0.5f) << SkinName(static_cast<int>(a)) << " looks like " << SkinName(static_cast<int>(b));
    }
  }
}

}  // namespace
}  // namespace game
