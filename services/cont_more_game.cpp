/*
 * Cycles a label through the hues, using a helper that turns hue, saturation and value into an
 * opaque colour.
 */
#include "services/cont_more_game.h"

#include <cmath>

#include "engine/scene/fields.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"
#include "engine/ui/text.h"

namespace game {

glm::vec4 ColorFromHsv(float h, float s, float v) {
  const float sector = h * 6.0f;
  const float base = std::floor(sector);
  const float f = sector - base;
  const int i = static_cast<int>(base) % 6;
  const float p = v * (1.0f - s);
  const float q = v * (1.0f - s * f);
  const float r = v * (1.0f - s * (1.0f - f));
  // Hue 0.5 gives sector 3 and f 0, so at full s and v the result is (0, 1, 1). A negative hue
  // leaves a negative remainder, which the added 6 brings back into range.
  switch (i < 0 ? i + 6 : i) {
    case 0: return {v, r, p, 1.0f};
    case 1: return {q, v, p, 1.0f};
    case 2: return {p, v, r, 1.0f};
    case 3: return {p, q, v, 1.0f};
    case 4: return {r, p, v, 1.0f};
    default: return {v, p, q, 1.0f};
  }
}

void ContMoreGame::Load(engine::Fields& fields) { fields.GetRef("t", t); }

void ContMoreGame::Update() {
  timer += GetScene().DeltaTime() * 0.25f;
  // Subtracting 1 instead of resetting keeps the overshoot, so the cycle does not drift.
  if (timer > 1.0f) timer -= 1.0f;
  engine::Object* label = GetScene().Resolve(t);
  if (engine::Text* text = label ? label->GetComponent<engine::Text>() : nullptr) {
    text->SetColor(ColorFromHsv(timer, 1.0f, 1.0f));
  }
}

}  // namespace game
