// The world's look in a real window on the virtual display, the game played
// by the built-in autoplayer with fixed 1/60 s frames: slowed time shifts the
// road itself (not only the sky) while the runner keeps its colours; a bonus
// stage's attack darkens the corners without greying the road; and a part
// standing between the camera and the runner turns see-through. All start
// from stage 2, which has no tutorial to wait through. Frames are
// kept as artefacts in artefacts/display/ (world_*.png); their paths are printed.
#include <gtest/gtest.h>

#include <stb/stb_image.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "app/game_registry.h"
#include "camera/cont_occluder_fade.h"
#include "director/game_main.h"
#include "engine/app/engine.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/screen_look.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"
#include "engine/testing/harness.h"
#include "services/fade_manager.h"

namespace game {
namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 540, kHeight = 960;

struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  glm::ivec3 At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return glm::ivec3(-1);
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
  }
};

Picture ReadPng(const std::string& path) {
  Picture p;
  int channels = 0;
  unsigned char* data = stbi_load(path.c_str(), &p.width, &p.height, &channels, 3);
  if (!data) return {};
  p.rgb.assign(data, data + static_cast<size_t>(p.width) * static_cast<size_t>(p.height) * 3);
  stbi_image_free(data);
  return p;
}

float Saturation(const glm::ivec3& p) {
  const int hi = std::max({p.r, p.g, p.b}), lo = std::min({p.r, p.g, p.b});
  return hi > 0 ? static_cast<float>(hi - lo) / static_cast<float>(hi) : 0.0f;
}

float Median(std::vector<float> v) {
  if (v.empty()) return -1.0f;
  std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

// The game in a 540 x 960 window, stepped at exactly 1/60 s.
class WindowRun {
 public:
  WindowRun(AutoplayMode autoplay, int stage) : dataDir_(engine::MakeTempFolder("stillstep-look-")) {
    RegisterGameComponents();
    FadeManager::ResetClassState();
    engine::EngineSettings s;
    s.seed = 1;
    s.dataDir = dataDir_;
    s.width = kWidth;
    s.height = kHeight;
    engine_ = std::make_unique<engine::Engine>(s);
    GameSettings g;
    g.autoplay = autoplay;
    g.network = NetworkMode::Online;
    g.stage = stage;
    AttachGame(*engine_, g);
    ok_ = engine_->Init(&error_);
  }
  ~WindowRun() {
    engine_.reset();
    engine::RemoveFolder(dataDir_);
  }
  bool Ok() const { return ok_; }
  const std::string& Error() const { return error_; }
  engine::Scene& Scene() { return engine_->GetScene(); }
  GameMain& Director() { return *Scene().Find("GameCb")->GetComponent<GameMain>(); }
  engine::ScreenLook& Look() {
    return *engine::Camera::Main(Scene())->GetObject().GetComponent<engine::ScreenLook>();
  }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine_->Step(1.0f / 60.0f);
  }
  bool StepUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
      Step();
      if (done()) return true;
    }
    return false;
  }
  // Draws the next frame into artefacts/display/<name>.png and reads it back.
  Picture Capture(const std::string& name) {
    const fs::path folder = fs::absolute("artefacts/display");
    fs::create_directories(folder);
    const std::string path = (folder / (name + ".png")).string();
    fs::remove(path);
    engine_->RequestScreenshot(path);
    Step();
    std::printf("artefact: %s\n", path.c_str());
    return ReadPng(path);
  }
  // Where a world point lands in the window, pixels from the top-left.
  glm::vec2 OnScreen(const glm::vec3& world) {
    const glm::vec3 p = engine::Camera::Main(Scene())->WorldToScreenPoint(world, {kWidth, kHeight});
    return p.z > 0.0f ? glm::vec2(p.x, p.y) : glm::vec2(-1.0f);
  }
  const engine::Object* Runner() { return Scene().Find("Player"); }

 private:
  std::string dataDir_;
  std::unique_ptr<engine::Engine> engine_;
  bool ok_ = false;
  std::string error_;
};

// The road's top around the runner, off its lane, where the picture shows it
// (clear of the status bar, the gauge and the hint and banner at the bottom).
struct RoadSample {
  std::vector<float> saturation;
  std::vector<float> coolness;  // blue minus red, 0 to 255
};
RoadSample SampleRoad(WindowRun& run, const Picture& picture) {
  RoadSample s;
  const glm::vec3 at = run.Runner()->Position();
  for (float dx = -8.0f; dx <= 8.0f; dx += 0.5f) {
    for (const float z : {-2.2f, -1.6f, 1.6f, 2.2f}) {
      const glm::vec2 p = run.OnScreen({at.x + dx, 0.5f, z});
      if (p.x < 10.0f || p.x > 430.0f || p.y < 140.0f || p.y > 800.0f) continue;
      const glm::ivec3 c = picture.At(static_cast<int>(p.x), static_cast<int>(p.y));
      s.saturation.push_back(Saturation(c));
      s.coolness.push_back(static_cast<float>(c.b - c.r));
    }
  }
  return s;
}

// The most saturated pixel within 6 pixels of where the runner's shirt is.
float RunnerSaturation(WindowRun& run, const Picture& picture) {
  const glm::vec2 p = run.OnScreen(run.Runner()->Position() + glm::vec3(0.0f, 1.0f, 0.0f));
  float best = 0.0f;
  for (int dy = -6; dy <= 6; ++dy) {
    for (int dx = -6; dx <= 6; ++dx) {
      best = std::max(best, Saturation(picture.At(static_cast<int>(p.x) + dx, static_cast<int>(p.y) + dy)));
    }
  }
  return best;
}

TEST(WorldLookDisplay, SlowedTimeShiftsTheRoadAndSparesTheRunner) {
  WindowRun run(AutoplayMode::Careful, 2);
  ASSERT_TRUE(run.Ok()) << run.Error();
  auto playing = [&] { return run.Director().status == GAME_STATUS::IS_GAME_MAIN; };
  ASSERT_TRUE(run.StepUntil(playing, 3000));
  // Normal play: standing, the look fully eased out.
  ASSERT_TRUE(run.StepUntil([&] { return playing() && !run.Director().f_Run && run.Look().grade == 0.0f; }, 3000));
  const Picture play = run.Capture("world_play");
  const RoadSample normal = SampleRoad(run, play);
  const float runnerNormal = RunnerSaturation(run, play);
  // Slowed: holding with gauge left, the look fully eased in.
  ASSERT_TRUE(run.StepUntil(
      [&] {
        const GameMain& d = run.Director();
        return playing() && d.f_Run && d.abilityTime > 10.0f && run.Look().grade >= 0.72f;
      },
      3000));
  const Picture slow = run.Capture("world_slowed");
  const RoadSample slowed = SampleRoad(run, slow);
  const float runnerSlowed = RunnerSaturation(run, slow);

  ASSERT_GT(normal.saturation.size(), 20u);
  ASSERT_GT(slowed.saturation.size(), 20u);
  const float before = Median(normal.saturation), after = Median(slowed.saturation);
  std::printf("road saturation %.2f -> %.2f, runner %.2f -> %.2f\n", before, after, runnerNormal, runnerSlowed);
  EXPECT_GT(before, 0.25f) << "the striped road is colourful in play";
  EXPECT_LT(after, before * 0.6f) << "slowed time greys the road itself";
  EXPECT_GT(Median(slowed.coolness), 4.0f) << "and cools it";
  EXPECT_GT(runnerNormal, 0.45f);
  EXPECT_GT(runnerSlowed, runnerNormal * 0.85f) << "the runner keeps its colours";
  // The corners are darkened too while time is slowed.
  EXPECT_GT(run.Look().vignette, 0.5f);
}

TEST(WorldLookDisplay, BonusAttackDarkensTheCornersWithoutGreyingTheRoad) {
  WindowRun run(AutoplayMode::Careful, 2);
  ASSERT_TRUE(run.Ok()) << run.Error();
  run.Step();
  GameMain& d = run.Director();
  d.clearStageNum = 3;  // as after three clears: a title made anew is a bonus stage
  d.PushSkinSelectButton();
  run.Step();
  d.PushBackButton();
  run.Step();
  ASSERT_TRUE(d.f_BonusStage);
  auto playing = [&] { return d.status == GAME_STATUS::IS_GAME_MAIN; };
  ASSERT_TRUE(run.StepUntil([&] { return playing() && !d.f_Attack && run.Look().vignette == 0.0f; }, 3000));
  const Picture calm = run.Capture("world_bonus");
  ASSERT_TRUE(run.StepUntil([&] { return playing() && d.f_Attack && run.Look().vignette >= 0.44f; }, 3000));
  const Picture attack = run.Capture("world_bonus_attack");
  EXPECT_EQ(run.Look().grade, 0.0f);
  const float calmRoad = Median(SampleRoad(run, calm).saturation);
  const float attackRoad = Median(SampleRoad(run, attack).saturation);
  std::printf("bonus road saturation %.2f calm, %.2f attacking\n", calmRoad, attackRoad);
  EXPECT_GT(calmRoad, 0.25f);
  EXPECT_GT(attackRoad, calmRoad * 0.8f) << "the attack keeps the road's colours";
  // The left edge above the banner: darker than in calm play.
  auto luma = [](const glm::ivec3& p) { return p.r * 299 + p.g * 587 + p.b * 114; };
  EXPECT_LT(luma(attack.At(2, 820)), luma(calm.At(2, 820)) * 8 / 10);
}

TEST(WorldLookDisplay, APartBetweenCameraAndRunnerTurnsSeeThrough) {
  WindowRun run(AutoplayMode::Careful, 2);
  ASSERT_TRUE(run.Ok()) << run.Error();
  ASSERT_TRUE(run.StepUntil([&] { return run.Director().status == GAME_STATUS::IS_GAME_MAIN; }, 3000));
  // A tall dark rail among the obstacles, kept on the line from the camera to
  // the runner's shirt each frame, as a fall frame's rail stands there when
  // the camera trails the runner past it.
  engine::Object* obstacles = run.Scene().FindPath("Road/Obstruction");
  ASSERT_NE(obstacles, nullptr);
  engine::Object& rail = run.Scene().CreateObject("Rail", obstacles);
  rail.SetLocalScale({0.6f, 8.0f, 0.6f});
  auto& mesh = rail.AddComponent<engine::MeshRenderer>();
  mesh.SetColor({0.1f, 0.1f, 0.12f, 1.0f});
  const engine::Object& camera = engine::Camera::Main(run.Scene())->GetObject();
  auto place = [&] {
    const glm::vec3 shirt = run.Runner()->Position() + glm::vec3(0.0f, 1.0f, 0.0f);
    rail.SetPosition(glm::mix(camera.Position(), shirt, 0.5f));
  };
  place();
  const Picture hidden = run.Capture("world_occluder_solid");
  const float solid = RunnerSaturation(run, hidden);
  for (int i = 0; i < 20; ++i) {
    place();
    run.Step();
  }
  place();
  EXPECT_LE(mesh.fade, ContOccluderFade::FADED_ALPHA + 1e-4f);
  const Picture seen = run.Capture("world_occluder_faded");
  const float through = RunnerSaturation(run, seen);
  std::printf("runner behind the rail: saturation %.2f solid, %.2f faded\n", solid, through);
  EXPECT_LT(solid, 0.2f) << "the solid rail hides the runner";
  EXPECT_GT(through, 0.35f) << "the faded rail shows the runner through it";
  // Moved off the line, it comes back solid.
  rail.SetPosition(rail.Position() + glm::vec3(0.0f, 0.0f, 30.0f));
  run.Step(15);
  EXPECT_EQ(mesh.fade, 1.0f);
}

}  // namespace
}  // namespace game
