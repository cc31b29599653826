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

// The report goes into the same temporary folder as the save data, so removing that one folder
// clears up the whole run.
TEST(HeadlessRunTest, RunsFramesAndWritesReport) {
  const std::string dir = engine::MakeTempFolder();
  const testing_support::GameRun r = RunGame("--headless --frames 30 --seed 5 --data-dir " + dir + " --report " + dir + "/report.json");
  EXPECT_EQ(r.exitCode, 0) << r.out;
  std::ifstream in(dir + "/report.json");
  // The false turns off exceptions: a missing or malformed report gives a discarded value, which
  // the next line turns into an ordinary test failure.
  const nlohmann::json report = nlohmann::json::parse(in, nullptr, false);
  ASSERT_FALSE(report.is_discarded());
  EXPECT_EQ(report["frames"], 30);
  EXPECT_TRUE(std::ifstream(dir + "/progress.db").good()) << "the store lives in the data folder";
  engine::RemoveFolder(dir);
}

// The exit codes tell two failures apart: 2 for a command line that cannot be understood, such as
// a frame count of "soon", and 1 for a valid command line whose run fails.
TEST(HeadlessRunTest, HelpAndBadOptions) {
  const testing_support::GameRun help = RunGame("--help");
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("--headless"), std::string::npos);
  EXPECT_NE(help.out.find("--report FILE"), std::string::npos);
  const testing_support::GameRun bad = RunGame("--frames soon");
  EXPECT_EQ(bad.exitCode, 2);
  EXPECT_NE(bad.out.find("--frames"), std::string::npos);
}

// The temporary folder is new and empty, so none.txt cannot exist. The file name must appear in
// the output so that the user can tell which path was wrong.
TEST(HeadlessRunTest, MissingInputScriptIsAClearError) {
  const std::string dir = engine::MakeTempFolder();
  const testing_support::GameRun r = RunGame("--headless --frames 5 --data-dir " + dir + " --input " + dir + "/none.txt");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.out.find("none.txt"), std::string::npos) << r.out;
  engine::RemoveFolder(dir);
}

// Output that was asked for and could not be written fails the run, with the
// reason on the way out; so do requests that could never be met.
TEST(HeadlessRunTest, FailedOutputAndImpossibleRequestsExitNonZero) {
  const std::string dir = engine::MakeTempFolder();
  const std::string base = "--headless --frames 5 --data-dir " + dir;
  // The bad paths fail at different moments. A file under the absent folder "missing" cannot be
  // opened at all, while /dev/full opens normally and refuses the data with a "no space" error, so
  // it is noticed only if the result of writing is checked. Nothing can be created below /dev/null
  // because it is not a folder. The request for a screenshot of frame 9 fails because the run has
  // only 5 frames.
  const struct {
    std::string args;
    int exitCode;
    const char* expect;
  } cases[] = {
      {base + " --report " + dir + "/missing/report.json", 1, "cannot write report"},
      {base + " --report /dev/full", 1, "cannot write report /dev/full"},
      {base + " --log-file /dev/full", 1, "cannot write log file '/dev/full'"},
      {base + " --log-file " + dir + "/missing/log.txt", 1, "cannot open log file"},
      {base + " --screenshot 3:" + dir + "/shot.png", 1, "--screenshot needs a window"},
      {"--frames 5 --data-dir " + dir + " --screenshot 9:" + dir + "/shot.png", 1, "comes after the last frame"},
      {"--notifications --data-dir /dev/null/sub", 1, "no usable data folder"},
      {base + " --debug=0", 2, "--debug takes no value"},
      {base + " --autoplay=sideways", 2, "--autoplay: bad value 'sideways'"},
  };
  // The arguments and the program's output are printed on failure, since the cases share one loop
  // and would otherwise look alike.
  for (const auto& c : cases) {
    const testing_support::GameRun r = RunGame(c.args);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.args << "\n" << r.out;
    EXPECT_NE(r.out.find(c.expect), std::string::npos) << c.args << "\n" << r.out;
  }
  // The same run with writable outputs succeeds.
  const testing_support::GameRun ok =
      RunGame(base + " --autoplay=careful --report " + dir + "/r.json --log-file " + dir + "/log.txt");
  // Without this run, a fault in the shared base arguments could make the cases above fail for the
  // wrong reason and still pass.
  EXPECT_EQ(ok.exitCode, 0) << ok.out;
  engine::RemoveFolder(dir);
}

}  // namespace
