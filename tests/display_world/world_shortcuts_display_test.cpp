// The renderers' shortcuts change no pixel: stage 30 as the autoplayer plays
// it, drawn in a real window on the virtual display once with culling (and
// the other shortcuts, the UI's smaller programs among them) and once the
// plain way, every instance drawn, every quad by the whole UI program, at
// moments from the start of the run to deep into the road. The two captures
// must match exactly: culling only leaves out what lies wholly outside a
// view or the shadow map's box, keeping the order of the rest. Frames where
// they differ are kept in artefacts/display/ (shortcuts_*.png).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "director/game_main.h"
#include "engine/app/window_frontend.h"
#include "engine/render/renderer.h"
#include "engine/ui/ui_renderer.h"
#include "tests/support/game_fixture.h"
#include "tests/support/picture.h"

namespace game {
namespace {

namespace fs = std::filesystem;

struct Capture {
  Picture picture;
  engine::RenderStats stats;
};

// Draws the scene as it stands and reads the frame back.
Capture Draw(engine::WindowFrontend& frontend, engine::Scene& scene, bool shortcuts, const std::string& name) {
  frontend.GetRenderer()->SetShortcuts(shortcuts);
  frontend.GetUi()->SetShortcuts(shortcuts);
  frontend.GetUi()->DeferShortcuts(0);
  frontend.Draw(scene);
  Capture c;
  c.stats = frontend.Stats();
  const fs::path folder = fs::absolute("artefacts/display");
  fs::create_directories(folder);
  const std::string path = (folder / (name + ".png")).string();
  if (frontend.Capture(path)) c.picture = ReadPng(path);
  return c;
}

int DifferentPixels(const Picture& a, const Picture& b) {
  if (a.rgb.size() != b.rgb.size()) return -1;
  int n = 0;
  for (size_t i = 0; i < a.rgb.size(); i += 3) {
    if (a.rgb[i] != b.rgb[i] || a.rgb[i + 1] != b.rgb[i + 1] || a.rgb[i + 2] != b.rgb[i + 2]) ++n;
  }
  return n;
}

TEST(WorldShortcutsDisplay, Stage30LooksTheSameWithAndWithoutThem) {
  GameFixture::Options options;
  options.stage = 30;
  options.autoplay = AutoplayMode::Careful;
  GameFixture game(options);
  ASSERT_TRUE(game.Ok());
  engine::WindowFrontend frontend;
  engine::EngineSettings settings;
  settings.width = 540;
  settings.height = 960;
  std::string error;
  ASSERT_TRUE(frontend.Init(game.Scene(), settings, &error)) << error;
  ASSERT_TRUE(game.StartRun(3000));

  // Frames into the run: its start (the ring, the chaser behind), then further
  // and further down the road, obstacles ahead and behind.
  int frame = 0;
  for (const int at : {2, 240, 900, 1800}) {
    game.Step(at - frame);
    frame = at;
    const std::string name = "shortcuts_" + std::to_string(at);
    SCOPED_TRACE(name);
    const Capture fast = Draw(frontend, game.Scene(), true, name + "_on");
    const Capture plain = Draw(frontend, game.Scene(), false, name + "_off");
    ASSERT_EQ(fast.picture.width, 540);
    ASSERT_EQ(plain.picture.width, 540);
    // A real frame of play, from which culling had something to leave out.
    EXPECT_GT(plain.stats.instances, 300);
    EXPECT_EQ(plain.stats.culledInstances, 0);
    EXPECT_GT(fast.stats.culledInstances, 100);
    EXPECT_EQ(fast.stats.instances + fast.stats.culledInstances, plain.stats.instances);
    EXPECT_LT(fast.stats.shadowInstances, plain.stats.shadowInstances);
    EXPECT_LT(fast.stats.triangles, plain.stats.triangles);
    std::printf("frame %d: %d instances drawn, %d out of sight; %d of %d casters in the shadow map\n", at,
                fast.stats.instances, fast.stats.culledInstances, fast.stats.shadowInstances,
                plain.stats.shadowInstances);
    const int differ = DifferentPixels(fast.picture, plain.picture);
    EXPECT_EQ(differ, 0) << "see artefacts/display/" << name << "_on.png and _off.png";
    if (differ == 0) {
      fs::remove(fs::absolute("artefacts/display") / (name + "_on.png"));
      fs::remove(fs::absolute("artefacts/display") / (name + "_off.png"));
    }
  }
}

}  // namespace
}  // namespace game
