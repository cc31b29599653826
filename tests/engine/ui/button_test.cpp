// Buttons pressed through input alone, headless: clicks, misses, drags,
// hidden buttons and canvases, and a touch-catching canvas above.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_system.h"
#include "tests/engine/ui/ui_test_scene.h"

namespace {

using engine::Harness;
using nlohmann::json;
using ui_test::SceneRun;
using ui_test::UiProbe;

// GameCb carries the probe; a title canvas holds a start button in the
// middle (pixels 170..370 x 430..530 at 540 x 960) and another button in the
// bottom-left corner; a fade canvas at order 100 catches touches, disabled.
json TitleScene() {
  // Sizes are in reference units, two to a pixel on this screen: 400 x 200 becomes 200 x 100
  // pixels around (270, 480), and the other button's 200 x 200 becomes 100 x 100 in the corner,
  // centred on (50, 910). Button_Start names the component that has its operation, while
  // Button_Other leaves it out so that it has to be looked up. ImageFade has alpha 0, yet it still
  // counts as covering what is under it.
  return json::parse(R"({"objects": [
    {"name": "GameCb", "components": [{"type": "UiProbe"}]},
    {"name": "Canvas_Title", "components": [{"type": "Canvas"}], "children": [
      {"name": "Button_Start", "components": [
        {"type": "RectTransform", "size": [400, 200]},
        {"type": "Image", "color": [1, 0.5, 0, 1], "cornerRadius": 30},
        {"type": "Button", "target": "/GameCb", "component": "UiProbe", "operation": "PushStartButton"}],
       "children": [{"name": "Label", "components": [{"type": "Text", "text": "START"}]}]},
      {"name": "Button_Other", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "size": [200, 200]},
        {"type": "Image"},
        {"type": "Button", "target": "/GameCb", "operation": "PushOtherButton"}]}]},
    {"name": "CanvasFade",
     "components": [{"type": "Canvas", "sortingOrder": 100, "catchesTouches": true, "enabled": false}],
     "children": [{"name": "ImageFade",
                   "components": [{"type": "RectTransform", "size": [9999, 9999]},
                                  {"type": "Image", "color": [0, 0, 0, 0]}]}]}
  ]})");
}

const glm::vec2 kInside{270, 480};
// One pixel in from the left and top edges. The corner radius of 30 is 15 pixels here, so this
// point lies in the cut-away part of the rounded corner, and a click on it shows that hits go by
// the box, not by the drawn shape.
const glm::vec2 kInsideEdge{171, 431};
// Below the start button, which ends at y = 530, and right of the other one, which ends at x =
// 100.
const glm::vec2 kOutside{270, 700};

// One frame of input: the pointer goes to `at` first, then the action happens there. Move has no
// action beyond that.
struct Event {
  enum Kind { Tap, Down, Up, Move } kind;
  glm::vec2 at{0.0f};
};

// Steps a frame after each event, so a Down and an Up in one list are seen in different frames,
// while a Tap is pressed and released within one.
void Play(Harness& h, const std::vector<Event>& events) {
  for (const Event& e : events) {
    h.MovePointer(e.at.x, e.at.y);
    if (e.kind == Event::Tap) h.Tap();
    if (e.kind == Event::Down) h.PointerDown();
    if (e.kind == Event::Up) h.PointerUp();
    h.Step();
  }
  h.Step(2);  // nothing more happens afterwards
}

// The result is dereferenced unchecked, so the name must belong to an object that has a Canvas.
engine::Canvas& CanvasOf(Harness& h, const char* name) { return *h.Get<engine::Canvas>(name); }

TEST(UiButtonTest, ClickIsDownAndUpInsideAndCallsTheBoundOperationOnce) {
  // setup changes the scene before any input arrives, and starts is how often PushStartButton must
  // have run by the end.
  struct Case {
    const char* name;
    std::function<void(Harness&)> setup;
    std::vector<Event> events;
    int starts;
  };
  const auto none = [](Harness&) {};
  const Case cases[] = {
      {"tap inside", none, {{Event::Tap, kInside}}, 1},
      {"tap on the inner edge", none, {{Event::Tap, kInsideEdge}}, 1},
      {"held over frames, released inside", none,
       {{Event::Down, kInside}, {Event::Move, kInside + glm::vec2(40, 10)}, {Event::Up, kInside + glm::vec2(40, 10)}},
       1},
      {"two taps are two clicks", none, {{Event::Tap, kInside}, {Event::Tap, kInside}}, 2},
      {"tap outside", none, {{Event::Tap, kOutside}}, 0},
      {"pressed outside, released inside", none, {{Event::Down, kOutside}, {Event::Move, kInside}, {Event::Up, kInside}},
       0},
      {"dragged out and released outside", none,
       {{Event::Down, kInside}, {Event::Move, kOutside}, {Event::Up, kOutside}}, 0},
      {"dragged out and back in", none,
       {{Event::Down, kInside}, {Event::Move, kOutside}, {Event::Move, kInside}, {Event::Up, kInside}}, 1},
      {"hidden button", [](Harness& h) { h.Find("Button_Start")->SetActive(false); }, {{Event::Tap, kInside}}, 0},
      {"canvas disabled", [](Harness& h) { CanvasOf(h, "Canvas_Title").SetEnabled(false); },
       {{Event::Tap, kInside}}, 0},
      {"canvas object hidden", [](Harness& h) { h.Find("Canvas_Title")->SetActive(false); },
       {{Event::Tap, kInside}}, 0},
      {"button component disabled", [](Harness& h) { h.Get<engine::Button>("Button_Start")->SetEnabled(false); },
       {{Event::Tap, kInside}}, 0},
      {"not interactable", [](Harness& h) { h.Get<engine::Button>("Button_Start")->SetInteractable(false); },
       {{Event::Tap, kInside}}, 0},
      {"touch-catching canvas above", [](Harness& h) { CanvasOf(h, "CanvasFade").SetEnabled(true); },
       {{Event::Tap, kInside}}, 0},
      {"the same canvas above, not catching",
       [](Harness& h) {
         CanvasOf(h, "CanvasFade").SetEnabled(true);
         CanvasOf(h, "CanvasFade").SetCatchesTouches(false);
       },
       {{Event::Tap, kInside}}, 1},
      {"catching canvas below",
       [](Harness& h) {
         // Order -1 puts the fade under the title canvas, so the button is reached first even
         // though the fade still catches touches.
         CanvasOf(h, "CanvasFade").SetEnabled(true);
         CanvasOf(h, "CanvasFade").SetSortingOrder(-1);
       },
       {{Event::Tap, kInside}}, 1},
      {"catching canvas with nothing of it under the point",
       [](Harness& h) {
         CanvasOf(h, "CanvasFade").SetEnabled(true);
         h.Find("ImageFade")->SetActive(false);  // nothing of it covers the point
       },
       {{Event::Tap, kInside}}, 1},
  };
  for (const Case& c : cases) {
    // A new scene for each case, so the probe's counters start from zero and no setup leaks into
    // the next case.
    SceneRun run(TitleScene());
    Harness& h = run.H();
    ASSERT_TRUE(h.Ok()) << h.InitError();
    // One frame passes before setup, so the change is made to a scene that is already running.
    h.Step();
    c.setup(h);
    Play(h, c.events);
    const UiProbe* probe = h.Get<UiProbe>("GameCb");
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->starts, c.starts) << c.name;
    // No case may set off the other button, not even those that click nothing.
    EXPECT_EQ(probe->others, 0) << c.name;
  }
}

// Unlike the cases above, the change comes between press and release. The pointer stays inside the
// button throughout, so only the change itself can stop the click.
TEST(UiButtonTest, HidingOrCoveringWhileHeldCancelsTheClick) {
  const std::function<void(Harness&)> changes[] = {
      [](Harness& h) { h.Find("Button_Start")->SetActive(false); },
      [](Harness& h) { CanvasOf(h, "CanvasFade").SetEnabled(true); },
  };
  for (const auto& change : changes) {
    SceneRun run(TitleScene());
    Harness& h = run.H();
    ASSERT_TRUE(h.Ok()) << h.InitError();
    h.MovePointer(kInside.x, kInside.y);
    h.PointerDown();
    // The press has to be taken in by a frame of its own before the change, or the button would
    // not yet be held when it is hidden or covered.
    h.Step();
    change(h);
    h.PointerUp();
    h.Step();
    EXPECT_EQ(h.Get<UiProbe>("GameCb")->starts, 0);
  }
}

// Follows one press through leaving, returning and releasing. The look depends on where the
// pointer is as well as on the hold, and the click still counts at the end because the release
// happens inside.
TEST(UiButtonTest, PressedLookFollowsThePointerWhileHeld) {
  SceneRun run(TitleScene());
  Harness& h = run.H();
  ASSERT_TRUE(h.Ok()) << h.InitError();
  const engine::Button* button = h.Get<engine::Button>("Button_Start");
  auto* ui = h.GetScene().GetSystem<engine::UiSystem>();
  ASSERT_NE(ui, nullptr);
  h.MovePointer(kInside.x, kInside.y);
  h.PointerDown();
  h.Step();
  EXPECT_TRUE(button->PressedLook());
  // The system's record of the held button and the button's own look are separate answers, checked
  // together here and again after the release.
  EXPECT_EQ(ui->PressedButton(), button);
  h.MovePointer(kOutside.x, kOutside.y);
  h.Step();
  EXPECT_FALSE(button->PressedLook()) << "dragged out";
  h.MovePointer(kInside.x, kInside.y);
  h.Step();
  EXPECT_TRUE(button->PressedLook()) << "back in";
  h.PointerUp();
  h.Step();
  EXPECT_FALSE(button->PressedLook());
  EXPECT_EQ(ui->PressedButton(), nullptr);
  EXPECT_EQ(h.Get<UiProbe>("GameCb")->starts, 1);
}

TEST(UiButtonTest, OperationWithoutComponentFindsTheFirstThatHasIt) {
  SceneRun run(TitleScene());
  Harness& h = run.H();
  ASSERT_TRUE(h.Ok()) << h.InitError();
  // The centre of Button_Other, whose scene entry gives a target and an operation but no
  // component.
  h.MovePointer(50, 910);
  h.Tap();
  h.Step();
  EXPECT_EQ(h.Get<UiProbe>("GameCb")->others, 1);
  EXPECT_EQ(h.Get<UiProbe>("GameCb")->starts, 0);
}

TEST(UiButtonTest, AutomationFindsButtonCentresAndKnowsWhenTheyCanBeClicked) {
  SceneRun run(TitleScene());
  Harness& h = run.H();
  ASSERT_TRUE(h.Ok()) << h.InitError();
  const engine::Scene& scene = h.GetScene();
  glm::vec2 centre;
  ASSERT_TRUE(engine::FindButtonCenter(scene, "Button_Start", centre));
  EXPECT_NEAR(centre.x, 270.0f, 0.01f);
  EXPECT_NEAR(centre.y, 480.0f, 0.01f);
  // A path from the canvas down works as well as a bare name.
  ASSERT_TRUE(engine::FindButtonCenter(scene, "Canvas_Title/Button_Other", centre));
  EXPECT_NEAR(centre.x, 50.0f, 0.01f);
  EXPECT_NEAR(centre.y, 910.0f, 0.01f);
  EXPECT_FALSE(engine::FindButtonCenter(scene, "Label", centre)) << "no Button on it";
  EXPECT_FALSE(engine::FindButtonCenter(scene, "Nothing", centre));

  EXPECT_TRUE(engine::ButtonClickable(scene, "Button_Start"));
  CanvasOf(h, "CanvasFade").SetEnabled(true);
  EXPECT_FALSE(engine::ButtonClickable(scene, "Button_Start")) << "the fade covers it";
  // No button lies at this point. The touch counts as over the UI only because the fade's
  // oversized image covers it on a catching canvas, and it stops counting once that canvas is
  // disabled.
  EXPECT_TRUE(h.GetScene().GetSystem<engine::UiSystem>()->PointerOverUi(kOutside)) << "the fade swallows touches";
  CanvasOf(h, "CanvasFade").SetEnabled(false);
  EXPECT_FALSE(h.GetScene().GetSystem<engine::UiSystem>()->PointerOverUi(kOutside));

  // A list found once answers like the name, whatever changes after.
  std::vector<engine::Button*> found;
  // The list holds pointers to the live buttons, so later queries through it see their current
  // state. It must not be used after those objects are gone.
  engine::FindButtons(scene, "Button_Start", found);
  ASSERT_EQ(found.size(), 1u);
  engine::Button& start = *found[0];
  struct Change {
    const char* name;
    std::function<void(bool)> apply;  // false: the change, true: undo it
  };
  // The first three changes switch something off, so undo is passed straight in as the new state.
  // The fade blocks by being switched on, so there the flag is inverted.
  const Change changes[] = {
      {"disabled", [&](bool undo) { start.SetEnabled(undo); }},
      {"not interactable", [&](bool undo) { start.SetInteractable(undo); }},
      {"hidden", [&](bool undo) { start.GetObject().SetActive(undo); }},
      {"under the fade", [&](bool undo) { CanvasOf(h, "CanvasFade").SetEnabled(!undo); }},
  };
  for (const Change& c : changes) {
    c.apply(false);
    EXPECT_FALSE(engine::ButtonClickable(scene, found)) << c.name;
    // The lookup by name and the ready-made list have to agree while the change is in force.
    EXPECT_EQ(engine::ButtonClickable(scene, "Button_Start"), engine::ButtonClickable(scene, found)) << c.name;
    // Each change is undone before the next, so every entry is tested alone and the checks after
    // the loop find the scene as it was.
    c.apply(true);
    EXPECT_TRUE(engine::ButtonClickable(scene, found)) << c.name << " undone";
  }
  ASSERT_TRUE(engine::FindButtonCenter(scene, found, centre));
  EXPECT_NEAR(centre.x, 270.0f, 0.01f);
  EXPECT_NEAR(centre.y, 480.0f, 0.01f);

  // The harness taps where automation points it.
  ASSERT_TRUE(engine::FindButtonCenter(scene, "Button_Start", centre));
  h.MovePointer(centre.x, centre.y);
  h.Tap();
  h.Step();
  EXPECT_EQ(h.Get<UiProbe>("GameCb")->starts, 1);
}

TEST(UiButtonTest, TheTopmostCanvasGetsTheTouch) {
  // Two canvases with a button each at the same place; the higher order wins
  // whatever the order of creation, and only one of them clicks.
  json scene = json::parse(R"({"objects": [
    {"name": "GameCb", "components": [{"type": "UiProbe"}]},
    {"name": "High", "components": [{"type": "Canvas", "sortingOrder": 5}], "children": [
      {"name": "B", "components": [{"type": "RectTransform", "size": [400, 400]},
                                   {"type": "Button", "target": "/GameCb", "operation": "PushOtherButton"}]}]},
    {"name": "Low", "components": [{"type": "Canvas", "sortingOrder": 1}], "children": [
      {"name": "B", "components": [{"type": "RectTransform", "size": [400, 400]},
                                   {"type": "Button", "target": "/GameCb", "operation": "PushStartButton"}]}]}
  ]})");
  SceneRun run(scene);
  Harness& h = run.H();
  ASSERT_TRUE(h.Ok()) << h.InitError();
  // Both buttons are 200 x 200 pixels around this point. They share the name B, so the probe's two
  // counters are what tells which one was clicked.
  h.MovePointer(kInside.x, kInside.y);
  h.Tap();
  h.Step();
  EXPECT_EQ(h.Get<UiProbe>("GameCb")->others, 1);
  EXPECT_EQ(h.Get<UiProbe>("GameCb")->starts, 0);
  // Order 0 drops this canvas below Low's 1. The pointer has not moved, so the same tap must now
  // reach the other button, and others staying at 1 shows that the covered one got nothing.
  h.Find("High")->GetComponent<engine::Canvas>()->SetSortingOrder(0);
  h.Tap();
  h.Step();
  EXPECT_EQ(h.Get<UiProbe>("GameCb")->starts, 1);
  EXPECT_EQ(h.Get<UiProbe>("GameCb")->others, 1);
}

}  // namespace
