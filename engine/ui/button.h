// Button: a hit area that calls an operation bound to it by name.
//
// The hit area is the button object's RectTransform box. A click is the
// primary pointer going down inside the button and coming up inside it
// again (a tap within one frame counts); going down outside, or dragging out
// and letting go outside, does nothing. The UiSystem (ui_system.h) turns the
// pointer into clicks; a click calls the operation "operation" of the
// component type "component" on the object "target" through the component
// registry (registry.h), e.g. a Menu component's "Play" on "/Menu".
// Without "component" the first component of the target that has the
// operation is used; without "target" the button's own object. Code can also
// set onClick, called after the operation.
//
// Only a shown button reacts: its component enabled, its object and every
// ancestor active, its canvas shown, and no touch-catching canvas above it
// covering the point (canvas.h). A button that is not interactable swallows
// touches but never clicks, and draws faded. While held with the pointer
// inside, the button and everything under it draw scaled by pressedScale
// about the button's pivot and darkened by pressedTint; this is a drawing
// effect only, the hit area and the elements' own colours stay as they are.
//
// Template fields: "target" (object path, "/Menu"), "component"
// ("Menu"), "operation" ("Play"), "interactable" (true),
// "enabled" (true), "pressedScale" (0.94), "pressedTint" (0.8: colour times
// this), "disabledAlpha" (0.5). An unknown "component" type, or an
// "operation" that type lacks, refuses the template.
//
// Not here: keyboard focus and navigation, hover looks, long presses.
#pragma once

#include <functional>
#include <string>

#include "engine/scene/component.h"
#include "engine/scene/handle.h"

namespace engine {

class Button final : public Component {
 public:
  Button() { SetUpdates(false); }

  ObjectHandle target;     // null: the button's own object
  std::string component;   // registered type name; empty: any with the operation
  std::string operation;   // empty: no bound operation
  bool interactable = true;
  float pressedScale = 0.94f;
  float pressedTint = 0.8f;
  float disabledAlpha = 0.5f;
  std::function<void()> onClick;  // code-bound, called after the operation

  bool Interactable() const { return interactable; }
  void SetInteractable(bool on) { interactable = on; }
  // Calls the bound operation and onClick now, as a click does. Logs and
  // returns false when the target or operation is missing.
  bool Click();
  // Clicks so far (tests and automation).
  int ClickCount() const { return clicks_; }
  // Held down with the pointer inside: the pressed look is on.
  bool PressedLook() const { return held_ && inside_; }

  void Load(Fields& fields) override;
  void Awake() override;

 private:
  friend class UiSystem;
  bool held_ = false;
  bool inside_ = false;
  int clicks_ = 0;
};

}  // namespace engine
