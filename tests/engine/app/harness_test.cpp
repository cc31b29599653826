/*
 * Drives a real engine through the test harness, without the game itself. The fixture registers a
 * probe component and writes a one-object scene that names it, so loading the scene creates the
 * probe. Each step then runs the probe's update, which records the input it saw and saves its
 * frame count to the store, and the tests read both back. The other tests change the settings, the
 * seed or the scene file before the harness is built, because loading happens in its constructor.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/input/input.h"
#include "engine/scene/registry.h"
#include "engine/store/store.h"
#include "engine/testing/harness.h"

namespace {

// Writes what the pointer and keys did each frame.
class InputProbe : public engine::Component {
 public:
  // Adds one entry per frame, with letters in a fixed order: D went down, H held, U went up, K key
  // 115 went down. A frame without input gives "-", so the length of the list is also the number
  // of updates.
  void Update() override {
    const engine::Input& in = GetScene().GetInput();
    std::string s = (in.GetPointerDown() ? "D" : "") + std::string(in.GetPointer() ? "H" : "") +
                    (in.GetPointerUp() ? "U" : "") + (in.GetKeyDown(115) ? "K" : "");
    frames.push_back(s.empty() ? "-" : s);
    GetScene().GetStore().SetInt("FRAMES", static_cast<int>(frames.size()));
  }
  std::vector<std::string> frames;
};

class HarnessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The scene file refers to the component by this string, so it must be registered before a
    // harness loads the scene.
    engine::Registry().Register<InputProbe>("InputProbe");
    root_ = engine::MakeTempFolder("stillstep-harness-");
    std::filesystem::create_directories(root_ + "/Scene");
    std::ofstream(root_ + "/Scene/BuildList.json") << R"(["Scene/Probe"])";
    std::ofstream(root_ + "/Scene/Probe.json")
        << R"({ "objects": [ { "name": "GameCb", "components": [ { "type": "InputProbe" } ] } ] })";
  }
  void TearDown() override { engine::RemoveFolder(root_); }
  std::string root_;
};

TEST_F(HarnessTest, LoadsSceneStepsAndFeedsInputPerFrame) {
  engine::Harness::Options options;
  options.resourceDir = root_;
  engine::Harness h(options);
  ASSERT_TRUE(h.Ok()) << h.InitError();
  auto* probe = h.Get<InputProbe>("GameCb");
  ASSERT_NE(probe, nullptr);
  h.Step();             // start-up frame
  h.PointerDown();
  h.Step(2);            // went down, then held
  h.PointerUp();
  h.Step();
  // A tap goes down and up within one frame, so the probe sees both edges but no hold: "DU", not
  // "DHU". The key press queued before the same step adds the K.
  h.Tap();
  h.PressKey(115);
  h.Step();
  EXPECT_EQ(probe->frames, (std::vector<std::string>{"-", "DH", "H", "U", "DUK"}));
  EXPECT_EQ(h.GetScene().FrameCount(), 5);
  EXPECT_NEAR(h.GetScene().Time(), 5.0 / 60.0, 1e-6);  // a sum of float 1/60 steps
  // The store is real and lives in the temporary data folder.
  EXPECT_EQ(h.GetEngine().GetStore()->GetInt("FRAMES"), 5);
  EXPECT_TRUE(std::filesystem::exists(h.DataDir() + "/save.db")) << "the default save file";
}

TEST_F(HarnessTest, TheAppSettingsNameTheSaveFileAndSizeTheScreen) {
  struct Case {
    const char* name;
    engine::AppSettings app;
    const char* saveFile;
    glm::ivec2 screen;
  };
  // Each setting falls back on its own: in the last case the width of 300 is kept while the zero
  // height takes the default, and the empty save file name becomes save.db.
  const Case cases[] = {
      {"zero values", {}, "save.db", {engine::Scene::kDefaultScreenWidth, engine::Scene::kDefaultScreenHeight}},
      {"the app's own", {"tally", "Tally", 300, 200, "tally.sqlite"}, "tally.sqlite", {300, 200}},
      {"a size with a zero side", {"tally", "", 300, 0, ""}, "save.db", {300, engine::Scene::kDefaultScreenHeight}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Harness::Options options;
    options.resourceDir = root_;
    options.app = c.app;
    engine::Harness h(options);
    ASSERT_TRUE(h.Ok()) << h.InitError();
    h.Step();
    EXPECT_TRUE(std::filesystem::exists(h.DataDir() + "/" + c.saveFile));
    EXPECT_EQ(h.GetScene().ScreenSize(), c.screen);
  }
}

// An empty name falls back to the prefix APP. Characters that cannot stand in a variable name
// become underscores, so "my-game 2" gives MY_GAME_2, with the digit kept.
TEST(AppSettingsTest, EnvironmentVariablesTakeTheNameUpperCased) {
  EXPECT_EQ(engine::AppSettings{}.EnvironmentVariable("GL"), "APP_GL");
  engine::AppSettings app;
  app.name = "tally";
  EXPECT_EQ(app.EnvironmentVariable("GL"), "TALLY_GL");
  app.name = "my-game 2";
  EXPECT_EQ(app.EnvironmentVariable("GL"), "MY_GAME_2_GL");
}

TEST_F(HarnessTest, SameSeedSameRun) {
  engine::Harness::Options options;
  options.resourceDir = root_;
  options.seed = 77;
  // Both harnesses are alive together, so equal draws also show that one does not advance the
  // other's random numbers.
  engine::Harness a(options), b(options);
  EXPECT_EQ(a.GetScene().GetRandom().Range(0, 1000000), b.GetScene().GetRandom().Range(0, 1000000));
}

TEST_F(HarnessTest, BrokenSceneIsAnInitErrorNotACrash) {
  // Replaces the scene written by SetUp with one whose component type was not registered. The JSON
  // itself is valid, so the failure comes from building the scene.
  std::ofstream(root_ + "/Scene/Probe.json") << R"({ "objects": [ { "name": "GameCb", "components": [ { "type": "Nope" } ] } ] })";
  engine::Harness::Options options;
  options.resourceDir = root_;
  engine::Harness h(options);
  EXPECT_FALSE(h.Ok());
  EXPECT_NE(h.InitError().find("scene"), std::string::npos) << h.InitError();
}

}  // namespace
