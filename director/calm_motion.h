// CalmMotion: the result window without its bounces, when reduced motion is on.
//
// The result window's reveal pops its parts past their size and shakes the
// headline of a game over. With reduced motion (ComfortSettings) this
// component, on the director's object and after the animators, keeps every
// element of the result canvas at most its full size and the headline still
// across: things grow in and slide in, but do not overshoot or shake.
// Timings are the animations' own; nothing else is touched, and with reduced
// motion off it does nothing.
//
// Not here: the words' calm (combo_words.h), the gauge's (play_hints.h).
#pragma once

#include "engine/scene/component.h"

namespace game {

class CalmMotion final : public engine::Component {
 public:
  int ExecutionOrder() const override { return 1100; }  // after the animators
  void Update() override;
};

}  // namespace game
