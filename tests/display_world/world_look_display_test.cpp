// The world's look in a real window on the virtual display, the game played
// by the built-in autoplayer with fixed 1/60 s frames: slowed time shifts the
// road itself (not only the sky) while the runner keeps its colours; a bonus
// stage's attack darkens the corners without greying the road; and a part
// standing between the camera and the runner turns see-through, and a body
// that hurts fades as one while it still reads as a danger. All start from
// stage 2, which has no tutorial to wait through. Frames are
// kept as artefacts in artefacts/display/ (world_*.png); their paths are printed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "camera/cont_occluder_fade.h"
#include "director/game_main.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/screen_look.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"
#include "services/fade_manager.h"
#include "tests/support/picture.h"
#include "tests/support/window_run.h"

namespace game {
namespace {

float Median(std::vector<float> v) {
  if (v.empty()) return -1.0f;
  std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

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
      const Rgb c = picture.At(static_cast<int>(p.x), static_cast<int>(p.y));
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
  const Picture play = ReadPng(run.Capture("world_play"));
  const RoadSample normal = SampleRoad(run, play);
  const float runnerNormal = RunnerSaturation(run, play);
  // Slowed: holding with gauge left, the look fully eased in.
  ASSERT_TRUE(run.StepUntil(
      [&] {
        const GameMain& d = run.Director();
        return playing() && d.f_Run && d.abilityTime > 10.0f && run.Look().grade >= 0.72f;
      },
      3000));
  const Picture slow = ReadPng(run.Capture("world_slowed"));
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
  const Picture calm = ReadPng(run.Capture("world_bonus"));
  ASSERT_TRUE(run.StepUntil([&] { return playing() && d.f_Attack && run.Look().vignette >= 0.44f; }, 3000));
  const Picture attack = ReadPng(run.Capture("world_bonus_attack"));
  EXPECT_EQ(run.Look().grade, 0.0f);
  const float calmRoad = Median(SampleRoad(run, calm).saturation);
  const float attackRoad = Median(SampleRoad(run, attack).saturation);
  std::printf("bonus road saturation %.2f calm, %.2f attacking\n", calmRoad, attackRoad);
  EXPECT_GT(calmRoad, 0.25f);
  EXPECT_GT(attackRoad, calmRoad * 0.8f) << "the attack keeps the road's colours";
  // The left edge above the banner: darker than in calm play.
  auto luma = [](const Rgb& p) { return p.r * 299 + p.g * 587 + p.b * 114; };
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
  const Picture hidden = ReadPng(run.Capture("world_occluder_solid"));
  const float solid = RunnerSaturation(run, hidden);
  for (int i = 0; i < 20; ++i) {
    place();
    run.Step();
  }
  place();
  EXPECT_LE(mesh.fade, ContOccluderFade::FADED_ALPHA + 1e-4f);
  const Picture seen = ReadPng(run.Capture("world_occluder_faded"));
  const float through = RunnerSaturation(run, seen);
  std::printf("runner behind the rail: saturation %.2f solid, %.2f faded\n", solid, through);
  EXPECT_LT(solid, 0.2f) << "the solid rail hides the runner";
  EXPECT_GT(through, 0.35f) << "the faded rail shows the runner through it";
  // Moved off the line, it comes back solid.
  rail.SetPosition(rail.Position() + glm::vec3(0.0f, 0.0f, 30.0f));
  run.Step(15);
  EXPECT_EQ(mesh.fade, 1.0f);
}

// Channel differences added up: how far apart two pixels look.
int Distance(Rgb a, Rgb b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

// A moving body that hurts, its block on the line to the runner and a band
// round the block's far end off the line (as the stripe on a jumping cube or
// the face on a falling slab): the band fades with the block, never staying
// solid on a see-through block, and the body fades only part way, so over
// what lies behind it each part still looks more itself than the background.
TEST(WorldLookDisplay, ABodyThatHurtsFadesAsOneAndStillReads) {
  WindowRun run(AutoplayMode::Off, 2);
  ASSERT_TRUE(run.Ok()) << run.Error();
  ASSERT_TRUE(
      run.StepUntil([&] { return !FadeManager::isFadeIn && run.Director().status == GAME_STATUS::IS_TITLE; }, 120));
  run.Step(20);
  ASSERT_TRUE(run.Tap("Button_Start"));
  ASSERT_TRUE(run.StepUntilStatus(GAME_STATUS::IS_GAME_MAIN, 1500));
  run.Step(2);  // the runner stands: no grade, the camera keeps still
  engine::Object* obstacles = run.Scene().FindPath("Road/Obstruction");
  ASSERT_NE(obstacles, nullptr);
  engine::Object& body = run.Scene().CreateObject("Body", obstacles);
  body.SetTag("Obstruction");
  auto part = [&](const char* name, const glm::vec3& at, const glm::vec3& size, const glm::vec4& color) {
    engine::Object& o = run.Scene().CreateObject(name, &body);
    o.SetLocalPosition(at);
    o.SetLocalScale(size);
    auto& r = o.AddComponent<engine::MeshRenderer>();
    r.SetColor(color);
    r.vivid = true;
    return &r;
  };
  engine::MeshRenderer* block = part("Block", {0.0f, 0.0f, 0.0f}, {0.8f, 0.8f, 3.0f}, {0.15f, 0.35f, 0.95f, 1.0f});
  engine::MeshRenderer* band = part("Band", {0.0f, 0.0f, 1.1f}, {0.9f, 0.9f, 0.5f}, {1.0f, 0.8f, 0.1f, 1.0f});
  const engine::Object& camera = engine::Camera::Main(run.Scene())->GetObject();
  auto place = [&] {
    const glm::vec3 shirt = run.Runner()->Position() + glm::vec3(0.0f, 1.0f, 0.0f);
    body.SetPosition(glm::mix(camera.Position(), shirt, 0.5f));
  };
  place();
  const glm::vec2 bandAt = run.OnScreen(band->GetObject().Position());
  const glm::vec2 blockAt = run.OnScreen(body.Position() + glm::vec3(0.0f, 0.0f, 0.55f));
  auto pixel = [](const Picture& p, glm::vec2 at) { return p.At(static_cast<int>(at.x), static_cast<int>(at.y)); };
  const Picture solid = ReadPng(run.Capture("world_body_solid"));
  for (int i = 0; i < 20; ++i) {
    place();
    run.Step();
  }
  place();
  const Picture faded = ReadPng(run.Capture("world_body_faded"));
  EXPECT_NEAR(block->fade, ContOccluderFade::DANGER_ALPHA, 1e-4f);
  EXPECT_NEAR(band->fade, ContOccluderFade::DANGER_ALPHA, 1e-4f) << "the band off the line fades with its body";
  body.SetActive(false);
  const Picture behind = ReadPng(run.Capture("world_body_behind"));

  // Where the block lies over the background alone, and on the band (whose
  // pixels also hold the block inside it).
  struct Part {
    const char* name;
    glm::vec2 at;
    bool alone;
  };
  for (const Part& p : {Part{"block", blockAt, true}, Part{"band", bandAt, false}}) {
    SCOPED_TRACE(p.name);
    const Rgb s = pixel(solid, p.at), f = pixel(faded, p.at), b = pixel(behind, p.at);
    std::printf("%s at (%.0f, %.0f): solid %d %d %d, faded %d %d %d, behind %d %d %d\n", p.name, p.at.x, p.at.y, s.r,
                s.g, s.b, f.r, f.g, f.b, b.r, b.g, b.b);
    ASSERT_GT(Distance(s, b), 120) << "the part stands out from what lies behind it";
    EXPECT_GT(Distance(f, s), Distance(s, b) / 5) << "faded, it lets what lies behind show";
    if (p.alone) {
      EXPECT_LT(Distance(f, s), Distance(f, b)) << "and still looks more itself than the background";
    }
  }
}

}  // namespace
}  // namespace game
