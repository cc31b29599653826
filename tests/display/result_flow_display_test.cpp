// A whole run in a real window on the virtual display, played by the
// built-in autoplayer with fixed 1/60 s frames: the title's sky, the cool
// grey of time control while the runner holds, and the result window with its
// coin count, captured to PNGs and checked by pixel. The screenshots are
// kept as artefacts in artefacts/display/ under the test's working folder
// (the build tree's tests/ folder under CTest); their paths are printed.
#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "director/game_main.h"
#include "engine/render/camera.h"
#include "engine/render/screen_look.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"
#include "engine/ui/text.h"
#include "services/fade_manager.h"
#include "tests/support/picture.h"
#include "tests/support/window_run.h"

namespace game {
namespace {

const Rgb kTitleSky{96, 227, 255};

// The sky drawn for a background colour: the straight line of colours from
// its horizon to its zenith (engine ScreenLook), after the look's grade.
struct SkyGradient {
  glm::vec3 horizon{0.0f}, zenith{0.0f};  // 0 to 255

  // Largest channel difference from the nearest colour of the gradient.
  int Distance(Rgb p) const {
    const glm::vec3 c(p.r, p.g, p.b), d = zenith - horizon;
    const float t = glm::clamp(glm::dot(c - horizon, d) / std::max(glm::dot(d, d), 1e-3f), 0.0f, 1.0f);
    const glm::vec3 e = glm::abs(c - (horizon + d * t));
    return static_cast<int>(std::max({e.x, e.y, e.z}) + 0.5f);
  }
  int Count(const Picture& p, int tolerance = 2) const {
    int n = 0;
    for (int y = 0; y < p.height; ++y) {
      for (int x = 0; x < p.width; ++x) n += Distance(p.At(x, y)) <= tolerance;
    }
    return n;
  }
};

SkyGradient SkyOf(const engine::ScreenLook& look, Rgb base) {
  const glm::vec3 b = glm::vec3(base.r, base.g, base.b) / 255.0f;
  auto grade = [&look](glm::vec3 c) {
    const float l = glm::dot(c, glm::vec3(0.299f, 0.587f, 0.114f));
    c = glm::mix(c, glm::vec3(l), look.grade);
    return glm::mix(c, c * look.coolTint, look.cool) * 255.0f;
  };
  return {grade(look.HorizonColor(b)), grade(look.ZenithColor(b))};
}

const engine::ScreenLook* LookOf(engine::Scene& scene) {
  const engine::Camera* camera = engine::Camera::Main(scene);
  return camera ? camera->GetObject().GetComponent<engine::ScreenLook>() : nullptr;
}
const Rgb kWindowPaper{255, 250, 237};  // the result window's face (1, 0.98, 0.93)
const Rgb kHeader{204, 89, 0};          // its headline band (0.8, 0.35, 0)
const Rgb kPerfectBadge{217, 26, 102};  // (0.85, 0.1, 0.4)
const Rgb kAdsButton{153, 56, 255};   // (0.6, 0.22, 1)
const Rgb kGoodPink{255, 0, 153};      // "GOOD": hue 0.9
const Rgb kWordOutline{26, 26, 46};    // the evaluation words' outline
const Rgb kOopsGrey{128, 128, 128};

// The evaluation and fail texts under the play canvas.
int Words(WindowRun& run) {
  engine::Object* canvas = run.Director().Canvas(CANVAS_NAME::IS_GAME_MAIN);
  int n = 0;
  for (const engine::Object* c : canvas->Children()) n += c->Name() == "Text_Evaluation" && !c->PendingRemoval();
  return n;
}

std::string NewestWord(WindowRun& run) {
  engine::Object* canvas = run.Director().Canvas(CANVAS_NAME::IS_GAME_MAIN);
  std::string word;
  for (const engine::Object* c : canvas->Children()) {
    if (c->Name() == "Text_Evaluation") word = c->GetComponent<engine::Text>()->GetText();
  }
  return word;
}

// Steps until a text `word` is placed; false if none came while `go_on` held.
bool StepUntilWord(WindowRun& run, const std::string& word, const std::function<bool()>& go_on, int maxFrames) {
  for (int i = 0; i < maxFrames && go_on(); ++i) {
    const int before = Words(run);
    run.Step();
    if (Words(run) > before && NewestWord(run) == word) return true;
  }
  return false;
}

TEST(ResultFlowDisplay, TitleTimeControlWordsAndTheResultWindow) {
  WindowRun run(AutoplayMode::Careful);
  ASSERT_TRUE(run.Ok()) << run.Error();

  // The title, once the fade-in is over.
  ASSERT_TRUE(run.StepUntil([&] { return !FadeManager::isFadeIn && run.Director().status == GAME_STATUS::IS_TITLE; },
                            120));
  run.Step(10);
  const Picture title = ReadPng(run.Capture("title"));
  ASSERT_EQ(title.width, 540);
  ASSERT_EQ(title.height, 960);
  // Sky beside the road below the status bar, and a good share of the
  // screen above the meadow and hills: the gradient made from the title's
  // colour, blue, not grey.
  const engine::ScreenLook* look = LookOf(run.Scene());
  ASSERT_NE(look, nullptr);
  const SkyGradient titleSky = SkyOf(*look, kTitleSky);
  EXPECT_LE(titleSky.Distance(title.At(8, 120)), 3);
  EXPECT_GT(titleSky.Count(title), 540 * 960 / 20);
  EXPECT_GT(Saturation(title.At(8, 120)), 0.3f);

  // Time control: the autoplayer holds with gauge left.
  ASSERT_TRUE(run.StepUntil(
      [&] {
        const GameMain& d = run.Director();
        // ... and the slowed look has eased in.
        return d.status == GAME_STATUS::IS_GAME_MAIN && d.f_Run && d.abilityTime < 90.0f && d.abilityTime > 10.0f &&
               look->grade >= 0.72f;
      },
      3000));
  const Picture slow = ReadPng(run.Capture("time_control"));
  // The grey of time control as the sky's base, the world graded and cooled
  // with it and the corners darkened: none of the title's blue is left, and
  // beside the road the picture is a cool grey.
  EXPECT_LT(Saturation(slow.At(8, 120)), 0.3f);
  EXPECT_GT(slow.At(8, 120).b, slow.At(8, 120).r + 8);
  EXPECT_EQ(titleSky.Count(slow), 0);

  // A near pass: "GOOD" pops up in its pink and has risen and faded,
  // outline and all, 75 frames later. The words show in the upper half.
  auto playing = [&] { return run.Director().status == GAME_STATUS::IS_GAME_MAIN; };
  bool checkedFade = false;
  for (int attempt = 0; attempt < 6 && !checkedFade; ++attempt) {
    if (!StepUntilWord(run, "GOOD", playing, 3000)) break;
    const int words = Words(run);
    const Picture shown = ReadPng(run.Capture("word_good"));
    EXPECT_GT(shown.CountIn(kGoodPink, 0, 60, 540, 480), 200);
    run.Step(73);
    if (Words(run) != words) continue;  // another word came: try the next GOOD
    const Picture faded = ReadPng(run.Capture("word_good_faded"));
    EXPECT_EQ(faded.CountIn(kGoodPink, 0, 60, 540, 480), 0);
    EXPECT_LT(faded.CountIn(kWordOutline, 0, 60, 540, 480), 20);
    checkedFade = true;
  }
  EXPECT_TRUE(checkedFade) << "no GOOD on its own in the whole stage";

  // The result window, its reveal over (perfect: the stamp has landed).
  ASSERT_TRUE(run.StepUntil([&] { return run.Director().status == GAME_STATUS::IS_GAME_CLEAR; }, 6000));
  const bool perfect = run.Director().f_Perfect;
  const int claim = run.Director().claim;
  const int coin = run.Director().coin;
  run.Step(3);
  const Picture early = ReadPng(run.Capture("result_reveal"));
  EXPECT_EQ(early.Count(kAdsButton), 0) << "the buttons come last";
  run.Step(105);
  const Picture window = ReadPng(run.Capture("result_window"));
  EXPECT_EQ(run.UiText(UI_NAME::TEXT_RESULT), "GOAL!");
  EXPECT_GT(window.Count(kWindowPaper), 540 * 960 / 10);
  EXPECT_GT(window.Count(kHeader), 5000);
  EXPECT_GT(window.Count(kAdsButton), 5000);
  if (perfect) {
    EXPECT_GT(window.Count(kPerfectBadge), 2000);
  }
  std::printf("perfect %d, claim %d\n", perfect ? 1 : 0, claim);

  // The count (the autoplayer goes on without the advertisement): the status
  // bar's coins run up visibly, frame by frame; one frame half-way is kept.
  std::set<std::string> shown;
  long long midCount = -1;
  for (int i = 0; i < 900 && !run.Director().f_CoroutineFinish; ++i) {
    const std::string text = run.UiText(UI_NAME::TEXT_COIN);
    shown.insert(text);
    const long long value = std::stoll(text);
    if (midCount < 0 && value > coin + claim / 3 && value < coin + 2 * claim / 3) {
      midCount = value;
      run.Capture("result_count");
    } else {
      run.Step();
    }
  }
  EXPECT_TRUE(run.Director().f_CoroutineFinish);
  EXPECT_GT(shown.size(), 40u);
  EXPECT_GT(midCount, 0) << "no frame showed the balance half-way";
  std::printf("coin text half-way through the count: %lld\n", midCount);
}

TEST(ResultFlowDisplay, TheNewcomerMissesThenIsCaptured) {
  WindowRun run(AutoplayMode::Hold, 5);
  ASSERT_TRUE(run.Ok()) << run.Error();
  auto before = [&] {
    const GAME_STATUS s = run.Director().status;
    return s != GAME_STATUS::IS_GAME_OVER && s != GAME_STATUS::IS_GAME_CLEAR;
  };
  ASSERT_TRUE(StepUntilWord(run, "OOPS...", before, 6000));
  run.Step(8);
  const Picture oops = ReadPng(run.Capture("word_oops"));
  EXPECT_GT(oops.CountIn(kOopsGrey, 0, 60, 540, 480), 300);

  ASSERT_TRUE(run.StepUntil([&] { return run.Director().status == GAME_STATUS::IS_GAME_OVER; }, 6000));
  run.Step(90);
  const Picture window = ReadPng(run.Capture("result_captured"));
  EXPECT_EQ(run.UiText(UI_NAME::TEXT_RESULT), "CAPTURED");
  EXPECT_GT(window.Count(kWindowPaper), 540 * 960 / 10);
  EXPECT_EQ(window.Count(kAdsButton), 0) << "no advertisement after a catch";
  EXPECT_EQ(window.Count(kPerfectBadge), 0);
}

}  // namespace
}  // namespace game
