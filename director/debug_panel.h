// DebugPanel: the developer's controls of the saved progress, offered only
// when the game is started with --debug.
//
// On the director's object ("GameCb"), it builds a small canvas of its own
// at start-up: three buttons that call the director's PushDebugButton with
// 0 ("STAGE +1"), 1 ("COINS +10000") and 2 ("RESET": stage 1, no coins), and
// a line saying what the next title will show (the title's own texts change
// only at its next entry). The panel shows only while the title canvas
// does, so it never takes a touch meant for play, a result or the shop. The
// canvas is a root of the scene and goes with it (the director lives as
// long as its scene).
//
// Not here: the changes themselves (GameMain::PushDebugButton); a release
// build simply never offers the panel.
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/handle.h"

namespace engine {
class Engine;
class Object;
}  // namespace engine

namespace game {

class GameMain;

class DebugPanel final : public engine::Component {
 public:
  static constexpr const char* kCanvasName = "Canvas_Debug";
  static constexpr int kSortingOrder = 20;  // over the status bar, under the fade

  void Start() override;   // builds the canvas (hidden until the title shows)
  void Update() override;  // shows it with the title; refreshes the line

 private:
  GameMain* Director() const;
  engine::Object& AddButton(engine::Object& canvas, const char* name, const char* label, float x, int type);

  engine::ObjectHandle canvas_;
  engine::ObjectHandle note_;
};

// Puts a DebugPanel on the director of every scene the engine runs (the
// scene is loaded again after a restart), before that scene's first frame.
void OfferDebugPanel(engine::Engine& engine);

}  // namespace game
