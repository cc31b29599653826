// The start and restart sequences on the start text.
#include <gtest/gtest.h>

#include "actors/cont_player.h"
#include "camera/cont_camera.h"
#include "director/game_main.h"
#include "engine/scene/object.h"
#include "engine/ui/text.h"
#include "tests/support/game_fixture.h"

namespace game {
namespace {

// Checks the start text frame by frame: what its main and shadow lines read, their size and
// colour, whether the window shows, and the game status. RunTimeline starts a game at a given
// stage, steps it from one Moment to the next and has Expect compare that Moment with the snapshot
// Look takes. The restart test sets the director's flags itself and needs no timeline. The four
// tutorial strings build on one another, so changing the first changes the rest.
const std::string kT1 = "TUTORIAL\n\nHOLD THE SCREEN,";
const std::string kT2 = kT1 + "\nUSE THE ABILITY";
const std::string kT3 = kT2 + "\n\"THE TIME CONTROL\"";
const std::string kT4 = kT3 + "\nAND MOVE FORWARD";

struct Seen {
  bool textShown, windowShown;
  std::string main, shadow;
  glm::vec4 shadowColour;
  float mainSize, shadowSize;
  GAME_STATUS status;
};

// Copies what the game shows right now into plain values, so the result stays as it was when the
// game steps on. The shadow is a child object with a text of its own.
Seen Look(GameFixture& game) {
  GameMain& d = game.Director();
  engine::Object* text = d.Ui(Slot(UI_NAME::TEXT_GAME_START));
  const engine::Text* main = text->GetComponent<engine::Text>();
  const engine::Text* shadow = text->FindChild("Text_Shadow")->GetComponent<engine::Text>();
  return {text->ActiveSelf(), d.Ui(Slot(UI_NAME::IMAGE_WINDOW))->ActiveSelf(), main->GetText(), shadow->GetText(),
          shadow->Color(), main->FontSize(), shadow->FontSize(), d.status};
}

// What the start text shows `frame` frames after the start was accepted.
struct Moment {
  // Must not decrease from one Moment to the next, since RunTimeline steps by the difference.
  int frame;
  bool windowShown;
  std::string main, shadow;
  GAME_STATUS status;
};

// Derives what a Moment does not spell out: the text is hidden once play begins, and size and
// shadow colour follow from whether the tutorial is showing.
void Expect(GameFixture& game, const Moment& m, const glm::vec4& mainColour) {
  const Seen s = Look(game);
  const bool playing = m.status == GAME_STATUS::IS_GAME_MAIN;
  EXPECT_EQ(s.status, m.status) << "frame " << m.frame;
  EXPECT_EQ(s.textShown, !playing) << "frame " << m.frame;
  EXPECT_EQ(s.windowShown, m.windowShown) << "frame " << m.frame;
  EXPECT_EQ(s.main, m.main) << "frame " << m.frame;
  EXPECT_EQ(s.shadow, m.shadow) << "frame " << m.frame;
  // A test for the beginning of the string: rfind from position 0 looks nowhere further on. READY
  // and GO! fail it and so expect size 96 and the green shadow.
  const bool tutorial = m.shadow.rfind("TUTORIAL", 0) == 0;
  EXPECT_EQ(s.shadowSize, tutorial ? 48.0f : 96.0f) << "frame " << m.frame;
  if (!tutorial) {
    EXPECT_EQ(s.mainSize, 96.0f) << "frame " << m.frame;
  }
  EXPECT_EQ(s.shadowColour, tutorial ? glm::vec4(0, 0, 0, 1) : glm::vec4(0, 1, 0, 1)) << "frame " << m.frame;
  // The main text keeps the colour the scene gave it.
  EXPECT_EQ(game.Director().Ui(Slot(UI_NAME::TEXT_GAME_START))->GetComponent<engine::Text>()->Color(), mainColour);
}

void RunTimeline(int stage, const std::vector<Moment>& moments) {
  GameFixture::Options o;
  o.stage = stage;
  GameFixture game(o);
  game.Step();
  const glm::vec4 colour =
      game.Director().Ui(Slot(UI_NAME::TEXT_GAME_START))->GetComponent<engine::Text>()->Color();
  ASSERT_TRUE(game.TapButton("Button_Start"));
  game.Step();  // the frame the start is accepted: frame 0 below
  int frame = 0;
  for (const Moment& m : moments) {
    // From 118 to 122 this asks for 4 frames; the first Moment, at frame 0, asks for none.
    game.Step(m.frame - frame);
    frame = m.frame;
    Expect(game, m, colour);
    if (m.main == "GO!") {
      EXPECT_TRUE(game.Runner()->f_CoroutineFinish);
      EXPECT_TRUE(game.Camera()->f_CoroutineFinish);
    }
  }
}

// The marks lie at 120, 240 and 360 for a further line, 540 for READY, 630 for GO! and 690 for
// play. At 60 frames a second the lines come 2 seconds apart, READY lasts 1.5 seconds and GO! one.
TEST(StartSequence, StageOneTeachesThenCountsDown) {
  const GAME_STATUS ready = GAME_STATUS::IS_GAME_READY, main = GAME_STATUS::IS_GAME_MAIN;
  // Waits end at the first frame at which their seconds have passed: a
  // couple of frames either side of each mark.
  RunTimeline(1, {
                     {0, true, "", kT1, ready},
                     {118, true, "", kT1, ready},
                     {122, true, "", kT2, ready},
                     {238, true, "", kT2, ready},
                     {242, true, "", kT3, ready},
                     {358, true, "", kT3, ready},
                     {362, true, "", kT4, ready},
                     {538, true, "", kT4, ready},
                     {542, false, "READY", "READY", ready},
                     {628, false, "READY", "READY", ready},
                     {632, false, "GO!", "GO!", ready},
                     {688, false, "GO!", "GO!", ready},
                     {692, false, "GO!", "GO!", main},
                 });
}

TEST(StartSequence, LaterStagesCountDownAtOnce) {
  const GAME_STATUS ready = GAME_STATUS::IS_GAME_READY, main = GAME_STATUS::IS_GAME_MAIN;
  // The same countdown as stage one's from frame 540 on: GO! 90 frames in, play 150 in.
  for (int stage : {2, 31}) {
    RunTimeline(stage, {
                           {0, false, "READY", "READY", ready},
                           {88, false, "READY", "READY", ready},
                           {92, false, "GO!", "GO!", ready},
                           {148, false, "GO!", "GO!", ready},
                           {152, false, "GO!", "GO!", main},
                       });
  }
}

TEST(RestartSequence, GoShowsTwoSecondsAfterAReturn) {
  GameFixture::Options o;
  o.stage = 2;
  GameFixture game(o);
  ASSERT_TRUE(game.StartRun());
  GameMain& d = game.Director();
  engine::Object* text = d.Ui(Slot(UI_NAME::TEXT_GAME_START));
  EXPECT_FALSE(text->ActiveSelf());
  d.SubSetPlayerFailFlag(true);
  game.Step(10);
  d.SubSetPlayerReturnFlag(true);
  game.Step();
  // The status stays in play, so a return does not go through the ready countdown again.
  ASSERT_EQ(d.status, GAME_STATUS::IS_GAME_MAIN);
  EXPECT_TRUE(text->ActiveSelf());
  EXPECT_EQ(text->GetComponent<engine::Text>()->GetText(), "GO!");
  // Play goes on meanwhile: a press runs the runner.
  game.H().PointerDown();
  game.Step(2);
  EXPECT_TRUE(d.f_Run);
  // 2 and 115 make 117 frames since GO! was seen, and the 5 below make 122, either side of the 120
  // that two seconds take.
  game.Step(115);
  EXPECT_TRUE(text->ActiveSelf());
  game.Step(5);
  EXPECT_FALSE(text->ActiveSelf());
}

}  // namespace
}  // namespace game
