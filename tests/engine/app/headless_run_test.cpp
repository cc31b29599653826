// Runs the built executable the way a player's tools and CI do.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/testing/harness.h"
#include "support/run_game.h"

namespace {

using testing_support::RunGame;

TEST(HeadlessRunTest, RunsFramesAndWritesReport) {
  const std::string dir = engine::MakeTempFolder();
  const testing_support::GameRun r = RunGame("--headless --frames 30 --seed 5 --data-dir " + dir + " --report " + dir + "/report.json");
  EXPECT_EQ(r.exitCode, 0) << r.out;
  std::ifstream in(dir + "/report.json");
  const nlohmann::json report = nlohmann::json::parse(in, nullptr, false);
  ASSERT_FALSE(report.is_discarded());
  EXPECT_EQ(report["frames"], 30);
  EXPECT_TRUE(std::ifstream(dir + "/progress.db").good()) << "the store lives in the data folder";
  engine::RemoveFolder(dir);
}

TEST(HeadlessRunTest, HelpAndBadOptions) {
  const testing_support::GameRun help = RunGame("--help");
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("--headless"), std::string::npos);
  EXPECT_NE(help.out.find("--report FILE"), std::string::npos);
  const testing_support::GameRun bad = RunGame("--frames soon");
  EXPECT_EQ(bad.exitCode, 2);
  EXPECT_NE(bad.out.find("--frames"), std::string::npos);
}

TEST(HeadlessRunTest, MissingInputScriptIsAClearError) {
  const std::string dir = engine::MakeTempFolder();
  const testing_support::GameRun r = RunGame("--headless --frames 5 --data-dir " + dir + " --input " + dir + "/none.txt");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.out.find("none.txt"), std::string::npos) << r.out;
  engine::RemoveFolder(dir);
}

}  // namespace
