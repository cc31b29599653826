// Stage building through the director: table choice, placement, the road,
// and broken content.
#include <fstream>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "actors/cont_player.h"
#include "actors/cont_reaper.h"
#include "director/game_main.h"
#include "engine/core/log.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/object.h"
#include "obstacles/cont_obstruction.h"
#include "tests/support/game_fixture.h"

namespace game {
namespace {

// Runs stages through GameMain and inspects what it leaves in the scene. Tests give the fixture a
// stage number and, where the content matters, replacement tables or templates, then press start
// and compare the director's lists with the objects their handles resolve to. ReadResource reads a
// table in binary mode, line ends included, so that its text can be matched against what the
// director loaded. LogCapture gathers log lines for the broken-content cases, and BackToTitle ends
// a run so that the same game can start again.
std::string ReadResource(const std::string& path) {
  std::ifstream in(std::string(STILLSTEP_RESOURCE_DIR) + "/" + path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Collects the log while alive.
class LogCapture {
 public:
  // Hands the logger a pointer to this object, so the object must stay where it was built. Two
  // captures cannot overlap, because the destructor clears the sink and does not put an earlier
  // one back.
  LogCapture() { engine::SetLogSink(&LogCapture::Sink, this); }
  ~LogCapture() { engine::SetLogSink(nullptr, nullptr); }
  bool Contains(const std::string& s) const { return text_.find(s) != std::string::npos; }
  const std::string& Text() const { return text_; }

 private:
  // Static because the sink is a plain function; the object comes back through the last argument.
  // The added line break keeps a search from matching across two log lines.
  static void Sink(engine::LogLevel, const std::string& line, void* self) {
    static_cast<LogCapture*>(self)->text_ += line + "\n";
  }
  std::string text_;
};

// Game over and back to the title, for another attempt at the same stage.
bool BackToTitle(GameFixture& game) {
  // The flag gets a frame to take effect before the button is pressed. False means the title did
  // not come back within the limit.
  game.Director().SubSetGameOverFlag(true);
  game.Step();
  game.Director().PushNoThanksButton();
  return game.StepUntilStatus(GAME_STATUS::IS_TITLE, 600);
}

TEST(StageChoice, NumberedTablesAndTheRandomRepeats) {
  // A one-digit stage, whose file name needs the leading zero, and the last stage with a table of
  // its own.
  for (int stage : {9, 30}) {
    GameFixture::Options o;
    o.stage = stage;
    GameFixture game(o);
    ASSERT_TRUE(game.StartRun()) << stage;
    EXPECT_EQ(game.Director().stageDataCsv, ReadResource("Csv/Stage" + TwoDigits(stage) + ".csv")) << stage;
  }
  std::map<std::string, int> tables;
  // Keyed by content, since the loaded text is what the test looks up to learn which table was
  // drawn.
  for (int n = 15; n <= 30; ++n) tables[ReadResource("Csv/Stage" + TwoDigits(n) + ".csv")] = n;
  for (int stage : {31, 123}) {
    GameFixture::Options o;
    o.stage = stage;
    GameFixture game(o);
    std::set<int> drawn;
    for (int attempt = 0; attempt < 4; ++attempt) {
      ASSERT_TRUE(game.StartRun()) << stage;
      const auto it = tables.find(game.Director().stageDataCsv);
      ASSERT_NE(it, tables.end()) << "stage " << stage << " read a table outside 15 to 30";
      drawn.insert(it->second);
      // The stage number stays at 31 or 123 although the table comes from 15 to 30.
      EXPECT_EQ(game.Director().stageNum, stage);
      ASSERT_TRUE(BackToTitle(game));
    }
    // Four even draws from sixteen tables come out all alike about once in 4096.
    EXPECT_GT(drawn.size(), 1u) << "the table is drawn anew on every attempt";
  }
}

TEST(StagePlacement, NormalStageObjectsStandAtSevenWithTheirParameters) {
  GameFixture::Options o;
  o.stage = 2;
  // Has CRLF line ends and a padded number, ' 2 ', which must arrive as a start of 2 below.
  o.overrides["Csv/Stage02.csv"] =
      "distance,name,start,param1,param2,mirror\r\n0,obs_swing,0.5,1.25,40,1\r\n20,obs_jump, 2 ,3,2.5,0\r\n30,obs_goal,0,0,0,0\r\n";
  GameFixture game(o);
  game.Step();
  // Spawned: runner at the origin, chaser 5 behind.
  EXPECT_EQ(game.Runner()->GetObject().Position(), glm::vec3(0.0f));
  EXPECT_EQ(game.Chaser()->GetObject().Position(), glm::vec3(-5.0f, 0.0f, 0.0f));
  ASSERT_TRUE(game.StartRun());
  GameMain& d = game.Director();
  ASSERT_EQ(d.stageData.size(), 3u);
  ASSERT_EQ(d.obstruction.size(), 3u);
  // The goal is placed like the others but has no controller, hence two scripts for three rows.
  ASSERT_EQ(d.obstructionScript.size(), 2u);
  const engine::Object* road = game.Scene().FindPath("Road/Obstruction");
  // Half a unit is added to the distance whatever the start column says: obs_jump has distance 20
  // and start 2 and stands at 20.5.
  const struct {
    const char* name;
    glm::vec3 at;
  } placed[] = {{"obs_swing", {0.5f, 7.0f, 0.0f}}, {"obs_jump", {20.5f, 7.0f, 0.0f}}, {"obs_goal", {30.5f, 7.0f, 0.0f}}};
  for (size_t i = 0; i < 3; ++i) {
    const engine::Object* o = game.Scene().Resolve(d.obstruction[i]);
    ASSERT_NE(o, nullptr) << i;
    EXPECT_EQ(o->Name(), placed[i].name);
    EXPECT_EQ(o->Parent(), road);
    EXPECT_EQ(o->Position(), placed[i].at) << i;
  }
  const ContObstruction* swing = game.Scene().Resolve(d.obstructionScript[0]);
  const ContObstruction* jump = game.Scene().Resolve(d.obstructionScript[1]);
  ASSERT_TRUE(swing && jump);
  EXPECT_EQ(swing->start, 0.5f);
  EXPECT_EQ(swing->param1, 1.25f);
  EXPECT_EQ(swing->param2, 40.0f);
  EXPECT_EQ(swing->mirror, 1);
  EXPECT_EQ(jump->start, 2.0f);
  EXPECT_EQ(jump->timeRate, 1.0f);
  // Normal stage: the chaser was let go of the runner.
  EXPECT_EQ(game.Chaser()->GetObject().Parent(), nullptr);
}

TEST(StagePlacement, BonusStageObjectsStandLowAndTheGoalHigh) {
  GameFixture::Options o;
  o.stage = 5;
  const std::string bonus = "distance,name\n0,obs_swing\n12.5,obs_jump,unused\n40,obs_goal\n";
  // The three bonus tables get the same text, so the outcome does not hang on which one is read.
  for (const char* n : {"00", "01", "02"}) o.overrides[std::string("Csv/BonusStage") + n + ".csv"] = bonus;
  GameFixture game(o);
  game.Step();
  GameMain& d = game.Director();
  // Three cleared stages since start-up make the next title a bonus stage.
  d.clearStageNum = 3;
  // Going to skin select and back enters the title again, which is when the bonus stage is
  // decided.
  d.PushSkinSelectButton();
  game.Step();
  d.PushBackButton();
  game.Step();
  ASSERT_TRUE(d.f_BonusStage);
  ASSERT_TRUE(game.StartRun());
  // Here the height depends on the row: 0.55 for obstacles, 7 for the goal. x is again distance
  // plus half, so 12.5 gives 13.
  const float heights[] = {0.55f, 0.55f, 7.0f};
  const float xs[] = {0.5f, 13.0f, 40.5f};
  ASSERT_EQ(d.obstruction.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    const engine::Object* placed = game.Scene().Resolve(d.obstruction[i]);
    ASSERT_NE(placed, nullptr);
    EXPECT_FLOAT_EQ(placed->Position().y, heights[i]) << i;
    EXPECT_FLOAT_EQ(placed->Position().x, xs[i]) << i;
  }
  // No controllers are wired on a bonus stage, and the chaser rides on.
  EXPECT_TRUE(d.obstructionScript.empty());
  EXPECT_EQ(game.Chaser()->GetObject().Parent(), &game.Runner()->GetObject());
}

// Which tint a colour is: 0 reddish, 1 greenish, 2 bluish, -1 none.
int Tint(const glm::vec4& c) {
  // The two bands leave a gap: a channel of 0.6 is neither high nor low and makes the result -1. A
  // colour of (0.9, 0.3, 0.4) with full alpha gives 0.
  auto high = [](float v) { return v >= 0.75f && v <= 1.0f; };
  auto low = [](float v) { return v >= 0.25f && v <= 0.5f; };
  if (c.a != 1.0f) return -1;
  if (high(c.r) && low(c.g) && low(c.b)) return 0;
  if (low(c.r) && high(c.g) && low(c.b)) return 1;
  if (low(c.r) && low(c.g) && high(c.b)) return 2;
  return -1;
}

TEST(RoadColours, TwoTintsStripedAndRepaintedAtEveryTitle) {
  std::set<std::pair<int, int>> pairs;
  // Ten seeds with two titles apiece make twenty paintings, among which the three possible pairs
  // must turn up.
  for (uint64_t seed = 1; seed <= 10; ++seed) {
    GameFixture::Options o;
    o.seed = seed;
    GameFixture game(o);
    game.Step();
    GameMain& d = game.Director();
    glm::vec4 first[2];
    for (int title = 0; title < 2; ++title) {
      glm::vec4 colour[2];
      for (int i = 0; i < d.cubeMax; ++i) {
        const engine::Object* block = game.Scene().Resolve(d.cube[i]);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(block->Position(), glm::vec3(i - 128.0f, 0.0f, 0.0f));
        EXPECT_EQ(block->Tag(), "Cube");
        const glm::vec4 c = block->GetComponent<engine::MeshRenderer>()->Color();
        // The first two blocks set the colours; block 2 must then match block 0 exactly, block 3
        // must match block 1, and so on.
        if (i < 2) {
          colour[i] = c;
        } else {
          ASSERT_EQ(c, colour[i % 2]) << "block " << i;
        }
      }
      const int even = Tint(colour[0]), odd = Tint(colour[1]);
      ASSERT_NE(even, -1);
      ASSERT_NE(odd, -1);
      // (reddish, greenish), (reddish, bluish) or (greenish, bluish).
      EXPECT_LT(even, odd);
      pairs.insert({even, odd});
      if (title == 0) {
        first[0] = colour[0];
        first[1] = colour[1];
        // A darkened block is painted over at the next title.
        game.Scene().Resolve(d.cube[7])->GetComponent<engine::MeshRenderer>()->SetColor({0.1f, 0.1f, 0.1f, 1});
        d.PushSkinSelectButton();
        game.Step();
        d.PushBackButton();
        game.Step();
      } else {
        // Compares the exact shade, so a tint pair that comes up twice still has to arrive in a
        // new colour.
        EXPECT_NE(colour[0], first[0]);
      }
    }
  }
  EXPECT_EQ(pairs.size(), 3u);
}

// One kind of broken content: resources replaced by path, resources taken away, and a piece of the
// log message expected in return.
struct BrokenCase {
  const char* name;
  std::map<std::string, std::string> overrides;
  std::vector<std::string> removals;
  std::string expectedLog;
};

// GoogleTest finds this through the argument's type to print a parameter, so it belongs in the
// namespace of that type.
void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }

class BrokenContent : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenContent, IsReportedAndTheTitleComesBack) {
  const BrokenCase& c = GetParam();
  GameFixture::Options o;
  o.stage = 2;
  o.overrides = c.overrides;
  o.removals = c.removals;
  GameFixture game(o);
  ASSERT_TRUE(game.Ok());
  LogCapture log;
  game.Step();
  // The second round shows that the first failure left nothing behind that blocks another start.
  for (int attempt = 0; attempt < 2; ++attempt) {
    ASSERT_TRUE(game.TapButton("Button_Start"));
    game.Step();
    EXPECT_EQ(game.Status(), GAME_STATUS::IS_TITLE);
    EXPECT_TRUE(log.Contains(c.expectedLog)) << log.Text();
    // The countdown is stopped with the stage: a second START starts it afresh.
    EXPECT_EQ(game.Director().CoroutineCount("CoroutineGameStart"), 0);
    game.Step();
    // Nothing placed survives; a new runner and chaser wait on the title.
    EXPECT_TRUE(game.Scene().FindPath("Road/Obstruction")->Children().empty());
    EXPECT_TRUE(game.Director().stageData.empty());
    ASSERT_NE(game.Runner(), nullptr);
    ASSERT_NE(game.Chaser(), nullptr);
    EXPECT_TRUE(game.Director().CanvasEnabled(CANVAS_NAME::IS_TITLE));
    EXPECT_FALSE(game.Director().CanvasEnabled(CANVAS_NAME::IS_GAME_MAIN));
    // Runs past the 90 frames after which stage 2 would show GO!, so a countdown still alive would
    // have had time to act.
    game.Step(100);
    EXPECT_EQ(game.Status(), GAME_STATUS::IS_TITLE);
  }
}

const char* const kHeader = "distance,name,start,param1,param2,mirror\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenContent,
    ::testing::Values(
        BrokenCase{"MissingTable", {}, {"Csv/Stage02.csv"}, "Csv/Stage02: no such resource"},
        BrokenCase{"BadNumber",
                   {{"Csv/Stage02.csv", std::string(kHeader) + "10,obs_swing,0,1,45,0\n20,obs_jump,x,1,2,0\n50,obs_goal,0,0,0,0\n"}},
                   {},
                   "Csv/Stage02: line 3, field 3 (start): expected a number, found 'x'"},
        BrokenCase{"TrailingBlankLine",
                   {{"Csv/Stage02.csv", std::string(kHeader) + "10,obs_swing,0,1,45,0\n50,obs_goal,0,0,0,0\n\n"}},
                   {},
                   "Csv/Stage02: line 4, field 2 (name)"},
        BrokenCase{"GoalNotLast",
                   {{"Csv/Stage02.csv", std::string(kHeader) + "50,obs_goal,0,0,0,0\n10,obs_swing,0,1,45,0\n"}},
                   {},
                   "Csv/Stage02: line 2, field 2 (name)"},
        BrokenCase{"MissingTemplate",
                   {{"Csv/Stage02.csv", std::string(kHeader) + "10,obs_swing,0,1,45,0\n20,obs_nothing,0,1,1,0\n50,obs_goal,0,0,0,0\n"}},
                   {},
                   "Csv/Stage02: line 3, field 2 (name): no usable template Prefab/obstruction/obs_nothing"},
        BrokenCase{"TemplateWithoutController",
                   {{"Csv/Stage02.csv", std::string(kHeader) + "10,obs_plain,0,1,45,0\n50,obs_goal,0,0,0,0\n"},
                    {"Prefab/obstruction/obs_plain.json", "{\"name\": \"obs_plain\"}"}},
                   {},
                   "has no child 'obstruction' with a ContObstruction"},
        BrokenCase{"MalformedTemplate",
                   {{"Csv/Stage02.csv", std::string(kHeader) + "10,obs_bad,0,1,45,0\n50,obs_goal,0,0,0,0\n"},
                    {"Prefab/obstruction/obs_bad.json", "{\"name\": \"obs_bad\", \"children\": [ {"}},
                   {},
                   "Prefab/obstruction/obs_bad: byte"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StageTearDown, TheWayBackToTheTitleRemovesTheRun) {
  GameFixture::Options o;
  o.stage = 2;
  GameFixture game(o);
  ASSERT_TRUE(game.StartRun());
  GameMain& d = game.Director();
  // Handles, not pointers: once the objects are destroyed these resolve to null, which the checks
  // below rely on.
  const engine::ObjectHandle runner = d.player, chaser = d.reaper;
  d.SubSetGameClearFlag(true);
  game.Step();
  ASSERT_EQ(d.status, GAME_STATUS::IS_GAME_CLEAR);
  ASSERT_NE(game.Scene().Find("Popper"), nullptr);
  EXPECT_EQ(game.Scene().Find("Popper")->Parent(), game.Scene().Find("UI Camera"));
  // The stage stays until the result is left.
  EXPECT_FALSE(game.Scene().FindPath("Road/Obstruction")->Children().empty());
  game.Step(60);
  ASSERT_TRUE(game.TapButton("Button_Next"));
  ASSERT_TRUE(game.StepUntilStatus(GAME_STATUS::IS_TITLE, 600));
  game.Step();
  EXPECT_TRUE(game.Scene().FindPath("Road/Obstruction")->Children().empty());
  EXPECT_EQ(game.Scene().Find("Popper"), nullptr);
  EXPECT_EQ(game.Scene().Resolve(runner), nullptr);
  EXPECT_EQ(game.Scene().Resolve(chaser), nullptr);
  EXPECT_TRUE(d.stageData.empty());
  // A new runner stands ready, as the handle kept from the old one no longer resolves.
  EXPECT_NE(game.Runner(), nullptr);
  // The road's own blocks do not belong to a run and stay in place.
  EXPECT_EQ(game.Scene().FindPath("Road/Block")->Children().size(), 512u);
}

}  // namespace
}  // namespace game
