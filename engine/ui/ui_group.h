// UiGroup: fades a UI element and everything under it together.
//
// Its alpha multiplies the drawn alpha of the object's own Text or Image and
// of every element below it (texts' outlines and shadows too), on top of
// their own colours, which animations may drive at the same time: code can
// dim a whole element without fighting its animation. Touches and layout
// are not affected; an alpha of 0 hides the drawing only.
//
// Template fields: "alpha" (1).
//
// Not here: blocking touches, interactability (button.h).
#pragma once

#include "engine/scene/component.h"

namespace engine {

class UiGroup final : public Component {
 public:
  UiGroup() { SetUpdates(false); }

  float alpha = 1.0f;  // 0 (invisible) to 1

  // Clamped to 0..1.
  void SetAlpha(float a) { alpha = a < 0.0f ? 0.0f : (a > 1.0f ? 1.0f : a); }

  void Load(Fields& fields) override;
};

}  // namespace engine
