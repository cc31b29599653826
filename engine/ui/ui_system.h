// UiSystem: the scene's canvases, and the pointer turned into button clicks.
//
// One per scene, added by the first Canvas to wake (or EnsureUiSystem). It
// steps before physics (order -100): each frame it reads the primary pointer
// from the scene's Input, finds the button under a press and clicks it when
// the pointer comes up over it again (button.h, canvas.h). It needs no GL:
// the headless game, its tests and --autoplay press buttons through input
// alone, the way a player does. The UiRenderer draws the canvases it lists.
// Canvases register themselves; the system survives scene loads and forgets
// canvases whose objects are gone.
//
// Not here: drawing (ui_renderer.h), more than one pointer, keyboard input.
#pragma once

#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/scene/handle.h"
#include "engine/scene/scene.h"

namespace engine {

class Button;
class Canvas;
class Object;

class UiSystem : public SceneSystem {
 public:
  explicit UiSystem(Scene& scene) : scene_(scene) {}

  void Step(float dt) override;
  int StepOrder() const override { return kStepOrder; }
  static constexpr int kStepOrder = -100;

  // Canvases report themselves (Canvas::Awake / OnDestroy).
  void AddCanvas(Canvas& canvas);
  void RemoveCanvas(Canvas& canvas);
  // Shown canvases in drawing order: ascending sorting order, then creation.
  std::vector<Canvas*> ShownCanvases() const;

  // The button that a touch at `pixel` (screen pixels, top-left origin) would
  // press now, or null: shown, on top, not blocked. Not-interactable buttons
  // swallow the touch and give null.
  Button* ButtonAt(const glm::vec2& pixel) const;
  // Whether a touch at `pixel` lands on a button or on an element of a
  // touch-catching canvas (game code may ignore such touches).
  bool PointerOverUi(const glm::vec2& pixel) const;
  // The button being held, or null.
  Button* PressedButton() const;

 private:
  struct Hit {
    Button* button = nullptr;
    bool swallowed = false;  // a button or a catching canvas took it
  };
  Hit HitTest(const glm::vec2& pixel) const;
  void Press(const glm::vec2& pixel);
  void Release(const glm::vec2& pixel);

  Scene& scene_;
  std::vector<ObjectHandle> canvases_;  // registration order
  ObjectHandle pressed_;
};

// The scene's UiSystem, added if missing.
UiSystem& EnsureUiSystem(Scene& scene);

// For tests and automation: the screen-pixel centre of the button on the
// object named `name` ("Button_Start"; a "Canvas/Title/Button_Start" path
// works too), for MovePointer + Tap. When several objects share the name the
// first that can be clicked now wins, else the first found. False when no
// such object carries a Button or it is under no canvas.
bool FindButtonCenter(const Scene& scene, std::string_view name, glm::vec2& center);
// Whether a tap on that button's centre would click it now.
bool ButtonClickable(const Scene& scene, std::string_view name);
// The same two over buttons found before with FindButtons, for callers that
// look every frame and keep the list while Scene::StructureStamp stays put.
// Every Button on an object of that name (or at that path), in scene order.
void FindButtons(const Scene& scene, std::string_view name, std::vector<Button*>& out);
bool FindButtonCenter(const Scene& scene, const std::vector<Button*>& buttons, glm::vec2& center);
bool ButtonClickable(const Scene& scene, const std::vector<Button*>& buttons);

}  // namespace engine
