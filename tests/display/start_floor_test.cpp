// The start-up floors of bench/bench_table.sh (bench/floor/): the game's own
// executable on the least content that draws what the title's first frame
// needs (a lit, shadowed cube on a road, the sky, a panel and a text), and on
// a camera that only clears. The table times the game against them; these
// tests keep them honest: each loads without a complaint and its one frame
// shows what it stands for.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "engine/testing/harness.h"
#include "tests/support/picture.h"
#include "tests/support/run_game.h"

namespace {

using game::Picture;
using game::Rgb;

struct FloorRun {
  Picture picture;
  std::string out;
};

// Runs one frame of the floor in bench/floor/<name>, capturing it.
FloorRun RunFloor(const std::string& name) {
  const std::string folder = engine::MakeTempFolder("stillstep-floor-");
  const std::string shot = folder + "/frame.png";
  const auto run = testing_support::RunGame("--frames 1 --size 540x960 --network offline --resources " +
                                            std::string(STILLSTEP_RESOURCE_DIR) + "/../bench/floor/" + name +
                                            " --data-dir " + folder + " --screenshot 1:" + shot);
  FloorRun r{game::ReadPng(shot), run.out};
  EXPECT_EQ(run.exitCode, 0) << run.out;
  engine::RemoveFolder(folder);
  return r;
}

// The log's warnings and errors, but for a missing sound device.
std::string Complaints(const std::string& out) {
  std::istringstream lines(out);
  std::string line, found;
  while (std::getline(lines, line)) {
    const bool complaint = line.rfind("[warn]", 0) == 0 || line.rfind("[error]", 0) == 0;
    if (complaint && line.find("audio:") == std::string::npos) found += line + "\n";
  }
  return found;
}

TEST(StartFloor, TheClearFloorShowsOnlyTheBackground) {
  const FloorRun run = RunFloor("clear");
  EXPECT_EQ(Complaints(run.out), "");
  ASSERT_EQ(run.picture.width, 540) << run.out;
  ASSERT_EQ(run.picture.height, 960);
  EXPECT_EQ(run.picture.Count({96, 227, 255}, 1), 540 * 960);
}

TEST(StartFloor, TheTitleFloorShowsALitShadowedCubeTheSkyAPanelAndAText) {
  const FloorRun run = RunFloor("title");
  EXPECT_EQ(Complaints(run.out), "");
  const Picture& p = run.picture;
  ASSERT_EQ(p.width, 540) << run.out;
  ASSERT_EQ(p.height, 960);
  // The sky's gradient: deeper at the top than near the horizon.
  EXPECT_LT(p.At(270, 5).r + 10, p.At(270, 330).r);
  // The cube, shaded red.
  EXPECT_GT(p.CountIn([](Rgb c) { return c.r > 180 && c.g < 140 && c.b < 140; }, 200, 500, 340, 620), 2000);
  // Its shadow on the road beside it (lit road is white), and lit road below.
  EXPECT_GT(p.CountIn([](Rgb c) { return c.r < 235 && c.g < 235 && c.b > 240; }, 150, 520, 238, 620), 100);
  EXPECT_TRUE(p.Is(200, 650, {255, 255, 255}, 8));
  // The dark panel, blended over the road.
  EXPECT_TRUE(p.Is(270, 768, {77, 81, 96}, 6));
  // The text's first letters, white on the sky left of the road.
  EXPECT_GT(p.CountIn([](Rgb c) { return c.r > 250 && c.g > 250 && c.b > 250; }, 40, 390, 150, 470), 500);
}

}  // namespace
