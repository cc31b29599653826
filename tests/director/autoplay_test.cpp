// The built-in player, the run report and the command line, end to end.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "director/game_main.h"
#include "engine/store/store.h"
#include "services/network_reachability.h"
#include "tests/support/game_fixture.h"

namespace game {
namespace {

using nlohmann::json;

// The states of a report by name, in order.
std::vector<std::string> StateNames(const json& report) {
  std::vector<std::string> names;
  for (const json& s : report["states"]) names.push_back(s["name"].get<std::string>());
  return names;
}

// Index of the first `name` at or after `from`, or -1.
int Find(const std::vector<std::string>& names, const std::string& name, size_t from = 0) {
  for (size_t i = from; i < names.size(); ++i) {
    if (names[i] == name) return static_cast<int>(i);
  }
  return -1;
}

// A fresh data folder clears stage 1 and enters the next title.
void ExpectFirstStageCleared(const json& report) {
  ASSERT_TRUE(report.contains("states")) << report.dump();
  const std::vector<std::string> names = StateNames(report);
  ASSERT_FALSE(names.empty());
  EXPECT_EQ(names[0], "IS_TITLE");
  EXPECT_EQ(report["states"][0]["frame"], 1);
  EXPECT_EQ(report["states"][0]["status"], 1);
  const int clear = Find(names, "IS_GAME_CLEAR");
  ASSERT_GE(clear, 0) << report.dump();
  EXPECT_EQ(Find(names, "IS_GAME_OVER"), -1);
  EXPECT_GE(Find(names, "IS_TITLE", clear), 0);
  ASSERT_GE(report["runs"].size(), 1u);
  const json& run = report["runs"][0];
  EXPECT_EQ(run["stage"], 1);
  EXPECT_EQ(run["bonus"], false);
  EXPECT_EQ(run["end"], "clear");
  EXPECT_GT(run["claim"].get<int>(), 150);  // at least the distance to the goal
  // The first payout caps the default balance.
  EXPECT_EQ(run["coin"], 999999);
  // Frames count up.
  int64_t last = 0;
  for (const json& s : report["states"]) {
    EXPECT_GE(s["frame"].get<int64_t>(), last);
    last = s["frame"].get<int64_t>();
  }
}

TEST(Autoplay, ClearsTheFirstStageThroughInputAlone) {
  GameFixture::Options o;
  o.autoplay = AutoplayMode::Careful;
  GameFixture game(o);
  ASSERT_TRUE(game.Ok());
  game.Step(20000);
  const json report = json::parse(game.Engine().ReportJson());
  EXPECT_EQ(report["frames"], 20000);
  ExpectFirstStageCleared(report);
  EXPECT_GE(game.Scene().GetStore().GetInt("STAGE"), 2);
}

TEST(Autoplay, TheNewcomerWhoNeverLetsGoGetsCaught) {
  GameFixture::Options o;
  o.autoplay = AutoplayMode::Hold;
  o.stage = 5;
  GameFixture game(o);
  game.Step(8000);
  const json report = json::parse(game.Engine().ReportJson());
  const std::vector<std::string> names = StateNames(report);
  EXPECT_GE(Find(names, "IS_PLAYER_FAIL"), 0) << report.dump();
  EXPECT_GE(Find(names, "IS_GAME_OVER"), 0) << report.dump();
  ASSERT_GE(report["runs"].size(), 1u);
  EXPECT_EQ(report["runs"][0]["end"], "over");
  EXPECT_EQ(report["runs"][0]["stage"], 5);
  EXPECT_EQ(game.Scene().GetStore().GetInt("STAGE"), 5);
}

// Every table can be cleared by the careful player: a run per stage.
class EveryStage : public ::testing::TestWithParam<int> {};

TEST_P(EveryStage, IsClearedByTheCarefulPlayer) {
  GameFixture::Options o;
  o.autoplay = AutoplayMode::Careful;
  o.stage = GetParam();
  GameFixture game(o);
  const bool ended = game.H().StepUntil(
      [&] {
        const GAME_STATUS s = game.Status();
        return s == GAME_STATUS::IS_GAME_CLEAR || s == GAME_STATUS::IS_GAME_OVER;
      },
      12000);
  ASSERT_TRUE(ended) << "stage " << GetParam() << " did not end";
  EXPECT_EQ(game.Status(), GAME_STATUS::IS_GAME_CLEAR) << "stage " << GetParam();
}

INSTANTIATE_TEST_SUITE_P(Tables, EveryStage, ::testing::Range(1, 31),
                         [](const auto& info) { return "Stage" + TwoDigits(info.param); });

// --- The executable -------------------------------------------------------------

std::string Executable() {
  char self[4096];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return {};
  self[n] = '\0';
  // The tests are built in <build>/tests, the game in <build>.
  const std::filesystem::path game = std::filesystem::path(self).parent_path().parent_path() / "stillstep";
  return std::filesystem::exists(game) ? game.string() : std::string();
}

// Runs the game with `args`; returns its exit code and the report it wrote.
int RunGame(const std::string& args, json& report) {
  const std::string data = engine::MakeTempFolder();
  const std::string file = data + "/report.json";
  const std::string command = Executable() + " --data-dir " + data + " --report " + file + " " + args + " 2>/dev/null";
  const int status = std::system(command.c_str());
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  report = json::parse(text.str(), nullptr, false);
  engine::RemoveFolder(data);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Executable, HeadlessAutoplayClearsStageOne) {
  if (Executable().empty()) GTEST_SKIP() << "the game is not built beside the tests";
  // Exactly the acceptance command; on a machine without any network the
  // start button shows its notice, so force the answer there.
  const std::string network = AnyInterfaceReachable() ? "" : " --network online";
  json report;
  ASSERT_EQ(RunGame("--headless --autoplay --frames 20000" + network, report), 0);
  EXPECT_EQ(report["frames"], 20000);
  ExpectFirstStageCleared(report);
}

// Three cleared stages lead into a bonus stage, which the autoplayer plays
// from its title to its result; the stage after it is a normal one again.
TEST(Executable, AutoplayPlaysABonusStageFromTitleToResult) {
  if (Executable().empty()) GTEST_SKIP() << "the game is not built beside the tests";
  json report;
  ASSERT_EQ(RunGame("--headless --autoplay --frames 9000 --network online", report), 0);
  const json& runs = report["runs"];
  ASSERT_GE(runs.size(), 5u) << report.dump();
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(runs[i]["bonus"], false) << i;
    EXPECT_EQ(runs[i]["end"], "clear") << i;
  }
  EXPECT_EQ(runs[3]["bonus"], true);
  EXPECT_EQ(runs[3]["end"], "clear");
  EXPECT_GT(runs[3]["claim"].get<int>(), 0) << "the bonus run pays for its distance and its strikes";
  // A bonus stage does not advance the stage number: the next run replays 4.
  EXPECT_EQ(runs[3]["stage"], 4);
  EXPECT_EQ(runs[4]["bonus"], false);
  EXPECT_EQ(runs[4]["stage"], 4);
}

TEST(Executable, StageAndNetworkOptions) {
  if (Executable().empty()) GTEST_SKIP() << "the game is not built beside the tests";
  json report;
  // Offline, the start press only brings up the notice, whose confirmation
  // restarts the game at its title: no run ever starts.
  ASSERT_EQ(RunGame("--headless --autoplay --frames 400 --network offline --stage 4", report), 0);
  const std::vector<std::string> offline = StateNames(report);
  EXPECT_GE(offline.size(), 2u) << report.dump();
  for (const std::string& name : offline) EXPECT_EQ(name, "IS_TITLE");
  // Online from stage 4 the first run is stage 4.
  ASSERT_EQ(RunGame("--headless --autoplay --frames 4000 --network online --stage 4", report), 0);
  ASSERT_GE(report["runs"].size(), 1u) << report.dump();
  EXPECT_EQ(report["runs"][0]["stage"], 4);
  // Bad values are refused with a usage error.
  EXPECT_EQ(RunGame("--headless --frames 1 --network sometimes", report), 2);
  EXPECT_EQ(RunGame("--headless --frames 1 --stage 0", report), 2);
}

}  // namespace
}  // namespace game
