/*
 * Builds a canvas with three buttons and a note line, and shows it only on the title screen.
 * OfferDebugPanel registers a feeder that attaches the panel to the director's object; Start then
 * builds the canvas, and Update switches it on or off and refreshes the note. Presses go to the
 * GameMain on the same object. The canvas and the note are held as handles and resolved at each
 * use.
 */
#include "director/debug_panel.h"

#include <string>

#include "director/game_main.h"
#include "engine/app/engine.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace game {

namespace {

// Reference pixels (1080 x 1920 canvas): a row just under the status bar.
constexpr float kRowTop = 178.0f;
constexpr float kButtonWidth = 320.0f;
constexpr float kButtonHeight = 76.0f;

// Anchors and pivot all sit at the top left corner, so x and y are the distances from the parent's
// left and top edges. Up is positive here, hence the minus: y = 178 puts the top edge 178 below
// the parent's.
void PinTopLeft(engine::RectTransform& r, float x, float y, float w, float h) {
  r.SetAnchors({0.0f, 1.0f}, {0.0f, 1.0f});
  r.pivot = {0.0f, 1.0f};
  r.anchoredPosition = {x, -y};
  r.sizeDelta = {w, h};
}

}  // namespace

GameMain* DebugPanel::Director() const { return GetObject().GetComponent<GameMain>(); }

engine::Object& DebugPanel::AddButton(engine::Object& canvas, const char* name, const char* label, float x, int type) {
  engine::Scene& scene = GetScene();
  engine::Object& button = scene.CreateObject(name, &canvas);
  PinTopLeft(engine::EnsureRectTransform(button), x, kRowTop, kButtonWidth, kButtonHeight);
  engine::Image& face = button.AddComponent<engine::Image>();
  face.SetColor({0.15f, 0.15f, 0.2f, 0.85f});
  face.cornerRadius = 18.0f;
  face.outlineWidth = 3.0f;
  face.outlineColor = {1.0f, 0.85f, 0.2f, 1.0f};
  engine::Button& b = button.AddComponent<engine::Button>();
  // The callback holds a handle, not this component's pointer, so a press after the holder is gone
  // does nothing. The scene is captured by reference and must outlive the button.
  const engine::ObjectHandle self = GetObject().Handle();
  b.onClick = [&scene, self, type] {
    engine::Object* holder = scene.Resolve(self);
    if (GameMain* director = holder ? holder->GetComponent<GameMain>() : nullptr) director->PushDebugButton(type);
  };
  engine::Object& text = scene.CreateObject("Label", &button);
  engine::EnsureRectTransform(text).SetStretch();
  engine::Text& t = text.AddComponent<engine::Text>();
  t.SetText(label);
  t.SetFontSize(34.0f);
  t.SetColor({1.0f, 0.9f, 0.3f, 1.0f});
  // The label covers the whole button, so it must not take the touches meant for it.
  t.raycastTarget = false;
  return button;
}

void DebugPanel::Start() {
  engine::Scene& scene = GetScene();
  engine::Object& root = scene.CreateObject(kCanvasName);
  engine::Canvas& canvas = root.AddComponent<engine::Canvas>();
  canvas.SetSortingOrder(kSortingOrder);
  canvas.SetCatchesTouches(true);
  // Hidden until Update has checked the director's state.
  canvas.SetEnabled(false);
  canvas_ = root.Handle();
  AddButton(root, "Button_DebugStage", "STAGE +1", 20.0f, 0);
  // With a gap of 20 the buttons start at x = 20, 360 and 700, and the last ends at 1020, inside
  // the 1080 width.
  AddButton(root, "Button_DebugCoin", "COINS +10000", 20.0f + kButtonWidth + 20.0f, 1);
  AddButton(root, "Button_DebugReset", "RESET", 20.0f + 2.0f * (kButtonWidth + 20.0f), 2);
  engine::Object& note = scene.CreateObject("Text_DebugNote", &root);
  PinTopLeft(engine::EnsureRectTransform(note), 20.0f, kRowTop + kButtonHeight + 6.0f, 1040.0f, 44.0f);
  engine::Text& t = note.AddComponent<engine::Text>();
  t.SetFontSize(30.0f);
  t.align = engine::TextAlign::Left;
  t.SetColor({1.0f, 1.0f, 1.0f, 1.0f});
  t.outlineWidth = 3.0f;
  t.raycastTarget = false;
  note_ = note.Handle();
}

void DebugPanel::Update() {
  engine::Object* root = GetScene().Resolve(canvas_);
  engine::Canvas* canvas = root ? root->GetComponent<engine::Canvas>() : nullptr;
  if (!canvas) return;
  const GameMain* director = Director();
  // Both the status and the title canvas must agree; with no director the panel stays hidden.
  const bool shown = director && director->status == GAME_STATUS::IS_TITLE &&
                     director->CanvasEnabled(CANVAS_NAME::IS_TITLE);
  if (canvas->Enabled() != shown) canvas->SetEnabled(shown);
  if (!shown) return;
  engine::Object* note = GetScene().Resolve(note_);
  if (engine::Text* t = note ? note->GetComponent<engine::Text>() : nullptr) {
    t->SetText("debug: next title STAGE " + std::to_string(director->stageNum) + ", " +
               std::to_string(director->coin) + " coins");
  }
}

void OfferDebugPanel(engine::Engine& engine) {
  engine.AddInputFeeder([](engine::Engine& e) {
    engine::Object* holder = e.GetScene().Find("GameCb");
    // The last test keeps a repeated call from adding a second panel, and until the object and its
    // GameMain exist the feeder does nothing.
    if (holder && holder->GetComponent<GameMain>() && !holder->GetComponent<DebugPanel>()) {
      holder->AddComponent<DebugPanel>();
    }
  });
}

}  // namespace game
