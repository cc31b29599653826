/*
 * Each frame turns the camera's flags and the director's ability rate into three linear levels,
 * then smooths and mixes them into the ScreenLook on the same object. A one-shot ripple runs
 * beside them on its own clock.
 */
#include "camera/cont_time_look.h"

#include <algorithm>

#include "camera/cont_camera.h"
#include "director/comfort_settings.h"
#include "director/game_main.h"
#include "engine/render/screen_look.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"

namespace game {

namespace {

// The min and max make a long frame land exactly on the target instead of passing it.
float Towards(float value, float target, float step) {
  return value < target ? std::min(target, value + step) : std::max(target, value - step);
}

// Eased in and out: slow at both ends of the change.
float Smooth(float t) { return t * t * (3.0f - 2.0f * t); }

}  // namespace

void ContTimeLook::Update() {
  auto* look = GetObject().GetComponent<engine::ScreenLook>();
  const auto* camera = GetObject().GetComponent<ContCamera>();
  if (!look || !camera) return;
  const engine::Object* cb = GetScene().Find("GameCb");
  const GameMain* director = cb ? cb->GetComponent<GameMain>() : nullptr;

  const bool slowed = camera->f_TimeStop && !camera->f_BonusStage;
  const bool stopped = slowed && director && director->abilityRate <= 0.0f;
  const bool attack = camera->f_Attack && camera->f_BonusStage;
  const float step = GetScene().DeltaTime() / EASE_SECONDS;
  level_ = Towards(level_, slowed ? 1.0f : 0.0f, step);
  stopLevel_ = Towards(stopLevel_, stopped ? 1.0f : 0.0f, step);
  attackLevel_ = Towards(attackLevel_, attack ? 1.0f : 0.0f, step);

  const bool on = slowed || attack;
  // Only the change from off to on starts a ring. wasOn_ follows even with reduced motion, so
  // switching that off halfway through a slowdown starts no late ring.
  if (on && !wasOn_ && !ReducedMotion(GetScene())) ripple_ = 0.0f;
  wasOn_ = on;
  if (ripple_ >= 0.0f) {
    ripple_ += GetScene().DeltaTime() / RIPPLE_SECONDS;
    if (ripple_ > 1.0f) ripple_ = -1.0f;
  }

  const float slow = Smooth(level_), stop = Smooth(stopLevel_), hit = Smooth(attackLevel_);
  // Fully slowed gives a grade of 0.72, fully stopped 0.72 + 0.23 = 0.95.
  look->grade = slow * (0.72f + 0.23f * stop);
  look->cool = slow * (0.75f + 0.25f * stop);
  look->vignette = std::max(slow * (0.6f + 0.35f * stop), hit * 0.45f);
  look->ripple = ripple_;
  look->rippleCentre = {0.5f, 0.45f};  // about where the play camera holds the runner
}

}  // namespace game
